// The chart's state, construction, item list, primitives, layers and cross-hairs.
#include "charts/XYChart.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/framework/Dialogs.h"
#include "platform/graphics/Gdi.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/SysFiles.h"
#include "charts/ChartPublishing.h"

// Keeps the chart's display list and settings and builds the control around them. A drawing
// primitive takes the current colour, pen, class and layer, adds its own coordinates and appends
// the record to the item store. Setters change a field and then either call Repaints, which obeys
// AutoRedraw, or Paint directly; some only store the value. Settings objects report back through
// OnChange handlers that capture the chart, so the destructor clears those first. Charts that
// share data hold one store by shared pointer and are registered with a single owner chart. The
// last part registers the published properties.
void TBakGndImg::SetName(const AnsiString& value) {
    // With includePath_ off, a value such as "pics\sky.bmp" is stored as "sky.bmp".
    name_ = includePath_ ? value : ExtractFileName(value);
    Changed();
}

void TBakGndImg::SetIncludePath(bool value) {
    includePath_ = value;
    // The folder is dropped for good here: setting IncludePath back to true later does not bring
    // it back, the name has to be assigned again.
    if (!value) name_ = ExtractFileName(name_);
    Changed();
}

// Takes the four edges together so that one change gives one notification. The edges are stored as
// given, in the order left, right, top, bottom that the AreaLeft to AreaBottom getters index.
void TBakGndImg::SetArea(double left, double right, double top, double bottom) {
    area_[0] = left, area_[1] = right, area_[2] = top, area_[3] = bottom;
    Changed();
}

TCustomXYChart::TCustomXYChart(TComponent* AOwner) : TCustomControl(AOwner) {
    zel::LoadChartCursors();
    // Stays true through construction and until SetSuppressPaint(false) is called, which
    // TXYChart::SetParent does once there is a parent. RefreshCrossHairs returns early while it is
    // set.
    suppressPaint_ = true;
    // Held by shared pointer because SetUseDataOf can make several charts point at the same list.
    store_ = std::make_shared<zel::ChartItemStore>();
    classVisible_.fill(true);
    const auto styleChanged = [this](TObject* s) { StyleChanged(s); };
    for (int n = 0; n < 4; ++n) {
        crossHairs_[n] = std::make_unique<TCrossHair>();
        // Cross-hair 1 starts on layer 1 and the other three on layer 2, since there are just two
        // layers: n = 0 gives 1, n = 1 gives 2, and n = 2 and n = 3 are cut from 3 and 4 to 2.
        crossHairs_[n]->SetCrossHLayer(n + 1 > 2 ? 2 : n + 1);
        crossHairs_[n]->OnChange = styleChanged;
    }
    for (auto& label : labels_) {
        label = std::make_unique<TTextLabel>();
        label->SetTxtLblPosX(0);
        label->SetTxtLblPosY(0);
        label->SetTxtLblScreenPos(tlamBoth);
        label->SetTxtLblColorBkg(clWhite);
        label->SetTxtLblColorBrd(clBlack);
        label->SetTxtLblShadowDx(3);
        label->SetTxtLblShadowDy(3);
        label->SetTxtLblFont(Font());
        label->SetTxtLblVisible(false);
        label->SetTxtLblMode(tlOff);
        // Connected last, so the setter calls above cannot call back into a chart that is still
        // being built.
        label->OnChange = styleChanged;
    }
    backGround_ = std::make_unique<TBakGndImg>();
    backGround_->OnChange = styleChanged;
    joint_ = std::make_unique<TJointLayers>();
    joint_->OnChange = styleChanged;
    joint_->owner = this;
    // When a layer is joined it takes over the ranges now held by the axes that control it. The x
    // and the y range may come from different layers, so each is looked up on its own. The two
    // false arguments mean that no zoom state is pushed and the range is not confined.
    joint_->OnJoined = [this](int layer) {
        const int cx = joint_->XControlledBy(layer), cy = joint_->YControlledBy(layer);
        ForceRngIntern(layer, GetScalePropsX(cx)->RangeLow(), GetScalePropsY(cy)->RangeLow(),
                       GetScalePropsX(cx)->RangeHigh(), GetScalePropsY(cy)->RangeHigh(), false, false);
    };
    dataBmp_ = std::make_unique<TBitmap>();
    chartBmp_ = std::make_unique<TBitmap>();
    imageBmp_ = std::make_unique<TBitmap>();
    imageBmp_->SetSize(10, 10);
    // The device is queried through a bitmap canvas, as the control itself need not have a window
    // yet. The lower limit of 1 holds even if the device reports 0.
    aspectX_ = std::max(1, GetDeviceCaps(imageBmp_->Canvas()->Handle(), ASPECTX));
    aspectY_ = std::max(1, GetDeviceCaps(imageBmp_->Canvas()->Handle(), ASPECTY));
    for (int l = 0; l < 2; ++l) {
        const auto layerText = IntToStr(l + 1);
        // The chart is passed as the owner component; xScale_ and yScale_ are plain pointers and
        // the destructor does not delete through them.
        xScale_[l] = new TScale(this);
        xScale_[l]->SetName(AnsiString("RC_FScale_X_") + layerText);
        yScale_[l] = new TScale(this);
        yScale_[l]->SetName(AnsiString("RC_FScale_Y_") + layerText);
        for (TScale* s : {xScale_[l], yScale_[l]}) {
            s->SetIsHelper(true);
            s->SetSuppressPaint(true);
            // The axes draw onto the chart bitmap's canvas instead of a surface of their own, so
            // chartBmp_ has to exist before this loop runs.
            s->UseForeignCanvas(chartBmp_->Canvas(), 0, 0);
            // Forwards to the chart's own event, which is looked up at the moment of the call. A
            // handler assigned to the chart after construction is therefore reached as well.
            s->OnScaleTickDrawn = [this](TObject* Sender, TCanvas*& c, TScaleType t, double pos, int x, int y) {
                if (OnScaleTickDrawn) OnScaleTickDrawn(Sender, c, t, pos, x, y);
            };
        }
        xProps_[l] = std::make_unique<TScalePropsHoriz>();
        // TColor keeps red in the lowest byte, so 0x000080 is a dark red: layer 1 gets black axes
        // at the bottom and left, layer 2 dark red ones at the top and right.
        xProps_[l]->SetColorScale(l == 0 ? TColor(0x000000) : TColor(0x000080));
        xProps_[l]->SetScaleLocation(l == 0 ? slBottom : slTop);
        yProps_[l] = std::make_unique<TScalePropsVert>();
        yProps_[l]->SetColorScale(l == 0 ? TColor(0x000000) : TColor(0x000080));
        yProps_[l]->SetScaleLocation(l == 0 ? slLeft : slRight);
        // Set after colour and location, so that these first assignments do not run
        // ScalePropsChanged while the second layer's axes may still be missing.
        xProps_[l]->OnChange = [this](TObject* s) { ScalePropsChanged(s); };
        yProps_[l]->OnChange = [this](TObject* s) { ScalePropsChanged(s); };
    }
    // The qualified call goes straight to the base class and passes over this class's own
    // SetBounds, at a point where layout, margins and axes are not set up yet.
    TCustomControl::SetBounds(Left(), Top(), 280, 200);
    // The standard layout gives the axes their places and visibility; the margins
    // and the caption keep the defaults above (they are the form's stream defaults).
    SetStdLayout(layout_);
    lRim_ = 50, rRim_ = 10, tRim_ = 16, bRim_ = 32;
    captionPosX_ = 0, captionPosY_ = -15;
    captionAlignment_ = taRightJustify, captionAnchorH_ = cahChartRight, captionAnchorV_ = cavChartTop;
    for (int l = 0; l < 2; ++l) {
        for (TScale* s : {xScale_[l], yScale_[l]}) {
            s->SetTransparent(true);
            s->SetColorBackGnd(windColor_);
            s->SetFrameStyle(fsNone);
            // Each axis covers the whole control rather than a strip at its edge; being
            // transparent, the four can lie on top of each other and of the chart picture.
            s->SetBounds(0, 0, Width(), Height());
        }
    }
    MarginsChanged();
    // Read from a form, the axes take their stored values unchecked until Loaded.
    for (int l = 0; l < 2; ++l) xProps_[l]->SetLoading(IsLoading()), yProps_[l]->SetLoading(IsLoading());
    ClearZoomHistory();
}

