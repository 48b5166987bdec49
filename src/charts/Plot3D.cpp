// TPlot3D: properties, view geometry, mouse handling and the cell hit test.
#include "charts/Plot3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Published.h"
#include "charts/ZelBase.h"

namespace {

// An angle brought into 0..360 (a whole turn is 0).
double NormalisedAngle(double a) {
    // Whole turns drop out through the fractional part: 725 gives 0.0139 of a turn, about 5
    // degrees.
    if (a >= 360.0) return Frac(a / 360.0) * 360.0;
    if (a < 0.0) {
        // The fraction keeps its sign here, so -90 becomes -0.25 * 360 + 360 = 270. Exactly -360,
        // or a negative angle so tiny that the sum rounds up, would come out as 360, and the next
        // line turns that into 0.
        const double r = Frac(a / 360.0) * 360.0 + 360.0;
        return r >= 360.0 ? 0.0 : r;
    }
    return a;
}

// One wrap of a dragged angle into 0..360.
double WrappedOnce(double a) {
    // One step is enough for a drag: the anchor angle lies in 0..360 and a move across the whole
    // control adds or takes one turn at most. 350 plus 30 gives 20. Exactly 360 stays 360, so a
    // drag can rest on an upper limit of 360.
    if (a > 360.0) return a - 360.0;
    if (a < 0.0) return a + 360.0;
    return a;
}

}  // namespace

