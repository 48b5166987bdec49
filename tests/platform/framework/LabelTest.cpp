// The label: sizing to its caption, where its text lands, its colour or the parent's
// pixels behind it, and its click.
#include <QFontMetrics>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/Label.h"
#include "platform/framework/QtBridge.h"

namespace {

// Each test gets a shown form in clBtnFace with one label at (50, 20), its text in red. Tests
// locate the text by its red pixels, so nothing else on the form may be painted in clRed.
class LabelTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        form->SetColor(clBtnFace);
        label = Place<TLabel>(50, 20, 65, 17);
        label->Font()->SetName("Arial");
        label->Font()->SetHeight(-16);
        label->Font()->SetColor(clRed);
        ShowForm();
    }

    // Columns of the form that hold a pixel of the colour, within the rows given.
    std::pair<int, int> ColumnsOf(TColor color, int top, int bottom) {
        // Columns are in form coordinates and bottom is exclusive. Only exact matches count, so
        // blended edge pixels are passed over; without a match the result is {-1, -1}.
        const QImage image = FormImage();
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = top; y < bottom; ++y)
                if (image.pixel(x, y) == RgbOf(color)) {
                    // Columns are walked left to right, so the first hit is the leftmost column
                    // and the latest hit the rightmost; one matching row settles a column.
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    TLabel* label = nullptr;
};

TEST_F(LabelTest, AutoSizeFitsTheCaptionAndKeepsTheRightEdgeOfRightJustifiedText) {
    label->SetCaption("Rpm");
    const int shortWidth = label->Width();
    label->SetCaption("Rpm / Speed ratio");
    EXPECT_GT(label->Width(), shortWidth);
    EXPECT_EQ(label->Left(), 50);
    const int right = label->Left() + label->Width();
    // Set while the caption is still long: the shorter one must then move Left to hold the right
    // edge in place.
    label->SetAlignment(taRightJustify);
    label->SetCaption("Rpm");
    EXPECT_EQ(label->Left() + label->Width(), right);
    EXPECT_EQ(label->Width(), shortWidth);
    label->SetAutoSize(false);
    label->SetCaption("Rpm / Speed ratio");
    EXPECT_EQ(label->Width(), shortWidth);
}

TEST_F(LabelTest, WordWrapKeepsTheWidthAndGrowsTheHeight) {
    label->SetCaption("Show speed as MPH");
    // Taken before wrapping, as the unit for the wrapped height.
    const int oneLine = label->Height();
    label->SetWidth(40);
    label->SetWordWrap(true);
    EXPECT_EQ(label->Width(), 40);
    EXPECT_GE(label->Height(), 3 * oneLine);
}

TEST_F(LabelTest, TheWidthOfAWindows1252CaptionIsThatOfItsCharacters) {
    for (const AnsiSample& s : AnsiSamples()) {
        label->SetCaption(AnsiString(s.bytes));
        EXPECT_EQ(label->Caption().str(), s.bytes) << s.name;
        QFont font = fw::detail::WidgetFont(*label->Font());
        // Without kerning the expected width is the plain sum of the characters' advances.
        font.setKerning(false);
        const int expected = QFontMetrics(font).horizontalAdvance(QString::fromStdU16String(s.shown));
        EXPECT_NEAR(label->Width(), expected, 1) << s.name;
    }
}

TEST_F(LabelTest, SizedWhileLoadingOnlyInLoaded) {
    form->BeginLoading();
    auto* loading = new TLabel(form.get());
    loading->SetParent(form.get());
    loading->SetBounds(10, 100, 200, 40);
    loading->SetCaption("Air Resistance");
    // The caption alone must not resize the label here; the fit to the text comes with EndLoading.
    EXPECT_EQ(loading->Width(), 200);
    form->EndLoading();
    EXPECT_LT(loading->Width(), 200);
    EXPECT_LT(loading->Height(), 40);
}

struct AlignCase {
    const char* name;
    TAlignment alignment;
    // A selector the test turns into pixels: 0 is half the text width from the left edge, 1 is
    // 150, 2 is half the text width from the right edge.
    int expectedCentre;  // of the text within the 300-pixel label
};

// GoogleTest finds this by argument type and prints the case's name in failure messages.
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class LabelAlignment : public LabelTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignment, TextLandsAtTheLeftInTheMiddleOrAtTheRight) {
    // A label shrunk to its text would leave no spare room, and the alignments could not be told
    // apart.
    label->SetAutoSize(false);
    label->SetBounds(50, 20, 300, 20);
    label->SetCaption("HHHH");
    label->SetAlignment(GetParam().alignment);
    const auto [first, last] = ColumnsOf(clRed, 20, 40);
    ASSERT_GE(first, 0);
    const int textWidth = last - first + 1;
    // Subtracting the label's Left gives a position within the label. Red in columns 50 to 97
    // means width 48 and centre 73 - 50 = 23, against an expected 24 for the left case; the
    // tolerance of 3 absorbs such rounding.
    const int centre = (first + last) / 2 - 50;
    EXPECT_NEAR(centre, GetParam().expectedCentre == 0   ? textWidth / 2
                        : GetParam().expectedCentre == 1 ? 150
                                                         : 300 - textWidth / 2,
                3);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelAlignment,
                         ::testing::Values(AlignCase{"Left", taLeftJustify, 0}, AlignCase{"Centre", taCenter, 1},
                                           AlignCase{"Right", taRightJustify, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelTest, OpaqueLabelFillsWithItsColourTransparentOneLeavesTheParentsPixels) {
    label->SetAutoSize(false);
    // No text, so the sampled pixel can only be background.
    label->SetCaption("");
    label->SetBounds(50, 20, 60, 20);
    label->SetColor(clYellow);
    EXPECT_EQ(FormImage().pixel(60, 30), RgbOf(clYellow));
    // Something drawn on the form under a transparent label stays visible.
    form->OnPaint = [this](TObject*) {
        form->Canvas()->Brush()->SetColor(clBlue);
        form->Canvas()->FillRect(Rect(40, 10, 120, 50));
    };
    // The label's colour is still yellow, so transparency has to win over it.
    label->SetTransparent(true);
    form->Invalidate();
    EXPECT_EQ(FormImage().pixel(60, 30), RgbOf(clBlue));
}

TEST_F(LabelTest, ADisabledLabelIsEngravedInsteadOfItsFontColour) {
    label->SetCaption("HHH");
    label->SetEnabled(false);
    EXPECT_EQ(ColumnsOf(clRed, 20, 40).first, -1);
    // Also fails when no shadow pixel is found, since first is then -1.
    EXPECT_GE(ColumnsOf(clBtnShadow, 20, 40).first, 50);
}

TEST_F(LabelTest, ClickRunsOnClick) {
    label->SetCaption("Run 1:");
    int clicks = 0;
    label->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, label);
        ++clicks;
    };
    // Sent to the form's widget in form coordinates, 5 pixels inside the label, so the form has to
    // pass the click on.
    QTest::mouseClick(form->Widget(), Qt::LeftButton, {}, QPoint(label->Left() + 5, label->Top() + 5));
    EXPECT_EQ(clicks, 1);
}

TEST_F(LabelTest, FocusControlIsDroppedWhenThatControlGoesAway) {
    // Has no owner, so the test deletes it itself; the label must then drop its pointer rather
    // than keep a dangling one.
    auto* target = new TForm(nullptr);
    label->SetFocusControl(target);
    EXPECT_EQ(label->FocusControl(), target);
    delete target;
    EXPECT_EQ(label->FocusControl(), nullptr);
}

}  // namespace
