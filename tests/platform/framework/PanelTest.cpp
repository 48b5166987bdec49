// Panels and group boxes as parents: aligned children inside the edge, controls on
// them, and the edges they paint.
#include <QImage>

#include "ControlTestSupport.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/Label.h"
#include "platform/framework/Panel.h"
#include "platform/framework/PaintBox.h"

namespace {

// Checks panels and group boxes by the bounds their aligned children get and by pixel colours read
// from an image of the control's surface. A test places the control on the fixture's form and sets
// its properties; where colours matter, it shows the form before taking the image. Pixel
// coordinates count from the control's own top-left corner, so its position on the form plays no
// part. The alignment test runs once for each row of a table of bevel and border settings.
class PanelTest : public ShownForm {};

struct EdgeCase {
    const char* name;
    TPanelBevel outer, inner;
    int bevelWidth, borderWidth;
    int edge;  // pixels from the panel's edge to its inside
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class PanelEdge : public ShownForm, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PanelEdge, AlignedChildrenStayInsideTheEdge) {
    const EdgeCase& c = GetParam();
    auto* panel = Place<TPanel>(10, 10, 200, 120);
    panel->SetBevelOuter(c.outer);
    panel->SetBevelInner(c.inner);
    panel->SetBevelWidth(c.bevelWidth);
    panel->SetBorderWidth(c.borderWidth);
    auto* top = Place<TPaintBox>(0, 0, 50, 30, panel);
    top->SetAlign(alTop);
    auto* rest = Place<TPaintBox>(0, 0, 10, 10, panel);
    rest->SetAlign(alClient);
    const int e = c.edge;
    // For WithBorder, e is 5: the top child becomes (5, 5, 195, 35), keeping its height of 30
    // while its width of 50 gives way to the panel's inside; the client child takes what is left,
    // (5, 35, 195, 115).
    EXPECT_EQ(top->BoundsRect(), Rect(e, e, 200 - e, e + 30));
    EXPECT_EQ(rest->BoundsRect(), Rect(e, e + 30, 200 - e, 120 - e));
    // Widening alone has to align the children again; with e at 5 the client child's right side
    // moves from 195 to 295 and its other sides stay.
    panel->SetWidth(300);
    EXPECT_EQ(rest->BoundsRect(), Rect(e, e + 30, 300 - e, 120 - e));
}

// The expected edge is bevelWidth once for each bevel that is not bvNone, plus borderWidth once:
// RaisedAndLowered gives 2 + 2 + 0 = 4, WithBorder 1 + 1 + 3 = 5.
INSTANTIATE_TEST_SUITE_P(Cases, PanelEdge,
                         ::testing::Values(EdgeCase{"NoBevel", bvNone, bvNone, 1, 0, 0},
                                           EdgeCase{"Raised", bvRaised, bvNone, 1, 0, 1},
                                           EdgeCase{"RaisedAndLowered", bvRaised, bvLowered, 2, 0, 4},
                                           EdgeCase{"WithBorder", bvRaised, bvLowered, 1, 3, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelTest, ALoweredInnerBevelIsDarkTopLeftAndLightBottomRight) {
    // The calculator's memory indicator: inner bevel lowered, no outer bevel.
    auto* panel = Place<TPanel>(6, 7, 34, 20);
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvLowered);
    panel->SetColor(clYellow);
    ShowForm();
    const QImage image = SurfaceImage(panel);
    EXPECT_EQ(image.pixel(0, 0), RgbOf(clBtnShadow));
    EXPECT_EQ(image.pixel(20, 0), RgbOf(clBtnShadow));
    EXPECT_EQ(image.pixel(0, 10), RgbOf(clBtnShadow));
    // The panel is 34 by 20, so (33, 19) is its last pixel; the bottom right corner belongs to the
    // light sides, as (0, 0) belongs to the dark ones.
    EXPECT_EQ(image.pixel(33, 19), RgbOf(clBtnHighlight));
    EXPECT_EQ(image.pixel(33, 10), RgbOf(clBtnHighlight));
    EXPECT_EQ(image.pixel(10, 19), RgbOf(clBtnHighlight));
    EXPECT_EQ(image.pixel(10, 10), RgbOf(clYellow));
}

TEST_F(PanelTest, APanelCaptionIsCentredAndALabelOnItPaintsOnItsSurface) {
    auto* panel = Place<TPanel>(10, 10, 200, 60);
    panel->SetColor(clWhite);
    panel->Font()->SetColor(clBlue);
    panel->Font()->SetHeight(-16);
    panel->Font()->SetStyle(TFontStyles{fsBold});
    panel->SetCaption("HHHH");
    auto* label = Place<TLabel>(4, 40, 50, 14, panel);
    label->SetCaption("III");
    label->Font()->SetColor(clRed);
    label->Font()->SetHeight(-16);
    ShowForm();
    const QImage image = SurfaceImage(panel);
    int first = -1, last = -1, labelPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Only exact colour matches count, so blended pixels at the edges of the glyphs are
            // passed over.
            if (image.pixel(x, y) == RgbOf(clBlue)) {
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
            if (image.pixel(x, y) == RgbOf(clRed)) {
                // The label's bounds are relative to its parent panel, the same origin as the
                // image, so the two compare without conversion.
                EXPECT_TRUE(label->BoundsRect().Contains(Point(x, y)));
                ++labelPixels;
            }
        }
    ASSERT_GE(first, 0);
    // Half of the panel's width of 200 is 100; the tolerance of 2 leaves room for rounding and the
    // blank space beside the glyphs.
    EXPECT_NEAR((first + last) / 2, 100, 2);
    EXPECT_GT(labelPixels, 10);
}

// A raised panel widened by 40 pixels: its right bevel is drawn at the new right
// edge either way; the column of the old right edge is repainted with the face only
// when the whole panel is repainted, and keeps the old bevel's shadow otherwise.
TEST_F(PanelTest, AResizeRepaintsTheWholePanelOrOnlyWhatItUncovered) {
    struct Case {
        bool fullRepaint;
        TColor oldEdge;
    };
    for (const Case& c : {Case{true, clYellow}, Case{false, clBtnShadow}}) {
        SCOPED_TRACE(c.fullRepaint ? "full repaint" : "uncovered part only");
        auto* panel = Place<TPanel>(10, 10, 100, 40);
        panel->SetColor(clYellow);
        panel->SetFullRepaint(c.fullRepaint);
        ShowForm();
        // Column 99 must hold the bevel's shadow before the resize, otherwise finding the shadow
        // there afterwards would prove nothing about what was left unpainted.
        ASSERT_EQ(SurfaceImage(panel).pixel(99, 20), RgbOf(clBtnShadow));
        panel->SetWidth(140);
        const QImage image = SurfaceImage(panel);
        EXPECT_EQ(image.pixel(139, 20), RgbOf(clBtnShadow));
        EXPECT_EQ(image.pixel(120, 20), RgbOf(clYellow));
        EXPECT_EQ(image.pixel(99, 20), RgbOf(c.oldEdge));
        // The next case places its panel at the same spot on the same form, so this one has to go
        // first.
        delete panel;
    }
}

TEST_F(PanelTest, AGroupBoxKeepsAlignedChildrenBelowItsCaption) {
    auto* group = Place<TGroupBox>(10, 10, 180, 100);
    group->SetCaption("Rpm Settings ");
    auto* inside = Place<TPaintBox>(0, 0, 10, 10, group);
    inside->SetAlign(alClient);
    const TRect r = inside->BoundsRect();
    // The frame takes 2 pixels at the left, right and bottom: 180 - 2 = 178 and 100 - 2 = 98. The
    // top depends on the height of the caption's font, hence a range instead of a fixed number.
    EXPECT_EQ(r.Left, 2);
    EXPECT_EQ(r.Right, 178);
    EXPECT_EQ(r.Bottom, 98);
    EXPECT_GT(r.Top, 10);  // below a line of the caption's font
    EXPECT_LT(r.Top, 25);
    EXPECT_TRUE(group->ControlStyle().Contains(csAcceptsControls));
}

TEST_F(PanelTest, AGroupBoxCaptionInterruptsItsFrame) {
    auto* group = Place<TGroupBox>(10, 10, 180, 100);
    group->SetColor(clWhite);
    group->SetCaption("HHHHHHHH");
    ShowForm();
    const QImage image = SurfaceImage(group);
    // The frame's top line runs left of the caption and right of it, not under it.
    int frameRow = -1;
    // The row of the frame's top line is searched for, not assumed; column 2 is left of the
    // caption, and the search ends at the first shadow pixel.
    for (int y = 0; y < 20 && frameRow < 0; ++y)
        if (image.pixel(2, y) == RgbOf(clBtnShadow)) frameRow = y;
    ASSERT_GE(frameRow, 0);
    EXPECT_EQ(image.pixel(170, frameRow), RgbOf(clBtnShadow));
    // Column 20 lies within the caption's stretch, where the line has to be broken.
    EXPECT_NE(image.pixel(20, frameRow), RgbOf(clBtnShadow));
    EXPECT_EQ(image.pixel(0, 60), RgbOf(clBtnShadow));
    EXPECT_EQ(image.pixel(179, 60), RgbOf(clBtnHighlight));
}

}  // namespace
