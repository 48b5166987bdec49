// The gradient title bar: its parts, the bar control it paints on, and its drawing.
#include "widgets/GradientCaption.h"

#include <algorithm>

#include "platform/framework/Menus.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Icon.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"
#include "images/UxResources.h"
#include "utilities/WindowHook.h"
#include "utilities/WindowUtils.h"

namespace {
// Edge of the icon as drawn, in pixels; BarHeight adds 4 to it for the lowest bar.
constexpr int kSmallIcon = 16;
// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand in a
// caption as it is.
constexpr unsigned kPartFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
// DrawPart compares the shortened text with this to see that nothing but the dots was left, so it
// must match what MinimizeText puts in.
const char* const kEllipsis = "...";

// In the order of the published lists; the fonts are changed in place (a part's
// after ParentFont has let it go, the caption's after DefaultFont has), the parts
// are copied into the caption's own list, and the menu is kept as a reference to
// another component.
const bool kGradientCaptionPublished = fw::PublishOnFirstUse([] {
    using P = TUxCaption;
    fw::Publish<P, TCollectionItem>("TUxCaption")
        .String("Caption", &P::Caption, &P::SetCaption)
        .Object("Font", FontClassInfo(), &P::Font)
        .Boolean("ParentFont", &P::ParentFont, &P::SetParentFont, true)
        .Integer("InactiveColor", &P::InactiveColor, &P::SetInactiveColor, clInactiveCaptionText)
        .Boolean("GlueNext", &P::GlueNext, &P::SetGlueNext, false)
        .Boolean("Visible", &P::Visible, &P::SetVisible, true);
    fw::Publish<TUxCaptionList, TCollection>("TUxCaptionList");
    using G = TUxGradientCaption;
    fw::Publish<G, TComponent>("TUxGradientCaption")
        .Boolean("Active", &G::Active, &G::SetActive, true)
        .Object("Captions", MakeClassTypeInfo("TUxCaptionList"), &G::Captions, &G::SetCaptions)
        .Boolean("DefaultFont", &G::DefaultFont, &G::SetDefaultFont, true)
        .String("FormCaption", &G::FormCaption, &G::SetFormCaption)
        .Integer("FontInactiveColor", &G::FontInactiveColor, &G::SetFontInactiveColor)
        .Object("Font", FontClassInfo(), &G::Font)
        .Boolean("GradientActive", &G::GradientActive, &G::SetGradientActive, true)
        .Boolean("GradientInactive", &G::GradientInactive, &G::SetGradientInactive, false)
        .Integer("GradientSteps", &G::GradientSteps, &G::SetGradientSteps, 64)
        .Enum("HideDirection", MakeEnumTypeInfo("THideDirection", {"hdLeftToRight", "hdRightToLeft"}),
              &G::HideDirection, &G::SetHideDirection, hdLeftToRight)
        .Object("PopupMenu", MakeClassTypeInfo("TComponent"), &G::PopupMenu, &G::SetPopupMenu)
        .Integer("StartColor", &G::StartColor, &G::SetStartColor)
        .InOrder({"Active", "Captions", "DefaultFont", "FormCaption", "FontInactiveColor", "Font", "GradientActive",
                  "GradientInactive", "GradientSteps", "HideDirection", "PopupMenu", "StartColor"})
        .Creatable();
    return true;
});
}  // namespace

// The band the caption draws; a right click on it opens the caption's menu.
class TUxCaptionBar : public TCustomControl {
public:
    // The bar belongs to the form and only refers to the caption, so caption_ can become null
    // while the bar lives on.
    TUxCaptionBar(TComponent* AOwner, TUxGradientCaption* caption) : TCustomControl(AOwner), caption_(caption) {}
    // Called by the caption's destructor; from then on the bar paints nothing and opens no menu.
    void Detach() { caption_ = nullptr; }

protected:
    void Paint() override {
        if (caption_) caption_->DrawGradientCaption(Canvas(), Width(), Height(), caption_->WindowActive());
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        // Remembers that the press began on the bar with a menu to open, so a right button
        // released here after a press elsewhere opens nothing.
        rightPending_ = Button == mbRight && caption_ && caption_->PopupMenu() && caption_->PopupMenu()->AutoPopup();
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseUp(Button, Shift, X, Y);
        if (Button != mbRight || !rightPending_ || !caption_) return;
        rightPending_ = false;
        // The menu is placed in screen coordinates, while the mouse position is relative to the
        // bar.
        const TPoint at = ClientToScreen({X, Y});
        caption_->CheckMenuPopup(at.x, at.y);
    }

private:
    TUxGradientCaption* caption_;
    bool rightPending_ = false;
};