// Undoes the sharing in both directions and then cuts the callbacks. A chart is never user and
// owner at once, because SetUseDataOf refuses a chart that has users and registers others with the
// root owner, so at most one of the two sharing steps has work to do.
TCustomXYChart::~TCustomXYChart() {
    *alive_ = false;  // a MouseBox waiting on this chart returns
    // Partners must not keep a pointer to a chart that is gone.
    for (int k = userCount_ - 1; k >= 0; --k) {
        TCustomXYChart* user = users_[k];
        // Cleared directly instead of through the user's LeaveOwner, which would shift the entries
        // of users_ while this loop walks over them. The user then gets a copy of the list and can
        // go on drawing it.
        user->useDataOf_ = nullptr;
        user->TakeOwnStoreCopy();
    }
    userCount_ = 0;
    if (useDataOf_) LeaveOwner();
    // The handlers capture this chart. Once they are cleared, a change made while the members are
    // being destroyed cannot reach a half-destroyed object.
    for (auto& p : xProps_) p->OnChange = nullptr;
    for (auto& p : yProps_) p->OnChange = nullptr;
    for (auto& c : crossHairs_) c->OnChange = nullptr;
    for (auto& l : labels_) l->OnChange = nullptr;
    backGround_->OnChange = nullptr;
    joint_->OnChange = nullptr;
}

// Counterpart of Loaded: between the two, restoring_ is set and the axes are in loading mode. A
// call must be followed by Loaded, which resets restoring_ and settles the axes.
void TCustomXYChart::BeginLoading() {
    TCustomControl::BeginLoading();
    restoring_ = true;
    for (int l = 0; l < 2; ++l) xProps_[l]->SetLoading(true), yProps_[l]->SetLoading(true);
}

// The order matters: loading mode ends first, then the four axes settle, then their settings are
// copied to the scales, and then the scaling is worked out from them.
void TCustomXYChart::Loaded() {
    TCustomControl::Loaded();
    restoring_ = false;
    for (int l = 0; l < 2; ++l) {
        // Settled in a loop of its own, so that no scale is given settings before both layers hold
        // their final values.
        xProps_[l]->Settle();
        yProps_[l]->Settle();
    }
    for (int l = 0; l < 2; ++l) {
        SetScaleProps(xScale_[l], xProps_[l].get());
        SetScaleProps(yScale_[l], yProps_[l].get());
    }
    AdjustScaling();
    // A chart that is not on the screen (on a page not shown) paints when it is shown:
    // until then it holds no picture.
    if (Showing()) Paint();
}

// The repaint used by ordinary setters. With AutoRedraw off the new value is stored but stays
// invisible until the next paint, except in the form designer, where it is shown regardless.
void TCustomXYChart::Repaints() {
    if (AutoRedraw || ComponentState().Contains(csDesigning)) Paint();
}

void TCustomXYChart::StyleChanged(TObject*) { Repaints(); }

// Paints once on the change from true to false, with the flag already lowered. It is a plain flag
// and not a counter: after two calls with true, a single call with false ends the suppression.
void TCustomXYChart::SetSuppressPaint(bool b) {
    const bool was = suppressPaint_;
    suppressPaint_ = b;
    if (was && !b) Paint();
}

// --- Item list.

void TCustomXYChart::SetAllocSize(int value) {
    if (value >= 1 && value <= 1000000) allocSize_ = value;
}