namespace {

// In declaration order (the ranges' ends are set one by one, each checked against
// the other end as it stands).
const bool kPlot3DPublished = fw::PublishOnFirstUse([] {
    using P = TPlot3D;
    // Some published names differ from their setters: Magnification goes through SetMagnify and
    // the MinTick properties through SetNTicksX, SetNTicksY and SetNTicksZ. The InOrder list also
    // names properties this chain does not add, such as Align and Visible, and places the three
    // low range ends before the three high ones.
    fw::Publish<P, TWinControl>("TPlot3D")
        .Enum("BoundBoxStyle", zel::BoundingBoxTypeInfo(), &P::BoundBoxStyle, &P::SetBoundBoxStyle, bbFaces)
        .Integer("CentX", &P::CentX, &P::SetCentX)
        .Integer("CentY", &P::CentY, &P::SetCentY)
        .Integer("ColorFrame", &P::ColorFrame, &P::SetColorFrame)
        .Integer("ColorBakGnd", &P::ColorBakGnd, &P::SetColorBakGnd)
        .Boolean("ColorCodeAvg", &P::ColorCodeAvg, &P::SetColorCodeAvg, false)
        .Integer("ColorCubeFrame", &P::ColorCubeFrame, &P::SetColorCubeFrame)
        .Integer("ColorCubeHidLin", &P::ColorCubeHidLin, &P::SetColorCubeHidLin)
        .Integer("ColorCubeFaceLow", &P::ColorCubeFaceLow, &P::SetColorCubeFaceLow)
        .Integer("ColorCubeFaceHigh", &P::ColorCubeFaceHigh, &P::SetColorCubeFaceHigh)
        .Integer("ColorXCoords", &P::ColorXCoords, &P::SetColorXCoords)
        .Integer("ColorYCoords", &P::ColorYCoords, &P::SetColorYCoords)
        .Integer("ColorZCoords", &P::ColorZCoords, &P::SetColorZCoords)
        .Integer("ColorMesh", &P::ColorMesh, &P::SetColorMesh)
        .Integer("ColorHigh", &P::ColorHigh, &P::SetColorHigh)
        .Integer("ColorMid", &P::ColorMid, &P::SetColorMid)
        .Integer("ColorLow", &P::ColorLow, &P::SetColorLow)
        .Float("ColorScaleHigh", ftDouble, &P::ColorScaleHigh, &P::SetColorScaleHigh)
        .Float("ColorScaleLow", ftDouble, &P::ColorScaleLow, &P::SetColorScaleLow)
        .Enum("ColorCodingMode", MakeEnumTypeInfo("TColorCodingMode", {"ccmTwoColors", "ccmThreeColors"}),
              &P::ColorCodingMode, &P::SetColorCodingMode, ccmTwoColors)
        .Enum("ColorScheme", zel::ColorSchemeTypeInfo(), &P::ColorScheme, &P::SetColorScheme, csSystem)
        .Integer("DecPlaceX", &P::DecPlaceX, &P::SetDecPlaceX)
        .Integer("DecPlaceY", &P::DecPlaceY, &P::SetDecPlaceY)
        .Integer("DecPlaceZ", &P::DecPlaceZ, &P::SetDecPlaceZ)
        .Enum("FrameStyle", zel::FrameStyleTypeInfo(), &P::FrameStyle, &P::SetFrameStyle, fsLowered)
        .Boolean("MeshVisible", &P::MeshVisible, &P::SetMeshVisible, true)
        .Enum("MeshKind",
              MakeEnumTypeInfo("TMeshKind", {"mkMesh", "mkWaterfallHorz", "mkWaterfallVert", "mkWaterfallDiag", "mkGrid"}),
              &P::MeshKind, &P::SetMeshKind, mkMesh)
        .Float("Magnification", ftDouble, &P::Magnification, &P::SetMagnify)
        .Enum("MouseAction", zel::MouseActModeTypeInfo(), &P::MouseAction, &P::SetMouseAction, maRotate)
        .Integer("MinTickX", &P::MinTickX, &P::SetNTicksX, 3)
        .Integer("MinTickY", &P::MinTickY, &P::SetNTicksY, 3)
        .Integer("MinTickZ", &P::MinTickZ, &P::SetNTicksZ, 3)
        .Float("RangeXLow", ftDouble, &P::RangeXLow, &P::SetRangeLowX)
        .Float("RangeXHigh", ftDouble, &P::RangeXHigh, &P::SetRangeHighX)
        .Float("RangeYLow", ftDouble, &P::RangeYLow, &P::SetRangeLowY)
        .Float("RangeYHigh", ftDouble, &P::RangeYHigh, &P::SetRangeHighY)
        .Float("RangeZLow", ftDouble, &P::RangeZLow, &P::SetRangeLowZ)
        .Float("RangeZHigh", ftDouble, &P::RangeZHigh, &P::SetRangeHighZ)
        .Float("ScaleFactX", ftDouble, &P::ScaleFactX, &P::SetScaleFactX)
        .Float("ScaleFactY", ftDouble, &P::ScaleFactY, &P::SetScaleFactY)
        .Float("ScaleFactZ", ftDouble, &P::ScaleFactZ, &P::SetScaleFactZ)
        .Float("ViewAngleX", ftDouble, &P::ViewAngleX, &P::SetViewAngleX)
        .Float("ViewAngleZ", ftDouble, &P::ViewAngleZ, &P::SetViewAngleZ)
        .Boolean("VisibleXCoords", &P::VisibleXCoords, &P::SetVisibleXCoords, true)
        .Boolean("VisibleYCoords", &P::VisibleYCoords, &P::SetVisibleYCoords, true)
        .Boolean("VisibleZCoords", &P::VisibleZCoords, &P::SetVisibleZCoords, true)
        .InOrder({"Align", "Visible", "ShowHint", "PopupMenu", "ParentShowHint", "BoundBoxStyle", "CentX", "CentY",
                  "ColorFrame", "ColorBakGnd", "ColorCodeAvg", "ColorCubeFrame", "ColorCubeHidLin",
                  "ColorCubeFaceLow", "ColorCubeFaceHigh", "ColorXCoords", "ColorYCoords", "ColorZCoords",
                  "ColorMesh", "ColorHigh", "ColorMid", "ColorLow", "ColorScaleHigh", "ColorScaleLow",
                  "ColorCodingMode", "ColorScheme", "DecPlaceX", "DecPlaceY", "DecPlaceZ", "FrameStyle",
                  "MeshVisible", "MeshKind", "Magnification", "MouseAction", "MinTickX", "MinTickY", "MinTickZ",
                  "RangeXLow", "RangeYLow", "RangeZLow", "RangeXHigh", "RangeYHigh", "RangeZHigh", "ScaleFactX",
                  "ScaleFactY", "ScaleFactZ", "ViewAngleX", "ViewAngleZ", "VisibleXCoords", "VisibleYCoords",
                  "VisibleZCoords"})
        .Creatable();
    return true;
});

}  // namespace

