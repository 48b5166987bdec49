#pragma once
// TPlot3D: a matrix of z values shown as a shaded 3-D surface over a rectangular x-y
// grid, inside an optional see-through cube, with three labelled axes. The mouse
// rotates, zooms and pans the view; the cell under the mouse is reported.
//
// The grid (GridMat) is indexed column = x cell 1..NrOfColumns, row = y cell
// 1..NrOfRows. Internally x and y span -150..150 and the z range is mapped onto the
// same span. Every setter rebuilds the frame at once (Paint is called directly); a
// change of the grid does not, so that filling it cell by cell costs no frames.
//
// Robustness: setters ignore values that are not finite; the view angles are brought
// into 0..360, magnification, centre and tick counts are held to their ranges; a cell
// with a corner that is not finite is not drawn; axis tick loops are bounded; every
// screen coordinate comes through the guarded conversions, so no value of the matrix
// or the ranges can make a frame fail or hang.
#include <array>
#include <functional>
#include <memory>

#include "platform/framework/Controls.h"
#include "platform/graphics/Bitmap.h"
#include "numerics/IntMatrix.h"
#include "numerics/Matrix.h"
#include "numerics/ZelTypes.h"

enum TColorCodingMode : std::uint8_t { ccmTwoColors, ccmThreeColors };
enum TMeshKind : std::uint8_t { mkMesh, mkWaterfallHorz, mkWaterfallVert, mkWaterfallDiag, mkGrid };
enum TP3ScaleKind : std::uint8_t { p3skX, p3skY, p3skZ };

// The four screen corners of one grid cell: (i, j), (i+1, j), (i+1, j+1), (i, j+1).
using TQuad = std::array<TPoint, 4>;

using TPlot3DRenderEvent = std::function<void(TObject* Sender, TCanvas*& Canvas)>;
using TMouseActionEvent = std::function<void(TObject* Sender, int& CenterX, int& CenterY, double& RotXAngle,
                                             double& RotZAngle, double& Magnification, TShiftState Shift)>;
using TBeforeRenderPolygonEvent = std::function<void(TObject* Sender, TCanvas*& Canvas, bool& Handled, int CellX,
                                                     int CellY, const TQuad& Quad, TColor& Color)>;
using Tp3BeforeDrawScaleLabelEvent = std::function<void(TObject* Sender, TCanvas*& Canvas, TP3ScaleKind ScaleType,
                                                        AnsiString& CurrentTickLabel, int ChartX, int ChartY)>;
using TMouseMoveOverPlotEvent =
    std::function<void(TObject* Sender, bool OverPlot, TShiftState Shift, int MouseCellX, int MouseCellY)>;

class TPlot3D : public TCustomControl {
public:
    explicit TPlot3D(TComponent* AOwner);
    ~TPlot3D() override;

    // The z values; its changes update the grid statistics but draw nothing: whoever
    // fills the grid repaints the plot (Paint) when it is done.
    TMatrix* GridMat() const { return gridMat_.get(); }

    TBoundingBox BoundBoxStyle() const { return boundBoxStyle_; }
    void SetBoundBoxStyle(TBoundingBox value);
    int CentX() const { return centX_; }
    void SetCentX(int value);
    int CentY() const { return centY_; }
    void SetCentY(int value);

    TColor ColorFrame() const { return colorFrame_; }
    void SetColorFrame(TColor value) { colorFrame_ = value, Paint(); }
    TColor ColorBakGnd() const { return colorBakGnd_; }
    void SetColorBakGnd(TColor value) { colorBakGnd_ = value, Paint(); }
    bool ColorCodeAvg() const { return colorCodeAvg_; }
    void SetColorCodeAvg(bool value);
    TColor ColorCubeFrame() const { return colorCubeFrame_; }
    void SetColorCubeFrame(TColor value) { colorCubeFrame_ = value, Paint(); }
    TColor ColorCubeHidLin() const { return colorCubeHidLin_; }
    void SetColorCubeHidLin(TColor value) { colorCubeHidLin_ = value, Paint(); }
    TColor ColorCubeFaceLow() const { return colorCubeFaceLow_; }
    void SetColorCubeFaceLow(TColor value) { colorCubeFaceLow_ = value, Paint(); }
    TColor ColorCubeFaceHigh() const { return colorCubeFaceHigh_; }
    void SetColorCubeFaceHigh(TColor value) { colorCubeFaceHigh_ = value, Paint(); }
    TColor ColorXCoords() const { return colorXCoords_; }
    void SetColorXCoords(TColor value) { colorXCoords_ = value, Paint(); }
    TColor ColorYCoords() const { return colorYCoords_; }
    void SetColorYCoords(TColor value) { colorYCoords_ = value, Paint(); }
    TColor ColorZCoords() const { return colorZCoords_; }
    void SetColorZCoords(TColor value) { colorZCoords_ = value, Paint(); }
    TColor ColorMesh() const { return colorMesh_; }
    void SetColorMesh(TColor value) { colorMesh_ = value, Paint(); }
    TColor ColorHigh() const { return colorHigh_; }
    void SetColorHigh(TColor value) { colorHigh_ = value, Paint(); }
    TColor ColorMid() const { return colorMid_; }
    void SetColorMid(TColor value) { colorMid_ = value, Paint(); }
    TColor ColorLow() const { return colorLow_; }
    void SetColorLow(TColor value) { colorLow_ = value, Paint(); }
    double ColorScaleHigh() const { return colorScaleHigh_; }
    void SetColorScaleHigh(double value);
    double ColorScaleLow() const { return colorScaleLow_; }
    void SetColorScaleLow(double value);
    TColorCodingMode ColorCodingMode() const { return colorCodingMode_; }
    void SetColorCodingMode(TColorCodingMode value);
    TColorScheme ColorScheme() const { return colorScheme_; }
    void SetColorScheme(TColorScheme value);

