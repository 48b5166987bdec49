// The chart's axes, coordinate transforms, ranges, zoom history and layout.
#include <algorithm>
#include <cmath>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "charts/ScaleTicks.h"
#include "charts/XYChart.h"
#include "numerics/StringFormatting.h"

namespace {

// A pixel from a world value: NaN and values beyond the 32-bit range land on an edge.
int ToPixel(long double p, int nanPixel) {
    // NaN has to be caught first: clamp would pass it through, and it has no integer value to
    // round to.
    if (std::isnan(p)) return nanPixel;
    p = std::clamp<long double>(p, -2147483647.0L, 2147483647.0L);
    return RoundToInt(static_cast<double>(p));
}

// Factor and offset mapping lo to pixel a and hi to pixel b; zero factor when the
// span is empty or not finite (the map then puts everything on the middle pixel).
void Coeffs(long double lo, long double hi, bool logarithmic, int a, int b, long double& k, long double& d,
            int middle) {
    if (logarithmic) {
        // The comparisons are negated so that a NaN end fails them too and takes the middle-pixel
        // path.
        if (!(lo >= kLogAxisMinimum) || !(hi >= kLogAxisMinimum)) {
            k = 0, d = middle;
            return;
        }
        // From here on the map is linear in the logarithm, so R2MReal must take the logarithm of a
        // value before applying the factor, and M2R must undo it with exp.
        lo = std::log(lo), hi = std::log(hi);
    }
    const long double span = hi - lo;
    if (!(span != 0) || !std::isfinite(static_cast<double>(span))) {
        k = 0, d = middle;
        return;
    }
    // With lo = 0, hi = 10, a = 50 and b = 380 the factor is 33 and the offset 50, so the value 5
    // lands on pixel 215. A reversed range simply gives a factor of the opposite sign.
    k = (b - a) / span;
    d = (a * hi - b * lo) / span;
}

}  // namespace

// R2M and M2R read only the coefficients stored here, so this has to run after each change of
// range, margin or size; until then they answer for the old layout. While the chart is loading
// nothing is computed.
void TCustomXYChart::AdjustScaling() {
    if (IsLoading()) return;
    const int W = AreaWidth(), H = AreaHeight();
    for (int l = 0; l < 2; ++l) {
        Coefficients& c = coeff_[l];
        const TScaleProps* x = xProps_[l].get();
        const TScaleProps* y = yProps_[l].get();
        if (W < 1) c.kx = 0, c.dx = Width() / 2;
        else Coeffs(x->RangeLow(), x->RangeHigh(), x->Logarithmic(), lRim_, Width() - rRim_ - shadowWidth_, c.kx, c.dx, Width() / 2);
        // The y axis passes the bottom pixel for the low end and the top pixel for the high end,
        // because pixels count downwards. With height 300, margins 40 and 20, no shadow and range
        // 0 to 10, the factor is -24 and the offset 260.
        if (H < 1) c.ky = 0, c.dy = Height() / 2;
        else Coeffs(y->RangeLow(), y->RangeHigh(), y->Logarithmic(), Height() - bRim_ - shadowWidth_, tRim_, c.ky, c.dy, Height() / 2);
    }
}

void TCustomXYChart::R2MReal(int Layer, double x, double y, long double& px, long double& py) const {
    // Layers count from 1. Other numbers are moved to the nearest valid layer, so 0 reads as layer
    // 1 and 5 as layer 2.
    const int l = std::clamp(Layer, 1, 2) - 1;
    const Coefficients& c = coeff_[l];
    const TScaleProps* xp = xProps_[l].get();
    const TScaleProps* yp = yProps_[l].get();
    // A value too small for a logarithmic axis goes to the edge of the control on the low side:
    // pixel 0 for a rising x range, Width() for a reversed one. For y the low side is Height(), or
    // 0 when reversed.
    if (!xp->Logarithmic()) px = c.kx * x + c.dx;
    else if (x >= kLogAxisMinimum) px = c.kx * std::log(static_cast<long double>(x)) + c.dx;
    else px = xp->RangeHigh() >= xp->RangeLow() ? 0 : Width();
    if (!yp->Logarithmic()) py = c.ky * y + c.dy;
    else if (y >= kLogAxisMinimum) py = c.ky * std::log(static_cast<long double>(y)) + c.dy;
    else py = yp->RangeHigh() >= yp->RangeLow() ? Height() : 0;
    // NaN lands on an edge; infinities are held far out, so that differences stay numbers.
    const auto settle = [](long double& p, int nanPixel) {
        p = std::isnan(p) ? nanPixel : std::clamp(p, -kFarPixel, kFarPixel);
    };
    settle(px, lRim_);
    settle(py, yp->Logarithmic() ? Height() - bRim_ : Height() - bRim_ - shadowWidth_);
}