// --- Parts.

namespace {
// Holds the list's repaint until the bracket closes, also when a step fails.
class UpdateBracket {
public:
    // A null list is allowed, as a part may be assigned to without belonging to a collection.
    explicit UpdateBracket(TCollection* list) : list_(list) {
        if (list_) list_->BeginUpdate();
    }
    ~UpdateBracket() {
        if (list_) list_->EndUpdate();
    }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    TCollection* list_;
};
}  // namespace

// Starts with the owner's font, or the system caption text colour when there is no owner. The
// change handler is attached last, so this first copy does not count as a font of the part's own.
TUxCaption::TUxCaption(TCollection* Collection) : TCollectionItem(Collection), font_(std::make_unique<TFont>()) {
    if (const TUxGradientCaption* owner = GradientCaption()) font_->Assign(owner->Font());
    else font_->SetColor(clCaptionText);
    font_->OnChange = [this](TObject*) { FontChanged(); };
}

TUxCaption::~TUxCaption() { font_->OnChange = nullptr; }

// Finds the caption through the collection; null when the part is in no list or in a list of
// another class.
TUxGradientCaption* TUxCaption::GradientCaption() const {
    const auto* list = dynamic_cast<const TUxCaptionList*>(Collection());
    return list ? list->GradientCaption() : nullptr;
}

// Assign raises the font's change event, and copyingFont_ makes FontChanged ignore it; without the
// flag each copy would switch ParentFont off. It reports no change either, so the callers see to
// the repaint.
void TUxCaption::CopyParentFont() {
    const TUxGradientCaption* owner = GradientCaption();
    if (!owner) return;
    copyingFont_ = true;
    font_->Assign(owner->Font());
    copyingFont_ = false;
}

// Reached when the part's font is changed directly: from then on the part no longer follows the
// caption's font.
void TUxCaption::FontChanged() {
    if (copyingFont_) return;
    parentFont_ = false;
    Changed(false);
}

void TUxCaption::SetCaption(const AnsiString& value) {
    caption_ = value;
    Changed(false);
}

// Switching on copies the owner's font at once; switching off keeps the present font as the part's
// own.
void TUxCaption::SetParentFont(bool value) {
    if (value) CopyParentFont();
    parentFont_ = value;
    Changed(false);
}

void TUxCaption::SetInactiveColor(TColor value) {
    inactiveColor_ = value;
    const TUxGradientCaption* owner = GradientCaption();
    // The inactive colour is seen only while the window is inactive, so in an active window no
    // repaint is asked for.
    if (!owner || !owner->WindowActive()) Changed(false);
}

void TUxCaption::SetGlueNext(bool value) {
    glueNext_ = value;
    Changed(false);
}

void TUxCaption::SetVisible(bool value) {
    visible_ = value;
    Changed(false);
}

// The fields are set directly because SetParentFont at the end reports the change for all of them.
void TUxCaption::RestoreDefaults() {
    inactiveColor_ = clInactiveCaptionText;
    visible_ = true;
    SetParentFont(true);
}

void TUxCaption::Assign(TPersistent* Source) {
    const auto* other = dynamic_cast<const TUxCaption*>(Source);
    if (!other) {
        TCollectionItem::Assign(Source);
        return;
    }
    // Assigning a part to itself would reset the very values about to be copied.
    if (other == this) return;
    // Each setter below reports a change; the bracket joins them into one repaint.
    UpdateBracket bracket(Collection());
    RestoreDefaults();
    SetCaption(other->caption_);
    SetParentFont(other->parentFont_);
    // A font of the source's own is copied after ParentFont is off, since switching that on would
    // overwrite it with the caption's font.
    if (!other->parentFont_) font_->Assign(other->font_.get());
    SetInactiveColor(other->inactiveColor_);
    SetGlueNext(other->glueNext_);
    SetVisible(other->visible_);
}

