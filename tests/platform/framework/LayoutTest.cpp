// Aligned children share the parent's client area: top and bottom strips first,
// then left and right columns, the rest to the client-aligned control.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ScreenGrab.h"
#include "platform/framework/Forms.h"
#include "platform/framework/PaintBox.h"

namespace {

// One child control of a case. The align is applied only after the designed bounds are set, so the
// height or width in those bounds is what a strip or column keeps.
struct Child {
    TAlign align;
    TRect designed;  // bounds before alignment
};

// The expected lists run parallel to children: entry i is the place of child i, in the order of
// creation and not the order in which the space is dealt out. Both lists need at least as many
// entries as children, since the test indexes them without a check.
struct LayoutCase {
    const char* name;
    std::vector<Child> children;
    int width, height;
    std::vector<TRect> expected;
    int resizedWidth, resizedHeight;
    std::vector<TRect> expectedResized;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, AlignedChildrenGetTheirBoundsWhenTheParentResizes) {
    const LayoutCase& c = GetParam();
    TForm form(nullptr);
    form.SetBorderStyle(bsSizeable);
    form.SetClientWidth(c.width);
    form.SetClientHeight(c.height);
    std::vector<TControl*> controls;
    form.BeginLoading();  // as a window built in code: alignment waits for the designed bounds
    for (const Child& child : c.children) {
        auto* box = new TPaintBox(&form);
        box->SetBoundsRect(child.designed);
        box->SetParent(&form);
        box->SetAlign(child.align);
        controls.push_back(box);
    }
    form.EndLoading();
    for (std::size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->BoundsRect(), c.expected[i]) << i;
    // Width and height change in two calls, so the form passes through a size that belongs to no
    // case, such as 600 by 300 on the way to 600 by 450. Just the final bounds are compared.
    form.SetClientWidth(c.resizedWidth);
    form.SetClientHeight(c.resizedHeight);
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->BoundsRect(), c.expectedResized[i]) << "resized " << i;
}

// Bounds takes left, top, width and height, while Rect takes the four edges: Bounds(7, 8, 9, 10)
// is Rect(7, 8, 16, 18). In AllSides the 30 high top and the 20 high bottom take the full width of
// 400 by 300, which leaves rows 30 to 280; the columns of 50 and 40 then leave 50 to 360 for the
// client. Of two top strips the one with the smaller designed Top lies first, although it was
// created second.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"TopAndClient",
                   {{alTop, Bounds(5, 5, 50, 30)}, {alClient, Bounds(0, 0, 10, 10)}},
                   400, 300,
                   {Rect(0, 0, 400, 30), Rect(0, 30, 400, 300)},
                   600, 450,
                   {Rect(0, 0, 600, 30), Rect(0, 30, 600, 450)}},
        LayoutCase{"AllSides",
                   {{alClient, Bounds(0, 0, 10, 10)},
                    {alRight, Bounds(0, 0, 40, 10)},
                    {alBottom, Bounds(0, 0, 10, 20)},
                    {alLeft, Bounds(0, 0, 50, 10)},
                    {alTop, Bounds(0, 0, 10, 30)}},
                   400, 300,
                   {Rect(50, 30, 360, 280), Rect(360, 30, 400, 280), Rect(0, 280, 400, 300),
                    Rect(0, 30, 50, 280), Rect(0, 0, 400, 30)},
                   500, 200,
                   {Rect(50, 30, 460, 180), Rect(460, 30, 500, 180), Rect(0, 180, 500, 200),
                    Rect(0, 30, 50, 180), Rect(0, 0, 500, 30)}},
        LayoutCase{"TopStripsKeepTheirDesignedOrder",
                   {{alTop, Bounds(0, 100, 10, 25)}, {alTop, Bounds(0, 10, 10, 15)}, {alNone, Bounds(7, 8, 9, 10)}},
                   300, 200,
                   {Rect(0, 15, 300, 40), Rect(0, 0, 300, 15), Rect(7, 8, 16, 18)},
                   100, 100,
                   {Rect(0, 15, 100, 40), Rect(0, 0, 100, 15), Rect(7, 8, 16, 18)}},
        LayoutCase{"ClientShrinksToNothingWhenTheStripsTakeAll",
                   {{alTop, Bounds(0, 0, 10, 60)}, {alClient, Bounds(0, 0, 10, 10)}},
                   100, 100,
                   {Rect(0, 0, 100, 60), Rect(0, 60, 100, 100)},
                   100, 40,
                   {Rect(0, 0, 100, 60), Rect(0, 60, 100, 60)}}),
    [](const auto& info) { return std::string(info.param.name); });

// No BeginLoading here, so alignment works at once and follows each later change of the top strip.
TEST(LayoutChanges, HidingAnAlignedControlGivesItsSpaceBack) {
    TForm form(nullptr);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto* top = new TPaintBox(&form);
    top->SetHeight(30);
    top->SetParent(&form);
    top->SetAlign(alTop);
    auto* rest = new TPaintBox(&form);
    rest->SetParent(&form);
    rest->SetAlign(alClient);
    EXPECT_EQ(rest->BoundsRect(), Rect(0, 30, 200, 100));
    top->Hide();
    EXPECT_EQ(rest->BoundsRect(), Rect(0, 0, 200, 100));
    top->Show();
    EXPECT_EQ(rest->BoundsRect(), Rect(0, 30, 200, 100));
    // Deleting the strip while the form lives must also free rows 0 to 30, just as hiding it did.
    delete top;
    EXPECT_EQ(rest->BoundsRect(), Rect(0, 0, 200, 100));
}

}  // namespace
