#pragma once
// A panel: a raised or lowered area that holds other controls and may show a
// caption (centred by default). Its edge is drawn from the outside in: the outer
// bevel, BorderWidth pixels of its own colour, the inner bevel; each bevel is
// BevelWidth pixels wide. Controls aligned in the panel (Align) stay inside the edge.
#include "platform/framework/ControlTypes.h"
#include "platform/framework/Forms.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
using TBevelWidth = int;

class TCanvas;

// Draws Width nested rectangle outlines just inside Rect: top and left edges in
// TopColor, bottom and right edges in BottomColor. Rect ends up inside the outlines.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);
    ~TPanel() override;

    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel value);
    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel value);
    TBevelWidth BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(TBevelWidth value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    // bsSingle adds a border around the bevels: the sunken 3-D edge two pixels wide, or
    // a one-pixel window frame without the 3-D look (Ctl3D).
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // True: a change of size repaints the whole panel (its edge follows the new size
    // at once). False: only what the change uncovered is painted; the rest keeps what
    // it showed, the old edge included, until something else repaints it.
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool value) { fullRepaint_ = value; }

protected:
    void Paint() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void CMTextChanged() override;
    void CMCtl3DChanged() override;
    void CMBiDiModeChanged() override;
    bool RepaintsWholeOnResize() const override { return fullRepaint_; }

private:
    int BorderLineWidth() const;
    // Pixels between the panel's edge and its inside, each way.
    int EdgeWidth() const;
    void EdgeChanged();

    TPanelBevel bevelInner_ = bvNone;
    TPanelBevel bevelOuter_ = bvRaised;
    TBevelWidth bevelWidth_ = 1;
    int borderWidth_ = 0;
    TBorderStyle borderStyle_ = bsNone;
    TAlignment alignment_ = taCenter;
    bool fullRepaint_ = true;
};
