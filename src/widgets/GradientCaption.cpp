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
constexpr int kSmallIcon = 16;
constexpr unsigned kPartFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
const char* const kEllipsis = "...";

// In the order of the published list; the font is changed in place, after
// DefaultFont has let it go, and the menu is kept as a reference to another component.
const bool kGradientCaptionPublished = [] {
    using G = TUxGradientCaption;
    fw::Publish<G, TComponent>("TUxGradientCaption")
        .Boolean("Active", &G::Active, &G::SetActive, true)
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
        .Creatable();
    return true;
}();
}  // namespace

// The band the caption draws; a right click on it opens the caption's menu.
class TUxCaptionBar : public TCustomControl {
public:
    TUxCaptionBar(TComponent* AOwner, TUxGradientCaption* caption) : TCustomControl(AOwner), caption_(caption) {}
    void Detach() { caption_ = nullptr; }

protected:
    void Paint() override {
        if (caption_) caption_->DrawGradientCaption(Canvas(), Width(), Height(), caption_->WindowActive());
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        rightPending_ = Button == mbRight && caption_ && caption_->PopupMenu() && caption_->PopupMenu()->AutoPopup();
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TCustomControl::MouseUp(Button, Shift, X, Y);
        if (Button != mbRight || !rightPending_ || !caption_) return;
        rightPending_ = false;
        const TPoint at = ClientToScreen({X, Y});
        caption_->CheckMenuPopup(at.x, at.y);
    }

private:
    TUxGradientCaption* caption_;
    bool rightPending_ = false;
};

// --- Parts.

TUxCaption::TUxCaption(TUxGradientCaption* owner) : owner_(owner), font_(std::make_unique<TFont>()) {
    font_->Assign(owner_->Font());
    font_->OnChange = [this](TObject*) { FontChanged(); };
}

TUxCaption::~TUxCaption() { font_->OnChange = nullptr; }

void TUxCaption::Changed() { owner_->Update(); }

void TUxCaption::FontChanged() {
    if (copyingFont_) return;
    parentFont_ = false;
    Changed();
}

void TUxCaption::SetCaption(const AnsiString& value) {
    caption_ = value;
    Changed();
}

void TUxCaption::SetParentFont(bool value) {
    if (value) {
        copyingFont_ = true;
        font_->Assign(owner_->Font());
        copyingFont_ = false;
    }
    parentFont_ = value;
    Changed();
}

void TUxCaption::SetInactiveColor(TColor value) {
    inactiveColor_ = value;
    if (!owner_->WindowActive()) Changed();
}

void TUxCaption::SetGlueNext(bool value) {
    glueNext_ = value;
    Changed();
}

void TUxCaption::SetVisible(bool value) {
    visible_ = value;
    Changed();
}

void TUxCaption::RestoreDefaults() {
    inactiveColor_ = clInactiveCaptionText;
    visible_ = true;
    SetParentFont(true);
}

// --- The caption.

TUxGradientCaption::TUxGradientCaption(TComponent* AOwner)
    : TComponent(AOwner), font_(std::make_unique<TFont>()), icon_(std::make_unique<TIcon>()) {
    SetFontDefault();
    font_->OnChange = [this](TObject*) { FontChanged(); };
    if (const fw::ResourceData* picture = fw::FindModuleResource(ux::ResourceModule(), "MAINICON", RT_ICON))
        icon_->LoadFromBytes(picture->bytes);
    TCustomForm* form = Form();
    if (!form) return;
    hook_ = new TUxWindowHook(this);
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
    font_->OnChange = nullptr;
    if (bar_) bar_->Detach();
    parts_.clear();
}

void TUxGradientCaption::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == bar_) bar_ = nullptr;
    if (AComponent == popupMenu_) popupMenu_ = nullptr;
}

TCustomForm* TUxGradientCaption::Form() const { return dynamic_cast<TCustomForm*>(Owner()); }

