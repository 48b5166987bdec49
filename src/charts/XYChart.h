#pragma once
// TCustomXYChart: the 2-D chart control. It keeps a display list of items (marks,
// lines, polylines, rectangles, texts ...) in the world coordinates of one of two
// layers, each with an x and a y axis, and renders the list onto an off-screen data
// bitmap whenever ranges, layout or items change; the axes, caption and shadow go on
// a chart bitmap of the whole control; cross-hairs are drawn on the way to the screen.
// The mouse pans and zooms (recorded in a ring of 16 zoom states), drags cross-hairs
// and tracks the position. Charts can share one item list (UseDataOf).
//
// TXYChart is the control forms place: it starts painting once it has a parent.
//
// Robustness: item indices are checked everywhere; a range that is empty, not finite
// or not positive on a logarithmic axis gives zero transform factors instead of a
// division by zero; pixels come from world values only through the guarded
// conversions, so NaN and huge values land on an edge; grid and tick loops are capped;
// a chart that goes away detaches its partners, each of which keeps its own copy.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "platform/framework/Controls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Resources.h"
#include "charts/ChartItems.h"
#include "charts/CrossHair.h"
#include "charts/Scale.h"
#include "charts/ScaleProps.h"
#include "charts/TextLabel.h"

class TTextLabel : public TCustomTextLabel {};

namespace zel {
// Sets a font size in points on the canvas so that it keeps its size on a printer.
void SetFontSizeOn(TCanvas* canvas, int size);
}  // namespace zel

// The chart's own mouse pointers in Screen's pointer table: the pan hand and the
// zoom pointers of the window, drag and position zoom modes.
constexpr TCursor crChartHand = 1;
constexpr TCursor crChartZoomWind = 2;
constexpr TCursor crChartZoomDrag = 3;
constexpr TCursor crChartZoomWindPos = 4;

namespace zel {
// The chart library's resource module (its pointers "CURHAND", "CURZOOMW", "CURZOOMD", "CURZOOMP").
HINSTANCE ResourceModule();
// Loads the four pointers into Screen's table once the window system runs (later calls do nothing).
void LoadChartCursors();
}  // namespace zel

enum GridStyleType : std::uint8_t {
    gsNone, gsPoints, gsVertLines, gsHorizLines, gsLines, gsHorizDotLines, gsVertDotLines, gsDotLines
};
enum TTextBkg : std::uint8_t { tbClear, tbSolid };
enum TBGAreaMode : std::uint8_t { bamNone, bamLeft, bamRight, bamTop, bamBottom, bamVStripe, bamHStripe, bamRect };
enum TCaptAnchorHoriz : std::uint8_t { cahControlLeft, cahChartLeft, cahChartCenter, cahChartRight, cahControlRight };
enum TCaptAnchorVert : std::uint8_t { cavControlTop, cavChartTop, cavChartCenter, cavChartBottom, cavControlBottom };
enum TrcLayout : std::uint8_t {
    rcl_X1Bottom_Y1Left, rcl_X1Bottom_Y2Left, rcl_X1Bottom_Y2Both, rcl_X2Bottom_Y2Left, rcl_X2Both_Y2Both
};

// The chart area's background: a picture or an area band in world coordinates of layer 1.
// The picture's name keeps its folder only while IncludePath is set; switching
// IncludePath off cuts the stored name to its file name.
class TBakGndImg : public TPersistent {
public:
    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& value);
    bool IncludePath() const { return includePath_; }
    void SetIncludePath(bool value);
    TBkgFill FillMode() const { return fillMode_; }
    void SetFillMode(TBkgFill value) { fillMode_ = value, Changed(); }
    TBGAreaMode AreaMode() const { return areaMode_; }
    void SetAreaMode(TBGAreaMode value) { areaMode_ = value, Changed(); }
    TColor AreaColor() const { return areaColor_; }
    void SetAreaColor(TColor value) { areaColor_ = value, Changed(); }
    double AreaLeft() const { return area_[0]; }
    double AreaRight() const { return area_[1]; }
    double AreaTop() const { return area_[2]; }
    double AreaBottom() const { return area_[3]; }
    void SetArea(double left, double right, double top, double bottom);
    TNotifyEvent OnChange;