void TCustomXYChart::R2M(int Layer, double x, double y, int& px, int& py) const {
    long double rx = 0, ry = 0;
    R2MReal(Layer, x, y, rx, ry);
    px = ToPixel(rx, lRim_);
    py = ToPixel(ry, Height() - bRim_ - shadowWidth_);
}

// The inverse of R2M. With factor -24 and offset 260, pixel 140 reads as (140 - 260) / -24 = 5; on
// a logarithmic axis the result is still a logarithm and goes through exp.
void TCustomXYChart::M2R(int Layer, int px, int py, double& x, double& y) const {
    const int l = std::clamp(Layer, 1, 2) - 1;
    const Coefficients& c = coeff_[l];
    const TScaleProps* xp = xProps_[l].get();
    const TScaleProps* yp = yProps_[l].get();
    // An empty chart area has no transform: its pixels read as the low ends.
    if (c.kx == 0) x = xp->RangeLow();
    else x = static_cast<double>((px - c.dx) / c.kx), x = xp->Logarithmic() ? std::exp(x) : x;
    if (c.ky == 0) y = yp->RangeLow();
    else y = static_cast<double>((py - c.dy) / c.ky), y = yp->Logarithmic() ? std::exp(y) : y;
}

int TCustomXYChart::GetTickPosXCnt() const { return XScale(activeLayer_)->NumTicks(); }
int TCustomXYChart::GetTickPosYCnt() const { return YScale(activeLayer_)->NumTicks(); }

double TCustomXYChart::GetTickPosX(int i) const {
    const TScale* s = XScale(activeLayer_);
    const int n = s->NumTicks();
    // Valid indices run from 1 to GetTickPosXCnt(). Outside them the answer is 0.0, which may also
    // be a real tick position, so callers should go by the count.
    if (i < 1 || i > n) return 0.0;
    // On a reversed range the index is mirrored: with 5 ticks, i = 1 reads tick 5 of the scale.
    return s->RangeLow() > s->RangeHigh() ? s->GetTickPos(n - i + 1) : s->GetTickPos(i);
}

double TCustomXYChart::GetTickPosY(int i) const {
    const TScale* s = YScale(activeLayer_);
    const int n = s->NumTicks();
    if (i < 1 || i > n) return 0.0;
    return s->RangeLow() > s->RangeHigh() ? s->GetTickPos(n - i + 1) : s->GetTickPos(i);
}

// A decimals value of -1 selects exponent notation; other values give a fixed number of decimals.
AnsiString TCustomXYChart::RCSpecStrf(double value, int width, int decimals) {
    if (decimals != -1) return Str(value, width, decimals);
    return zel::TwoDigitExponent(value, width);
}

AnsiString TCustomXYChart::ExtractUserText(const AnsiString& Text, int n) {
    if (n < 1) return AnsiString();
    return zel::ExtractUserText(Text, n);
}

AnsiString TCustomXYChart::AddScaleInscription(const AnsiString& Value, const AnsiString& Template) {
    return zel::AddScaleInscription(Value, Template);
}

