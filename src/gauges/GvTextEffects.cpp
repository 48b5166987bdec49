// Text effects of the widgets: 3-D, shadowed, outlined, turned and texture-filled text.
#include "gauges/GvUtils.h"

namespace {

// Writes the text in colour, leaving the font colour as it was.
void TextIn(TCanvas* canvas, int x, int y, const AnsiString& text, TColor color) {
    const TColor own = canvas->Font()->Color();
    canvas->Font()->SetColor(color);
    canvas->TextOut(x, y, text);
    canvas->Font()->SetColor(own);
}

}  // namespace

void Draw3DText(TCanvas* Canvas, int X, int Y, const AnsiString& Text, TColor HighlightColor, TColor ShadowColor) {
    // A clear brush keeps each copy from painting its background over the one before; it stays set
    // for the caller.
    Canvas->Brush()->SetStyle(bsClear);
    // Text at (10,10) gets its shadow at (11,11) and its highlight at (9,9); the face comes last
    // to cover both.
    TextIn(Canvas, X + 1, Y + 1, Text, ShadowColor);
    TextIn(Canvas, X - 1, Y - 1, Text, HighlightColor);
    Canvas->TextOut(X, Y, Text);
}

void DrawShadowTextExt(TCanvas* Canvas, int X, int Y, const AnsiString& Text, TColor ShadowColor, int DX, int DY) {
    Canvas->Brush()->SetStyle(bsClear);
    TextIn(Canvas, X + DX, Y + DY, Text, ShadowColor);
    Canvas->TextOut(X, Y, Text);
}

void DrawOutlinedText(TCanvas* Canvas, int X, int Y, const AnsiString& Text, TColor OutlineColor, int Width) {
    const TColor own = Canvas->Font()->Color();
    Canvas->Font()->SetColor(OutlineColor);
    Canvas->Brush()->SetStyle(bsClear);
    // Each step adds four diagonal copies, so Width 2 draws eight before the face; zero or less
    // draws the face alone.
    for (int i = 1; i <= Width; ++i) {
        Canvas->TextOut(X + i, Y + i, Text);
        Canvas->TextOut(X - i, Y + i, Text);
        Canvas->TextOut(X - i, Y - i, Text);
        Canvas->TextOut(X + i, Y - i, Text);
    }
    Canvas->Font()->SetColor(own);
    Canvas->TextOut(X, Y, Text);
}

// Orientation counts tenths of a degree, so 45 becomes 450. The angle stays on the font, unlike in
// CanvasTextOutAngle, which restores the previous one even after an exception.
void SetCanvasTextAngle(TCanvas* Canvas, int Angle) { Canvas->Font()->SetOrientation(Angle * 10); }

void CanvasTextOutAngle(TCanvas* Canvas, int X, int Y, int Angle, const AnsiString& Text) {
    const int previous = Canvas->Font()->Orientation();
    Canvas->Font()->SetOrientation(Angle * 10);
    try {
        Canvas->TextOut(X, Y, Text);
    } catch (...) {
        Canvas->Font()->SetOrientation(previous);
        throw;
    }
    Canvas->Font()->SetOrientation(previous);
}

void StretchPaintOnText(TCanvas* Canvas, const TRect& Rect, int X, int Y, const AnsiString& Text, TBitmap* Bitmap,
                        int Angle) {
    const int w = Rect.Width();
    const int h = Rect.Height();
    if (w <= 0 || h <= 0 || !Bitmap || Bitmap->Empty()) return;
    const TRect all = ::Rect(0, 0, w, h);
    TBitmap mask;
    mask.SetMonochrome(true);
    mask.SetSize(w, h);
    TCanvas* m = mask.Canvas();
    m->Brush()->SetColor(clWhite);
    m->FillRect(all);
    m->Font()->Assign(Canvas->Font());
    // Colour and angle are set after Assign, which would overwrite them.
    m->Font()->SetColor(clBlack);
    SetCanvasTextAngle(m, Angle);
    m->Brush()->SetStyle(bsClear);
    m->TextOut(X, Y, Text);
    TBitmap work;
    work.SetSize(w, h);
    // work starts as a copy of the canvas, so the block drawn back at the end keeps what surrounds
    // the letters.
    gv::detail::CopyCanvasPixels(Canvas, all, &work, Point(0, 0));
    gv::detail::MaskedTexture(work, mask, Bitmap);
    Canvas->Draw(0, 0, &work);
}