// Returns a copy, so changing the result does not touch the list; it has to be written back with
// SetChartItem or SetItemParams. An invalid index gives a default-constructed item instead of an
// error.
TrcChartItem TCustomXYChart::GetChartItem(int i) const {
    if (!store_->Valid(i)) return TrcChartItem{};
    return (*store_)[i];
}

void TCustomXYChart::SetChartItem(int i, const TrcChartItem& item) {
    if (store_->Valid(i)) (*store_)[i] = item;
}

void TCustomXYChart::SetItemParams(int i, const TrcChartItem& item) {
    // tkNone and tkEverything cannot be stored as an item's kind through this path. tkNone is also
    // what GetTypeOfFirstItem and GetTypeOfLastItem return for an empty list.
    if (!store_->Valid(i) || item.ElemType == tkNone || item.ElemType == tkEverything) return;
    store_->Replace(i, item);
}

TrcItem TCustomXYChart::GetTypeOfFirstItem() const { return store_->Count() ? (*store_)[0].ElemType : tkNone; }
TrcItem TCustomXYChart::GetTypeOfLastItem() const {
    return store_->Count() ? (*store_)[store_->Count() - 1].ElemType : tkNone;
}

void TCustomXYChart::ScaleItem(int i, double FactX, double ShiftX, double FactY, double ShiftY) {
    // The zel:: qualifier is required: inside the class the bare name finds this member function,
    // which hides the free function. Like the two bulk versions below, this changes coordinates
    // without repainting.
    if (store_->Valid(i)) zel::ScaleItem((*store_)[i], FactX, ShiftX, FactY, ShiftY);
}

void TCustomXYChart::ScaleSelectedItems(double FactX, double ShiftX, double FactY, double ShiftY, std::uint8_t ClassNr) {
    for (int i = 0; i < store_->Count(); ++i) {
        // The class must match exactly; 255 has no special meaning here, unlike in
        // NewColorOfClassItems.
        if ((*store_)[i].ClassNumber == ClassNr) zel::ScaleItem((*store_)[i], FactX, ShiftX, FactY, ShiftY);
    }
}

void TCustomXYChart::ScaleAllItems(double FactX, double ShiftX, double FactY, double ShiftY) {
    for (int i = 0; i < store_->Count(); ++i) zel::ScaleItem((*store_)[i], FactX, ShiftX, FactY, ShiftY);
}

void TCustomXYChart::NewColorOfClassItems(TColor Color, std::uint8_t ClassNr) {
    for (int i = 0; i < store_->Count(); ++i) {
        // 255 stands for every class. SetClassDefault refuses 255, so items appended by the
        // primitives never carry it as their own class.
        if (ClassNr >= 255 || (*store_)[i].ClassNumber == ClassNr) (*store_)[i].Color = Color;
    }
}

void TCustomXYChart::MarkAllItems(TrcItem Kind, std::uint8_t ClassNr) { zel::MarkAllItems(*store_, Kind, ClassNr); }

int TCustomXYChart::MarkItemsInWindow(double X1, double Y1, double X2, double Y2, TrcItem Kind, std::uint8_t ClassNr) {
    return zel::MarkItemsInWindow(*store_, X1, Y1, X2, Y2, Kind, ClassNr);
}

// Measures in world coordinates from the given point to an item's X1/Y1. X2 and Y2 play no part:
// for a line from (0, 0) to (10, 0) and the point (10, 0) the squared distance is 100, not 0.
int TCustomXYChart::FindNearestItemReal(double X, double Y, TrcItem Kind, std::uint8_t ClassNr, double& Dist) const {
    const auto found = zel::FindNearest(*store_, Kind, ClassNr, [&](const TrcChartItem& it) {
        return (it.X1 - X) * (it.X1 - X) + (it.Y1 - Y) * (it.Y1 - Y);
    });
    Dist = found.distance;
    return found.index;
}

// Works like FindNearestItemReal but measures in pixels, so axis scaling counts: two items equally
// far away in world units can differ widely on the screen. X and Y are still world coordinates,
// turned into pixels of the active layer first.
int TCustomXYChart::FindNearestItemScreen(double X, double Y, TrcItem Kind, std::uint8_t ClassNr, double& Dist) const {
    int px = 0, py = 0;
    R2M(activeLayer_, X, Y, px, py);
    const auto found = zel::FindNearest(*store_, Kind, ClassNr, [&](const TrcChartItem& it) {
        int ix = 0, iy = 0;
        R2M(activeLayer_, it.X1, it.Y1, ix, iy);
        // Converted to double before subtracting and squaring, because int would overflow for
        // far-off pixels: a distance of 100000 pixels already squares to 10000000000.
        const double dx = double(ix) - px, dy = double(iy) - py;
        return dx * dx + dy * dy;
    });
    Dist = found.distance;
    return found.index;
}

int TCustomXYChart::RemoveItemsByClass(std::uint8_t ClassNr) {
    return store_->RemoveByClass(ClassNr);
}

void TCustomXYChart::RemoveItem(int i) {
    store_->Remove(i);
}

void TCustomXYChart::RemoveLastItem() {
    store_->RemoveLast();
}

void TCustomXYChart::ClearGraf() {
    InitGraf(dataBmp_->Canvas(), 0, 0);
    // Empties the store itself, so charts that share it lose their items too. Nothing here
    // repaints the control.
    store_->Clear();
}

std::array<bool, 2> TCustomXYChart::FindUsedLayers() const {
    std::array<bool, 2> used{false, false};
    for (int i = 0; i < store_->Count(); ++i) {
        const int l = (*store_)[i].Layer;
        // Index 0 of the result stands for layer 1 and index 1 for layer 2; an item with another
        // layer number is passed over.
        if (l == 1 || l == 2) used[l - 1] = true;
    }
    return used;
}

void TCustomXYChart::FindMinMax(int Layer, double XLow, double YLow, double XHigh, double YHigh, double& MinX,
                                double& MinY, double& MaxX, double& MaxY) const {
    const zel::Extents e = zel::CalcMinMax(*store_, Layer, XLow, YLow, XHigh, YHigh);
    MinX = e.minX, MinY = e.minY, MaxX = e.maxX, MaxY = e.maxY;
}