void TCustomXYChart::SetScaleProps(TScale* scale, TScaleProps* p) {
    // Painting stays suppressed after this method returns. The scales are drawn when
    // ConstructChartBmp calls ForcePaint.
    scale->SetSuppressPaint(true);
    scale->SetScaleType(p->ScaleType());
    switch (p->ScaleType()) {
    // Each scale covers the whole control, and the margin on its own side fixes the axis line. At
    // height 300 with a top margin of 20, sctXB gets a bottom margin of 279, which puts it at the
    // top of the data area; ScalePos moves it further out.
    case sctXB: scale->SetMarginBottom(p->ScalePos() + Height() - tRim_ - 1); break;
    case sctXT: scale->SetMarginTop(p->ScalePos() + Height() - bRim_ - shadowWidth_); break;
    case sctYL: scale->SetMarginLeft(p->ScalePos() + Width() - rRim_ - shadowWidth_); break;
    case sctYR: scale->SetMarginRight(p->ScalePos() + Width() - lRim_ - 1); break;
    }
    // A scale draws only finite, non-empty ranges; an empty one is opened for the axis.
    double lo = p->RangeLow(), hi = p->RangeHigh();
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0, hi = 1;
    // The opened range goes to the scale only. The properties keep their stored ends, and
    // AdjustScaling still sees the empty span and maps it to the middle.
    if (lo == hi) hi = lo + 1;
    scale->SetRange(lo, hi);
    scale->SetVisible(p->Visible());
    scale->SetCaption(p->Caption());
    scale->SetCaptionPosX(p->CaptionPosX());
    scale->SetCaptionPosY(p->CaptionPosY());
    scale->SetCaptionAlignment(p->CaptionAlignment());
    scale->SetCaptionAnchor(p->CaptionAnchor());
    scale->SetColorScale(p->ColorScale());
    scale->Font()->Assign(p->Font());
    // Assign has just copied the colour of the property's font, so the scale colour must be set
    // after it.
    scale->Font()->SetColor(p->ColorScale());
    scale->SetDecPlaces(p->DecPlaces());
    // The test uses the ends as adjusted above, so it has to follow them. A range such as 0 to 100
    // is drawn linearly even if the property asks for a logarithmic axis.
    scale->SetLogarithmic(p->Logarithmic() && lo >= kLogAxisMinimum && hi >= kLogAxisMinimum);
    scale->SetLabelType(p->LabelType());
    scale->SetShortTicks(p->ShortTicks());
    scale->SetMinTicks(p->MinTicks());
    scale->SetScaleInscript(p->ScaleInscript());
    scale->SetUserTickText(p->UserTickText());
    scale->SetDateFormat(p->DateFormat());
}

// Value is only copied from, so the layer keeps its own object. A null pointer or a layer other
// than 1 and 2 is ignored.
void TCustomXYChart::SetScalePropsX(int Layer, TScaleProps* Value) {
    if ((Layer == 1 || Layer == 2) && Value) GetScalePropsX(Layer)->Assign(Value);  // notifies: redraws
}

void TCustomXYChart::SetScalePropsY(int Layer, TScaleProps* Value) {
    if ((Layer == 1 || Layer == 2) && Value) GetScalePropsY(Layer)->Assign(Value);
}

void TCustomXYChart::CopyPropsToScales() {
    for (int l = 0; l < 2; ++l) {
        SetScaleProps(xScale_[l], xProps_[l].get());
        SetScaleProps(yScale_[l], yProps_[l].get());
    }
}

// One change may touch both layers, so painting is held back until everything agrees and then done
// once. Passing each layer its own range through ForceRange brings coupled axes and the transforms
// into line.
void TCustomXYChart::ScalePropsChanged(TObject*) {
    const bool saved = suppressPaint_;
    suppressPaint_ = true;
    CopyPropsToScales();
    for (int l = 1; l <= 2; ++l) {
        ForceRange(l, GetScalePropsX(l)->RangeLow(), GetScalePropsY(l)->RangeLow(), GetScalePropsX(l)->RangeHigh(),
                   GetScalePropsY(l)->RangeHigh(), false, false);
    }
    // The earlier value is restored rather than false, so a caller that had already suppressed
    // painting keeps it suppressed.
    suppressPaint_ = saved;
    Paint();
}