private:
    void Changed() {
        if (OnChange) OnChange(this);
    }
    AnsiString name_;
    bool includePath_ = false;
    TBkgFill fillMode_ = bfStretch;
    TBGAreaMode areaMode_ = bamNone;
    TColor areaColor_ = 0xDDDDDD;
    double area_[4] = {-1.0, 1.0, 1.0, -1.0};
};

using TRenderEvent = std::function<void(TObject* Sender, TCanvas*& Canvas, int Top, int Left)>;
using TMouseMoveInChartEvent =
    std::function<void(TObject* Sender, bool InChart, TShiftState Shift, double rMousePosX, double rMousePosY)>;
using TCrossHairMoveEvent = std::function<void(TObject* Sender, TCrossHair* WhichCrossHair)>;
using TTextLabelMoveEvent = std::function<void(TObject* Sender, TTextLabel* WhichTextLabel)>;

class TCustomXYChart : public TCustomControl {
public:
    explicit TCustomXYChart(TComponent* AOwner);
    ~TCustomXYChart() override;

    // --- Item list.
    int ItemCount() const { return store_->Count(); }
    int ItemCapacity() const { return store_->Capacity(); }
    int AllocSize() const { return allocSize_; }
    void SetAllocSize(int value);  // 1..1000000, others ignored
    TrcChartItem GetChartItem(int i) const;
    void SetChartItem(int i, const TrcChartItem& item);
    TrcChartItem GetItemParams(int i) const { return GetChartItem(i); }
    void SetItemParams(int i, const TrcChartItem& item);
    int GetItemCount(TrcItem kind) const { return store_->KindCount(kind); }
    TrcItem GetTypeOfFirstItem() const;
    TrcItem GetTypeOfLastItem() const;
    void ScaleItem(int i, double FactX, double ShiftX, double FactY, double ShiftY);
    void ScaleSelectedItems(double FactX, double ShiftX, double FactY, double ShiftY, std::uint8_t ClassNr);
    void ScaleAllItems(double FactX, double ShiftX, double FactY, double ShiftY);
    void NewColorOfClassItems(TColor Color, std::uint8_t ClassNr);
    void MarkAllItems(TrcItem Kind, std::uint8_t ClassNr);
    int MarkItemsInWindow(double X1, double Y1, double X2, double Y2, TrcItem Kind, std::uint8_t ClassNr);
    int FindNearestItemReal(double X, double Y, TrcItem Kind, std::uint8_t ClassNr, double& Dist) const;
    int FindNearestItemScreen(double X, double Y, TrcItem Kind, std::uint8_t ClassNr, double& Dist) const;
    int RemoveItemsByClass(std::uint8_t ClassNr);
    void RemoveItem(int i);
    void RemoveFirstItem() { RemoveItem(0); }
    void RemoveLastItem();
    void ClearGraf();
    std::array<bool, 2> FindUsedLayers() const;
    void FindMinMax(int Layer, double XLow, double YLow, double XHigh, double YHigh, double& MinX, double& MinY,
                    double& MaxX, double& MaxY) const;
    void SetDataTag(int tag) { dataTag_ = tag; }
    int LastShownItem() const { return store_->lastShown; }

    // --- Item files.
    // Writes the list as records of 104 bytes; the old file is replaced only once the
    // new one is complete (the runtime's file errors are raised). An item whose values
    // the file may not hold (see ChartItemFile.h) raises EZelXYChartError naming it,
    // and nothing is written.
    void SaveData(const AnsiString& FileName) const;
    // Reads a file of records, replacing the list or (Append) adding to it, and
    // repaints. A file that cannot be opened changes nothing. A damaged file (length,
    // kind, layer, text length, pen style, a coordinate that is no finite number, a
    // line width, size or depth out of bounds) raises EZelXYChartError and changes nothing.
    void LoadData(const AnsiString& FileName, bool Append);
    // Writes the readable dump of the list (again replacing the file only when complete).
    void SaveDataASC(const AnsiString& FileName) const;