TPlot3D::TPlot3D(TComponent* AOwner) : TCustomControl(AOwner) {
    // No frame may be composed until the bitmap, the matrices and the rotation matrix below exist;
    // Paint returns at once while this is set.
    suppressPaint_ = true;
    SetControlStyle(ControlStyle() << csOpaque);
    SetBounds(Left(), Top(), 650, 500);
    // Taken after SetBounds, so that the centre belongs to the new size: 325, 250 for 650 by 500.
    centX_ = Width() / 2;
    centY_ = Height() / 2;
    bitmap_ = std::make_unique<TBitmap>();
    // Just a starting size; Paint fits the bitmap to the full size of the control before it draws.
    bitmap_->SetSize(Width() - 2, Height() - 2);
    gridMat_ = std::make_unique<TMatrix>(nullptr);
    // The handler captures this, which is why the destructor has to detach it.
    gridMat_->OnChange = [this](TObject* Sender) { GridMatChanged(Sender); };
    screenX_ = std::make_unique<TIntMatrix>(nullptr);
    screenY_ = std::make_unique<TIntMatrix>(nullptr);
    orderMat_ = std::make_unique<TIntMatrix>(nullptr);
    // rot_ holds zeros until this call, which would collapse every projected point.
    CalcRotMatrix();
    AdjustScaling();
    // Assigned directly, because SetSuppressPaint(false) would draw a frame from inside the
    // constructor.
    suppressPaint_ = false;
}

// gridMat_ is declared first among the members and so is destroyed last. Without its handler it
// cannot call back into a plot whose other members are already gone.
TPlot3D::~TPlot3D() { gridMat_->OnChange = nullptr; }

void TPlot3D::SetBoundBoxStyle(TBoundingBox value) {
    if (value == boundBoxStyle_) return;
    boundBoxStyle_ = value;
    Paint();
}

void TPlot3D::SetCentX(int value) {
    if (value == centX_) return;
    // The centre may leave the control by one full width on either side: -650..1300 for a width of
    // 650. SetCentY does the same with the height.
    centX_ = std::clamp(value, -Width(), 2 * Width());
    Paint();
}

void TPlot3D::SetCentY(int value) {
    if (value == centY_) return;
    centY_ = std::clamp(value, -Height(), 2 * Height());
    Paint();
}

void TPlot3D::SetColorCodeAvg(bool value) {
    if (value == colorCodeAvg_) return;
    colorCodeAvg_ = value;
    Paint();
}

void TPlot3D::SetColorScaleHigh(double value) {
    // The high end must stay strictly above the low end, except while loading, when the other end
    // may not have arrived yet; Loaded then settles the pair.
    if (!std::isfinite(value) || (value <= colorScaleLow_ && !IsLoading())) return;
    colorScaleHigh_ = value;
    Paint();
}

void TPlot3D::SetColorScaleLow(double value) {
    if (!std::isfinite(value) || (value >= colorScaleHigh_ && !IsLoading())) return;
    colorScaleLow_ = value;
    Paint();
}

void TPlot3D::SetColorCodingMode(TColorCodingMode value) {
    if (value == colorCodingMode_) return;
    colorCodingMode_ = value;
    Paint();
}

void TPlot3D::SetColorScheme(TColorScheme value) {
    if (value == colorScheme_) return;
    colorScheme_ = value;
    // The two shades follow from the scheme and are kept beside it, so colorScheme_ must not be
    // changed without them.
    schemeShadow_ = value == csSystem ? clBtnShadow : clGray;
    schemeHighlight_ = value == csSystem ? clBtnHighlight : clWhite;
    Paint();
}

void TPlot3D::SetDecPlace(int axis, int value) {
    // The axis index is 0 for x, 1 for y and 2 for z, as in the other per-axis arrays.
    decPlace_[static_cast<std::size_t>(axis)] = std::clamp(value, -2, 12);
    Paint();
}

void TPlot3D::SetFrameStyle(TFrameStyle value) {
    if (value == frameStyle_) return;
    frameStyle_ = value;
    Paint();
}

void TPlot3D::SetMeshVisible(bool value) {
    if (value == meshVisible_) return;
    meshVisible_ = value;
    Paint();
}

void TPlot3D::SetMeshKind(TMeshKind value) {
    if (value == meshKind_) return;
    meshKind_ = value;
    Paint();
}

void TPlot3D::SetMagnify(double value) {
    // Only NaN has to be turned away, since clamp cannot order it; an infinity simply lands on
    // 0.001 or 100.
    if (std::isnan(value)) return;
    magnification_ = std::clamp(value, 0.001, 100.0);
    Paint();
}