// --- Drawing primitives.

void TCustomXYChart::AppendItem(TrcItem kind, const std::function<void(TrcChartItem&)>& fill) {
    TrcChartItem item;
    item.ElemType = kind;
    item.Layer = activeLayer_;
    item.ClassNumber = classDefault_;
    item.Color = dataColor_;
    item.PenStyle = penStyle_;
    item.DataTag = dataTag_;
    item.LineWidth = lineWidth_;
    if (fill) fill(item);
    // allocSize_ is handed over with each append, so a new AllocSize counts from the next item on.
    store_->Append(item, allocSize_);
}

void TCustomXYChart::MarkAt(double X, double Y, std::uint8_t MarkType) {
    AppendItem(tkMarkAt, [&](TrcChartItem& it) { it.X1 = X, it.Y1 = Y, it.MarkType = MarkType; });
}

void TCustomXYChart::Line(double X1, double Y1, double X2, double Y2) {
    AppendItem(tkLine, [&](TrcChartItem& it) { it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2, it.FillColor = fillColor_; });
}

void TCustomXYChart::DrawTo(double X, double Y) {
    AppendItem(tkLineto, [&](TrcChartItem& it) { it.X1 = X, it.Y1 = Y, it.FillColor = fillColor_; });
}

void TCustomXYChart::MoveTo(double X, double Y) {
    AppendItem(tkMoveTo, [&](TrcChartItem& it) { it.X1 = X, it.Y1 = Y; });
}

void TCustomXYChart::Rectangle(double X1, double Y1, double X2, double Y2) {
    AppendItem(tkRect, [&](TrcChartItem& it) {
        it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2, it.FillColor = fillColor_, it.Transparent = FillTransparent;
    });
}

void TCustomXYChart::RectFrame(double X1, double Y1, double X2, double Y2, TFrameStyle FrameStyle, TColor ShadowCol,
                               TColor HiliteCol) {
    AppendItem(tkRectFrame, [&](TrcChartItem& it) {
        it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2, it.FillColor = fillColor_;
        // Replaces the LineWidth that AppendItem took from the chart, so a frame is always
        // recorded with width 1.
        it.FrameType = FrameStyle, it.ShadowColor = ShadowCol, it.HiliteColor = HiliteCol, it.LineWidth = 1;
    });
}

void TCustomXYChart::Bar3D(double X1, double Y1, double X2, double Y2, int Depth, int Angle) {
    AppendItem(tk3DBar, [&](TrcChartItem& it) {
        it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2, it.FillColor = fillColor_;
        // The angle is kept in Size, a field that Text uses for the font size and Arrow for the
        // head. It is held within 0 to 180, so 200 is stored as 180; Depth may be negative.
        it.Depth = std::clamp(Depth, -kMaxItemPixels, kMaxItemPixels), it.Size = std::clamp(Angle, 0, 180);
    });
}

void TCustomXYChart::Text(double X, double Y, int Size, const AnsiString& Txt) {
    AppendItem(tkText, [&](TrcChartItem& it) {
        it.X1 = X, it.Y1 = Y, it.Size = std::clamp(Size, -kMaxItemPixels, kMaxItemPixels), zel::SetItemText(it, Txt);
    });
}

void TCustomXYChart::Ellipse(double X, double Y, double RX, double RY) {
    AppendItem(tkEllipse, [&](TrcChartItem& it) {
        // X2 and Y2 hold RX and RY here, not a second corner as in Rectangle. Code that treats the
        // two points of items alike has to tell this kind apart.
        it.X1 = X, it.Y1 = Y, it.X2 = RX, it.Y2 = RY, it.FillColor = fillColor_, it.Transparent = FillTransparent;
    });
}

// X1 and Y1 hold pixel offsets for this kind and for tkLineRelPix, not world coordinates as in
// MoveTo and DrawTo.
void TCustomXYChart::MoveToRelPix(int DX, int DY) {
    AppendItem(tkMoveRelPix, [&](TrcChartItem& it) { it.X1 = DX, it.Y1 = DY; });
}

void TCustomXYChart::DrawToRelPix(int DX, int DY) {
    AppendItem(tkLineRelPix, [&](TrcChartItem& it) { it.X1 = DX, it.Y1 = DY, it.FillColor = fillColor_; });
}

void TCustomXYChart::Arrow(double X1, double Y1, double X2, double Y2, int HeadSize) {
    AppendItem(tkArrow, [&](TrcChartItem& it) {
        it.X1 = X1, it.Y1 = Y1, it.X2 = X2, it.Y2 = Y2, it.FillColor = fillColor_;
        // The limit works on both sides, so the sign of HeadSize survives.
        it.Size = std::clamp(HeadSize, -kMaxItemPixels, kMaxItemPixels);
        it.Transparent = FillTransparent;
    });
}

// --- Layers, classes, appearance.

void TCustomXYChart::SetActiveLayer(int L) {
    if (L != 1 && L != 2) return;
    activeLayer_ = L;
    Repaints();
}

void TCustomXYChart::SetLayerVisib(int L, bool b) {
    if ((L != 1 && L != 2) || layerVisible_[L - 1] == b) return;
    layerVisible_[L - 1] = b;
    // Paints directly, so the change shows even with AutoRedraw off; the test above spares the
    // paint when nothing changes. SetClassVisib works the same way.
    Paint();
}

void TCustomXYChart::SetClassVisib(int c, bool b) {
    if (c < 0 || c > 255 || classVisible_[c] == b) return;
    classVisible_[c] = b;
    Paint();
}

void TCustomXYChart::SetWindCol(TColor c) {
    windColor_ = c;
    // The scales hold their own copy of the window colour, first set in the constructor, so it has
    // to be passed on here to keep them matching the chart.
    for (int l = 0; l < 2; ++l) xScale_[l]->SetColorBackGnd(c), yScale_[l]->SetColorBackGnd(c);
    Repaints();
}