    // --- Drawing primitives: each appends one item and draws nothing.
    void MarkAt(double X, double Y, std::uint8_t MarkType);
    void Line(double X1, double Y1, double X2, double Y2);
    void DrawTo(double X, double Y);
    void MoveTo(double X, double Y);
    void Rectangle(double X1, double Y1, double X2, double Y2);
    void RectFrame(double X1, double Y1, double X2, double Y2, TFrameStyle FrameStyle, TColor ShadowCol,
                   TColor HiliteCol);
    void Bar3D(double X1, double Y1, double X2, double Y2, int Depth, int Angle);
    void Text(double X, double Y, int Size, const AnsiString& Txt);
    void Ellipse(double X, double Y, double RX, double RY);
    void MoveToRelPix(int DX, int DY);
    void DrawToRelPix(int DX, int DY);
    void Arrow(double X1, double Y1, double X2, double Y2, int HeadSize);

    // --- Layers, classes, appearance.
    int ActiveLayer() const { return activeLayer_; }
    void SetActiveLayer(int L);
    bool GetLayerVisib(int L) const { return L == 1 || L == 2 ? layerVisible_[L - 1] : false; }
    void SetLayerVisib(int L, bool b);
    bool GetClassVisib(int c) const { return c >= 0 && c <= 255 ? classVisible_[c] : false; }
    void SetClassVisib(int c, bool b);
    bool GetMAffLayer(int L) const { return L >= 1 && L <= 16 ? mouseAffected_[L - 1] : false; }
    void SetMAffLayer(int L, bool b) {
        if (L >= 1 && L <= 16) mouseAffected_[L - 1] = b;
    }
    TColor DataColor() const { return dataColor_; }
    void SetDataCol(TColor c) { dataColor_ = c; }
    TColor FillColor() const { return fillColor_; }
    void SetFillCol(TColor c) { fillColor_ = c; }
    TPenStyle PenStyle() const { return penStyle_; }
    void SetPenStyle(TPenStyle s) { penStyle_ = s; }
    int LineWidth() const { return lineWidth_; }
    void SetLineWid(int w) { lineWidth_ = std::clamp(w, 0, kMaxLineWidth); }
    std::uint8_t ClassDefault() const { return classDefault_; }
    void SetClassDefault(std::uint8_t c) {
        if (c != 255) classDefault_ = c;
    }
    bool FillTransparent = false;
    TColor ChartColor() const { return chartColor_; }
    void SetChartCol(TColor c) { chartColor_ = c, Repaints(); }
    TColor ChartFrameColor() const { return frameColor_; }
    void SetScaleCol(TColor c) { frameColor_ = c, Repaints(); }
    TColor WindColor() const { return windColor_; }
    void SetWindCol(TColor c);
    TColor GridColor() const { return gridColor_; }
    void SetGridCol(TColor c) { gridColor_ = c, Repaints(); }
    GridStyleType GridStyle() const { return gridStyle_; }
    void SetGridStyle(GridStyleType s) { gridStyle_ = s, Repaints(); }
    double GridDx() const { return gridDx_; }
    double GridDy() const { return gridDy_; }
    void SetGridDx(double v);
    void SetGridDy(double v);
    int ShadowWidth() const { return shadowWidth_; }
    void SetF3DRim(int v);
    TShadowStyle ShadowStyle() const { return shadowStyle_; }
    void SetShadowStyle(TShadowStyle s) { shadowStyle_ = s, Repaints(); }
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor c) { shadowColor_ = c, Repaints(); }
    TColor ShadowBakColor() const { return shadowBakColor_; }
    void SetShadowBakColor(TColor c) { shadowBakColor_ = c, Repaints(); }
    const AnsiString& Caption() const { return caption_; }
    void SetChartCaption(const AnsiString& s) { caption_ = s, Repaints(); }
    int CaptionPosX() const { return captionPosX_; }
    int CaptionPosY() const { return captionPosY_; }
    void SetCaptPosX(int v) { captionPosX_ = v, Repaints(); }
    void SetCaptPosY(int v) { captionPosY_ = v, Repaints(); }
    TAlignment CaptionAlignment() const { return captionAlignment_; }
    void SetCaptAlignment(TAlignment a) { captionAlignment_ = a, Repaints(); }
    TCaptAnchorHoriz CaptionAnchorHoriz() const { return captionAnchorH_; }
    void SetCaptAnchorX(TCaptAnchorHoriz a) { captionAnchorH_ = a, Repaints(); }
    TCaptAnchorVert CaptionAnchorVert() const { return captionAnchorV_; }
    void SetCaptAnchorY(TCaptAnchorVert a) { captionAnchorV_ = a, Repaints(); }
    TFontStyles TextFontStyle = {};
    TTextBkg TextBkStyle = tbClear;
    TColor TextBkColor = clWhite;
    TAlignment TextAlignment = taCenter;
    TBakGndImg* BackGroundImg() const { return backGround_.get(); }
    TJointLayers* JointLayers() const { return joint_.get(); }
    TrcLayout StandardLayout() const { return layout_; }
    void SetStdLayout(TrcLayout layout);
    bool Isometric() const { return isometric_; }
    void SetIsoMetric(bool value);
    bool AutoRedraw = true;
    TMouseActMode MouseAction() const { return mouseAction_; }
    void SetMouseAction(TMouseActMode m) { mouseAction_ = m; }
    bool MouseCursorFixed = true;

    // --- Margins (MarginLeft = LRim, ...).
    int LRim() const { return lRim_; }
    int RRim() const { return rRim_; }
    int TRim() const { return tRim_; }
    int BRim() const { return bRim_; }
    void SetLRim(int v);
    void SetRRim(int v);
    void SetTRim(int v);
    void SetBRim(int v);

    // --- Axes and transforms.
    TScaleProps* GetScalePropsX(int Layer) const { return xProps_[Layer == 2 ? 1 : 0].get(); }
    TScaleProps* GetScalePropsY(int Layer) const { return yProps_[Layer == 2 ? 1 : 0].get(); }
    TScalePropsHoriz* GetScalePropsX1() const { return xProps_[0].get(); }
    TScalePropsVert* GetScalePropsY1() const { return yProps_[0].get(); }
    TScalePropsHoriz* GetScalePropsX2() const { return xProps_[1].get(); }
    TScalePropsVert* GetScalePropsY2() const { return yProps_[1].get(); }
    // Copy Value's settings into the axis of layer 1 or 2 (other layers: nothing).
    void SetScalePropsX(int Layer, TScaleProps* Value);
    void SetScalePropsY(int Layer, TScaleProps* Value);
    TScale* XScale(int Layer) const { return xScale_[Layer == 2 ? 1 : 0]; }
    TScale* YScale(int Layer) const { return yScale_[Layer == 2 ? 1 : 0]; }
    void R2M(int Layer, double x, double y, int& px, int& py) const;
    // The same before rounding: NaN on an edge, otherwise held within +-kFarPixel.
    void R2MReal(int Layer, double x, double y, long double& px, long double& py) const;
    static constexpr long double kFarPixel = 1e4000L;
    void M2R(int Layer, int px, int py, double& x, double& y) const;
    virtual void AdjustScaling();
    int GetTickPosXCnt() const;
    int GetTickPosYCnt() const;
    double GetTickPosX(int i) const;
    double GetTickPosY(int i) const;
    // Label text helpers. RCSpecStrf: fixed point with `decimals` in at least `width` characters, or with
    // decimals -1 scientific notation cut to a two-digit exponent (all '*' when the exponent does not fit).
    static AnsiString RCSpecStrf(double value, int width, int decimals);
    // The n-th (from 1) of the '|'-separated fields of Text; past the last field the last one, below 1 empty.
    static AnsiString ExtractUserText(const AnsiString& Text, int n);
    // Value placed at the '&' of Template, or after Template without one; an empty Value stays empty.
    static AnsiString AddScaleInscription(const AnsiString& Value, const AnsiString& Template);

    // --- Ranges and zoom.
    void ForceRange(int Layer, long double XLo, long double YLo, long double XHi, long double YHi, bool PushZoom,
                    bool Confine);
    void SetRange(int Layer, long double XLo, long double YLo, long double XHi, long double YHi);
    void ConfineZoomRange(double XLo, double YLo, double XHi, double YHi);
    // Common ranges of the layers named (true): both axes, only x, or only y; the
    // other axis of each layer keeps its own range. No layer named changes nothing.
    void SetEqualRange(bool layer1, bool layer2);
    void SetEqualRangeXOnly(bool layer1, bool layer2);
    void SetEqualRangeYOnly(bool layer1, bool layer2);
    void AutoRange(int Layer, double MarginPct, double MinRangePct = 0);
    void AutoRangeXOnly(int Layer, double MarginPct, double MinRangePct = 0);
    void AutoRangeYOnly(int Layer, double MarginPct, double MinRangePct = 0);
    void ZoomStateOnStack();
    // Entry Index steps back (-15..0) as (x low, y high, x high, y low); false outside.
    bool GetZoomStackEntry(int Layer, int Index, std::array<double, 4>& entry) const;
    void ZoomHistory(int n);
    void ClearZoomHistory();

    // --- Cross-hairs and labels.
    TCrossHair* CrossHair(int n) const { return n >= 1 && n <= 4 ? crossHairs_[n - 1].get() : nullptr; }
    double GetCHPosX(int n) const;
    double GetCHPosY(int n) const;
    void CrossHairSetPos(int n, double x, double y);
    void SetCHPosX(int n, double x) { CrossHairSetPos(n, x, GetCHPosY(n)); }
    void SetCHPosY(int n, double y) { CrossHairSetPos(n, GetCHPosX(n), y); }
    void CrossHairSetup(int n, TColor Color, TCrossHMode Mode, TPenStyle LineType, int LineWidth);
    int AddTextLabel(double PosX, double PosY, TColor Color, const AnsiString& Txt, int Template);
    void SetTextLabel(int Index, double PosX, double PosY, TColor Color, const AnsiString& Txt, int Template);
    void AllTextLabelsOff();
    TTextLabel* GetFTextLabel(int Index) const;  // EZelXYChartError outside 1..30
    // Copies Value's look, place and caption into label Index (EZelXYChartError outside
    // 1..30), or Value's settings into cross-hair n (1..4), and repaints.
    void SetFTextLabel(int Index, const TTextLabel* Value);
    void SetCrossHair(int n, const TCrossHair* Value);

    // --- Mouse.
    // Lets the user drag a box (the right button cancels) and waits for it, handling
    // the application's messages; true with the corners in world coordinates of the
    // active layer, ordered X1 <= X2 and Y1 <= Y2. MouseBoxAbort ends a waiting call.
    bool MouseBox(double& X1, double& Y1, double& X2, double& Y2);
    void MouseBoxAbort() { boxState_ = 0; }
    double GetMousePosX() const { return mousePosX_; }
    double GetMousePosY() const { return mousePosY_; }

    // --- Rendering.
    void ShowGraf();
    void ShowGrafNewOnly();
    void SetSuppressPaint(bool b);
    bool SuppressPaint() const { return suppressPaint_; }
    void Paint() override;
    virtual void InitGraf(TCanvas* Canvas, int X, int Y);
    void ConstructChartBmp(TCanvas* Canvas);
    void ConstructDataBmp(TCanvas* Canvas, int OffsX, int OffsY, bool BlackWhite, int StartItem);
    void DrawFinish(int X, int Y, TBitmap* Bitmap);
    // The data area's picture, of the area's size once drawn on or asked for.
    TBitmap* DataBitmap() const;
    TBitmap* ChartBitmap() const { return chartBmp_.get(); }
    void StyleChanged(TObject* Sender);

    // --- Data sharing.
    TCustomXYChart* UseDataOf() const { return useDataOf_; }
    void SetUseDataOf(TCustomXYChart* Chart);
    int DataUserCount() const { return userCount_; }
    TCustomXYChart* DataUser(int slot) const { return slot >= 1 && slot <= 4 ? users_[slot - 1] : nullptr; }
    // Shows a refusal (a message box unless replaced, e.g. by tests).
    static std::function<void(const AnsiString&)> ShowShareMessage;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TMouseMoveInChartEvent OnMouseMoveInChart;
    TNotifyEvent OnZoomPan;
    TScaleTickDrawnEvent OnScaleTickDrawn;
    TRenderEvent OnBeforeRenderData;
    TRenderEvent OnDataRendered;
    TRenderEvent OnScalesRendered;
    TCrossHairMoveEvent OnCrossHairMove;
    TTextLabelMoveEvent OnTextLabelMove;

    // Loading a live chart (its stored settings restored): the axes take their values
    // unchecked until Loaded settles them, and StandardLayout is only recorded (the
    // margins, caption and axis settings it would set come back themselves).
    void BeginLoading() override;