void TPlot3D::SetNTicks(int axis, int value) {
    // A reference, so that the clamped value is written back into the array.
    auto& tick = minTick_[static_cast<std::size_t>(axis)];
    if (value == tick) return;
    tick = std::clamp(value, 2, 20);
    Paint();
}

void TPlot3D::SetRangeLow(int axis, double v) {
    if (!std::isfinite(v)) return;
    const auto a = static_cast<std::size_t>(axis);
    // An empty range would leave nothing to scale by: with the high end at 1, setting the low end
    // to 1 stores 0. Only equality is caught; a low end above the high one is accepted and gives a
    // reversed axis.
    if (v == rangeHigh_[a] && !IsLoading()) v -= 1.0;
    rangeLow_[a] = v;
    // Only the z range enters this mapping, so for x and y the call recomputes the same factors.
    // It must come before Paint, which draws with them.
    AdjustScaling();
    Paint();
}

void TPlot3D::SetRangeHigh(int axis, double v) {
    if (!std::isfinite(v)) return;
    const auto a = static_cast<std::size_t>(axis);
    // The mirror of SetRangeLow: here the high end moves up by 1, so the end set earlier keeps its
    // value.
    if (v == rangeLow_[a] && !IsLoading()) v += 1.0;
    rangeHigh_[a] = v;
    AdjustScaling();
    Paint();
}

// While loading, the ranges and the colour scale are taken as given, whatever their
// order; here a pair that came out empty or turned over is put right as its setters
// would.
void TPlot3D::Loaded() {
    TCustomControl::Loaded();
    // Only equal ends are moved, 5..5 becoming 5..6; a reversed range stays reversed, as the range
    // setters also allow.
    for (std::size_t a = 0; a < 3; ++a)
        if (rangeHigh_[a] == rangeLow_[a]) rangeHigh_[a] += 1.0;
    // The colour scale must rise, so a turned pair is repaired too: low 10 with high 3 ends as
    // 10..11.
    if (colorScaleHigh_ <= colorScaleLow_) colorScaleHigh_ = colorScaleLow_ + 1.0;
    AdjustScaling();
    Paint();
}

void TPlot3D::SetRange(double XLow, double XHigh, double YLow, double YHigh, double ZLow, double ZHigh) {
    const std::array<double, 6> ends{XLow, XHigh, YLow, YHigh, ZLow, ZHigh};
    // All or nothing: one end that is not finite leaves all six as they were.
    if (!std::all_of(ends.begin(), ends.end(), [](double v) { return std::isfinite(v); })) return;
    for (std::size_t a = 0; a < 3; ++a) {
        double low = ends[2 * a], high = ends[2 * a + 1];
        if (low == high) low -= 0.5, high += 0.5;
        // Written directly rather than through the single setters, so that no new end is checked
        // against an old one and the whole change costs one frame.
        rangeLow_[a] = low;
        rangeHigh_[a] = high;
    }
    AdjustScaling();
    Paint();
}

void TPlot3D::SetScaleFact(int axis, double v) {
    // Any finite factor is taken, zero and negative ones included.
    if (!std::isfinite(v)) return;
    scaleFact_[static_cast<std::size_t>(axis)] = v;
    Paint();
}

void TPlot3D::SetViewAngleX(double a) {
    if (!std::isfinite(a) || a == viewAngleX_) return;
    // The stored angle can differ from the one passed in: 370 is kept as 10. The matrix has to be
    // rebuilt before Paint, because nothing in Paint itself derives it from the angles.
    viewAngleX_ = NormalisedAngle(a);
    CalcRotMatrix();
    Paint();
}

void TPlot3D::SetViewAngleZ(double a) {
    if (!std::isfinite(a) || a == viewAngleZ_) return;
    viewAngleZ_ = NormalisedAngle(a);
    CalcRotMatrix();
    Paint();
}

void TPlot3D::SetViewAngles(double AngleX, double AngleZ) {
    // Both angles are taken or neither, with one matrix rebuild and one frame for the pair.
    if (!std::isfinite(AngleX) || !std::isfinite(AngleZ)) return;
    if (AngleX == viewAngleX_ && AngleZ == viewAngleZ_) return;
    viewAngleX_ = NormalisedAngle(AngleX);
    viewAngleZ_ = NormalisedAngle(AngleZ);
    CalcRotMatrix();
    Paint();
}