void TCustomXYChart::SetGridDx(double v) {
    // The finite test is needed besides the comparison: NaN < -3.0 is false, so NaN would
    // otherwise be stored. -3.0 itself is accepted, while -3.5 is ignored and the old value stays.
    if (v < -3.0 || !std::isfinite(v)) return;
    gridDx_ = v;
    Repaints();
}

void TCustomXYChart::SetGridDy(double v) {
    if (v < -3.0 || !std::isfinite(v)) return;
    gridDy_ = v;
    Repaints();
}

// --- Cross-hairs and labels.

double TCustomXYChart::GetCHPosX(int n) const { return CrossHair(n) ? CrossHair(n)->PosX() : 0.0; }
double TCustomXYChart::GetCHPosY(int n) const { return CrossHair(n) ? CrossHair(n)->PosY() : 0.0; }

// Shows moved cross-hairs without rendering the item list again. The finished data picture is
// copied back over the chart area, which removes the old lines from the chart bitmap, and
// DrawFinish brings the result to the screen.
void TCustomXYChart::RefreshCrossHairs() {
    if (suppressPaint_) return;
    chartBmp_->Canvas()->Draw(lRim_, tRim_, DataBitmap());
    DrawFinish(0, 0, chartBmp_.get());
}

void TCustomXYChart::CrossHairSetPos(int n, double x, double y) {
    TCrossHair* ch = CrossHair(n);
    if (!ch) return;
    // The handler is taken off while both coordinates are set, as each setter could otherwise
    // start a full repaint with one coordinate still old. It must be put back before returning, or
    // later changes to this cross-hair would go unnoticed.
    auto keep = ch->OnChange;
    ch->OnChange = nullptr;
    ch->SetCrossHPosX(x);
    ch->SetCrossHPosY(y);
    ch->OnChange = keep;
    // A cross-hair that is off has no lines to move, so its new position is just remembered.
    if (ch->Mode() != chOff) RefreshCrossHairs();
}

void TCustomXYChart::CrossHairSetup(int n, TColor Color, TCrossHMode Mode, TPenStyle LineType, int LineWidth) {
    TCrossHair* ch = CrossHair(n);
    if (!ch) return;
    auto keep = ch->OnChange;
    ch->OnChange = nullptr;
    ch->SetCrossHColor(Color);
    ch->SetCrossHMode(Mode);
    ch->SetCrossHLineType(LineType);
    ch->SetCrossHLineWid(LineWidth);
    ch->OnChange = keep;
    // Refreshes even when the new mode is chOff, unlike CrossHairSetPos: switching a cross-hair
    // off has to remove its lines from the screen.
    RefreshCrossHairs();
}

// Uses the first label whose mode is tlOff and returns its number from 1 to 30, or 0 when no label
// is free.
int TCustomXYChart::AddTextLabel(double PosX, double PosY, TColor Color, const AnsiString& Txt, int Template) {
    for (int n = 1; n <= 30; ++n) {
        if (labels_[n - 1]->Mode() == tlOff) {
            SetTextLabel(n, PosX, PosY, Color, Txt, Template);
            return n;
        }
    }
    return 0;
}

void TCustomXYChart::SetTextLabel(int Index, double PosX, double PosY, TColor Color, const AnsiString& Txt,
                                  int Template) {
    if (Index < 1 || Index > 30) return;
    TTextLabel* l = labels_[Index - 1].get();
    // A Template outside 1 to 30 means no template, and the chart's own colours and plain defaults
    // are used instead. Template may equal Index: the label then keeps its look and gets just a
    // new place, colour and text.
    const TTextLabel* t = Template >= 1 && Template <= 30 ? labels_[Template - 1].get() : nullptr;
    l->SetTxtLblPosX(PosX);
    l->SetTxtLblPosY(PosY);
    l->SetTxtLblLayer(activeLayer_);
    l->SetTxtLblScreenPos(t ? t->AttachToData() : tlamBoth);
    l->SetTxtLblAlignment(t ? t->Alignment() : taCenter);
    l->SetTxtLblShadowDx(t ? t->ShadowDx() : 0);
    l->SetTxtLblShadowDy(t ? t->ShadowDy() : 0);
    l->SetTxtLblColorShadow(t ? t->ColorShadow() : TColor(0x808080));
    l->SetTxtLblColorBkg(t ? t->ColorBkg() : chartColor_);
    l->SetTxtLblColorBrd(t ? t->ColorBorder() : frameColor_);
    l->SetTxtLblTranspar(t ? t->Transparent() : false);
    l->SetTxtLblCaption(Txt);
    l->Font()->SetColor(Color);
    // tlOff is never taken over from a template. AddTextLabel regards a label in that mode as free
    // and would hand the same one out again.
    l->SetTxtLblMode(t && t->Mode() != tlOff ? t->Mode() : tlsimple);
    l->SetTxtLblVisible(true);
}

void TCustomXYChart::SetFTextLabel(int Index, const TTextLabel* Value) {
    // The index is checked before Value, so a wrong index raises the error even when Value is
    // null.
    TTextLabel* l = GetFTextLabel(Index);
    if (Value == nullptr || Value == l) return;
    // The handler is off during the copy, so the many setters below end in the single Repaints at
    // the end instead of one each.
    auto keep = l->OnChange;
    l->OnChange = nullptr;
    l->SetTxtLblPosX(Value->PosX());
    l->SetTxtLblPosY(Value->PosY());
    l->SetTxtLblLayer(Value->Layer());
    l->SetTxtLblShadowDx(Value->ShadowDx());
    l->SetTxtLblShadowDy(Value->ShadowDy());
    l->SetTxtLblColorShadow(Value->ColorShadow());
    l->SetTxtLblAlignment(Value->Alignment());
    l->SetTxtLblVertAlignment(Value->VerticalAlignment());
    l->SetTxtLblScreenPos(Value->AttachToData());
    l->SetTxtLblColorBkg(Value->ColorBkg());
    l->SetTxtLblColorBrd(Value->ColorBorder());
    l->SetTxtLblTranspar(Value->Transparent());
    l->SetTxtLblFont(Value->Font());
    l->SetTxtLblCaption(Value->Caption());
    l->SetTxtLblMode(Value->Mode());
    l->SetTxtLblVisible(Value->Visible());
    l->OnChange = keep;
    Repaints();
}

