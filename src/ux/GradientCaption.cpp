// The gradient title bar and the bar control it paints on.
#include "ux/GradientCaption.h"

#include <algorithm>

#include "platform/framework/Forms.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "ux/WindowHook.h"
#include "ux/WindowUtils.h"

// The band across the top of the form that the caption draws.
class TUxCaptionBar : public TGraphicControl {
public:
    // The bar fills its whole area when it paints, which is what csOpaque tells the framework.
    TUxCaptionBar(TComponent* AOwner, TUxGradientCaption* caption) : TGraphicControl(AOwner), caption_(caption) {
        TControlStyle style = ControlStyle();
        style << csOpaque;
        SetControlStyle(style);
    }
    // The bar belongs to the form and may be painted after the caption is gone; without the
    // pointer, Paint does nothing.
    void Detach() { caption_ = nullptr; }

protected:
    void Paint() override {
        if (caption_) caption_->DrawGradientCaption(Canvas(), Width(), Height(), caption_->WindowActive());
    }

private:
    TUxGradientCaption* caption_;
};

TUxGradientCaption::TUxGradientCaption(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {
    font_->SetName("Arial");
    font_->SetHeight(-13);
    font_->SetStyle(TFontStyles{fsBold});
    font_->SetColor(clCaptionText);
    TCustomForm* form = Form();
    // Without a form as owner there is neither a hook nor a bar. The other methods therefore test
    // bar_ or Form() before using them.
    if (!form) return;
    hook_ = new TUxWindowHook(this);
    // Both handlers are in place before the control is set, because an active hook attaches to the
    // control at once.
    hook_->BeforeMessage = [this](TMessage& m, bool& handled) { BeforeMessage(m, handled); };
    hook_->AfterMessage = [this](TMessage& m, bool& handled) { AfterMessage(m, handled); };
    hook_->SetWinControl(form);
    bar_ = new TUxCaptionBar(form, this);
    bar_->SetName("GradientCaptionBar");
    bar_->SetBounds(0, 0, form->ClientWidth(), BarHeight());
    bar_->SetAlign(alTop);
    bar_->SetParent(form);
    bar_->FreeNotification(this);  // the form frees its children before its components
    windowActive_ = form->Active();
}

TUxGradientCaption::~TUxGradientCaption() {
    OnActivate = nullptr;
    OnDeactivate = nullptr;
    // bar_ is either null or a live control here, because Notification clears it when the form
    // frees the bar first.
    if (bar_) bar_->Detach();
}

void TUxGradientCaption::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == bar_) bar_ = nullptr;
}

TCustomForm* TUxGradientCaption::Form() const { return dynamic_cast<TCustomForm*>(Owner()); }

TGraphicControl* TUxGradientCaption::Bar() const { return bar_; }

// Measured on a canvas of its own, since the constructor needs the height before the bar exists. A
// text line of 16 pixels gives 22.
int TUxGradientCaption::BarHeight() const {
    TCanvas measure;
    measure.Font()->Assign(font_.get());
    return measure.TextHeight("Wg") + 6;
}

// The events come last, so a handler already reads the new state. When switching off, Update
// returns early and hiding the bar does the work.
void TUxGradientCaption::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    if (bar_) bar_->SetVisible(value);
    Update();
    if (value && OnActivate) OnActivate(this);
    if (!value && OnDeactivate) OnDeactivate(this);
}

void TUxGradientCaption::SetFormCaption(const AnsiString& value) {
    if (value == formCaption_) return;
    formCaption_ = value;
    if (TCustomForm* form = Form()) form->SetCaption(value);
    Update();
}

void TUxGradientCaption::SetStartColor(TColor value) {
    if (value == startColor_) return;
    startColor_ = value;
    Update();
}

void TUxGradientCaption::SetFontInactiveColor(TColor value) {
    if (value == fontInactiveColor_) return;
    fontInactiveColor_ = value;
    // This colour shows only on an inactive title, so an active one needs no repaint. The two
    // gradient switches below save repaints in the same way.
    if (!windowActive_) Update();
}

void TUxGradientCaption::SetGradientActive(bool value) {
    if (value == gradientActive_) return;
    gradientActive_ = value;
    if (windowActive_) Update();
}

void TUxGradientCaption::SetGradientInactive(bool value) {
    if (value == gradientInactive_) return;
    gradientInactive_ = value;
    if (!windowActive_) Update();
}

void TUxGradientCaption::SetGradientSteps(int value) {
    if (value == gradientSteps_) return;
    gradientSteps_ = value;
    Update();
}

// Reads the activation afresh before the repaint, so a state that changed without a message is
// caught here.
void TUxGradientCaption::Update() {
    if (!bar_ || !active_) return;
    if (TCustomForm* form = Form()) windowActive_ = form->Active() && IsForegroundTask();
    bar_->Invalidate();
}

// A WParam other than 0 means the title is to be shown as active. The state is stored before the
// form handles the message and AfterMessage repaints afterwards; handled is left alone, so the
// form still gets it.
void TUxGradientCaption::BeforeMessage(TMessage& m, bool&) {
    if (active_ && m.Msg == WM_NCACTIVATE) windowActive_ = m.WParam != 0;
}

void TUxGradientCaption::AfterMessage(TMessage& m, bool&) {
    if (active_ && m.Msg == WM_NCACTIVATE && bar_) bar_->Repaint();
}

void TUxGradientCaption::DrawGradientCaption(TCanvas* Canvas, int Width, int Height, bool WindowActive) {
    const TColor endColor = WindowActive ? clGradientActiveCaption : clGradientInactiveCaption;
    const bool gradient = WindowActive ? gradientActive_ : gradientInactive_;
    if (gradient) {
        // The visible part begins a fifth of the way into the gradient.
        const int steps = std::clamp(gradientSteps_, 0, MaxGradientColors);
        // For a Width of 400 the rectangle runs from -100 to 400: 100 of its 500 pixels lie left
        // of the bar, so the band does not open with the pure start colour.
        GradientFillRect(Canvas, Rect(-(Width / 4), 0, Width, Height), startColor_, endColor, fdLeftToRight, steps);
    } else {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(endColor);
        Canvas->FillRect(Rect(0, 0, Width, Height));
    }
    if (formCaption_.IsEmpty()) return;
    TRect text = Rect(4, 0, Width - 2, Height);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->Assign(font_.get());
    // Changes the canvas's copy of the font; font_ keeps its own colour for the active title.
    if (!WindowActive) Canvas->Font()->SetColor(fontInactiveColor_);
    const AnsiString shown = MinimizeText(formCaption_, Canvas, text.Width());
    Canvas->DrawText(shown, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The form owns the result, so the caller need not delete it. If the setup throws, the caption is
// deleted at once and no half-made one stays on the form.
TUxGradientCaption* GradientFormCaption(TCustomForm* AForm, TColor AStartColor) {
    auto* caption = new TUxGradientCaption(AForm);
    try {
        caption->SetStartColor(AStartColor);
        caption->SetFormCaption(AForm->Caption());
        caption->Update();
    } catch (...) {
        delete caption;
        throw;
    }
    return caption;
}
