// The chart's paint pipeline: the chart bitmap (window colour, shadow, caption,
// axes), the data bitmap's background, the cross-hairs on the way to the screen, and
// the show operations.
#include <algorithm>

#include "platform/graphics/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "charts/XYChart.h"

namespace {

// R2M can return pixels near plus or minus 2147483647 for world values far off the axis, and
// subtracting a margin from such a number would overflow int. Limiting to 30000 leaves room for
// that arithmetic and still lies well outside an ordinary chart.
int Clamp30000(int v) { return std::clamp(v, -30000, 30000); }

}  // namespace

// A visible y axis whose widest label does not fit beside it widens its margin, as
// far as the chart area keeps 80 pixels, so that its labels are not cut.
void TCustomXYChart::MakeRoomForLabels() {
    TCanvas* c = chartBmp_->Canvas();
    int left = lRim_, right = rRim_;
    for (int l = 0; l < 2; ++l) {
        const TScaleProps* p = yProps_[l].get();
        if (!p->Visible()) continue;
        c->SetFont(yScale_[l]->Font());
        const int w = yScale_[l]->WidestLabel(c);
        if (w == 0) continue;
        // An sctYR scale stands at the left edge of the data area, since SetScaleProps gives it a
        // right margin of Width() - lRim_ - 1. Its labels therefore need the left margin. A label
        // 45 pixels wide at ScalePos 0 asks for 55, so a left margin of 50 grows to 55. Both
        // results start from the present margins and can only grow.
        if (p->ScaleType() == sctYR) left = std::max(left, w + 10 + p->ScalePos());
        else right = std::max(right, w + 10 + p->ScalePos() - shadowWidth_);
    }
    // At width 400 with margins 50 and 20 and no shadow, 400 - 70 - 80 leaves 250 pixels to give
    // away. The left side takes its share first and the right side gets the rest; a negative value
    // leaves both margins as they are.
    const int spare = Width() - lRim_ - rRim_ - shadowWidth_ - 80;
    left = std::min(left, lRim_ + std::max(spare, 0));
    right = std::min(right, rRim_ + std::max(spare - (left - lRim_), 0));
    if (left == lRim_ && right == rRim_) return;
    const bool saved = suppressPaint_;
    // MarginsChanged ends by asking for a repaint. With the flag set, a Paint reached from there
    // returns at once instead of coming back into this method.
    suppressPaint_ = true;
    lRim_ = left, rRim_ = right;
    MarginsChanged();
    suppressPaint_ = saved;
}

// The order matters: margins are settled first because both bitmaps and the transforms depend on
// them, and ConstructChartBmp calls AdjustScaling, so the data that follows is placed with
// up-to-date coefficients.
void TCustomXYChart::Paint() {
    if (!Visible() && !ComponentState().Contains(csDesigning)) return;
    if (IsLoading() || suppressPaint_) return;
    MakeRoomForLabels();
    ConstructChartBmp(chartBmp_->Canvas());
    InitGraf(dataBmp_->Canvas(), 0, 0);
    ConstructDataBmp(dataBmp_->Canvas(), 0, 0, false, 0);
    chartBmp_->Canvas()->Draw(lRim_, tRim_, dataBmp_.get());
    DrawFinish(0, 0, chartBmp_.get());
}