void TCustomXYChart::SetCrossHair(int n, const TCrossHair* Value) {
    TCrossHair* ch = CrossHair(n);
    // A wrong cross-hair number is ignored without notice, where SetFTextLabel raises an error for
    // a wrong index.
    if (ch == nullptr || Value == nullptr || Value == ch) return;
    auto keep = ch->OnChange;
    ch->OnChange = nullptr;
    ch->SetCrossHPosX(Value->PosX());
    ch->SetCrossHPosY(Value->PosY());
    ch->SetCrossHColor(Value->Color());
    ch->SetCrossHMode(Value->Mode());
    ch->SetCrossHLineType(Value->LineType());
    ch->SetCrossHLineWid(Value->LineWid());
    ch->SetCrossHLayer(Value->Layer());
    ch->OnChange = keep;
    Repaints();
}

void TCustomXYChart::AllTextLabelsOff() {
    // Changes visibility and leaves the mode alone. AddTextLabel goes by the mode, so hidden
    // labels still count as taken; setting the mode to tlOff is what frees one.
    for (auto& l : labels_) l->SetTxtLblVisible(false);
}

TTextLabel* TCustomXYChart::GetFTextLabel(int Index) const {
    if (Index < 1 || Index > 30)
        throw EZelXYChartError(zel::ComponentMessage(Name(), "invalid index into TextLabel array"));
    return labels_[Index - 1].get();
}

// --- Data sharing.

std::function<void(const AnsiString&)> TCustomXYChart::ShowShareMessage = [](const AnsiString& text) {
    MessageDlg(text, mtInformation, TMsgDlgButtons() << mbOK, 0);
};

// Builds a new store from the present contents and lets go of the shared one, which lives on as
// long as another chart holds it. From then on, changes on either side no longer reach the other.
void TCustomXYChart::TakeOwnStoreCopy() { store_ = std::make_shared<zel::ChartItemStore>(*store_); }

// Ends this chart's use of another chart's data. useDataOf_ must not be null; the callers test it
// beforehand.
void TCustomXYChart::LeaveOwner() {
    TCustomXYChart* o = useDataOf_;
    auto& u = o->users_;
    auto it = std::find(u.begin(), u.begin() + o->userCount_, this);
    if (it != u.begin() + o->userCount_) {
        // Closes the gap so that the used slots stay at the front. With users A, B, C and B
        // leaving, C moves to the second slot, the count drops from 3 to 2 and the third slot is
        // cleared.
        std::copy(it + 1, u.begin() + o->userCount_, it);
        --o->userCount_;
        u[o->userCount_] = nullptr;
    }
    useDataOf_ = nullptr;
    // Keeps drawing what it last received, from a copy of its own.
    TakeOwnStoreCopy();
}

// Joins the data group of Chart, or leaves the present one when Chart is null. The refusals come
// before any change, so a refused call leaves the current sharing as it was.
void TCustomXYChart::SetUseDataOf(TCustomXYChart* Chart) {
    if (Chart == this) {
        ShowShareMessage("XYChart: Cannot share data with myself");
        return;
    }
    // Keeps sharing one level deep, as an owner cannot become a user. It also rules out a circle:
    // if Chart were already using this chart, userCount_ would be above 0.
    if (userCount_ > 0) {
        ShowShareMessage("XYChart: Cannot use foreign data. Other XYCharts are using my own data.");
        return;
    }
    if (Chart == useDataOf_) return;
    if (Chart) {
        // Goes to the real owner when Chart is itself a user. If B uses A and C asks for B, C is
        // registered with A, so B can leave later without affecting C.
        TCustomXYChart* o = Chart->useDataOf_ ? Chart->useDataOf_ : Chart;
        // Already registered with this owner; going on would leave and join the same chart for
        // nothing.
        if (o == useDataOf_) return;
        // The limit of 4 is the size of users_, so the write to users_[userCount_] below stays
        // inside the array.
        if (o->userCount_ >= 4) {
            ShowShareMessage("XYChart: Max. number of data shares exceeded");
            return;
        }
        if (useDataOf_) LeaveOwner();
        useDataOf_ = o;
        // The chart's previous list is given up here rather than merged into the shared one.
        store_ = o->store_;
        o->users_[o->userCount_++] = this;
        StyleChanged(this);
        return;
    }
    if (useDataOf_) {
        // LeaveOwner copies the shared items, so the picture stays the same after the split.
        LeaveOwner();
        StyleChanged(this);
    }
}

namespace zel {

// Built on the first call and then reused. The names must stay in the order in which the enum
// declares its values, so that position 3 is cahChartRight; the same goes for the three functions
// below.
const TTypeInfo* CaptAnchorHorizTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TCaptAnchorHoriz", {"cahControlLeft", "cahChartLeft", "cahChartCenter", "cahChartRight", "cahControlRight"});
    return info;
}

const TTypeInfo* CaptAnchorVertTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TCaptAnchorVert", {"cavControlTop", "cavChartTop", "cavChartCenter", "cavChartBottom", "cavControlBottom"});
    return info;
}

const TTypeInfo* ShadowStyleTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TShadowStyle", {"ssFlying", "ssBox"});
    return info;
}

const TTypeInfo* TextBkgTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TTextBkg", {"tbClear", "tbSolid"});
    return info;
}

}  // namespace zel