void TCustomXYChart::ForceRngIntern(int Layer, long double XLo, long double YLo, long double XHi, long double YHi,
                                    bool PushZoom, bool Confine) {
    const int l = std::clamp(Layer, 1, 2) - 1;
    // Four zeros mean that no limits are set.
    if (Confine && (confine_[0] != 0 || confine_[1] != 0 || confine_[2] != 0 || confine_[3] != 0)) {
        const bool panX = mouseAction_ == maPan || mouseAction_ == maPanHoriz;
        const bool panY = mouseAction_ == maPan || mouseAction_ == maPanVert;
        // Panning keeps the span and shifts the range, while zooming cuts off the end that sticks
        // out. With limits 0 to 100, the range -10 to 30 becomes 0 to 40 when panning and 0 to 30
        // when zooming.
        const auto confine = [](long double& lo, long double& hi, long double limLo, long double limHi, bool pan) {
            const long double w = hi - lo;
            if (lo < limLo) lo = limLo, hi = pan ? lo + w : hi;
            if (limHi < lo) lo = limHi, hi = pan ? lo + w : hi;
            if (hi < limLo) hi = limLo, lo = pan ? hi - w : lo;
            if (limHi < hi) hi = limHi, lo = pan ? hi - w : lo;
        };
        confine(XLo, XHi, confine_[0], confine_[2], panX);
        confine(YLo, YHi, confine_[1], confine_[3], panY);
    }
    TScaleProps* x = xProps_[l].get();
    TScaleProps* y = yProps_[l].get();
    bool changed = false;
    const auto write = [&changed](TScaleProps* p, long double lo, long double hi) {
        const double dlo = static_cast<double>(lo), dhi = static_cast<double>(hi);
        // Ends that are not numbers are refused: they would spoil every transform.
        if (!std::isfinite(dlo) || !std::isfinite(dhi)) return;
        // A span below MinRange is stored but does not count as a change, so it makes no entry in
        // the zoom history by itself.
        if (!(std::fabs(dhi - dlo) >= p->MinRange())) {
            p->StoreRange(dlo, dhi);
            return;
        }
        if (!p->Logarithmic()) {
            p->StoreRange(dlo, dhi);
            changed = true;
            return;
        }
        const bool okLo = dlo >= kLogAxisMinimum, okHi = dhi >= kLogAxisMinimum;
        // On a logarithmic axis each end is judged separately and an unusable one keeps its old
        // value: asking for -5 to 1000 on an axis showing 1 to 100 gives 1 to 1000.
        p->StoreRange(okLo ? dlo : p->RangeLow(), okHi ? dhi : p->RangeHigh());
        changed = changed || okLo || okHi;
    };
    write(x, XLo, XHi);
    write(y, YLo, YHi);
    SetScaleProps(xScale_[l], x);
    SetScaleProps(yScale_[l], y);
    // The history is written once, after both axes are stored, because an entry holds the complete
    // state of both layers.
    if (PushZoom && changed) ZoomStateOnStack();
    AdjustScaling();
}

void TCustomXYChart::ForceRange(int Layer, long double XLo, long double YLo, long double XHi, long double YHi,
                                bool PushZoom, bool Confine) {
    Layer = std::clamp(Layer, 1, 2);
    const bool saved = suppressPaint_;
    suppressPaint_ = true;
    // An axis controlled by the other layer ignores the requested ends and keeps its own; only its
    // controlling layer can move it.
    if (joint_->XControlledBy(Layer) != Layer) XLo = GetScalePropsX(Layer)->RangeLow(), XHi = GetScalePropsX(Layer)->RangeHigh();
    if (joint_->YControlledBy(Layer) != Layer) YLo = GetScalePropsY(Layer)->RangeLow(), YHi = GetScalePropsY(Layer)->RangeHigh();
    ForceRngIntern(Layer, XLo, YLo, XHi, YHi, PushZoom, Confine);
    // The other layer follows if at least one of its axes is controlled by Layer. Its ends are
    // read only now, after Layer has been stored, so it copies the confined and checked values,
    // not the requested ones.
    for (int L = 1; L <= 2; ++L) {
        if (L == Layer || (joint_->XControlledBy(L) != Layer && joint_->YControlledBy(L) != Layer)) continue;
        const int cx = joint_->XControlledBy(L), cy = joint_->YControlledBy(L);
        ForceRngIntern(L, GetScalePropsX(cx)->RangeLow(), GetScalePropsY(cy)->RangeLow(), GetScalePropsX(cx)->RangeHigh(),
                       GetScalePropsY(cy)->RangeHigh(), true, false);
    }
    SetSuppressPaint(saved);
}

// The y span that gives both axes the same scale per pixel, apart from the aspect factors. For a
// data area of 400 by 200 pixels and equal factors, an x span of 10 gives 10 * 200 / 400 = 5. An
// area without width gives 0.
double TCustomXYChart::IsoHeight(double xSpan) const {
    const double h = AreaHeight() + 1, w = AreaWidth() + 1;
    return w > 0 ? xSpan * h / w * aspectY_ / aspectX_ : 0;
}

