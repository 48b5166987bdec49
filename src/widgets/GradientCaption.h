#pragma once
// The gradient title bar of a form: a band from StartColor into the system's caption
// colour, the program's small icon, and a title of caption parts (each with its own
// font and inactive colour) followed by FormCaption, following the form's activation
// (a flat caption colour while the form is inactive, unless GradientInactive is set).
// A right click on the bar opens PopupMenu when one with AutoPopup is set.
//
// On Linux the window manager draws each window's own title bar and no program may
// paint into it, so the band is a windowed bar on the form's client area: across the
// top by default (Align alTop); a form may place it elsewhere (see Bar()). The window
// manager's own title shows FormCaption too.
//
// When the room is short, parts are dropped: from the left (hdLeftToRight) or from the
// right (hdRightToLeft); a part with GlueNext goes only together with the part after
// it. FormCaption is shortened with "..." last.
#include <memory>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/Forms.h"
#include "platform/runtime/Collections.h"
#include "images/GradientFill.h"

class TUxWindowHook;
class TFont;
class TIcon;
class TPopupMenu;
class TUxCaptionBar;
class TUxGradientCaption;

enum THideDirection { hdLeftToRight, hdRightToLeft };

// One part of the title, an item of the gradient caption's Captions.
class TUxCaption : public TCollectionItem {
public:
    // Takes the font of the collection's gradient caption (the caption text colour
    // without one).
    explicit TUxCaption(TCollection* Collection);
    ~TUxCaption() override;

    // The gradient caption whose list holds the part, null when none.
    TUxGradientCaption* GradientCaption() const;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& value);
    // The part's own font; changing it clears ParentFont.
    TFont* Font() const { return font_.get(); }
    // The gradient caption's font is used (and copied into Font).
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    // The text colour while the window is inactive.
    TColor InactiveColor() const { return inactiveColor_; }
    void SetInactiveColor(TColor value);
    // The part is dropped for lack of room only together with the next part.
    bool GlueNext() const { return glueNext_; }
    void SetGlueNext(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // Copies another part's text, font choice, colours, glue and visibility.
    void Assign(TPersistent* Source) override;
    // The inactive colour of the caption text, visible, the parent's font.
    virtual void RestoreDefaults();

private:
    friend class TUxGradientCaption;
    void CopyParentFont();
    void FontChanged();

    AnsiString caption_;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    TColor inactiveColor_ = clInactiveCaptionText;
    bool glueNext_ = false;
    bool visible_ = true;
    bool copyingFont_ = false;
};

// The parts of a gradient caption's title, in the order they are shown; a change
// of the list or of a part repaints the bar.
class TUxCaptionList : public TCollection {
public:
    explicit TUxCaptionList(TUxGradientCaption* AOwner);

    TUxGradientCaption* GradientCaption() const { return owner_; }
    TPersistent* Owner() const override;
    TUxCaption* Add();
    TUxCaption* Items(int Index) const;
    // Copies Value into the part at the index.
    void SetItems(int Index, TUxCaption* Value);
    // RestoreDefaults of every part, with one repaint.
    void RestoreDefaults();

protected:
    void Update(TCollectionItem* Item) override;

private:
    TUxGradientCaption* owner_;
};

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
    THideDirection HideDirection() const { return hideDirection_; }
    void SetHideDirection(THideDirection value);
    // The caption font (bold sans serif, the caption text colour) until set otherwise.
    TFont* Font() const { return font_.get(); }
    bool DefaultFont() const { return defaultFont_; }
    void SetDefaultFont(bool value);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* value);

    // The parts, shown left of FormCaption in this order; setting copies the list.
    TUxCaptionList* Captions() const { return captions_.get(); }
    void SetCaptions(TUxCaptionList* value) { captions_->Assign(value); }
    void Clear();
    void MoveCaption(int FromIndex, int ToIndex);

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
    // The bar control on the form (null without a form owner): aligned to the top of
    // the form; a form may set its Align to alNone and place it over a strip of its own.
    TCustomControl* Bar() const;
    // The texts the last drawing showed, left to right (parts, then FormCaption), each
    // as drawn (shortened to "..." or cut with "...").
    const std::vector<AnsiString>& LastDrawnPieces() const { return drawnPieces_; }
    // Opens PopupMenu at the screen point when it has AutoPopup; true when it opened.
    bool CheckMenuPopup(int X, int Y);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomForm* Form() const;
    const TUxCaption* Part(int index) const { return captions_->Items(index); }
    void BeforeMessage(TMessage& m, bool& handled);
    void AfterMessage(TMessage& m, bool& handled);
    void SetFontDefault();
    void FontChanged();
    bool ShowsIcon() const;
    // The font and colour of FormCaption (index -1) or of a part.
    void SelectPartFont(TCanvas* canvas, int index, bool active) const;
    int TextWidth(int index) const;
    // Draws one piece at the text area's left edge and moves the edge past it; true
    // when the piece was drawn whole.
    bool DrawPart(TCanvas* canvas, TRect& area, const AnsiString& text, int index, bool mayBeEllipsis,
                  bool gluedToNext, int previous, bool active);

    bool active_ = true;
    AnsiString formCaption_;
    TColor startColor_ = clWindowText;
    TColor fontInactiveColor_ = clInactiveCaptionText;
    bool gradientActive_ = true;
    bool gradientInactive_ = false;
    int gradientSteps_ = 64;
    THideDirection hideDirection_ = hdLeftToRight;
    bool defaultFont_ = true;
    bool windowActive_ = false;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TIcon> icon_;
    std::unique_ptr<TUxCaptionList> captions_;
    TPopupMenu* popupMenu_ = nullptr;
    TUxWindowHook* hook_ = nullptr;
    TUxCaptionBar* bar_ = nullptr;
    std::vector<AnsiString> drawnPieces_;
};

// Makes a gradient caption on the form from StartColor, showing the form's caption.
TUxGradientCaption* GradientFormCaption(TCustomForm* AForm, TColor AStartColor);