    int DecPlaceX() const { return decPlace_[0]; }
    void SetDecPlaceX(int value) { SetDecPlace(0, value); }
    int DecPlaceY() const { return decPlace_[1]; }
    void SetDecPlaceY(int value) { SetDecPlace(1, value); }
    int DecPlaceZ() const { return decPlace_[2]; }
    void SetDecPlaceZ(int value) { SetDecPlace(2, value); }
    TFrameStyle FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(TFrameStyle value);
    bool MeshVisible() const { return meshVisible_; }
    void SetMeshVisible(bool value);
    TMeshKind MeshKind() const { return meshKind_; }
    void SetMeshKind(TMeshKind value);
    double Magnification() const { return magnification_; }
    void SetMagnify(double value);
    TMouseActMode MouseAction() const { return mouseAction_; }
    void SetMouseAction(TMouseActMode value) { mouseAction_ = value; }
    int MinTickX() const { return minTick_[0]; }
    void SetNTicksX(int value) { SetNTicks(0, value); }
    int MinTickY() const { return minTick_[1]; }
    void SetNTicksY(int value) { SetNTicks(1, value); }
    int MinTickZ() const { return minTick_[2]; }
    void SetNTicksZ(int value) { SetNTicks(2, value); }

    double RangeXLow() const { return rangeLow_[0]; }
    double RangeXHigh() const { return rangeHigh_[0]; }
    double RangeYLow() const { return rangeLow_[1]; }
    double RangeYHigh() const { return rangeHigh_[1]; }
    double RangeZLow() const { return rangeLow_[2]; }
    double RangeZHigh() const { return rangeHigh_[2]; }
    void SetRangeLowX(double v) { SetRangeLow(0, v); }
    void SetRangeHighX(double v) { SetRangeHigh(0, v); }
    void SetRangeLowY(double v) { SetRangeLow(1, v); }
    void SetRangeHighY(double v) { SetRangeHigh(1, v); }
    void SetRangeLowZ(double v) { SetRangeLow(2, v); }
    void SetRangeHighZ(double v) { SetRangeHigh(2, v); }
    // All six ends at once; a pair with equal ends is widened by 0.5 on each side.
    void SetRange(double XLow, double XHigh, double YLow, double YHigh, double ZLow, double ZHigh);

    double ScaleFactX() const { return scaleFact_[0]; }
    void SetScaleFactX(double v) { SetScaleFact(0, v); }
    double ScaleFactY() const { return scaleFact_[1]; }
    void SetScaleFactY(double v) { SetScaleFact(1, v); }
    double ScaleFactZ() const { return scaleFact_[2]; }
    void SetScaleFactZ(double v) { SetScaleFact(2, v); }

    double ViewAngleX() const { return viewAngleX_; }
    void SetViewAngleX(double a);
    double ViewAngleZ() const { return viewAngleZ_; }
    void SetViewAngleZ(double a);
    void SetViewAngles(double AngleX, double AngleZ);

    bool VisibleXCoords() const { return visibleCoords_[0]; }
    void SetVisibleXCoords(bool v) { visibleCoords_[0] = v, Paint(); }
    bool VisibleYCoords() const { return visibleCoords_[1]; }
    void SetVisibleYCoords(bool v) { visibleCoords_[1] = v, Paint(); }
    bool VisibleZCoords() const { return visibleCoords_[2]; }
    void SetVisibleZCoords(bool v) { visibleCoords_[2] = v, Paint(); }

    // The angle limits of maRotate dragging (0..360 each by default).
    void SetRotationLimits(double XLow, double XHigh, double ZLow, double ZHigh);

    // Element (i, j) of the rotation matrix, 1..3 each; 0.0 outside.
    double GetRotMat(int i, int j) const;
    // Scale factors from the grid's shape (the longer side keeps factor 1).
    void AutoScale();
    // Centre, scale factors 1, view angles 66 and 135, magnification 1.
    void Reset();
    // Fills the grid with 0.0.
    void Clear();
    bool SuppressPaint() const { return suppressPaint_; }
    void SetSuppressPaint(bool value);
    // Draws one frame directly onto Canvas, then repaints the control itself.
    void DrawOnForeignCanvas(TCanvas* Canvas);
    // The z value mapped into the internal -150..150 span of the z range.
    double CalcIntZ(double z) const { return z * zFactor_ + zOffset_; }
    // The surface colour of a cell value.
    TColor CalcColorCoding(double value) const;
    // The cell (column, row) under the screen point by the last frame drawn; false
    // (and 0, 0) when the point lies over no cell.
    bool CellAt(int X, int Y, int& Column, int& Row) const;
    // Smallest and largest finite grid value.
    double GridMin() const { return gridMin_; }
    double GridMax() const { return gridMax_; }
    // The last frame as composed (before it was copied to the screen).
    const TBitmap* FrameBitmap() const { return bitmap_.get(); }
    // Screen point and drawing order of grid point (column, row) by the last frame.
    TPoint ScreenPoint(int Column, int Row) const;
    int DrawOrder(int Column, int Row) const { return orderMat_->GetVal(Column, Row); }