void TCustomXYChart::ConstructChartBmp(TCanvas* Canvas) {
    const int W = Width(), H = Height(), S = shadowWidth_;
    chartBmp_->SetSize(W, H);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetMode(pmCopy);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(windColor_);
    Canvas->Pen()->SetColor(windColor_);
    Canvas->Rectangle(0, 0, W, H);
    if (S > 0) {
        Canvas->Brush()->SetColor(shadowBakColor_);
        Canvas->Pen()->SetColor(shadowBakColor_);
        Canvas->Rectangle(W - S, 0, W, S);
        Canvas->Rectangle(0, H - S, S, H);
        Canvas->Brush()->SetColor(shadowColor_);
        // The offset decides where the shadow starts. With S = 10 the flying style begins both
        // polygons 9 pixels in, so the shadow looks detached, while 0 starts them at the corners
        // and gives the look of a solid block.
        const int o = shadowStyle_ == ssFlying ? S - 1 : 0;
        Canvas->Pen()->SetColor(shadowStyle_ == ssFlying ? shadowColor_ : clBlack);
        Canvas->Polygon({TPoint{o, H - S}, TPoint{S - 1, H - 1}, TPoint{W - 1, H - 1}, TPoint{W - S, H - S}});
        Canvas->Polygon({TPoint{W - S, H - S}, TPoint{W - 1, H - 1}, TPoint{W - 1, S - 1}, TPoint{W - S, o}});
        Canvas->Pen()->SetColor(clBlack);
        Canvas->Polyline({TPoint{0, 0}, TPoint{W - S, 0}, TPoint{W - S, H - S}, TPoint{0, H - S}, TPoint{0, 0}});
    }
    Canvas->Pen()->SetColor(frameColor_);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->SetFont(Font());
    if (Canvas->IsPrinter()) zel::SetFontSizeOn(Canvas, Font()->Size());
    if (!caption_.IsEmpty()) {
        // The stored position is an offset from the anchor point. With W = 400, margins 50 and 20
        // and no shadow, cahChartCenter adds 50 + 330 / 2 = 215; a centred caption 100 pixels wide
        // then starts at 165.
        int x = captionPosX_, y = captionPosY_;
        switch (captionAnchorH_) {
        case cahControlLeft: break;
        case cahChartLeft: x += lRim_; break;
        case cahChartCenter: x += lRim_ + (W - lRim_ - rRim_ - S) / 2; break;
        case cahChartRight: x += W - rRim_ - S; break;
        case cahControlRight: x += W; break;
        }
        switch (captionAnchorV_) {
        case cavControlTop: break;
        case cavChartTop: y += tRim_; break;
        case cavChartCenter: y += tRim_ + (H - tRim_ - bRim_ - S) / 2; break;
        case cavChartBottom: y += H - bRim_; break;
        case cavControlBottom: y += H; break;
        }
        // Alignment value 0 makes x and y the top left corner of the text, which the subtraction
        // of the text width below relies on.
        Canvas->SetTextAlign(0);
        const int tw = Canvas->TextWidth(caption_);
        if (captionAlignment_ == taRightJustify) x -= tw;
        else if (captionAlignment_ == taCenter) x -= tw / 2;
        Canvas->TextOut(x, y, caption_);
    }
    // The transforms are renewed before the axes are drawn and before the handler runs, so a
    // handler that converts coordinates gets pixels that match this picture.
    AdjustScaling();
    for (TScale* s : {xScale_[0], xScale_[1], yScale_[0], yScale_[1]}) {
        s->UseForeignCanvas(Canvas, 0, 0);
        // SetScaleProps leaves the scales with painting suppressed, so they have to be told
        // explicitly to draw, here onto the chart's canvas instead of their own.
        s->ForcePaint();
    }
    if (OnScalesRendered) {
        TCanvas* c = Canvas;
        OnScalesRendered(this, c, 0, 0);
    }
}

void TCustomXYChart::InitGraf(TCanvas* Canvas, int X, int Y) {
    const int p = Canvas->IsPrinter() ? 0 : 1;
    const int w = std::max(AreaWidth() + p, 0), h = std::max(AreaHeight() + p, 0);
    if (dataBmp_->Width() != w || dataBmp_->Height() != h) dataBmp_->SetSize(w, h);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetMode(pmCopy);
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(chartColor_);
    Canvas->Pen()->SetColor(frameColor_);
    // A background picture replaces the plain fill and the coloured area altogether. The file is
    // read again on every call while a name is set.
    if (!backGround_->Name().IsEmpty()) {
        bool loaded = true;
        try {
            imageBmp_->LoadFromFile(backGround_->Name());
        } catch (const Exception&) {
            loaded = false;
        }
        // A picture without width or height counts as not loaded, which also keeps the tiling
        // below from dividing by zero.
        if (loaded && imageBmp_->Width() > 0 && imageBmp_->Height() > 0) {
            switch (backGround_->FillMode()) {
            case bfSimple:
                Canvas->FillRect(TRect(0, 0, w, h));
                Canvas->Draw(0, 0, imageBmp_.get());
                break;
            case bfStretch: Canvas->StretchDraw(TRect(0, 0, w, h), imageBmp_.get()); break;
            case bfTile:
                // Tiles start at every multiple of the picture size that lies inside the area:
                // with w = 101 and a picture 50 wide, (101 - 1) / 50 = 2 gives columns at 0, 50
                // and 100.
                for (int c = 0; c <= (w - 1) / imageBmp_->Width(); ++c)
                    for (int r = 0; r <= (h - 1) / imageBmp_->Height(); ++r)
                        Canvas->Draw(c * imageBmp_->Width(), r * imageBmp_->Height(), imageBmp_.get());
                break;
            }
            return;
        }
        Canvas->Rectangle(X, Y, X + w, Y + h);
        // The name is dropped after a failed load, so later calls take the plain path instead of
        // trying the same file again.
        backGround_->SetName("");
        return;
    }
    Canvas->Rectangle(X, Y, X + w, Y + h);
    Canvas->Brush()->SetColor(backGround_->AreaColor());
    Canvas->Pen()->SetColor(backGround_->AreaColor());
    int l = 0, t = 0, r = 0, b = 0;
    // The area is given in world values of layer 1. R2M answers in pixels of the whole control, so
    // the margins are subtracted below: l = 150 with a left margin of 50 is column 100 of the data
    // bitmap.
    R2M(1, backGround_->AreaLeft(), backGround_->AreaTop(), l, t);
    R2M(1, backGround_->AreaRight(), backGround_->AreaBottom(), r, b);
    l = Clamp30000(l), t = Clamp30000(t), r = Clamp30000(r), b = Clamp30000(b);
    switch (backGround_->AreaMode()) {
    case bamNone: break;
    case bamLeft: Canvas->Rectangle(X, Y, X + l - lRim_, Y + h); break;
    case bamRight: Canvas->Rectangle(X + r - lRim_, Y, X + w, Y + h); break;
    case bamTop: Canvas->Rectangle(X, Y, X + w, Y + t - tRim_); break;
    case bamBottom: Canvas->Rectangle(X, Y + b - tRim_, X + w, Y + h); break;
    case bamVStripe: Canvas->Rectangle(X + l - lRim_, Y, X + r - lRim_, Y + h); break;
    case bamHStripe: Canvas->Rectangle(X, Y + t - tRim_, X + w, Y + b - tRim_); break;
    case bamRect: Canvas->Rectangle(X + l - lRim_, Y + t - tRim_, X + r - lRim_, Y + b - tRim_); break;
    }
}

