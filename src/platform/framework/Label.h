#pragma once
// A text on its parent's surface. A label has no window of its own: it paints its
// caption over whatever the parent drew there (Transparent), or on its own colour.
//
// AutoSize (on by default) fits the bounds to the caption whenever the caption or
// the font changes: a single line keeps the left edge (the right edge when the text
// is right-justified); with WordWrap the width stays and the height follows. While
// its window is loading the label keeps the stored bounds and fits them once, in
// Loaded. An '&' in the caption underlines the next letter (ShowAccelChar); "&&"
// shows one '&'.
#include "platform/framework/ControlTypes.h"
#include "platform/framework/Controls.h"

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    ~TLabel() override;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    // The control the label names (kept until that control goes away).
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* value);
    void SetAutoSize(bool value) override;

    // The rectangle the caption takes when drawn into bounds (top-left at 0, 0).
    TRect TextExtent() const;

protected:
    void Paint() override;
    void Loaded() override;
    void CMTextChanged() override;
    void CMFontChanged() override;
    void CMEnabledChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // CM_DIALOGCHAR: the caption's accelerator focuses FocusControl.
    void WndProc(TMessage& Message) override;

private:
    unsigned DrawFlags() const;
    void AdjustBounds();

    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
};