void TCustomXYChart::SetRangeIntern(int Layer, long double XLo, long double YLo, long double XHi, long double YHi,
                                    bool PushZoom, bool Confine) {
    // An empty span is opened evenly by MinRange: 5 to 5 with a MinRange of 0.1 becomes 4.95 to
    // 5.05.
    if (XHi == XLo) {
        const double m = GetScalePropsX(Layer)->MinRange();
        XLo -= m / 2, XHi += m / 2;
    }
    if (YHi == YLo) {
        const double m = GetScalePropsY(Layer)->MinRange();
        YLo -= m / 2, YHi += m / 2;
    }
    // An isometric chart discards the requested upper y end. This must come after the x span has
    // been opened, because the height is derived from it.
    if (isometric_) YHi = YLo + IsoHeight(static_cast<double>(XHi - XLo));
    ForceRange(Layer, XLo, YLo, XHi, YHi, PushZoom, Confine);
}

void TCustomXYChart::SetRange(int Layer, long double XLo, long double YLo, long double XHi, long double YHi) {
    // Layer 0 addresses both layers, and numbers other than 0, 1 and 2 change nothing. The repaint
    // waits until all ranges are set.
    for (int l = 1; l <= 2; ++l) {
        if (Layer == 0 || Layer == l) SetRangeIntern(l, XLo, YLo, XHi, YHi, true, false);
    }
    Repaints();
}

// The limits are only stored. The current range stays as it is, and they take effect at the next
// range change that asks for confinement.
void TCustomXYChart::ConfineZoomRange(double XLo, double YLo, double XHi, double YHi) {
    confine_[0] = XLo, confine_[1] = YLo, confine_[2] = XHi, confine_[3] = YHi;
}

void TCustomXYChart::EqualRanges(bool layer1, bool layer2, bool commonX, bool commonY) {
    const bool in[2] = {layer1, layer2};
    // The start values lie at the far ends of the double range, so the first layer taken in
    // replaces them. If neither layer is taken in they are not used.
    double xlo = 1.7e308, ylo = 1.7e308, xhi = -1.7e308, yhi = -1.7e308;
    for (int l = 0; l < 2; ++l) {
        if (!in[l]) continue;
        const auto* x = xProps_[l].get();
        const auto* y = yProps_[l].get();
        // Both ends enter the minimum and the maximum, so reversed axes count correctly: 0 to 10
        // and 20 to 5 combine to 0 to 20. A common range always comes out rising.
        xlo = std::min({xlo, x->RangeLow(), x->RangeHigh()}), xhi = std::max({xhi, x->RangeLow(), x->RangeHigh()});
        ylo = std::min({ylo, y->RangeLow(), y->RangeHigh()}), yhi = std::max({yhi, y->RangeLow(), y->RangeHigh()});
    }
    // A second pass is needed because the common ends are known only after both layers have been
    // read.
    for (int l = 0; l < 2; ++l) {
        if (!in[l]) continue;
        const auto* x = xProps_[l].get();
        const auto* y = yProps_[l].get();
        SetRangeIntern(l + 1, commonX ? xlo : x->RangeLow(), commonY ? ylo : y->RangeLow(), commonX ? xhi : x->RangeHigh(),
                       commonY ? yhi : y->RangeHigh(), true, false);
    }
}

void TCustomXYChart::SetEqualRange(bool layer1, bool layer2) { EqualRanges(layer1, layer2, true, true); }
void TCustomXYChart::SetEqualRangeXOnly(bool layer1, bool layer2) { EqualRanges(layer1, layer2, true, false); }
void TCustomXYChart::SetEqualRangeYOnly(bool layer1, bool layer2) { EqualRanges(layer1, layer2, false, true); }

// Extents made isometric round the middle of the items: the y span follows from the
// x span, and where the items need more height than that, the x span is widened to
// match their height instead, so that every item stays in view.
void TCustomXYChart::FitIsometric(zel::Extents& e) const {
    const double perX = IsoHeight(1.0);
    if (!(perX > 0)) return;
    const double xSpan = e.maxX - e.minX, ySpan = e.maxY - e.minY;
    const double xMid = e.minX + xSpan / 2, yMid = e.minY + ySpan / 2;
    // With an x span of 10, a y span of 8 and 0.5 units of height per unit of x, the items need
    // max(5, 8) = 8 in height, so the width becomes 8 / 0.5 = 16.
    const double height = std::max(xSpan * perX, ySpan);
    const double width = height / perX;
    e.minX = xMid - width / 2, e.maxX = xMid + width / 2;
    e.minY = yMid - height / 2, e.maxY = yMid + height / 2;
}

