#pragma once
// A label without a window that draws its caption twice: first offset by ShadowSize
// pixels towards ShadowPos in ShadowColor, then in place in the font's colour. It sizes
// itself to its text (the shadow to the right or below adds to the size), lays the text
// out vertically, shows an engraved look when disabled and reports the mouse entering
// and leaving it. Its accelerator ("&T") gives FocusControl the focus, and with
// ShowFocus it draws a focus rectangle round its text while FocusControl has the focus.
#include <cstdint>

#include "platform/framework/Controls.h"
#include "platform/framework/ControlTypes.h"
#include "platform/graphics/Gdi.h"

// The side of the text on which the shadow falls.
enum TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };

// Draws Count characters of Str into Rect twice (shadow, then text, with the DrawText
// Format) and returns the shadow pass's height plus ShadowSize (0 when that pass drew
// nothing). Rect receives the union of both rectangles; with DT_CALCRECT both passes
// only measure, so Rect gets the extent including the shadow.
int DrawShadowText(HDC DC, const char* Str, int Count, TRect& Rect, unsigned Format, std::uint8_t ShadowSize,
                   COLORREF ShadowColor, TShadowPosition ShadowPos);

class TUxCustomLabel : public TGraphicControl {
public:
    explicit TUxCustomLabel(TComponent* AOwner);

protected:
    // The companion that the accelerator gives the focus to; its removal clears it.
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* value);
    bool ShowFocus() const { return showFocus_; }
    void SetShowFocus(bool value);
    // FocusControl has the focus.
    bool FocusedCompanion() const { return focused_; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor value);
    std::uint8_t ShadowSize() const { return shadowSize_; }
    void SetShadowSize(std::uint8_t value);
    TShadowPosition ShadowPos() const { return shadowPos_; }
    void SetShadowPos(TShadowPosition value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    int LeftMargin() const { return leftMargin_; }
    void SetLeftMargin(int value);
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int value);
    bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
    void SetTransparent(bool value);
    void SetAutoSize(bool value) override;
    bool MouseInside() const { return mouseInside_; }

    virtual TColor GetDefaultFontColor() const;
    virtual AnsiString GetLabelCaption() const { return Caption(); }
    virtual void MouseEnter();
    virtual void MouseLeave();

    void Paint() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WndProc(TMessage& Message) override;
    void CMTextChanged() override;
    void CMFontChanged() override;
    void CMEnabledChanged() override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // Draws (or with DT_CALCRECT measures) the caption with its shadow on Canvas.
    void DoDrawText(TCanvas* Canvas, TRect& Rect, unsigned Flags);
    // Sizes the label to its text when AutoSize is on.
    void AdjustBounds();

private:
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    TColor shadowColor_ = clBtnHighlight;
    std::uint8_t shadowSize_ = 1;
    TShadowPosition shadowPos_ = spLeftTop;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    int leftMargin_ = 0;
    int rightMargin_ = 0;
    bool mouseInside_ = false;
    bool leftHeld_ = false;
    TWinControl* focusControl_ = nullptr;
    bool showFocus_ = false;
    bool focused_ = false;
};

class TUxLabel : public TUxCustomLabel {
public:
    explicit TUxLabel(TComponent* AOwner) : TUxCustomLabel(AOwner) {}
    using TUxCustomLabel::Alignment;
    using TUxCustomLabel::FocusControl;
    using TUxCustomLabel::FocusedCompanion;
    using TUxCustomLabel::SetFocusControl;
    using TUxCustomLabel::SetShowFocus;
    using TUxCustomLabel::ShowFocus;
    using TUxCustomLabel::Layout;
    using TUxCustomLabel::LeftMargin;
    using TUxCustomLabel::RightMargin;
    using TUxCustomLabel::SetAlignment;
    using TUxCustomLabel::SetLayout;
    using TUxCustomLabel::SetLeftMargin;
    using TUxCustomLabel::SetRightMargin;
    using TUxCustomLabel::SetShadowColor;
    using TUxCustomLabel::SetShadowPos;
    using TUxCustomLabel::SetShadowSize;
    using TUxCustomLabel::SetShowAccelChar;
    using TUxCustomLabel::SetTransparent;
    using TUxCustomLabel::SetWordWrap;
    using TUxCustomLabel::ShadowColor;
    using TUxCustomLabel::ShadowPos;
    using TUxCustomLabel::ShadowSize;
    using TUxCustomLabel::ShowAccelChar;
    using TUxCustomLabel::Transparent;
    using TUxCustomLabel::WordWrap;
    using TUxCustomLabel::MouseInside;
};