// X and Y tell where Bitmap lies in the control. Cross-hairs are computed in control pixels and
// shifted by them, so the same code serves the whole chart bitmap at 0, 0 and the data bitmap at
// lRim_, tRim_.
void TCustomXYChart::DrawFinish(int X, int Y, TBitmap* Bitmap) {
    const bool any = std::any_of(crossHairs_.begin(), crossHairs_.end(), [](const auto& c) { return c->Mode() != chOff; });
    if (any) {
        TCanvas* c = Bitmap->Canvas();
        const TColor penColor = c->Pen()->Color();
        const int penWidth = c->Pen()->Width();
        const TPenStyle penStyle = c->Pen()->Style();
        const int S = shadowWidth_;
        for (const auto& ch : crossHairs_) {
            if (ch->Mode() == chOff) continue;
            int cx = 0, cy = 0;
            R2M(ch->Layer(), ch->PosX(), ch->PosY(), cx, cy);
            c->Pen()->SetColor(ch->Color());
            c->Pen()->SetWidth(ch->LineWid());
            c->Pen()->SetStyle(ch->LineType());
            c->Brush()->SetColor(chartColor_);
            // Half the line width keeps a thick line off the frame: a width of 5 gives 2, so a
            // horizontal line is drawn only if it lies more than 2 pixels inside the top and
            // bottom margins.
            const int hw = ch->LineWid() / 2;
            if ((ch->Mode() == chHoriz || ch->Mode() == chBoth) && tRim_ + hw < cy && cy < Height() - bRim_ - S - hw) {
                c->MoveTo(lRim_ + hw + 1 - X, cy - Y);
                c->LineTo(Width() - rRim_ - S - hw - X, cy - Y);
            }
            if ((ch->Mode() == chVert || ch->Mode() == chBoth) && lRim_ + hw < cx && cx < Width() - rRim_ - S - hw) {
                c->MoveTo(cx - X, tRim_ + hw + 1 - Y);
                c->LineTo(cx - X, Height() - bRim_ - S - hw - Y);
            }
        }
        c->Pen()->SetColor(penColor);
        c->Pen()->SetWidth(penWidth);
        c->Pen()->SetStyle(penStyle);
    }
    // Without a parent there is no window to draw on, but the bitmap has still received its
    // cross-hairs.
    if (Parent() != nullptr) Canvas()->Draw(X, Y, Bitmap);
}

void TCustomXYChart::ShowGraf() {
    if (Visible()) {
        store_->lastShown = store_->Count() - 1;
        // With AutoRedraw only the data area is rebuilt and the axes on screen stay as they are;
        // otherwise the full Paint runs.
        if (AutoRedraw) {
            InitGraf(dataBmp_->Canvas(), 0, 0);
            ConstructDataBmp(dataBmp_->Canvas(), 0, 0, false, 0);
            DrawFinish(lRim_, tRim_, dataBmp_.get());
        } else {
            Paint();
        }
    }
    // Charts may share one data store. The owner and its other users are told even when this chart
    // is hidden, because they may be visible, and this chart is left out of the round.
    TCustomXYChart* owner = useDataOf_ ? useDataOf_ : this;
    if (owner != this) owner->StyleChanged(this);
    for (int k = 0; k < owner->userCount_; ++k) {
        if (owner->users_[k] != this) owner->users_[k]->StyleChanged(this);
    }
}

void TCustomXYChart::ShowGrafNewOnly() {
    if (!Visible()) return;
    // Drawing resumes at the last item already shown, not the one after it, and at 1 at the
    // lowest. DataBitmap gives the bitmap its size if it has none yet.
    ConstructDataBmp(DataBitmap()->Canvas(), 0, 0, false, std::max(store_->lastShown, 1));
    DrawFinish(lRim_, tRim_, dataBmp_.get());
    store_->lastShown = store_->Count() - 1;
}
