// Anchored controls keep their distances to the anchored edges of the parent's client
// area as it grows and shrinks: both sides of a direction stretch, one side keeps
// that distance, neither keeps the offset from the parent's centre. Aligned siblings
// are laid out by their Align, whatever their anchors.
#include <memory>

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/framework/Panel.h"
#include "platform/framework/PaintBox.h"
#include "platform/runtime/Published.h"

namespace {

struct AnchorCase {
    const char* name;
    TAnchors anchors;
    TRect grown;   // client 600 x 450
    TRect shrunk;  // client 300 x 220
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

// A window of 400 x 300 client pixels built in code (in its loading bracket), with a
// panel at (100, 80, 200 x 100) under test beside a strip aligned to the right that
// has every anchor.
class Anchors : public ::testing::TestWithParam<AnchorCase> {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->BeginLoading();
        form->SetClientWidth(400);
        form->SetClientHeight(300);
        strip = new TPanel(form.get());
        strip->SetParent(form.get());
        strip->SetBounds(0, 0, 40, 10);
        strip->SetAlign(alRight);
        strip->SetAnchors({akLeft, akTop, akRight, akBottom});
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(100, 80, 200, 100);
        panel->SetAnchors(GetParam().anchors);
        form->EndLoading();
    }

    void ResizeClient(int width, int height) {
        form->SetClientWidth(width);
        form->SetClientHeight(height);
    }