void TCustomXYChart::AutoRangeAxes(int Layer, double MarginPct, double MinRangePct, bool takeX, bool takeY) {
    for (int l = 1; l <= 2; ++l) {
        if (Layer != 0 && Layer != l) continue;
        const TScaleProps* x = GetScalePropsX(l);
        const TScaleProps* y = GetScalePropsY(l);
        zel::Extents e = zel::CalcExtents(*store_, l, x->Logarithmic(), y->Logarithmic(), MarginPct, MinRangePct);
        // Equal scaling can be kept only if both axes may move, so a fit of one axis skips this
        // step.
        if (isometric_ && takeX && takeY) FitIsometric(e);
        // An axis that is not to be fitted is given its present ends, which leaves its range as it
        // was.
        ForceRange(l, takeX ? e.minX : x->RangeLow(), takeY ? e.minY : y->RangeLow(), takeX ? e.maxX : x->RangeHigh(),
                   takeY ? e.maxY : y->RangeHigh(), true, false);
    }
    Paint();
}

void TCustomXYChart::AutoRange(int Layer, double MarginPct, double MinRangePct) {
    AutoRangeAxes(Layer, MarginPct, MinRangePct, true, true);
}

void TCustomXYChart::AutoRangeXOnly(int Layer, double MarginPct, double MinRangePct) {
    // Fitting one axis alone breaks the equal scaling. The mode is switched off for good, or the
    // next margin change would recompute the y range from the x span.
    isometric_ = false;
    AutoRangeAxes(Layer, MarginPct, MinRangePct, true, false);
}

void TCustomXYChart::AutoRangeYOnly(int Layer, double MarginPct, double MinRangePct) {
    isometric_ = false;
    AutoRangeAxes(Layer, MarginPct, MinRangePct, false, true);
}

// Switching the mode on keeps the x range and the lower y end and moves the upper y end. Switching
// it off leaves the ranges untouched.
void TCustomXYChart::SetIsoMetric(bool value) {
    isometric_ = value;
    if (!value) return;
    for (int l = 0; l < 2; ++l) {
        const double span = xProps_[l]->RangeHigh() - xProps_[l]->RangeLow();
        yProps_[l]->SetRangeHigh(yProps_[l]->RangeLow() + IsoHeight(span));
    }
    ZoomStateOnStack();
    Repaints();
}

// --- Zoom history: a ring of 16 states of both layers.

void TCustomXYChart::ZoomStateOnStack() {
    if (IsLoading()) return;
    for (int l = 0; l < 2; ++l) {
        double* e = zoomStack_[l][zoomIndex_ - 1];
        // The order within an entry is left, top, right, bottom: low x, high y, high x, low y.
        // ZoomHistory has to unpack it in the same order.
        e[0] = xProps_[l]->RangeLow(), e[1] = yProps_[l]->RangeHigh();
        e[2] = xProps_[l]->RangeHigh(), e[3] = yProps_[l]->RangeLow();
    }
    // zoomIndex_ runs from 1 to 16 and names the slot to be written next. After 16 it returns to
    // 1, and the oldest state is overwritten.
    zoomIndex_ = zoomIndex_ % 16 + 1;
}

// Index 0 is the newest state and -15 the oldest. With zoomIndex_ = 3, index 0 reads slot 2, and
// index -3 gives -1, which wraps round to slot 15. Outside that span entry is left untouched.
bool TCustomXYChart::GetZoomStackEntry(int Layer, int Index, std::array<double, 4>& entry) const {
    if (Index < -15 || Index > 0) return false;
    int slot = zoomIndex_ + Index - 1;
    if (slot < 1) slot += 16;
    const double* e = zoomStack_[std::clamp(Layer, 1, 2) - 1][slot - 1];
    std::copy(e, e + 4, entry.begin());
    return true;
}

