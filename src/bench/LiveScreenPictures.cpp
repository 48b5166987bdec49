#include "bench/LiveScreenPictures.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Font.h"

namespace bench {

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Shade {
    int r, g, b;
};

TColor ColourOf(Shade s) { return static_cast<TColor>(RGB(s.r, s.g, s.b)); }

Shade Blend(Shade from, Shade to, int step, int steps) {
    const auto mix = [&](int a, int b) { return a + (b - a) * step / steps; };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

constexpr Shade kGradientTop{20, 26, 36};
constexpr Shade kGradientFoot{4, 5, 8};
constexpr Shade kPlateEdge{52, 66, 84};
constexpr Shade kPlateShine{30, 38, 50};
constexpr Shade kDivider{34, 42, 54};
constexpr Shade kNameInk{78, 94, 116};

// The prompt line the loops clear across the screen's top; the meters' own black
// faces reach up into it, so the band and the plate meet without an edge between.
constexpr int kPromptBandFoot = 52;
// The plate of the instruments: open to the prompt band, its sides and foot in the
// margins nothing draws in.
constexpr TRect kInstrumentPlate{8, -40, 1022, 757};

struct Divider {
    int left, right, y;
};

// The line over the lambda bars: below the dials' names on the main screen, below the
// locked-value box and left of the lambda read-outs on the brake screen.
Divider LambdaDivider(LiveScreen screen) {
    return screen == LiveScreen::MainTest ? Divider{14, 1010, 644} : Divider{14, 916, 654};
}

void VerticalGradient(TCanvas& c, const TRect& area, Shade top, Shade foot) {
    const int rows = area.Bottom - area.Top;
    for (int row = 0; row < rows; ++row) {
        c.Brush()->SetColor(ColourOf(Blend(top, foot, row, rows)));
        c.FillRect(TRect{area.Left, area.Top + row, area.Right, area.Top + row + 1});
    }
}

void FillBlack(TCanvas& c, const TRect& area) {
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(clBlack);
    c.FillRect(area);
}

// A black plate with a steel edge and a fainter line just outside it.
void Plate(TCanvas& c, const TRect& r) {
    c.Brush()->SetStyle(bsClear);
    c.Pen()->SetWidth(1);
    c.Pen()->SetColor(ColourOf(kPlateShine));
    c.RoundRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1, 18, 18);
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(clBlack);
    c.Pen()->SetColor(ColourOf(kPlateEdge));
    c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, 16, 16);
}

void Line(TCanvas& c, Shade shade, int x1, int y1, int x2, int y2) {
    c.Pen()->SetColor(ColourOf(shade));
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

void Text(TCanvas& c, int x, int y, const char* text, int size, bool bold, Shade ink) {
    c.Brush()->SetStyle(bsClear);
    c.Font()->SetName("Arial");
    c.Font()->SetSize(size);
    c.Font()->SetStyle(bold ? TFontStyles() << fsBold : TFontStyles());
    c.Font()->SetColor(ColourOf(ink));
    c.TextOut(x, y, text);
}

void CentredText(TCanvas& c, int y, const char* text, int size, bool bold, Shade ink) {
    c.Font()->SetName("Arial");
    c.Font()->SetSize(size);
    c.Font()->SetStyle(bold ? TFontStyles() << fsBold : TFontStyles());
    Text(c, (kWidth - c.TextWidth(text)) / 2, y, text, size, bold, ink);
}

void Circle(TCanvas& c, int x, int y, int radius) { c.Ellipse(x - radius, y - radius, x + radius + 1, y + radius + 1); }

// A wheel resting between the two rollers of the bench, with the floor line.
void DrawBenchEmblem(TCanvas& c, int centreX, int floorY) {
    constexpr int kRoller = 34, kRollerGap = 60, kTyre = 86, kRim = 48;
    const int rollerY = floorY - kRoller;
    const int wheelY = rollerY - 88;
    c.Pen()->SetWidth(2);
    Line(c, kPlateEdge, centreX - 190, floorY, centreX + 190, floorY);
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(ColourOf({14, 18, 26}));
    c.Pen()->SetColor(ColourOf({96, 116, 140}));
    for (int side : {-1, 1}) {
        Circle(c, centreX + side * kRollerGap, rollerY, kRoller);
        Circle(c, centreX + side * kRollerGap, rollerY, 6);
    }
    c.Pen()->SetWidth(14);
    c.Pen()->SetColor(ColourOf({40, 48, 60}));
    c.Brush()->SetColor(clBlack);
    Circle(c, centreX, wheelY, kTyre - 7);
    c.Pen()->SetWidth(2);
    c.Brush()->SetStyle(bsClear);
    c.Pen()->SetColor(ColourOf({120, 142, 170}));
    Circle(c, centreX, wheelY, kTyre);
    Circle(c, centreX, wheelY, kRim);
    c.Pen()->SetColor(ColourOf({200, 170, 40}));
    c.Pen()->SetWidth(3);
    // The rim's gauge: a needle from the hub, half way up the scale.
    c.Arc(centreX - kRim + 10, wheelY - kRim + 10, centreX + kRim - 10, wheelY + kRim - 10, centreX + kRim,
          wheelY + kRim, centreX - kRim, wheelY + kRim);
    c.Pen()->SetColor(clRed);
    Line(c, {220, 40, 30}, centreX, wheelY, centreX + 22, wheelY - 26);
    c.Pen()->SetWidth(1);
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(ColourOf({220, 40, 30}));
    c.Pen()->SetColor(ColourOf({220, 40, 30}));
    Circle(c, centreX, wheelY, 5);
}

}  // namespace

void DrawScreenBackground(TBitmap& bitmap, LiveScreen screen) {
    bitmap.SetSize(kWidth, kHeight);
    TCanvas& c = *bitmap.Canvas();
    VerticalGradient(c, TRect{0, 0, kWidth, kHeight}, kGradientTop, kGradientFoot);
    Plate(c, kInstrumentPlate);
    FillBlack(c, TRect{0, 0, kWidth, kPromptBandFoot});
    const Divider d = LambdaDivider(screen);
    c.Pen()->SetWidth(1);
    Line(c, kDivider, d.left, d.y, d.right, d.y);
    Text(c, 16, 736, "Vandor", 9, true, kNameInk);
}

void DrawStartPicture(TBitmap& bitmap) {
    bitmap.SetSize(kWidth, kHeight);
    TCanvas& c = *bitmap.Canvas();
    VerticalGradient(c, TRect{0, 0, kWidth, kHeight}, {22, 30, 44}, {2, 3, 6});
    c.Brush()->SetStyle(bsClear);
    c.Pen()->SetColor(ColourOf(kPlateEdge));
    c.RoundRect(40, 40, kWidth - 40, kHeight - 40, 24, 24);
    CentredText(c, 90, "Vandor", 54, true, {150, 172, 200});
    CentredText(c, 170, "Chassis dynamometer", 16, false, kNameInk);
    DrawBenchEmblem(c, kWidth / 2, 640);
}

void PenAndBrush(TCanvas* canvas, TColor pen, TColor brush) {
    canvas->Pen()->SetColor(pen);
    canvas->Brush()->SetColor(brush);
}

}  // namespace bench