    std::unique_ptr<TForm> form;
    TPanel* strip = nullptr;
    TPanel* panel = nullptr;
};

TEST_P(Anchors, ThePanelFollowsTheAnchoredEdgesAndComesBackWithTheOldSize) {
    const AnchorCase& c = GetParam();
    const TRect designed = Bounds(100, 80, 200, 100);
    EXPECT_EQ(panel->BoundsRect(), designed) << "loading moves nothing";

    ResizeClient(600, 450);
    EXPECT_EQ(panel->BoundsRect(), c.grown);
    EXPECT_EQ(panel->Widget()->geometry(), QRect(c.grown.Left, c.grown.Top, c.grown.Width(), c.grown.Height()));
    EXPECT_EQ(strip->BoundsRect(), Rect(560, 0, 600, 450)) << "an aligned control keeps its strip";

    ResizeClient(300, 220);
    EXPECT_EQ(panel->BoundsRect(), c.shrunk);
    EXPECT_EQ(strip->BoundsRect(), Rect(260, 0, 300, 220));

    ResizeClient(400, 300);
    EXPECT_EQ(panel->BoundsRect(), designed);
}

// Bounds(100, 80, 200, 100) in 400 x 300: 100 pixels to the right edge, 120 to the
// bottom; the centre 0 across and 20 above the client's.
INSTANTIATE_TEST_SUITE_P(
    Combinations, Anchors,
    ::testing::Values(
        AnchorCase{"LeftTop", {akLeft, akTop}, Bounds(100, 80, 200, 100), Bounds(100, 80, 200, 100)},
        AnchorCase{"RightBottom", {akRight, akBottom}, Bounds(300, 230, 200, 100), Bounds(0, 0, 200, 100)},
        AnchorCase{"AllFourStretch", {akLeft, akTop, akRight, akBottom}, Bounds(100, 80, 400, 250),
                   Bounds(100, 80, 100, 20)},
        AnchorCase{"NoneKeepsTheOffsetFromTheCentre", {}, Bounds(200, 155, 200, 100), Bounds(50, 40, 200, 100)},
        AnchorCase{"LeftBottom", {akLeft, akBottom}, Bounds(100, 230, 200, 100), Bounds(100, 0, 200, 100)},
        AnchorCase{"RightTop", {akRight, akTop}, Bounds(300, 80, 200, 100), Bounds(0, 80, 200, 100)},
        AnchorCase{"LeftRightOnly", {akLeft, akRight}, Bounds(100, 155, 400, 100), Bounds(100, 40, 100, 100)},
        AnchorCase{"TopBottomOnly", {akTop, akBottom}, Bounds(200, 80, 200, 250), Bounds(50, 80, 200, 20)}),
    [](const auto& info) { return std::string(info.param.name); });

// A control of type T owned by the parent's form, placed on the parent and anchored.
template <class T>
T* PutAnchored(TWinControl* parent, const TRect& bounds, TAnchors anchors) {
    auto* c = new T(GetParentForm(parent));
    c->SetParent(parent);
    c->SetBoundsRect(bounds);
    c->SetAnchors(anchors);
    return c;
}

TEST(AnchorPlaces, TheProgramsMoveIsTheNewPlaceToKeep) {
    TForm form(nullptr);
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    auto* box = PutAnchored<TPaintBox>(&form, Bounds(300, 250, 50, 20), {akRight, akBottom});
    form.SetClientWidth(500);
    EXPECT_EQ(box->BoundsRect(), Bounds(400, 250, 50, 20));
    box->SetLeft(10);  // 440 from the right edge now
    form.SetClientWidth(450);
    EXPECT_EQ(box->Left(), -40);
    form.SetClientWidth(500);
    EXPECT_EQ(box->Left(), 10);
    box->SetAlign(alBottom);
    box->SetAlign(alNone);  // where Align left it is the place now
    const TRect aligned = box->BoundsRect();
    form.SetClientHeight(320);
    EXPECT_EQ(box->BoundsRect(), Bounds(aligned.Left, aligned.Top + 20, aligned.Width(), aligned.Height()));
}

// A window built in code at its design size: the panel filling it is aligned once the
// window is loaded, and the controls anchored in the panel follow it from the places
// they were given in the designed panel.
TEST(AnchorPlaces, ControlsInAnAlignedPanelFollowItFromTheirDesignedPlaces) {
    TForm form(nullptr);
    form.BeginLoading();
    form.SetClientWidth(500);
    form.SetClientHeight(400);
    auto* page = new TPanel(&form);
    page->SetParent(&form);
    page->SetBounds(0, 0, 300, 200);  // the designed size
    page->SetAlign(alClient);
    auto* chart = PutAnchored<TPanel>(page, Bounds(10, 10, 280, 150), {akLeft, akTop, akRight, akBottom});
    auto* button = PutAnchored<TPanel>(page, Bounds(210, 170, 80, 25), {akRight, akBottom});
    form.EndLoading();
    EXPECT_EQ(page->BoundsRect(), Rect(0, 0, 500, 400));
    EXPECT_EQ(chart->BoundsRect(), Rect(10, 10, 490, 360));
    EXPECT_EQ(button->BoundsRect(), Bounds(410, 370, 80, 25));
    form.SetClientWidth(450);
    EXPECT_EQ(chart->BoundsRect(), Rect(10, 10, 440, 360));
    EXPECT_EQ(button->Left(), 360);
}

// A window scaled (to another screen resolution) keeps its controls where the
// scaling put them: the scaling is no change of size the anchors answer.
TEST(AnchorPlaces, ScalingAWindowMovesAnchoredControlsOnlyByTheScale) {
    TForm form(nullptr);
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    auto* box = PutAnchored<TPanel>(&form, Bounds(300, 200, 50, 40), {akRight, akBottom});
    form.ScaleBy(3, 2);
    EXPECT_EQ(box->BoundsRect(), Bounds(450, 300, 75, 60));
    form.SetClientWidth(form.ClientWidth() + 10);
    EXPECT_EQ(box->Left(), 460);
}

TEST(AnchorPlaces, PublishedAsASetWithLeftAndTopByDefault) {
    TForm form(nullptr);
    auto* box = new TPaintBox(&form);
    box->SetParent(&form);
    const TPropInfo* anchors = GetPropInfo(box, "Anchors");
    ASSERT_NE(anchors, nullptr);
    EXPECT_EQ(anchors->PropType->Name, "TAnchors");
    EXPECT_FALSE(IsStoredProp(box, anchors));
    SetSetProp(box, "Anchors", "[akRight,akBottom]");
    EXPECT_EQ(box->Anchors(), (TAnchors{akRight, akBottom}));
    EXPECT_EQ(GetSetProp(box, "Anchors"), "[akRight,akBottom]");
    EXPECT_TRUE(IsStoredProp(box, anchors));
}

}  // namespace