void TPlot3D::SetRotationLimits(double XLow, double XHigh, double ZLow, double ZHigh) {
    const auto ok = [](double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi) && lo <= hi; };
    // Each axis is judged by itself, so a bad x pair does not stop a good z pair. The current view
    // is not moved into the new limits; they take effect in the next maRotate drag.
    if (ok(XLow, XHigh)) limitXLow_ = XLow, limitXHigh_ = XHigh;
    if (ok(ZLow, ZHigh)) limitZLow_ = ZLow, limitZHigh_ = ZHigh;
}

double TPlot3D::GetRotMat(int i, int j) const {
    // Callers count from 1, the array from 0.
    if (i < 1 || i > 3 || j < 1 || j > 3) return 0.0;
    return rot_[i - 1][j - 1];
}

void TPlot3D::CalcRotMatrix() {
    const double x = viewAngleX_ * std::numbers::pi / 180.0;
    const double z = viewAngleZ_ * std::numbers::pi / 180.0;
    // This is the turn about z followed by the tilt about x, for column vectors. Swapping the
    // order would tilt the z axis sideways as the plot turns.
    const double m[3][3] = {{std::cos(z), -std::sin(z), 0.0},
                            {std::sin(z) * std::cos(x), std::cos(x) * std::cos(z), -std::sin(x)},
                            {std::sin(z) * std::sin(x), std::sin(x) * std::cos(z), std::cos(x)}};
    // Rounding residue is cleared: the cosine of 90 degrees comes out near 6e-17 and is stored as
    // 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rot_[r][c] = std::fabs(m[r][c]) < 1e-6 ? 0.0 : m[r][c];
}

void TPlot3D::AdjustScaling() {
    const double span = rangeHigh_[2] - rangeLow_[2];
    // Ends far apart can overflow the span; the mapping then stays as it was.
    if (!std::isfinite(span) || span == 0.0) return;
    // Solves low -> -150 and high -> 150. A range of 0..10 gives factor 30 and offset -150, so z =
    // 5 maps to 0. A reversed range gives a negative factor, and its low end still maps to -150.
    zFactor_ = 300.0 / span;
    zOffset_ = -150.0 - zFactor_ * rangeLow_[2];
}