// --- The list of parts.

TUxCaptionList::TUxCaptionList(TUxGradientCaption* AOwner) : TCollection(ItemClassOf<TUxCaption>()), owner_(AOwner) {}

TPersistent* TUxCaptionList::Owner() const { return owner_; }

// The casts here and in Items hold because the collection is constructed with TUxCaption as its
// item class.
TUxCaption* TUxCaptionList::Add() { return static_cast<TUxCaption*>(TCollection::Add()); }

TUxCaption* TUxCaptionList::Items(int Index) const { return static_cast<TUxCaption*>(TCollection::Items(Index)); }

void TUxCaptionList::SetItems(int Index, TUxCaption* Value) { TCollection::SetItems(Index, Value); }

void TUxCaptionList::RestoreDefaults() {
    UpdateBracket bracket(this);
    for (int i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
}

// The changed item is ignored, as the bar is repainted as a whole. Nothing is done while the
// caption is loading or switched off.
void TUxCaptionList::Update(TCollectionItem*) {
    if (owner_ && !owner_->IsLoading() && owner_->Active()) owner_->Update();
}

// --- The caption.

TUxGradientCaption::TUxGradientCaption(TComponent* AOwner)
    : TComponent(AOwner),
      font_(std::make_unique<TFont>()),
      icon_(std::make_unique<TIcon>()),
      captions_(std::make_unique<TUxCaptionList>(this)) {
    // The default font is set before the handler is attached, so it does not count as a change by
    // the user.
    SetFontDefault();
    font_->OnChange = [this](TObject*) { FontChanged(); };
    // Without this resource the icon stays empty and ShowsIcon returns false, so the text starts
    // at the left edge.
    if (const fw::ResourceData* picture = fw::FindModuleResource(ux::ResourceModule(), "MAINICON", RT_ICON))
        icon_->LoadFromBytes(picture->bytes);
    TCustomForm* form = Form();
    // With an owner that is not a form there is neither hook nor bar; the properties still hold
    // their values, and Update returns early.
    if (!form) return;
    hook_ = new TUxWindowHook(this);
    // The activation state is taken before the form handles a message and the bar repainted
    // afterwards.
    hook_->BeforeMessage = [this](TMessage& m, bool& handled) { BeforeMessage(m, handled); };
    hook_->AfterMessage = [this](TMessage& m, bool& handled) { AfterMessage(m, handled); };
    hook_->SetWinControl(form);
    // The bar is the form's child but carries no name: the form's names are its own,
    // and a second caption on the form needs a bar too.
    bar_ = new TUxCaptionBar(form, this);
    bar_->SetBounds(0, 0, form->ClientWidth(), BarHeight());
    bar_->SetAlign(alTop);
    bar_->SetParent(form);
    bar_->FreeNotification(this);  // the form frees its children before its components
    // Starting value only; WM_NCACTIVATE and Update keep it current from here on.
    windowActive_ = form->Active();
}

TUxGradientCaption::~TUxGradientCaption() {
    OnActivate = nullptr;
    OnDeactivate = nullptr;
    font_->OnChange = nullptr;
    // The form may have freed the bar already, in which case Notification has cleared the pointer.
    // Otherwise the bar stays with the form and must forget this caption.
    if (bar_) bar_->Detach();
    // The parts reach back to the caption through their list, so they go while the rest of it
    // still stands.
    captions_.reset();
}

void TUxGradientCaption::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Both pointers refer to components that others may free first; clearing them here keeps later
    // calls from using a freed object.
    if (AComponent == bar_) bar_ = nullptr;
    if (AComponent == popupMenu_) popupMenu_ = nullptr;
}

TCustomForm* TUxGradientCaption::Form() const { return dynamic_cast<TCustomForm*>(Owner()); }

TCustomControl* TUxGradientCaption::Bar() const { return bar_; }