protected:
    void Loaded() override;
    // The chart asks for the arrow keys and Tab (WM_GETDLGCODE), so they go to its key
    // handlers and do not move the focus on the window.
    void WndProc(TMessage& Message) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    struct Coefficients {
        long double kx = 0, dx = 0, ky = 0, dy = 0;
    };
    struct DragStart {
        int x = 0, y = 0;
        double xLow = 0, yLow = 0, xHigh = 0, yHigh = 0;
    };
    int AreaWidth() const { return Width() - lRim_ - rRim_ - shadowWidth_; }
    int AreaHeight() const { return Height() - tRim_ - bRim_ - shadowWidth_; }
    // The data area's picture made the area's size on the screen.
    void FitDataBitmap() const { dataBmp_->SetSize(std::max(AreaWidth() + 1, 0), std::max(AreaHeight() + 1, 0)); }
    bool InsideArea(int x, int y) const;
    void Repaints();
    void AppendItem(TrcItem kind, const std::function<void(TrcChartItem&)>& fill);
    void SetScaleProps(TScale* scale, TScaleProps* props);
    void CopyPropsToScales();
    void ScalePropsChanged(TObject* Sender);
    void ForceRngIntern(int Layer, long double XLo, long double YLo, long double XHi, long double YHi, bool PushZoom,
                        bool Confine);
    void SetRangeIntern(int Layer, long double XLo, long double YLo, long double XHi, long double YHi, bool PushZoom,
                        bool Confine);
    double IsoHeight(double xSpan) const;
    void AutoRangeAxes(int Layer, double MarginPct, double MinRangePct, bool takeX, bool takeY);
    void EqualRanges(bool layer1, bool layer2, bool commonX, bool commonY);
    void FitIsometric(zel::Extents& e) const;
    void MarginsChanged();
    void MakeRoomForLabels();
    void RefreshCrossHairs();
    void DrawXorBox(int x0, int y0, int x1, int y1);
    void PanTo(int X, int Y);
    void ZoomDragTo(int X, int Y);
    void FinishZoomWindow(TMouseButton Button);
    void GrabNearestLabel(int X, int Y);
    void DragLabelTo(int X, int Y);
    void RenderItems(TCanvas* Canvas, int OffsX, int OffsY, bool BlackWhite);
    void DrawGrid(TCanvas* Canvas, int OffsX, int OffsY);
    void DrawTextLabels(TCanvas* Canvas, int OffsX, int OffsY);
    void LeaveOwner();
    void TakeOwnStoreCopy();

    // Every chart of a sharing group holds the one store, so items, count, kind
    // counters and the last shown index are the same for all of them at once.
    std::shared_ptr<zel::ChartItemStore> store_;
    int allocSize_ = 1000;
    int dataTag_ = 0;
    int lRim_ = 50, rRim_ = 10, tRim_ = 16, bRim_ = 32;
    int shadowWidth_ = 0;
    TShadowStyle shadowStyle_ = ssFlying;
    TColor shadowColor_ = clGrayText;
    TColor shadowBakColor_ = clBtnFace;
    TColor dataColor_ = clBlack;
    TPenStyle penStyle_ = psSolid;
    int lineWidth_ = 1;
    TColor frameColor_ = clBlack;
    TColor fillColor_ = clSilver;
    TColor chartColor_ = clWhite;
    TColor windColor_ = clBtnFace;
    GridStyleType gridStyle_ = gsNone;
    TColor gridColor_ = clBlack;
    double gridDx_ = 0, gridDy_ = 0;
    std::uint8_t classDefault_ = 0;
    int activeLayer_ = 1;
    bool layerVisible_[2] = {true, true};
    bool mouseAffected_[16] = {true};
    std::array<bool, 256> classVisible_;
    bool isometric_ = false;
    TMouseActMode mouseAction_ = maNone;
    bool suppressPaint_ = true;
    AnsiString caption_;
    int captionPosX_ = 0, captionPosY_ = -15;
    TAlignment captionAlignment_ = taRightJustify;
    TCaptAnchorHoriz captionAnchorH_ = cahChartRight;
    TCaptAnchorVert captionAnchorV_ = cavChartTop;
    TrcLayout layout_ = rcl_X1Bottom_Y1Left;
    bool restoring_ = false;  // loading begun on the live chart (BeginLoading)
    std::unique_ptr<TBakGndImg> backGround_;
    std::unique_ptr<TJointLayers> joint_;
    std::unique_ptr<TBitmap> dataBmp_, chartBmp_, imageBmp_;
    int aspectX_ = 1, aspectY_ = 1;
    std::array<std::unique_ptr<TScalePropsHoriz>, 2> xProps_;
    std::array<std::unique_ptr<TScalePropsVert>, 2> yProps_;
    std::array<TScale*, 2> xScale_{};
    std::array<TScale*, 2> yScale_{};
    std::array<Coefficients, 2> coeff_{};
    std::array<std::unique_ptr<TCrossHair>, 4> crossHairs_;
    std::array<std::unique_ptr<TTextLabel>, 30> labels_;
    long double confine_[4] = {0, 0, 0, 0};
    double zoomStack_[2][16][4] = {};
    int zoomIndex_ = 1;
    // Mouse state.
    bool dragActive_ = false;
    std::array<DragStart, 2> dragStart_{};
    bool zoomWinDragging_ = false;
    int zx0_ = 0, zy0_ = 0, zx1_ = 0, zy1_ = 0;
    int grabbedCrossHair_ = 1;
    int grabbedLabel_ = 1;
    int boxState_ = 0;  // 0 idle, 1 armed, 2 dragging, 3 done
    int bx0_ = 0, by0_ = 0, bx1_ = 0, by1_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool pushAfterDrag_ = false;
    int lastMouseX_ = 0, lastMouseY_ = 0;
    double mousePosX_ = 0, mousePosY_ = 0;
    // Data sharing.
    TCustomXYChart* useDataOf_ = nullptr;
    std::array<TCustomXYChart*, 4> users_{};
    int userCount_ = 0;
};

class TXYChart : public TCustomXYChart {
public:
    using TCustomXYChart::TCustomXYChart;
    // A chart starts painting once it sits on a parent window.
    void SetParent(TWinControl* AParent) override;
};