void TCustomXYChart::ZoomHistory(int n) {
    for (int l = 1; l <= 2; ++l) {
        std::array<double, 4> e{};
        if (!GetZoomStackEntry(l, n, e)) return;
        // Four zeros mark a slot not written since the history was cleared, so the layer keeps its
        // range.
        if (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0) continue;
        // The restored state is not pushed for this layer, since a new entry would shift the
        // states that n counts back from.
        ForceRange(l, e[0], e[3], e[2], e[1], false, false);
    }
    Paint();
}

void TCustomXYChart::ClearZoomHistory() {
    for (auto& layer : zoomStack_)
        for (auto& entry : layer) std::fill(std::begin(entry), std::end(entry), 0.0);
    zoomIndex_ = 1;
    // The present state goes into the first slot, so outside loading the history starts with the
    // ranges now on screen as its newest entry.
    ZoomStateOnStack();
}

// --- Margins and layout.

// The data area's picture takes its size when it is first drawn on or asked for: a chart
// laid out on a page not yet shown holds none. Once sized it follows the margins,
// keeping what it shows.
TBitmap* TCustomXYChart::DataBitmap() const {
    if (dataBmp_->Empty()) FitDataBitmap();
    return dataBmp_.get();
}

void TCustomXYChart::MarginsChanged() {
    if (!dataBmp_->Empty()) FitDataBitmap();
    for (int l = 0; l < 2; ++l) {
        if (isometric_) {
            // New margins change the shape of the data area, so the y span is derived again from
            // the x span. This comes before SetScaleProps, which hands the range on to the scales.
            const double span = xProps_[l]->RangeHigh() - xProps_[l]->RangeLow();
            yProps_[l]->StoreRange(yProps_[l]->RangeLow(), yProps_[l]->RangeLow() + IsoHeight(span));
        }
        SetScaleProps(xScale_[l], xProps_[l].get());
        SetScaleProps(yScale_[l], yProps_[l].get());
        // SetScaleProps has placed each axis line by the margin on its own side. These margins set
        // where the axis begins and ends, so that it spans exactly the data area.
        xScale_[l]->SetMarginLeft(lRim_);
        xScale_[l]->SetMarginRight(rRim_ + shadowWidth_ - 1);
        yScale_[l]->SetMarginTop(tRim_);
        yScale_[l]->SetMarginBottom(bRim_ + shadowWidth_ - 1);
    }
    // The transforms depend on the margins and on the y range adjusted above, so they are renewed
    // after both and before the repaint.
    AdjustScaling();
    Repaints();
}

void TCustomXYChart::SetLRim(int v) { lRim_ = v, MarginsChanged(); }
void TCustomXYChart::SetRRim(int v) { rRim_ = v, MarginsChanged(); }
void TCustomXYChart::SetTRim(int v) { tRim_ = v, MarginsChanged(); }
void TCustomXYChart::SetBRim(int v) { bRim_ = v, MarginsChanged(); }
// The shadow is held between 0 and 32 pixels, so a request for 40 gives 32. It takes its space
// from the right and bottom of the control, hence the full layout pass.
void TCustomXYChart::SetF3DRim(int v) { shadowWidth_ = std::clamp(v, 0, 32), MarginsChanged(); }