// Measures the caption's own font, not those of the parts. A text height of 16 gives 22; one of 12
// gives 18, which is raised to 20 so that the icon keeps a margin.
int TUxGradientCaption::BarHeight() const {
    TCanvas measure;
    measure.Font()->Assign(font_.get());
    return std::max(measure.TextHeight("Wg") + 6, kSmallIcon + 4);
}

void TUxGradientCaption::SetFontDefault() {
    // The handler is taken off meanwhile, since each setter could call FontChanged, which clears
    // defaultFont_.
    const TNotifyEvent handler = font_->OnChange;
    font_->OnChange = nullptr;
    font_->SetName("Arial");
    // A negative height gives the character height without internal leading, in pixels.
    font_->SetHeight(-13);
    font_->SetStyle(TFontStyles{fsBold});
    font_->SetColor(clCaptionText);
    font_->OnChange = handler;
    defaultFont_ = true;
}

void TUxGradientCaption::SetDefaultFont(bool value) {
    if (value == defaultFont_) return;
    if (value) {
        SetFontDefault();
        // Called by hand because SetFontDefault kept the event silent and the parts still need the
        // new font. It clears defaultFont_, hence the second assignment after it.
        FontChanged();
        defaultFont_ = true;
    } else {
        // Switching off only drops the mark; the font itself stays as it is.
        defaultFont_ = false;
    }
    Update();
}

void TUxGradientCaption::FontChanged() {
    defaultFont_ = false;
    UpdateBracket bracket(captions_.get());  // one repaint when it closes
    // CopyParentFont sends no notification of its own, so the repaint comes from closing the
    // bracket. Parts with their own font are passed over.
    for (int i = 0; i < captions_->Count(); ++i)
        if (TUxCaption* part = captions_->Items(i); part->ParentFont()) part->CopyParentFont();
}

void TUxGradientCaption::SetActive(bool value) {
    if (value == active_) return;
    // Stored before Update, which returns at once for an inactive caption; hiding the bar is all
    // that is needed then.
    active_ = value;
    if (bar_) bar_->SetVisible(value);
    Update();
    if (value && OnActivate) OnActivate(this);
    if (!value && OnDeactivate) OnDeactivate(this);
}

void TUxGradientCaption::SetFormCaption(const AnsiString& value) {
    if (value == formCaption_) return;
    formCaption_ = value;
    // The form's own caption follows, so the text is the same wherever the system shows the
    // window's title.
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
    // Only repaints when the colour is in use; the two gradient switches below likewise repaint
    // only for the window state they apply to.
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
    // Kept as given, even out of range; the drawing clamps it to 0..MaxGradientColors.
    gradientSteps_ = value;
    Update();
}

void TUxGradientCaption::SetHideDirection(THideDirection value) {
    if (value == hideDirection_) return;
    hideDirection_ = value;
    Update();
}

void TUxGradientCaption::SetPopupMenu(TPopupMenu* value) {
    if (value == popupMenu_) return;
    // The old menu's notification is given up before the pointer changes; the new menu's is asked
    // for so that Notification hears when it is freed.
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = value;
    if (popupMenu_) popupMenu_->FreeNotification(this);
}

void TUxGradientCaption::Clear() { captions_->Clear(); }

void TUxGradientCaption::MoveCaption(int FromIndex, int ToIndex) { captions_->Items(FromIndex)->SetIndex(ToIndex); }

// Takes screen coordinates and returns false when there is no menu, the menu does not open by
// itself, or no form owns the caption.
bool TUxGradientCaption::CheckMenuPopup(int X, int Y) {
    if (!popupMenu_ || !popupMenu_->AutoPopup() || !Form()) return false;
    // Set before the menu opens, so that its handlers can tell which caption it was opened for.
    popupMenu_->SetPopupComponent(this);
    popupMenu_->Popup(X, Y);
    return true;
}

void TUxGradientCaption::Update() {
    if (!bar_ || !active_) return;
    // A form can be the active one of a program that is in the background; its bar is then drawn
    // as inactive.
    if (TCustomForm* form = Form()) windowActive_ = form->Active() && IsForegroundTask();
    bar_->Invalidate();
}

