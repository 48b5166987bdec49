#pragma once
// The gradient title bar of a form: a band from StartColor into the system's caption
// colour with the form's caption (FormCaption) in the caption font, following the
// form's activation (a flat inactive colour while the form is inactive, unless
// GradientInactive is set).
//
// On Linux the window manager draws each window's own title bar and no program may
// paint into it, so the band is drawn as a bar across the top of the form's client
// area (aligned to the top; the form keeps its other controls below it), and the
// window manager's own title shows FormCaption too.
#include <memory>

#include "platform/framework/Controls.h"
#include "ux/GradientFill.h"

class TUxWindowHook;
class TFont;
class TUxCaptionBar;

class TUxGradientCaption : public TComponent {
public:
    explicit TUxGradientCaption(TComponent* AOwner);
    ~TUxGradientCaption() override;

    bool Active() const { return active_; }
    void SetActive(bool value);
    const AnsiString& FormCaption() const { return formCaption_; }
    void SetFormCaption(const AnsiString& value);
    TColor StartColor() const { return startColor_; }
    void SetStartColor(TColor value);
    TColor FontInactiveColor() const { return fontInactiveColor_; }
    void SetFontInactiveColor(TColor value);
    bool GradientActive() const { return gradientActive_; }
    void SetGradientActive(bool value);
    bool GradientInactive() const { return gradientInactive_; }
    void SetGradientInactive(bool value);
    // Colours of the band; any count is accepted, at most MaxGradientColors are used.
    int GradientSteps() const { return gradientSteps_; }
    void SetGradientSteps(int value);
    TFont* Font() const { return font_.get(); }

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // Whether the form shows as the active window.
    bool WindowActive() const { return windowActive_; }
    // The bar's height in pixels (the caption font's line and a margin).
    int BarHeight() const;
    // Draws the bar into Canvas, Width x Height pixels, as the active or inactive title.
    void DrawGradientCaption(TCanvas* Canvas, int Width, int Height, bool WindowActive);
    // Repaints the bar.
    void Update();
    // The bar control on the form (null without a form owner).
    TGraphicControl* Bar() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomForm* Form() const;
    void BeforeMessage(TMessage& m, bool& handled);
    void AfterMessage(TMessage& m, bool& handled);

    bool active_ = true;
    AnsiString formCaption_;
    TColor startColor_ = clWindowText;
    TColor fontInactiveColor_ = clInactiveCaptionText;
    bool gradientActive_ = true;
    bool gradientInactive_ = false;
    int gradientSteps_ = 64;
    bool windowActive_ = false;
    std::unique_ptr<TFont> font_;
    TUxWindowHook* hook_ = nullptr;
    TUxCaptionBar* bar_ = nullptr;
};

// Makes a gradient caption on the form from StartColor, showing the form's caption.
TUxGradientCaption* GradientFormCaption(TCustomForm* AForm, TColor AStartColor);