TCustomControl* TUxGradientCaption::Bar() const { return bar_; }

int TUxGradientCaption::BarHeight() const {
    TCanvas measure;
    measure.Font()->Assign(font_.get());
    return std::max(measure.TextHeight("Wg") + 6, kSmallIcon + 4);
}

void TUxGradientCaption::SetFontDefault() {
    const TNotifyEvent handler = font_->OnChange;
    font_->OnChange = nullptr;
    font_->SetName("Arial");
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
        FontChanged();
        defaultFont_ = true;
    } else {
        defaultFont_ = false;
    }
    Update();
}

void TUxGradientCaption::FontChanged() {
    defaultFont_ = false;
    for (const auto& part : parts_) {
        if (!part->ParentFont()) continue;
        part->copyingFont_ = true;
        part->font_->Assign(font_.get());
        part->copyingFont_ = false;
    }
    Update();
}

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

void TUxGradientCaption::SetHideDirection(THideDirection value) {
    if (value == hideDirection_) return;
    hideDirection_ = value;
    Update();
}

void TUxGradientCaption::SetPopupMenu(TPopupMenu* value) {
    if (value == popupMenu_) return;
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = value;
    if (popupMenu_) popupMenu_->FreeNotification(this);
}

TUxCaption* TUxGradientCaption::Captions(int index) const {
    if (index < 0 || index >= CaptionCount()) throw EListError(Format(SListIndexError, index));
    return parts_[static_cast<std::size_t>(index)].get();
}

TUxCaption* TUxGradientCaption::AddCaption() {
    parts_.push_back(std::make_unique<TUxCaption>(this));
    Update();
    return parts_.back().get();
}

void TUxGradientCaption::Clear() {
    parts_.clear();
    Update();
}

void TUxGradientCaption::MoveCaption(int FromIndex, int ToIndex) {
    Captions(FromIndex);
    Captions(ToIndex);
    auto part = std::move(parts_[static_cast<std::size_t>(FromIndex)]);
    parts_.erase(parts_.begin() + FromIndex);
    parts_.insert(parts_.begin() + ToIndex, std::move(part));
    Update();
}

bool TUxGradientCaption::CheckMenuPopup(int X, int Y) {
    if (!popupMenu_ || !popupMenu_->AutoPopup() || !Form()) return false;
    popupMenu_->SetPopupComponent(this);
    popupMenu_->Popup(X, Y);
    return true;
}

void TUxGradientCaption::Update() {
    if (!bar_ || !active_) return;
    if (TCustomForm* form = Form()) windowActive_ = form->Active() && IsForegroundTask();
    bar_->Invalidate();
}

void TUxGradientCaption::BeforeMessage(TMessage& m, bool&) {
    if (active_ && m.Msg == WM_NCACTIVATE) windowActive_ = m.WParam != 0;
}

void TUxGradientCaption::AfterMessage(TMessage& m, bool&) {
    if (active_ && m.Msg == WM_NCACTIVATE && bar_) bar_->Repaint();
}

bool TUxGradientCaption::ShowsIcon() const {
    const TCustomForm* form = Form();
    if (!form || icon_->Empty()) return false;
    return form->BorderIcons().Contains(biSystemMenu) &&
           (form->BorderStyle() == bsSingle || form->BorderStyle() == bsSizeable);
}

void TUxGradientCaption::SelectPartFont(TCanvas* canvas, int index, bool active) const {
    const bool own = index >= 0 && !parts_[static_cast<std::size_t>(index)]->ParentFont();
    canvas->Font()->Assign(own ? parts_[static_cast<std::size_t>(index)]->Font() : font_.get());
    if (!active)
        canvas->Font()->SetColor(index < 0 ? fontInactiveColor_ : parts_[static_cast<std::size_t>(index)]->InactiveColor());
}