// Rescans the whole grid on each call, so the extremes also shrink back when the old minimum or
// maximum is overwritten. Nothing is painted here.
void TPlot3D::GridMatChanged(TObject*) {
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (int r = 1; r <= gridMat_->NrOfRows(); ++r)
        for (int c = 1; c <= gridMat_->NrOfColumns(); ++c) {
            const double v = gridMat_->GetVal(c, r);
            if (!std::isfinite(v)) continue;
            // The first finite value seeds both ends; starting from 0 would report a minimum of 0
            // for a grid that holds only 5..9. With no finite value both ends stay 0.
            if (!any) lo = hi = v, any = true;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    gridMin_ = lo;
    gridMax_ = hi;
}

void TPlot3D::AutoScale() {
    const int cols = gridMat_->NrOfColumns(), rows = gridMat_->NrOfRows();
    // A grid of 100 columns by 50 rows gives x factor 1 and y factor 2. The z factor is the longer
    // side over the span of the values: a span of 20 gives 5.
    const double m = std::max(cols, rows);
    scaleFact_[0] = m / cols;
    scaleFact_[1] = m / rows;
    const double span = gridMax_ - gridMin_;
    // A flat grid, or one so nearly flat that the quotient overflows, keeps factor 1.
    scaleFact_[2] = (span == 0.0 || !std::isfinite(m / span)) ? 1.0 : m / span;
    Paint();
}

void TPlot3D::Reset() {
    // The fields are set directly to get one frame instead of one per setter. Ranges, colours and
    // the grid are left alone, and the angles differ from the 60 and 15 a new plot starts with.
    centX_ = Width() / 2;
    centY_ = Height() / 2;
    scaleFact_ = {1.0, 1.0, 1.0};
    viewAngleX_ = 66.0;
    viewAngleZ_ = 135.0;
    magnification_ = 1.0;
    CalcRotMatrix();
    Paint();
}

void TPlot3D::Clear() {
    gridMat_->Fill(0.0);
    // Needed because a change of the grid does not repaint by itself.
    Paint();
}

void TPlot3D::SetSuppressPaint(bool value) {
    if (value == suppressPaint_) return;
    suppressPaint_ = value;
    // Changes made while painting was held back show up in this one frame.
    if (!value) Paint();
}

void TPlot3D::DrawOnForeignCanvas(TCanvas* Canvas) {
    // Set without the setter, so that no frame is drawn now and the SetSuppressPaint(false) below
    // sees a change and repaints. Painting is therefore on afterwards, even if the caller had
    // suppressed it.
    suppressPaint_ = true;
    if (Canvas != nullptr) ConstructDataBmp(Canvas);
    SetSuppressPaint(false);
}

void TPlot3D::Paint() {
    if (suppressPaint_ || !Visible()) return;
    const int w = std::max(Width(), 0), h = std::max(Height(), 0);
    if (bitmap_->Width() != w || bitmap_->Height() != h) bitmap_->SetSize(w, h);
    TCanvas* c = bitmap_->Canvas();
    // The bitmap's canvas lives on between frames, so pen and brush still carry whatever the last
    // drawing left in them.
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Brush()->SetStyle(bsSolid);
    c->Pen()->SetColor(colorBakGnd_);
    c->Brush()->SetColor(colorBakGnd_);
    c->FillRect(TRect{0, 0, w, h});
    if (ComponentState().Contains(csDesigning)) {
        // System colours must be resolved to real RGB before their parts can be read.
        const TColor bg = ColorToRGB(colorBakGnd_);
        const int r = GetRValue(bg), g = GetGValue(bg), b = GetBValue(bg);
        // The sum of squares is a rough brightness: grey 128 gives 49152 and gets white text, grey
        // 130 gives 50700 and gets black.
        c->Font()->SetColor(r * r + g * g + b * b < 50000 ? clWhite : clBlack);
        c->TextOut(10, 10, "Plot3D");
    } else {
        ConstructDataBmp(c);
    }
    // Drawn last, so that the frame lies over any part of the plot that reaches the edge.
    DrawFrame(c, frameStyle_, 0, 0, w - 1, h - 1, clWhite, clSilver, clGray, clBlack, colorFrame_);
    // Without a parent nothing goes to the screen, but the finished frame can still be read
    // through FrameBitmap.
    if (Parent() != nullptr) Canvas()->Draw(0, 0, bitmap_.get());
}

// --- mouse ---

void TPlot3D::TakeAnchor(int X, int Y) {
    // DragTo works from this snapshot rather than from the previous move, so rounding does not
    // build up along a drag and returning to the start point restores the view.
    anchorX_ = X;
    anchorY_ = Y;
    anchorCentX_ = centX_;
    anchorCentY_ = centY_;
    anchorMagn_ = magnification_;
    anchorAngleX_ = viewAngleX_;
    anchorAngleZ_ = viewAngleZ_;
}

void TPlot3D::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // The press happens where the last move without a button was: the drag starts here.
    TakeAnchor(X, Y);
}

void TPlot3D::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!Shift.Contains(ssLeft) && !Shift.Contains(ssRight)) TakeAnchor(X, Y);
    else DragTo(Shift, X, Y);
    // Comes after the drag, so the cell is looked up in the frame that was just drawn.
    ReportCellUnder(Shift, X, Y);
}