    void Paint() override;

    TPlot3DRenderEvent OnDataRendered;
    TMouseActionEvent OnMouseAction;
    TBeforeRenderPolygonEvent OnBeforeRenderPolygon;
    Tp3BeforeDrawScaleLabelEvent OnBeforeDrawScaleLabel;
    TMouseMoveOverPlotEvent OnMouseMoveOverPlot;

protected:
    void Loaded() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    // One frame of the plot on Canvas (cube, surface, axes, events).
    void ConstructDataBmp(TCanvas* Canvas);
    void DrawCubeFaces(TCanvas* Canvas, int Near);
    void DrawSurface(TCanvas* Canvas);
    void DrawCell(TCanvas* Canvas, int i, int j, int k, int m, double dx, double dy);
    void DrawAxis(TCanvas* Canvas, TP3ScaleKind Kind, TPoint A, TPoint B, double Low, double High);
    int AxisDecimals(TP3ScaleKind Kind, double Low, double High) const;
    TPoint Project(double x, double y, double z) const;
    TPoint CornerPoint(int c) const;
    double CornerDepth(int c) const;

    void GridMatChanged(TObject* Sender);
    void CalcRotMatrix();
    void AdjustScaling();
    void TakeAnchor(int X, int Y);
    void DragTo(TShiftState Shift, int X, int Y);
    void ReportCellUnder(TShiftState Shift, int X, int Y);
    void SetDecPlace(int axis, int value);
    void SetNTicks(int axis, int value);
    void SetRangeLow(int axis, double v);
    void SetRangeHigh(int axis, double v);
    void SetScaleFact(int axis, double v);

    std::unique_ptr<TMatrix> gridMat_;
    std::unique_ptr<TIntMatrix> screenX_, screenY_, orderMat_;
    std::unique_ptr<TBitmap> bitmap_;
    double rot_[3][3] = {};
    double gridMin_ = 0.0, gridMax_ = 0.0;
    double zFactor_ = 150.0, zOffset_ = 0.0;

    int anchorX_ = 0, anchorY_ = 0, anchorCentX_ = 0, anchorCentY_ = 0;
    double anchorMagn_ = 1.0, anchorAngleX_ = 60.0, anchorAngleZ_ = 15.0;
    double limitXLow_ = 0.0, limitXHigh_ = 360.0, limitZLow_ = 0.0, limitZHigh_ = 360.0;
    bool suppressPaint_ = true;

    TBoundingBox boundBoxStyle_ = bbFaces;
    int centX_ = 0, centY_ = 0;
    TColor colorFrame_ = clBlack, colorBakGnd_ = clWhite;
    bool colorCodeAvg_ = false;
    TColor colorCubeFrame_ = static_cast<TColor>(0x404040), colorCubeHidLin_ = static_cast<TColor>(0xB0B0B0);
    TColor colorCubeFaceLow_ = static_cast<TColor>(0xC0C0C0), colorCubeFaceHigh_ = static_cast<TColor>(0xFEEEEE);
    TColor colorXCoords_ = static_cast<TColor>(0x0000FF), colorYCoords_ = static_cast<TColor>(0xFF0000);
    TColor colorZCoords_ = clBlack, colorMesh_ = clBlack;
    TColor colorHigh_ = static_cast<TColor>(0x00FFFF), colorMid_ = static_cast<TColor>(0xFF0000), colorLow_ = clBlack;
    double colorScaleHigh_ = 100.0, colorScaleLow_ = 0.0;
    TColorCodingMode colorCodingMode_ = ccmTwoColors;
    TColorScheme colorScheme_ = csSystem;
    TColor schemeShadow_ = clBtnShadow, schemeHighlight_ = clBtnHighlight;
    std::array<int, 3> decPlace_{1, 1, 2};
    TFrameStyle frameStyle_ = fsLowered;
    bool meshVisible_ = true;
    TMeshKind meshKind_ = mkMesh;
    double magnification_ = 1.0;
    TMouseActMode mouseAction_ = maRotate;
    std::array<int, 3> minTick_{3, 3, 3};
    std::array<double, 3> rangeLow_{-1.0, -1.0, -1.0}, rangeHigh_{1.0, 1.0, 1.0};
    std::array<double, 3> scaleFact_{1.0, 1.0, 1.0};
    double viewAngleX_ = 60.0, viewAngleZ_ = 15.0;
    std::array<bool, 3> visibleCoords_{true, true, true};
};