void TUxGradientCaption::BeforeMessage(TMessage& m, bool&) {
    // WParam of WM_NCACTIVATE tells whether the title bar is to look active, so the state is known
    // before the form has dealt with the message.
    if (active_ && m.Msg == WM_NCACTIVATE) windowActive_ = m.WParam != 0;
}

void TUxGradientCaption::AfterMessage(TMessage& m, bool&) {
    // Repaint and not Update, which would replace the state just taken from the message by the one
    // the form reports.
    if (active_ && m.Msg == WM_NCACTIVATE && bar_) bar_->Repaint();
}

// The icon needs a system menu and a bsSingle or bsSizeable border; other border styles get none.
bool TUxGradientCaption::ShowsIcon() const {
    const TCustomForm* form = Form();
    if (!form || icon_->Empty()) return false;
    return form->BorderIcons().Contains(biSystemMenu) &&
           (form->BorderStyle() == bsSingle || form->BorderStyle() == bsSizeable);
}

// Index -1 stands for the form caption, here and in TextWidth and DrawPart. A part that follows
// the parent font is drawn with the caption's font.
void TUxGradientCaption::SelectPartFont(TCanvas* canvas, int index, bool active) const {
    const bool own = index >= 0 && !Part(index)->ParentFont();
    canvas->Font()->Assign(own ? Part(index)->Font() : font_.get());
    if (!active)
        canvas->Font()->SetColor(index < 0 ? fontInactiveColor_ : Part(index)->InactiveColor());
}

int TUxGradientCaption::TextWidth(int index) const {
    TCanvas measure;
    // Always measures as active, since the state changes only the colour and not the width.
    SelectPartFont(&measure, index, true);
    return measure.TextWidth(index < 0 ? formCaption_ : Part(index)->Caption());
}

// Draws one text, shortened to what is left of the area, and moves the area's left edge past it.
// Returns whether the whole text was drawn; an empty text counts as whole.
bool TUxGradientCaption::DrawPart(TCanvas* canvas, TRect& area, const AnsiString& text, int index, bool mayBeEllipsis,
                                  bool gluedToNext, int previous, bool active) {
    if (text.IsEmpty()) return true;
    SelectPartFont(canvas, index, active);
    const int room = WidthOf(area);
    AnsiString shown = MinimizeText(text, canvas, room);
    // A glued text that fits but leaves no room for even a dot is marked as cut, because what
    // belongs after it cannot be shown. With 50 pixels of room, a text of 49 and a dot of 3, 52
    // exceeds 50 and the ellipsis is added.
    if (gluedToNext && shown == text && canvas->TextWidth(text + ".") > room)
        shown = mayBeEllipsis ? AnsiString(kEllipsis) : text + kEllipsis;
    // Dots alone are drawn only where the caller allows it; otherwise nothing is drawn and the
    // area stays as it was.
    if (shown != kEllipsis || mayBeEllipsis) {
        if (shown == kEllipsis && mayBeEllipsis) {
            // Dots standing alone take the form caption's font, but the colour of the part before
            // them when there is one.
            SelectPartFont(canvas, -1, active);
            if (previous >= 0) {
                const TUxCaption* before = Part(previous);
                canvas->Font()->SetColor(active ? before->Font()->Color() : before->InactiveColor());
            }
        }
        TRect r = area;
        canvas->DrawText(shown, r, kPartFlags);
        drawnPieces_.push_back(shown);
        area.Left += canvas->TextWidth(shown);
    }
    return shown == text;
}