void TPlot3D::DragTo(TShiftState Shift, int X, int Y) {
    const int W = Width(), H = Height();
    // Moves outside the control are ignored, and an empty control is turned away before W and H
    // are used as divisors.
    if (X < 0 || X > W || Y < 0 || Y > H || W <= 0 || H <= 0) return;
    // Anchor minus current point: moving left or up counts as positive. The 64-bit type leaves
    // room for the multiplication by 360.
    const std::int64_t dX = static_cast<std::int64_t>(anchorX_) - X;
    const std::int64_t dY = static_cast<std::int64_t>(anchorY_) - Y;
    const bool left = Shift.Contains(ssLeft), right = Shift.Contains(ssRight);
    int cx = centX_, cy = centY_;
    double ax = viewAngleX_, az = viewAngleZ_, magn = magnification_;
    const auto zoom = [&] {
        // Half the magnification range is spread over the full height: 100 pixels up in a control
        // 500 high adds about 10.
        const double delta = (100.0 - 0.001) * static_cast<double>(dY) / H / 2.0;
        magn = std::clamp(anchorMagn_ + delta, 0.001, 100.0);
    };
    switch (mouseAction_) {
    case maRotate:
    case maRotAndZoom:
        if (left) {
            az = WrappedOnce(anchorAngleZ_ + static_cast<double>(dX * 360) / W);
            ax = WrappedOnce(anchorAngleX_ + static_cast<double>(dY * 360) / H);
            // The limits of SetRotationLimits hold for maRotate alone, and apply to the angle
            // after wrapping.
            if (mouseAction_ == maRotate) {
                ax = std::clamp(ax, limitXLow_, limitXHigh_);
                az = std::clamp(az, limitZLow_, limitZHigh_);
            }
        } else if (right && mouseAction_ == maRotAndZoom) {
            zoom();
        } else {
            // No action belongs to this button, so neither the event nor a repaint follows.
            return;
        }
        break;
    case maRotXOnly:
        if (!left) return;
        ax = WrappedOnce(anchorAngleX_ - static_cast<double>(dY * 360) / H);
        break;
    case maRotZOnly:
        if (!left) return;
        az = WrappedOnce(anchorAngleZ_ + static_cast<double>(dX * 360) / W);
        break;
    case maZoom:
        if (!left) return;
        zoom();
        break;
    case maPan:
        if (!left) return;
        // Subtracting makes the plot follow the mouse: 30 pixels to the right gives dX = -30 and
        // moves the centre by +30.
        cx = HeldToInt(anchorCentX_ - dX);
        cy = HeldToInt(anchorCentY_ - dY);
        break;
    default: return;
    }
    // The handler receives the proposed view by reference and may change it before it is stored.
    if (OnMouseAction) OnMouseAction(this, cx, cy, ax, az, magn, Shift);
    centX_ = cx;
    centY_ = cy;
    // Checked after the handler has run: a value it made non-finite is dropped and the old one
    // stays.
    if (std::isfinite(ax)) viewAngleX_ = ax;
    if (std::isfinite(az)) viewAngleZ_ = az;
    if (std::isfinite(magn)) magnification_ = magn;
    CalcRotMatrix();
    Paint();
}

bool TPlot3D::CellAt(int X, int Y, int& Column, int& Row) const {
    Column = Row = 0;
    int best = 0;
    bool found = false;
    const int cols = screenX_->NrOfColumns(), rows = screenX_->NrOfRows();
    // A cell needs the next column and row for its far corners, so 5 by 4 grid points make 4 by 3
    // cells.
    for (int i = 1; i < cols; ++i)
        for (int j = 1; j < rows; ++j) {
            const std::array<TPoint, 4> p{ScreenPoint(i, j), ScreenPoint(i, j + 1), ScreenPoint(i + 1, j + 1),
                                          ScreenPoint(i + 1, j)};
            int sum = 0;
            for (std::size_t e = 0; e < 4; ++e) {
                const TPoint a = p[e], b = p[(e + 1) % 4];
                // The sign of the cross product tells on which side of the edge from a to b the
                // point lies.
                const std::int64_t cross = static_cast<std::int64_t>(b.x - a.x) * (Y - a.y) -
                                           static_cast<std::int64_t>(b.y - a.y) * (X - a.x);
                sum += cross >= 0 ? 1 : -1;
            }
            // The point is inside when it lies on the same side of all four edges. Both signs
            // count, because turning the view can reverse the direction in which the corners run
            // on screen.
            if (sum != 4 && sum != -4) continue;
            const int order = orderMat_->GetVal(i, j);
            // Cells can overlap on screen; the one with the highest drawing order covers the
            // others and wins. The found flag lets the first hit count whatever its order is.
            if (!found || order > best) best = order, Column = i, Row = j, found = true;
        }
    return found;
}

TPoint TPlot3D::ScreenPoint(int Column, int Row) const {
    return TPoint{screenX_->GetVal(Column, Row), screenY_->GetVal(Column, Row)};
}

void TPlot3D::ReportCellUnder(TShiftState Shift, int X, int Y) {
    // CellAt walks through every cell, so the search is skipped when nobody listens.
    if (!OnMouseMoveOverPlot) return;
    int col = 0, row = 0;
    const bool over = CellAt(X, Y, col, row);
    OnMouseMoveOverPlot(this, over, Shift, col, row);
}