int TUxGradientCaption::TextWidth(int index) const {
    TCanvas measure;
    SelectPartFont(&measure, index, true);
    return measure.TextWidth(index < 0 ? formCaption_ : parts_[static_cast<std::size_t>(index)]->Caption());
}

bool TUxGradientCaption::DrawPart(TCanvas* canvas, TRect& area, const AnsiString& text, int index, bool mayBeEllipsis,
                                  bool gluedToNext, int previous, bool active) {
    if (text.IsEmpty()) return true;
    SelectPartFont(canvas, index, active);
    const int room = WidthOf(area);
    AnsiString shown = MinimizeText(text, canvas, room);
    if (gluedToNext && shown == text && canvas->TextWidth(text + ".") > room)
        shown = mayBeEllipsis ? AnsiString(kEllipsis) : text + kEllipsis;
    if (shown != kEllipsis || mayBeEllipsis) {
        if (shown == kEllipsis && mayBeEllipsis) {
            SelectPartFont(canvas, -1, active);
            if (previous >= 0) {
                const TUxCaption* before = parts_[static_cast<std::size_t>(previous)].get();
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
        GradientFillRect(Canvas, Rect(-(Width / 4), 0, Width, Height), startColor_, endColor, fdLeftToRight, steps);
    } else {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(endColor);
        Canvas->FillRect(Rect(0, 0, Width, Height));
    }
    drawnPieces_.clear();
    TRect area = Rect(0, 0, Width, Height);
    if (ShowsIcon()) {
        Canvas->StretchDraw(Bounds(1 + (Height - kSmallIcon) / 2, (Height - kSmallIcon) / 2, kSmallIcon, kSmallIcon),
                            icon_.get());
        area.Left = Height;
    }
    if (formCaption_.IsEmpty() && parts_.empty()) return;
    Canvas->Brush()->SetStyle(bsClear);
    area.Left += 2;
    const int room = WidthOf(area);
    const int count = CaptionCount();
    auto visibleWidth = [this](int i) { return parts_[static_cast<std::size_t>(i)]->Visible() ? TextWidth(i) : 0; };
    auto glued = [this](int i) { return parts_[static_cast<std::size_t>(i)]->GlueNext(); };
    if (hideDirection_ == hdLeftToRight) {
        int needed = 2 + TextWidth(-1);
        for (int i = 0; i < count; ++i) needed += visibleWidth(i);
        int first = 0;
        while (needed > room && first < count) {
            needed -= visibleWidth(first);
            while (glued(first) && first < count - 1) needed -= visibleWidth(++first);
            ++first;
        }
        for (int i = first; i < count; ++i) {
            const TUxCaption* part = parts_[static_cast<std::size_t>(i)].get();
            DrawPart(Canvas, area, part->Visible() ? part->Caption() : AnsiString(), i, false, part->GlueNext(), i - 1,
                     WindowActive);
        }
        DrawPart(Canvas, area, formCaption_, -1, true, false, count - 1, WindowActive);
        return;
    }
    int needed = 2, end = 0;
    while (room > needed && end < count) {
        if (parts_[static_cast<std::size_t>(end)]->Visible()) {
            needed += TextWidth(end);
            while (glued(end) && end < count - 1) needed += visibleWidth(++end);
        }
        ++end;
    }
    bool goOn = true;
    for (int i = 0; i < end && goOn; ++i) {
        const TUxCaption* part = parts_[static_cast<std::size_t>(i)].get();
        if (!part->Visible() || part->Caption().IsEmpty()) continue;
        const bool startsGroup = i == 0 || glued(i - 1);
        const bool whole = DrawPart(Canvas, area, part->Caption(), i, startsGroup, part->GlueNext(), i - 1, WindowActive);
        goOn = whole && (part->GlueNext() || WidthOf(area) > 0);
    }
    if (goOn && WidthOf(area) > 0) DrawPart(Canvas, area, formCaption_, -1, false, false, end - 1, WindowActive);
}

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