void TCustomXYChart::SetStdLayout(TrcLayout layout) {
    struct AxisPreset {
        int loc, capX, capY;
        TAlignment align;
        TScaleUnitAnchor anchor;
        int pos;
        bool visible;
    };
    // The first four numbers are the bottom, top, left and right margins, followed by the
    // caption's offset, alignment and horizontal anchor and then the four axes. The table below is
    // filled by position, so a field moved here has to move there too.
    struct Preset {
        int b, t, l, r, capX, capY;
        TAlignment align;
        TCaptAnchorHoriz h;
        AxisPreset x1, x2, y1, y2;
    };
    // Locations: x 0 top, 1 bottom; y 0 left, 1 right.
    static const Preset presets[5] = {
        {40, 20, 50, 20, 0, -16, taRightJustify, cahChartRight,
         {1, 0, 22, taCenter, uaSclCenter, 0, true}, {1, 10, 100, taCenter, uaSclCenter, 0, false},
         {0, 0, -16, taLeftJustify, uaSclTopLft, 0, true}, {0, 10, 100, taRightJustify, uaSclTopLft, 0, false}},
        {40, 24, 100, 20, 0, -16, taRightJustify, cahChartRight,
         {1, 0, 22, taCenter, uaSclCenter, 0, true}, {1, 10, 100, taCenter, uaSclCenter, 0, false},
         {0, 0, -23, taRightJustify, uaSclTopLft, 0, true}, {0, 0, -23, taRightJustify, uaSclTopLft, 50, true}},
        {40, 24, 50, 50, 0, -20, taCenter, cahChartCenter,
         {1, 0, 22, taCenter, uaSclCenter, 0, true}, {1, 10, 100, taCenter, uaSclCenter, 0, false},
         {0, 0, -23, taRightJustify, uaSclTopLft, 0, true}, {1, 0, -23, taLeftJustify, uaSclTopLft, 0, true}},
        {70, 24, 100, 20, 0, -16, taRightJustify, cahChartRight,
         {1, -20, 7, taRightJustify, uaSclTopLft, 0, true}, {1, -20, 7, taRightJustify, uaSclTopLft, 30, true},
         {0, 0, -23, taRightJustify, uaSclTopLft, 0, true}, {0, 0, -23, taRightJustify, uaSclTopLft, 50, true}},
        {40, 48, 50, 50, 0, -46, taCenter, cahChartCenter,
         {1, -20, 7, taRightJustify, uaSclTopLft, 0, true}, {0, -20, -24, taRightJustify, uaSclTopLft, 0, true},
         {0, 0, -40, taRightJustify, uaSclTopLft, 0, true}, {1, 0, -40, taLeftJustify, uaSclTopLft, 0, true}},
    };
    // A number beyond the last layout is ignored, which also keeps the table index in range.
    if (layout > rcl_X2Both_Y2Both) return;
    const Preset& p = presets[layout];
    layout_ = layout;
    // Restored onto a live chart, the layout's values come back themselves.
    if (restoring_) return;
    const bool saved = suppressPaint_;
    suppressPaint_ = true;
    bRim_ = p.b, tRim_ = p.t, lRim_ = p.l, rRim_ = p.r;
    captionPosX_ = p.capX, captionPosY_ = p.capY, captionAlignment_ = p.align;
    captionAnchorH_ = p.h, captionAnchorV_ = cavChartTop;
    const auto apply = [](TScaleProps* props, const AxisPreset& a) {
        // The change handler is taken off while the settings go in one by one, so that nothing
        // reacts to a half-applied axis, and is put back at the end. MarginsChanged then passes
        // the finished set to the scales.
        auto keep = props->OnChange;
        props->OnChange = nullptr;
        // Only the cast that fits the kind of axis succeeds, so one routine serves x and y: a
        // location of 1 means bottom for x and right for y.
        if (auto* h = dynamic_cast<TScalePropsHoriz*>(props)) h->SetScaleLocation(a.loc ? slBottom : slTop);
        if (auto* v = dynamic_cast<TScalePropsVert*>(props)) v->SetScaleLocation(a.loc ? slRight : slLeft);
        props->SetCaptionPosX(a.capX);
        props->SetCaptionPosY(a.capY);
        props->SetCaptionAlignment(a.align);
        props->SetCaptionAnchor(a.anchor);
        props->SetScalePos(a.pos);
        props->SetVisible(a.visible);
        props->OnChange = keep;
    };
    apply(xProps_[0].get(), p.x1);
    apply(xProps_[1].get(), p.x2);
    apply(yProps_[0].get(), p.y1);
    apply(yProps_[1].get(), p.y2);
    MarginsChanged();
    suppressPaint_ = saved;
    // The repaint inside MarginsChanged ran with painting suppressed, so it is asked for again
    // once the flag is restored.
    Repaints();
}

void TCustomXYChart::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!store_) {  // still being built
        TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    // The control cannot shrink below its margins and shadow plus 20 pixels of height and 80 of
    // width. With margins 20 and 40 above and below and no shadow, the least height is 80.
    AHeight = std::max(AHeight, tRim_ + bRim_ + shadowWidth_ + 20);
    AWidth = std::max(AWidth, lRim_ + rRim_ + shadowWidth_ + 80);
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    for (int l = 0; l < 2; ++l) {
        // The scales fill the whole control because SetScaleProps works out their margins from the
        // chart's full width and height. MarginsChanged has to follow, since those margins were
        // computed for the old size.
        xScale_[l]->SetBounds(0, 0, Width(), Height());
        yScale_[l]->SetBounds(0, 0, Width(), Height());
    }
    MarginsChanged();
}