namespace {

// The picture or area band behind the chart area; the area's four edges one by one.
const bool kBakGndImgPublished = fw::PublishOnFirstUse([] {
    using B = TBakGndImg;
    // The trailing values of IncludePath, FillMode, AreaMode and AreaColor equal the initial
    // values of the members in TBakGndImg and should change together with them. Each edge is set
    // through SetArea with the other three passed back unchanged, so assigning all four edges
    // notifies four times.
    fw::Publish<B, TPersistent>("TBakGndImg")
        .String("Name", &B::Name, &B::SetName)
        .Boolean("IncludePath", &B::IncludePath, &B::SetIncludePath, false)
        .Enum("FillMode",
              MakeEnumTypeInfo("TBkgFill", std::vector<AnsiString>(kBkgFillNames.begin(), kBkgFillNames.end())),
              &B::FillMode, &B::SetFillMode, bfStretch)
        .Enum("AreaMode",
              MakeEnumTypeInfo("TBGAreaMode", {"bamNone", "bamLeft", "bamRight", "bamTop", "bamBottom", "bamVStripe",
                                               "bamHStripe", "bamRect"}),
              &B::AreaMode, &B::SetAreaMode, bamNone)
        .Integer("AreaColor", &B::AreaColor, &B::SetAreaColor, 0xDDDDDD)
        .Float("AreaLeft", ftDouble, &B::AreaLeft,
               [](B& b, double v) { b.SetArea(v, b.AreaRight(), b.AreaTop(), b.AreaBottom()); })
        .Float("AreaRight", ftDouble, &B::AreaRight,
               [](B& b, double v) { b.SetArea(b.AreaLeft(), v, b.AreaTop(), b.AreaBottom()); })
        .Float("AreaTop", ftDouble, &B::AreaTop,
               [](B& b, double v) { b.SetArea(b.AreaLeft(), b.AreaRight(), v, b.AreaBottom()); })
        .Float("AreaBottom", ftDouble, &B::AreaBottom,
               [](B& b, double v) { b.SetArea(b.AreaLeft(), b.AreaRight(), b.AreaTop(), v); });
    return true;
});

// A free text label's settings, under the names the chart's label publishes.
const bool kTextLabelPublished = fw::PublishOnFirstUse([] {
    using L = TTextLabel;
    // Some published names differ from their setters: AttachToData is set by SetTxtLblScreenPos,
    // ColorBkg by SetTxtLblColorBkg and ColorBorder by SetTxtLblColorBrd.
    fw::Publish<L, TPersistent>("TTextLabel")
        .Float("PosX", ftDouble, &L::PosX, &L::SetTxtLblPosX)
        .Float("PosY", ftDouble, &L::PosY, &L::SetTxtLblPosY)
        .Integer("Layer", &L::Layer, &L::SetTxtLblLayer, 1)
        .Integer("ShadowDx", &L::ShadowDx, &L::SetTxtLblShadowDx, 0)
        .Integer("ShadowDy", &L::ShadowDy, &L::SetTxtLblShadowDy, 0)
        .Integer("ColorShadow", &L::ColorShadow, &L::SetTxtLblColorShadow, 0x808080)
        .Enum("Alignment", AlignmentTypeInfo(), &L::Alignment, &L::SetTxtLblAlignment, taCenter)
        .Enum("VerticalAlignment", MakeEnumTypeInfo("TVerticalAlignment", {"vaTop", "vaCenter", "vaBottom"}),
              &L::VerticalAlignment, &L::SetTxtLblVertAlignment, vaBottom)
        .Enum("AttachToData", MakeEnumTypeInfo("TTxtLblAttachMode", {"tlamNone", "tlamXOnly", "tlamYOnly", "tlamBoth"}),
              &L::AttachToData, &L::SetTxtLblScreenPos, tlamNone)
        .Integer("ColorBkg", &L::ColorBkg, &L::SetTxtLblColorBkg, 0xC0C0C0)
        .Integer("ColorBorder", &L::ColorBorder, &L::SetTxtLblColorBrd, 0)
        .Boolean("Transparent", &L::Transparent, &L::SetTxtLblTranspar, false)
        .Object("Font", FontClassInfo(), &L::Font, &L::SetTxtLblFont)
        .String("Caption", &L::Caption, &L::SetTxtLblCaption)
        .Enum("Mode", MakeEnumTypeInfo("TTxtLblMode", {"tlOff", "tlsimple", "tlBox", "tlUnderline", "tlShadow"}),
              &L::Mode, &L::SetTxtLblMode, tlsimple)
        .Boolean("Visible", &L::Visible, &L::SetTxtLblVisible, true);
    return true;
});

// The chart's cross-hair n or axis settings of one layer, read and assigned into.
auto CrossHairOf(int n) {
    // Both functions capture n by value, so they stay valid after the registering loop has moved
    // on. Assigning goes through SetCrossHair, which copies the settings and keeps the chart's own
    // object.
    return std::make_pair([n](TXYChart& c) { return c.CrossHair(n); },
                          [n](TXYChart& c, TCrossHair* v) { c.SetCrossHair(n, v); });
}
// Props must fit the axis: TScalePropsHoriz with x true, TScalePropsVert with x false. The getter
// casts down from TScaleProps without a check, so a wrong pairing would compile and misbehave.
template <class Props>
auto AxisOf(int layer, bool x) {
    return std::make_pair([layer, x](TXYChart& c) { return static_cast<Props*>(x ? c.GetScalePropsX(layer)
                                                                                    : c.GetScalePropsY(layer)); },
                          [layer, x](TXYChart& c, Props* v) {
                              if (x) c.SetScalePropsX(layer, v);
                              else c.SetScalePropsY(layer, v);
                          });
}

// The chart's published settings, in the order of its published list; the nested
// settings objects (background, layer coupling, cross-hairs, axes) are changed in place.
const bool kXYChartPublished = fw::PublishOnFirstUse([] {
    using C = TXYChart;
    // The same p is extended step by step, partly by the zel::Publish helpers, and InOrder at the
    // end fixes the sequence whatever the order of these calls.
    auto p = fw::Publish<C, TWinControl>("TXYChart");
    p.Integer("AllocSize", &C::AllocSize, &C::SetAllocSize)
        .Boolean("AutoRedraw", [](C& c) { return c.AutoRedraw; }, [](C& c, bool v) { c.AutoRedraw = v; }, true);
    zel::PublishChartMargins(p);
    // The four values repeat the margins that the constructor sets after SetStdLayout; a change to
    // one place needs the same change in the other.
    p.Integer("LRim", &C::LRim, &C::SetLRim, 50)
        .Integer("RRim", &C::RRim, &C::SetRRim, 10)
        .Integer("TRim", &C::TRim, &C::SetTRim, 16)
        .Integer("BRim", &C::BRim, &C::SetBRim, 32)
        .Object("BackGroundImg", MakeClassTypeInfo("TBakGndImg"), &C::BackGroundImg)
        .Integer("ClassDefault", &C::ClassDefault, &C::SetClassDefault)
        .Enum("GridStyle",
              MakeEnumTypeInfo("GridStyleType", {"gsNone", "gsPoints", "gsVertLines", "gsHorizLines", "gsLines",
                                                 "gsHorizDotLines", "gsVertDotLines", "gsDotLines"}),
              &C::GridStyle, &C::SetGridStyle)
        .Float("GridDx", ftDouble, &C::GridDx, &C::SetGridDx)
        .Float("GridDy", ftDouble, &C::GridDy, &C::SetGridDy)
        .Boolean("Isometric", &C::Isometric, &C::SetIsoMetric)
        .Integer("DataColor", &C::DataColor, &C::SetDataCol)
        .Enum("PenStyle", PenStyleTypeInfo(), &C::PenStyle, &C::SetPenStyle, psSolid)
        .Integer("ChartFrameColor", &C::ChartFrameColor, &C::SetScaleCol)
        .Integer("FillColor", &C::FillColor, &C::SetFillCol)
        .Integer("ChartColor", &C::ChartColor, &C::SetChartCol)
        .Integer("WindColor", &C::WindColor, &C::SetWindCol)
        .Integer("GridColor", &C::GridColor, &C::SetGridCol)
        .Object("JointLayers", MakeClassTypeInfo("TJointLayers"), &C::JointLayers)
        .Integer("LineWidth", &C::LineWidth, &C::SetLineWid, 1);
    zel::PublishChartCaption(p);
    const char* const crossHairs[] = {"CrossHair1", "CrossHair2", "CrossHair3", "CrossHair4"};
    for (int n = 1; n <= 4; ++n) {
        // The names in the array count from 0 and the cross-hairs from 1, hence n - 1 for the
        // name.
        const auto [get, set] = CrossHairOf(n);
        p.Object(crossHairs[n - 1], MakeClassTypeInfo("TCrossHair"), get, set);
    }
    zel::PublishChartMouse(p);
    for (int layer = 1; layer <= 2; ++layer) {
        const auto [getX, setX] = AxisOf<TScalePropsHoriz>(layer, true);
        const auto [getY, setY] = AxisOf<TScalePropsVert>(layer, false);
        p.Object(layer == 1 ? "Scale1X" : "Scale2X", MakeClassTypeInfo("TScalePropsHoriz"), getX, setX)
            .Object(layer == 1 ? "Scale1Y" : "Scale2Y", MakeClassTypeInfo("TScalePropsVert"), getY, setY);
    }
    p.Enum("StandardLayout",
           MakeEnumTypeInfo("TrcLayout", {"rcl_X1Bottom_Y1Left", "rcl_X1Bottom_Y2Left", "rcl_X1Bottom_Y2Both",
                                          "rcl_X2Bottom_Y2Left", "rcl_X2Both_Y2Both"}),
           &C::StandardLayout, &C::SetStdLayout);
    zel::PublishChartShadow(p);
    // Assigned through SetUseDataOf, so a property set from a form passes the same checks as a
    // call in code.
    p.Object("UseDataOf", MakeClassTypeInfo("TXYChart"), &C::UseDataOf, &C::SetUseDataOf);
    zel::PublishChartText(p);
    p.Creatable();
    // Also lists names that are not registered directly in this block, such as the margins,
    // caption, mouse, shadow and text settings added by the helpers.
    p.InOrder({"Font", "Align", "Visible", "ShowHint", "PopupMenu", "Anchors", "Constraints", "DragKind", "DragCursor",
               "DragMode", "AllocSize", "AutoRedraw", "MarginLeft", "MarginRight", "MarginTop", "MarginBottom", "LRim",
               "RRim", "TRim", "BRim", "BackGroundImg", "ClassDefault", "GridStyle", "GridDx", "GridDy", "Isometric",
               "DataColor", "PenStyle", "ChartFrameColor", "FillColor", "ChartColor", "WindColor", "GridColor",
               "JointLayers", "LineWidth", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment",
               "CaptionAnchorHoriz", "CaptionAnchorVert", "CrossHair1", "CrossHair2", "CrossHair3", "CrossHair4",
               "MouseAction", "MouseCursorFixed", "Scale1X", "Scale1Y", "Scale2X", "Scale2Y", "StandardLayout",
               "ShadowWidth", "ShadowStyle", "ShadowColor", "ShadowBakColor", "UseDataOf", "TextFontStyle",
               "TextBkStyle", "TextBkColor", "TextAlignment"});
    return true;
});

}  // namespace

void TXYChart::SetParent(TWinControl* AParent) {
    // The base class goes first, so that the parent is in place when SetSuppressPaint(false)
    // paints.
    TCustomXYChart::SetParent(AParent);
    // Has an effect just while painting is still suppressed, so moving a chart that already paints
    // to another parent causes no extra paint here. Taking the parent away does not suppress
    // painting again.
    if (AParent && SuppressPaint()) SetSuppressPaint(false);
}
