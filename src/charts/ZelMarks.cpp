/*
 * Paints small plot marks around a centre point in the pen's colour, on screen, on the printer or
 * into a new bitmap. A mark number below 48 picks a figure made of lines, polygons, ellipses or
 * single pixels; from 48 up the number is drawn as the character of that code. The number goes
 * first to the figure switch, which hands what it does not handle to the pattern switch, where
 * screen and printer take different ways. Filled figures change the brush colour, so the entry
 * point saves it and puts it back.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/graphics/Printer.h"
#include "charts/ZelBase.h"

namespace {

// 7 x 7 pixel patterns: row r lies at Y - 3 + r; bit k lights X + 3 - k.
using Pattern = std::array<std::uint8_t, 7>;
// Bit 3 is the centre column: in 0x1C, bits 4, 3 and 2 light X - 1, X and X + 1.
constexpr Pattern kPlus1{0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00};
constexpr Pattern kPlus2{0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00};
constexpr Pattern kPlus3{0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08};
constexpr Pattern kCross1{0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00};
constexpr Pattern kCross2{0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00};
constexpr Pattern kCross3{0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41};
constexpr Pattern kChecker{0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55};
constexpr Pattern kBoldCross{0x63, 0x77, 0x3E, 0x1C, 0x3E, 0x77, 0x63};

// Only set bits are painted, so whatever lies behind the mark shows through its gaps.
void SetPattern(TCanvas* c, const Pattern& p, int X, int Y) {
    const TColor color = c->Pen()->Color();
    for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 7; ++k)
            if (p[r] & (1u << k)) c->SetPixels(X + 3 - k, Y - 3 + r, color);
}

void Line(TCanvas* c, int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

void Chain(TCanvas* c, std::initializer_list<TPoint> points) {
    // The list needs at least one point. A closed figure repeats its first point at the end,
    // because nothing here joins the last point to the first.
    auto it = points.begin();
    c->MoveTo(it->x, it->y);
    for (++it; it != points.end(); ++it) c->LineTo(it->x, it->y);
}

bool OnPrinter(const TCanvas* c) { return c->IsPrinter() || c == Printer()->Canvas(); }

void Plus(TCanvas* c, int X, int Y, int r) {
    Line(c, X - r, Y, X + r, Y);
    Line(c, X, Y - r, X, Y + r);
}

void Cross(TCanvas* c, int X, int Y, int r) {
    Line(c, X - r, Y - r, X + r, Y + r);
    Line(c, X - r, Y + r, X + r, Y - r);
}

// Filled figures take the pen colour as brush colour; open ones a clear brush and
// leave it solid afterwards.
void Filled(TCanvas* c) { c->Brush()->SetColor(c->Pen()->Color()); }
void Open(TCanvas* c) { c->Brush()->SetStyle(bsClear); }
void Solid(TCanvas* c) { c->Brush()->SetStyle(bsSolid); }

void Poly(TCanvas* c, bool filled, std::initializer_list<TPoint> points) {
    if (filled) {
        Filled(c);
        c->Polygon(points);
    } else {
        Open(c);
        c->Polygon(points);
        Solid(c);
    }
}

void Circle(TCanvas* c, bool filled, int x1, int y1, int x2, int y2) {
    if (filled) {
        Filled(c);
        c->Ellipse(x1, y1, x2, y2);
    } else {
        Open(c);
        c->Ellipse(x1, y1, x2, y2);
        Solid(c);
    }
}

void DrawPatternMark(TCanvas* c, unsigned char m, int X, int Y) {
    const bool printer = OnPrinter(c);
    switch (m) {
    case 1: case 2: case 3:
        // The radius is one more than the reach of the matching pattern (2, 3, 4 against 1, 2, 3).
        // LineTo leaves out its end pixel, so the right and lower arms still end where the pattern
        // does. The crosses below follow the same rule with m - 2.
        if (printer) Plus(c, X, Y, m + 1);
        else SetPattern(c, m == 1 ? kPlus1 : m == 2 ? kPlus2 : kPlus3, X, Y);
        break;
    case 4: case 5: case 6:
        if (printer) Cross(c, X, Y, m - 2);
        else SetPattern(c, m == 4 ? kCross1 : m == 5 ? kCross2 : kCross3, X, Y);
        break;
    case 18:
        if (!printer) {
            SetPattern(c, kChecker, X, Y);
            break;
        }
        for (int i = 1; i <= 7; ++i)
            for (int j = 1; j <= 7; ++j)
                if (i % 2 == j % 2) Line(c, X + i - 4, Y + j - 4, X + i - 4, Y + j - 4);
        break;
    case 25:
        if (!printer) {
            SetPattern(c, kBoldCross, X, Y);
            break;
        }
        // Three neighbouring strokes along each diagonal give the cross its thickness.
        Line(c, X - 3, Y - 3, X + 3, Y + 3);
        Line(c, X - 3, Y - 2, X + 2, Y + 3);
        Line(c, X - 2, Y - 3, X + 3, Y + 2);
        Line(c, X - 3, Y + 3, X + 3, Y - 3);
        Line(c, X - 3, Y + 2, X + 2, Y - 3);
        Line(c, X - 2, Y + 3, X + 3, Y - 2);
        break;
    default: break;
    }
}

void DrawFigureMark(TCanvas* c, unsigned char m, int X, int Y) {
    switch (m) {
    case 0: c->SetPixels(X, Y, c->Pen()->Color()); break;
    case 7: case 8: case 9: {
        // Marks 7, 8 and 9 give h = 1, 2 and 3. Rectangle leaves out its right and bottom edges,
        // so the + 1 makes squares of 3, 5 and 7 pixels with X, Y in the middle.
        const int h = m - 6;
        Filled(c);
        c->Rectangle(X - h, Y - h, X + h + 1, Y + h + 1);
        break;
    }
    case 10: case 11: case 12: {
        const int h = m - 9;
        Chain(c, {{X - h, Y - h}, {X - h, Y + h}, {X + h, Y + h}, {X + h, Y - h}, {X - h, Y - h}});
        break;
    }
    case 13: case 14: case 15: {
        const int r = m - 12;
        Poly(c, true, {{X - r, Y}, {X, Y + r}, {X + r, Y}, {X, Y - r}});
        break;
    }
    // Ellipse leaves out the far edges of its box as well: X - 2 to X + 3 spans 5 pixels centred
    // on X, whereas marks 27 and 28 span 4.
    case 16: Circle(c, false, X - 2, Y - 2, X + 3, Y + 3); break;
    case 17: Circle(c, false, X - 3, Y - 3, X + 4, Y + 4); break;
    case 19: Chain(c, {{X - 3, Y}, {X, Y + 3}, {X + 3, Y}, {X, Y - 3}, {X - 3, Y}}); break;
    case 20: case 21: {
        const int r = m - 17;
        Line(c, X, Y, X - r, Y + r);
        Line(c, X, Y, X + r, Y + r);
        break;
    }
    case 22: case 23: {
        const int r = m - 19;
        Line(c, X, Y, X - r, Y - r);
        Line(c, X, Y, X + r, Y - r);
        break;
    }
    case 24: Circle(c, true, X - 3, Y - 3, X + 4, Y + 4); break;
    case 26: Circle(c, true, X - 2, Y - 2, X + 3, Y + 3); break;
    case 27: Circle(c, false, X - 2, Y - 2, X + 2, Y + 2); break;
    case 28: Circle(c, true, X - 2, Y - 2, X + 2, Y + 2); break;
    case 29: case 30: case 31: case 32: {
        // 29 and 31 give r = 2, 30 and 32 give r = 3; the first two marks are filled, the last two
        // open.
        const int r = (m - 29) % 2 + 2;
        Poly(c, m <= 30, {{X - r, Y}, {X, Y + r}, {X + r, Y}});
        break;
    }
    // In this pair and the later ones both marks share an outline, and the higher number is the
    // filled one.
    case 33: case 34: Poly(c, m == 34, {{X - 4, Y - 3}, {X, Y + 4}, {X + 4, Y - 3}}); break;
    case 35: case 36: Poly(c, m == 36, {{X - 4, Y + 3}, {X, Y - 4}, {X + 4, Y + 3}}); break;
    case 37:
        Line(c, X - 3, Y, X + 4, Y);
        Line(c, X, Y, X, Y - 8);
        break;
    case 38:
        Line(c, X - 3, Y - 2, X + 4, Y - 2);
        Line(c, X - 3, Y + 2, X + 4, Y + 2);
        Line(c, X, Y - 2, X, Y + 2);
        break;
    case 39:
        Circle(c, false, X - 3, Y - 3, X + 4, Y + 4);
        Line(c, X - 3, Y, X + 4, Y);
        Line(c, X, Y - 3, X, Y + 4);
        break;
    case 40: case 41: Poly(c, m == 41, {{X + 3, Y - 2}, {X - 2, Y}, {X + 3, Y + 2}}); break;
    case 42: case 43: Poly(c, m == 43, {{X + 4, Y - 3}, {X - 3, Y}, {X + 4, Y + 3}}); break;
    case 44: case 45: Poly(c, m == 45, {{X - 3, Y - 2}, {X + 2, Y}, {X - 3, Y + 2}}); break;
    case 46: case 47: Poly(c, m == 47, {{X - 4, Y - 3}, {X + 3, Y}, {X - 4, Y + 3}}); break;
    default: DrawPatternMark(c, m, X, Y); break;
    }
}

}  // namespace

void DrawMarkOnCanvas(TCanvas* Canvas, unsigned char MarkType, int X, int Y) {
    if (MarkType >= 48) {
        const AnsiString text(static_cast<char>(MarkType));
        Canvas->TextOut(X - Canvas->TextWidth(text) / 2, Y - Canvas->TextHeight(text) / 2, text);
        return;
    }
    // Filled figures leave the pen's colour in the brush; without the restore the caller's next
    // fill would come out in the mark's colour. The text branch above does not set the brush.
    const TColor brush = Canvas->Brush()->Color();
    DrawFigureMark(Canvas, MarkType, X, Y);
    Canvas->Brush()->SetColor(brush);
}

std::unique_ptr<TBitmap> CreateMarkAsBitmap(unsigned char MarkType, TColor MarkColor, TColor BackColor, int Size) {
    // Size only adds margin, since the figures have fixed dimensions: 0 gives a 7 pixel square
    // with its centre at 3, 10 gives 27 pixels with the centre at 13. Mark 37 reaches up to Y - 7
    // and so needs Size 4 or more to fit whole.
    const int c = std::clamp(Size, 0, 255);
    const int side = 2 * c + 7;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(side, side);
    TCanvas* canvas = bitmap->Canvas();
    // Pen and brush both take BackColor so that the rectangle shows no border; the pen gets the
    // mark's colour only afterwards.
    canvas->Pen()->SetColor(BackColor);
    canvas->Brush()->SetColor(BackColor);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Rectangle(0, 0, side, side);
    canvas->Pen()->SetColor(MarkColor);
    DrawMarkOnCanvas(canvas, MarkType, c + 3, c + 3);
    return bitmap;
}

void PrintBitmap(TBitmap* Bitmap, int X, int Y) {
    if (Bitmap == nullptr) return;
    Printer()->Canvas()->Draw(X, Y, Bitmap);
}