void TUxGradientCaption::DrawGradientCaption(TCanvas* Canvas, int Width, int Height, bool WindowActive) {
    const TColor endColor = WindowActive ? clGradientActiveCaption : clGradientInactiveCaption;
    const bool gradient = WindowActive ? gradientActive_ : gradientInactive_;
    if (gradient) {
        // The visible part begins a fifth of the way into the gradient.
        const int steps = std::clamp(gradientSteps_, 0, MaxGradientColors);
        // With a width of 300 the gradient runs from -75 to 300, so 75 of its 375 pixels lie left
        // of the bar.
        GradientFillRect(Canvas, Rect(-(Width / 4), 0, Width, Height), startColor_, endColor, fdLeftToRight, steps);
    } else {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(endColor);
        Canvas->FillRect(Rect(0, 0, Width, Height));
    }
    drawnPieces_.clear();
    TRect area = Rect(0, 0, Width, Height);
    if (ShowsIcon()) {
        // In a bar 22 high the icon stands at x = 4, y = 3, and the text area then starts at 22.
        Canvas->StretchDraw(Bounds(1 + (Height - kSmallIcon) / 2, (Height - kSmallIcon) / 2, kSmallIcon, kSmallIcon),
                            icon_.get());
        area.Left = Height;
    }
    if (formCaption_.IsEmpty() && captions_->Count() == 0) return;
    // Without this the text would be drawn on a filled background and cover the gradient.
    Canvas->Brush()->SetStyle(bsClear);
    area.Left += 2;
    const int room = WidthOf(area);
    const int count = captions_->Count();
    auto visibleWidth = [this](int i) { return Part(i)->Visible() ? TextWidth(i) : 0; };
    auto glued = [this](int i) { return Part(i)->GlueNext(); };
    if (hideDirection_ == hdLeftToRight) {
        // Starts from the 2 pixels of margin and the form caption, which is kept in this direction
        // while parts are dropped from the left.
        int needed = 2 + TextWidth(-1);
        for (int i = 0; i < count; ++i) needed += visibleWidth(i);
        int first = 0;
        // With 100 pixels of room, a form caption of 40 and three parts of 30, 132 are needed;
        // dropping two parts gives 102 and then 72, so the third part and the form caption are
        // drawn. Parts glued together are dropped together.
        while (needed > room && first < count) {
            needed -= visibleWidth(first);
            while (glued(first) && first < count - 1) needed -= visibleWidth(++first);
            ++first;
        }
        for (int i = first; i < count; ++i) {
            const TUxCaption* part = Part(i);
            // A hidden part is passed as an empty text, which DrawPart skips, so the indices stay
            // those of the list.
            DrawPart(Canvas, area, part->Visible() ? part->Caption() : AnsiString(), i, false, part->GlueNext(), i - 1,
                     WindowActive);
        }
        // When every part was dropped and the room is still short, the form caption is shortened,
        // down to bare dots if need be.
        DrawPart(Canvas, area, formCaption_, -1, true, false, count - 1, WindowActive);
        return;
    }
    // Counts how many parts begin within the room. With 100 pixels and parts of 60, 50 and 40,
    // needed goes 2, 62, 112 and end is 2: the third part is left out and the second is shortened
    // as it is drawn.
    int needed = 2, end = 0;
    while (room > needed && end < count) {
        if (Part(end)->Visible()) {
            needed += TextWidth(end);
            while (glued(end) && end < count - 1) needed += visibleWidth(++end);
        }
        ++end;
    }
    bool goOn = true;
    for (int i = 0; i < end && goOn; ++i) {
        const TUxCaption* part = Part(i);
        if (!part->Visible() || part->Caption().IsEmpty()) continue;
        const bool startsGroup = i == 0 || glued(i - 1);
        const bool whole = DrawPart(Canvas, area, part->Caption(), i, startsGroup, part->GlueNext(), i - 1, WindowActive);
        // A shortened part ends the drawing. After a whole one it goes on while room is left, or
        // when the next part is glued on.
        goOn = whole && (part->GlueNext() || WidthOf(area) > 0);
    }
    // The form caption comes last here and only into room left over; it is not reduced to dots
    // alone.
    if (goOn && WidthOf(area) > 0) DrawPart(Canvas, area, formCaption_, -1, false, false, end - 1, WindowActive);
}

// The form must not be null. It owns the new caption and frees it with its other components, so
// the pointer returned is for use, not for deleting.
TUxGradientCaption* GradientFormCaption(TCustomForm* AForm, TColor AStartColor) {
    auto* caption = new TUxGradientCaption(AForm);
    try {
        caption->SetStartColor(AStartColor);
        caption->SetFormCaption(AForm->Caption());
        caption->Update();
    } catch (...) {
        // A caption that could not be set up is removed again, so the form is not left with a
        // half-prepared one.
        delete caption;
        throw;
    }
    return caption;
}
