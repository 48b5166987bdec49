// TControl: bounds, visibility, colour, font, text, alignment requests, the mouse
// protocol (capture, click, double click) and painting requests on the parent.
#include <algorithm>

#include <QWidget>

#include "platform/framework/Flush.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "platform/framework/QtBridge.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsMath.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/StringUtils.h"

using fw::detail::Intersection;

// Keeps the state controls share and turns changes into messages: setters such as SetColor store
// the new value and call Perform, which runs the hooks around WindowProc, and WndProc hands the
// message to a CM method. Painting, layout and screen position go through parent_, which may be
// null. Colour, font, reading direction and hint setting can follow the parent; setting one
// directly ends that, and Loaded fetches the parent's values once the stored properties are in.
// Mouse input enters through the Handle methods, which decide on clicks, drags and context menus
// and run the events.
TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), font_(std::make_unique<TFont>()), constraints_(std::make_unique<TSizeConstraints>(this)) {
    controlStyle_ = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    parentColor_ = true;
    font_->OnChange = [this](TObject*) { FontObjectChanged(); };
    // Messages go to WndProc through this replaceable function; Perform calls WndProc itself
    // should it be empty.
    WindowProc = [this](TMessage& Message) { WndProc(Message); };
    fw::detail::InstallApplicationFilter();
}

TControl::~TControl() {
    fw::detail::ForgetDragControl(this);
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
    if (parent_ == AParent) return;
    // Walks up from the new parent: were this control among its ancestors, the chain would become
    // a ring and walks such as ClientOrigin or GetParentForm would not end.
    for (TWinControl* p = AParent; p; p = p->Parent())
        if (p == this) throw EInvalidOperation("A control cannot be placed on itself or on its own child");
    if (parent_) parent_->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

// --- Bounds ---

void TControl::SetLeft(int value) { SetBounds(value, top_, width_, height_); }
void TControl::SetTop(int value) { SetBounds(left_, value, width_, height_); }
void TControl::SetWidth(int value) { SetBounds(left_, top_, value, height_); }
void TControl::SetHeight(int value) { SetBounds(left_, top_, width_, value); }
void TControl::SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    int width = std::max(0, AWidth);
    int height = std::max(0, AHeight);
    FitSize(width, height);
    ChangeBounds(ALeft, ATop, width, height);
    // The distances are taken anew after a direct move, but not while anchoring_ is set, so a move
    // made under it leaves the stored ones as they were.
    if (!anchoring_) TakeAnchorDistances();
}

void TControl::ChangeBounds(int left, int top, int width, int height) {
    // Unchanged bounds stop here, so they run no events, and a layout that sets the same bounds
    // again does not ask for another one.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    const TRect old = BoundsRect();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // The fields already hold the new bounds here; overrides get the old ones as the argument.
    BoundsChanged(old);
    if (parent_ && align_ != alNone) parent_->RequestAlign();
    if ((old.Width() != width || old.Height() != height) && !IsLoading()) Resize();
}

void TControl::BoundsChanged(const TRect&) {}

void TControl::SetClientWidth(int value) { SetClientSize(value, ClientHeight()); }
void TControl::SetClientHeight(int value) { SetClientSize(ClientWidth(), value); }

void TControl::SetClientSize(int AWidth, int AHeight) {
    const TRect client = ClientRect();
    // Keeps the part around the client area: where ClientRect is 96 wide in a Width of 100, asking
    // for 200 sets Width to 204.
    SetBounds(left_, top_, width_ - client.Width() + AWidth, height_ - client.Height() + AHeight);
}

TRect TControl::ClientRect() const { return Rect(0, 0, width_, height_); }

// --- Scaling ---

void TControl::ScaleBy(int M, int D) {
    if (M == D || D == 0) return;
    SetClientSize(fw::detail::MulDiv(ClientWidth(), M, D), fw::detail::MulDiv(ClientHeight(), M, D));
    ScaleFont(M, D);
}

// The right and bottom edges are scaled as points, so that neighbours that met still meet.
void TControl::ChangeScale(int M, int D) {
    if (M == D || D == 0) return;
    const int left = fw::detail::MulDiv(left_, M, D);
    const int top = fw::detail::MulDiv(top_, M, D);
    const int right = fw::detail::MulDiv(left_ + width_, M, D);
    const int bottom = fw::detail::MulDiv(top_ + height_, M, D);
    // At 3/2, Left 10 and Width 20 give edges 15 and 45, so the new Width is 30.
    SetBounds(left, top, right - left, bottom - top);
    ScaleFont(M, D);
}

void TControl::ScaleFont(int M, int D) {
    // A font taken from the parent is skipped: it gets the new size when the parent's font
    // changes, and setting it here would also make it the control's own through FontObjectChanged.
    if (!parentFont_) font_->SetSize(fw::detail::MulDiv(font_->Size(), M, D));
}

TPoint TControl::ClientOrigin() const {
    if (!parent_) return Point(left_, top_);
    // Each level adds its own offset: at Left 10 in a parent whose origin is x 100, the origin is
    // 110.
    const TPoint p = parent_->ClientOrigin();
    return Point(p.x + left_, p.y + top_);
}

TPoint TControl::ClientToScreen(const TPoint& point) const {
    const TPoint o = ClientOrigin();
    return Point(point.x + o.x, point.y + o.y);
}

TPoint TControl::ScreenToClient(const TPoint& point) const {
    const TPoint o = ClientOrigin();
    return Point(point.x - o.x, point.y - o.y);
}

// --- Visibility and state ---

void TControl::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    Perform(CM_VISIBLECHANGED);
    fw::detail::FloatWindowChildVisible(this);
}

void TControl::Show() { SetVisible(true); }
void TControl::Hide() { SetVisible(false); }

bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::CMVisibleChanged() {
    if (parent_) {
        // Asks the parent directly because Invalidate does nothing once visible_ is false, and a
        // control just hidden must have its old place repainted.
        parent_->InvalidateRect(BoundsRect());
        if (align_ != alNone) parent_->RequestAlign();
    }
}

void TControl::CMEnabledChanged() { Invalidate(); }

// --- Appearance ---

// Color gives the control a colour of its own (ParentColor false), except while loading
// after ParentColor itself was given (as ShowHint below).
void TControl::SetColor(TColor value) {
    const bool own = !(IsLoading() && parentGiven_.color);
    // Setting the colour it already has can still end following the parent, but sends no message.
    if (color_ == value) {
        if (own) parentColor_ = false;
        return;
    }
    color_ = value;
    if (own) parentColor_ = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
    // Noted before the early return, so that a stored value equal to the current one counts as
    // given too.
    if (IsLoading()) parentGiven_.color = true;
    if (parentColor_ == value) return;
    parentColor_ = value;
    if (value && parent_) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::CMColorChanged() { Invalidate(); }

void TControl::SetBiDiMode(TBiDiMode value) {
    if (!(IsLoading() && parentGiven_.biDiMode)) parentBiDiMode_ = false;
    if (biDiMode_ == value) return;
    biDiMode_ = value;
    Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool value) {
    if (IsLoading()) parentGiven_.biDiMode = true;
    if (parentBiDiMode_ == value) return;
    parentBiDiMode_ = value;
    if (value && parent_) Perform(CM_PARENTBIDIMODECHANGED);
}

// The three tests differ on bdRightToLeftNoAlign: reading and scroll bar go right to left,
// alignment does not. None holds unless SysLocale.MiddleEast is set.
bool TControl::UseRightToLeftReading() const { return SysLocale.MiddleEast && biDiMode_ != bdLeftToRight; }

bool TControl::UseRightToLeftAlignment() const { return SysLocale.MiddleEast && biDiMode_ == bdRightToLeft; }

bool TControl::UseRightToLeftScrollBar() const {
    return SysLocale.MiddleEast && (biDiMode_ == bdRightToLeft || biDiMode_ == bdRightToLeftNoAlign);
}

void TControl::CMBiDiModeChanged() { Invalidate(); }

void TControl::CMParentBiDiModeChanged() {
    if (!parentBiDiMode_ || !parent_) return;
    SetBiDiMode(parent_->BiDiMode());
    // SetBiDiMode normally clears the flag, as for a value of the control's own; it is set again
    // so that the next change of the parent still arrives. CMParentColorChanged and
    // CMParentFontChanged do the same.
    parentBiDiMode_ = true;
}

void TControl::CMParentColorChanged() {
    if (!parentColor_ || !parent_) return;
    SetColor(parent_->Color());
    parentColor_ = true;
}

void TControl::SetFont(TFont* value) {
    // The control keeps its own TFont object and takes over only the contents, so font_ and the
    // caller's object stay separate.
    if (value && value != font_.get()) font_->Assign(value);
}

void TControl::FontObjectChanged() {
    // Changing one attribute of the font object is enough to end following the parent, not only
    // SetFont.
    parentFont_ = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
    if (parentFont_ == value) return;
    parentFont_ = value;
    if (value && parent_) Perform(CM_PARENTFONTCHANGED);
}

void TControl::CMFontChanged() { Invalidate(); }

void TControl::CMParentFontChanged() {
    if (!parentFont_ || !parent_) return;
    // A control told again of a font it already has (inserted, then loaded) changes
    // nothing: its widget, its measured size and its children stay as they are.
    if (!font_->Matches(*parent_->Font())) font_->Assign(parent_->Font());  // notifies through FontObjectChanged
    parentFont_ = true;
}

void TControl::SetText(const AnsiString& value) {
    // Marked even when the text is the same: a caption set explicitly to the control's name must
    // not follow a later rename.
    textSet_ = true;
    if (GetText() == value) return;
    text_ = value;
    Perform(CM_TEXTCHANGED);
}

void TControl::CMTextChanged() { Invalidate(); }

void TControl::SetName(const AnsiString& value) {
    // A control whose caption was never set shows its name, as a control placed on a
    // window does until it gets its own caption.
    const bool follow = controlStyle_.Contains(csSetCaption) && !IsLoading() && !textSet_ &&
                        GetText() == Name() && !(Owner() && Owner()->IsLoading());
    const AnsiString old = Name();
    TComponent::SetName(value);
    if (follow && old != value) {
        // Renaming Button1 to OkButton changes a caption still reading Button1. SetText sets
        // textSet_, which is taken back so the next rename is followed as well.
        SetText(value);
        textSet_ = false;
    }
}

void TControl::SetHint(const AnsiString& value) {
    if (hint_ == value) return;
    hint_ = value;
    Perform(CM_SHOWHINTCHANGED);
}

// ShowHint gives the control a setting of its own (ParentShowHint false), except while
// loading after ParentShowHint itself was given: stored values come back whatever
// their order.
void TControl::SetShowHint(bool value) {
    if (!(IsLoading() && parentGiven_.showHint)) parentShowHint_ = false;
    if (showHint_ == value) return;
    showHint_ = value;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
    if (IsLoading()) parentGiven_.showHint = true;
    if (parentShowHint_ == value) return;
    parentShowHint_ = value;
    // Copied straight into showHint_, since SetShowHint could clear the flag just set.
    if (value && parent_) showHint_ = parent_->ShowHint();
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::CMShowHintChanged() {}

void TControl::SetAlign(TAlign value) {
    if (align_ == value) return;
    align_ = value;
    if (parent_) parent_->RequestAlign();
    TakeAnchorDistances();
}

void TControl::SetAutoSize(bool value) { autoSize_ = value; }

void TControl::SetCursor(TCursor value) {
    if (cursor_ == value) return;
    cursor_ = value;
    Perform(CM_CURSORCHANGED);
}

void TControl::CMCursorChanged() {}

void TControl::CMSysColorChange() { Invalidate(); }

void TControl::Loaded() {
    TComponent::Loaded();
    parentGiven_ = {};
    if (parent_) {
        // The flags and the parent's own values may have been loaded in any order, so whatever
        // still follows the parent is fetched now.
        if (parentColor_) Perform(CM_PARENTCOLORCHANGED);
        if (parentFont_) Perform(CM_PARENTFONTCHANGED);
        if (parentBiDiMode_) Perform(CM_PARENTBIDIMODECHANGED);
        if (parentShowHint_ && showHint_ != parent_->ShowHint()) {
            showHint_ = parent_->ShowHint();
            Perform(CM_SHOWHINTCHANGED);
        }
        if (align_ != alNone) parent_->RequestAlign();
    }
    TakeAnchorDistances();
}

// --- Painting ---

TWinControl* TControl::SurfaceOwner() const { return parent_; }

void TControl::Invalidate() {
    if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
}

void TControl::Update() {
    if (parent_) parent_->Update();
}

void TControl::Repaint() { RepaintOnParent(); }

void TControl::RepaintOnParent() {
    if (!visible_ || !parent_ || !parent_->Showing()) return;
    if (controlStyle_.Contains(csOpaque)) {
        // Paints itself and whatever lies above it, without the parent underneath.
        parent_->PaintControls(BoundsRect(), this);
        FlushScreen();
    } else {
        parent_->InvalidateRect(BoundsRect());
        parent_->Update();
    }
}

// --- Z-order ---

void TControl::BringToFront() { ChangeZOrder(true); }
void TControl::SendToBack() { ChangeZOrder(false); }

void TControl::ChangeZOrder(bool toFront) {
    if (!parent_) return;
    // The front is the end of the list. Windowed and graphic children have separate lists, so a
    // control changes places only among its own kind.
    auto move = [toFront](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return false;
        list.erase(it);
        if (toFront) list.push_back(item);
        else list.insert(list.begin(), item);
        return true;
    };
    if (auto* win = dynamic_cast<TWinControl*>(this)) {
        if (!move(parent_->windowedChildren_, win)) return;
        if (QWidget* w = win->Widget()) {
            if (toFront) w->raise();
            else w->lower();
        }
        return;
    }
    if (move(parent_->graphicChildren_, this)) Invalidate();
}

// --- Mouse ---

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    // Once the general handler sets handled, the directional ones are skipped. Otherwise the sign
    // chooses: -120 goes to OnMouseWheelDown, 120 to OnMouseWheelUp, 0 to neither.
    if (handled) return true;
    if (WheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    else if (WheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::CMMouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::HandleMousePress(TMouseButton button, TShiftState shift, int x, int y, bool isDouble) {
    // Without csDoubleClicks the second press counts as a single one, so its release can run Click
    // again.
    if (isDouble && !controlStyle_.Contains(csDoubleClicks)) isDouble = false;
    if (button == mbLeft) {
        controlState_ << csLButtonDown;
        // Arms the click that HandleMouseRelease completes. A double press does not arm it, so
        // DblClick is not followed by another Click.
        if (controlStyle_.Contains(csClickEvents) && !isDouble) controlState_ << csClicked;
    }
    if (isDouble) {
        if (button == mbLeft) DblClick();
        shift << ssDouble;
    }
    if (button == mbLeft && !isDouble && dragMode_ == dmAutomatic && !StartsOwnDrag() && !Dragging()) {
        // An automatic drag takes the press over: MouseDown is not called for it.
        BeginDrag(false);
        return;
    }
    if (!controlStyle_.Contains(csNoStdEvents)) MouseDown(button, shift, x, y);
}

void TControl::HandleMouseRelease(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        controlState_ >> csLButtonDown;
        if (controlState_.Contains(csClicked)) {
            // Disarmed before Click runs, so a handler that lets further mouse input in cannot run
            // the same click twice. Releasing outside the client area gives none: pressing and
            // sliding off cancels it.
            controlState_ >> csClicked;
            if (ClientRect().Contains(Point(x, y))) Click();
        }
    }
    if (!controlStyle_.Contains(csNoStdEvents)) MouseUp(button, shift, x, y);
    // Comes after MouseUp, so OnMouseUp has run before a menu opens.
    if (button == mbRight) ContextPopup(x, y);
}

// --- Messages ---

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage message{Msg, WParam, LParam, 0};
    Perform(message);
    return message.Result;
}

void TControl::Perform(TMessage& Message) {
    if (hooks_.empty()) {
        if (WindowProc) WindowProc(Message);
        else WndProc(Message);
        return;
    }
    // Hooks may come and go while the message travels: each is looked up as it is due.
    std::vector<THookId> ids;
    for (const Hook& h : hooks_) ids.push_back(h.id);
    auto find = [this](THookId id) -> Hook* {
        for (Hook& h : hooks_)
            if (h.id == id) return &h;
        return nullptr;
    };
    bool handled = false;
    for (THookId id : ids) {
        Hook* h = find(id);
        if (h && h->before) {
            // Copied because the handler may unhook itself or add a hook, which would destroy or
            // move the function being called.
            const THookMessageEvent before = h->before;
            before(Message, handled);
            // Stops everything: the remaining before hooks, WindowProc and the after hooks do not
            // see the message.
            if (handled) return;
        }
    }
    if (WindowProc) WindowProc(Message);
    else WndProc(Message);
    for (THookId id : ids) {
        Hook* h = find(id);
        if (h && h->after) {
            const THookMessageEvent after = h->after;
            bool ignored = false;
            after(Message, ignored);
        }
    }
}

THookId TControl::HookWindow(THookMessageEvent Before, THookMessageEvent After) {
    // The id goes up with each hook and is not given out again, so one kept after UnhookWindow
    // does not hit another hook.
    hooks_.push_back({++lastHookId_, std::move(Before), std::move(After)});
    return lastHookId_;
}

void TControl::UnhookWindow(THookId Id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [Id](const Hook& h) { return h.id == Id; }),
                 hooks_.end());
}

void TControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CM_TEXTCHANGED: CMTextChanged(); break;
        case CM_FONTCHANGED: CMFontChanged(); break;
        case CM_COLORCHANGED: CMColorChanged(); break;
        case CM_ENABLEDCHANGED: CMEnabledChanged(); break;
        case CM_VISIBLECHANGED: CMVisibleChanged(); break;
        case CM_SHOWHINTCHANGED: CMShowHintChanged(); break;
        case CM_MOUSEENTER: CMMouseEnter(); break;
        case CM_MOUSELEAVE: CMMouseLeave(); break;
        case CM_PARENTFONTCHANGED: CMParentFontChanged(); break;
        case CM_PARENTCOLORCHANGED: CMParentColorChanged(); break;
        case CM_BIDIMODECHANGED: CMBiDiModeChanged(); break;
        case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(); break;
        case CM_CURSORCHANGED: CMCursorChanged(); break;
        case CM_SYSCOLORCHANGE: CMSysColorChange(); break;
        default: break;
    }
}

bool IsAccel(WORD VK, const AnsiString& Caption) {
    const std::string text = Caption.c_str();
    // The first single '&' decides: in "Save && E&xit" the pair is skipped and X is the key. An
    // '&' at the very end has no letter after it and is not reached.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {  // "&&" is a plain '&'
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i + 1]);
        const auto k = static_cast<unsigned char>(VK);
        return AnsiUpperCase(AnsiString(std::string(1, static_cast<char>(c)))) ==
               AnsiUpperCase(AnsiString(std::string(1, static_cast<char>(k))));
    }
    return false;
}

void TControl::SetPopupMenu(TPopupMenu* value) {
    if (popupMenu_ == value) return;
    // The menu is not owned: the free notification lets Notification clear popupMenu_ when the
    // menu goes, so the old menu's must be withdrawn on a change.
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = value;
    if (value) value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupMenu_) popupMenu_ = nullptr;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
    if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::ContextPopup(int X, int Y) { OpenContextMenu(Point(X, Y), ClientToScreen(Point(X, Y))); }

bool TControl::OwnContextMenu(TPoint, TPoint) { return false; }

TControl* TControl::ContextMenuCarrier() const {
    // The nearest menu outwards wins; one with AutoPopup off is passed over and the search goes on
    // beyond it.
    for (const TControl* c = this; c; c = c->Parent())
        if (c->PopupMenu() && c->PopupMenu()->AutoPopup()) return const_cast<TControl*>(c);
    return nullptr;
}

bool TControl::OpenContextMenu(TPoint MousePos, TPoint ScreenPos) {
    bool handled = false;
    DoContextPopup(MousePos, handled);
    if (handled) return true;
    TControl* carrier = ContextMenuCarrier();
    // Without a handler the framework left the window system's request to the widget,
    // which has opened its own menu already.
    if (!carrier) return OnContextPopup && OwnContextMenu(MousePos, ScreenPos);
    // The controls out to the one whose menu opens hear the request as well, each at
    // its own client point (a key's (-1, -1) stays), and each may keep the menu closed.
    const bool byKey = MousePos.x == -1 && MousePos.y == -1;
    // The carrier is asked last, as c moves up before the call; when this control is the carrier
    // the loop does not run, its handler having been asked already.
    for (TControl* c = this; c != carrier;) {
        c = c->Parent();
        c->DoContextPopup(byKey ? MousePos : c->ScreenToClient(ScreenPos), handled);
        if (handled) return true;
    }
    TPopupMenu* menu = carrier->PopupMenu();
    // Set before Popup, so the menu's handlers can tell whose menu opened.
    menu->SetPopupComponent(carrier);
    menu->Popup(ScreenPos.x, ScreenPos.y);
    return true;
}

void TControl::HandleMouseMove(TShiftState shift, int x, int y) {
    if (!controlStyle_.Contains(csNoStdEvents)) MouseMove(shift, x, y);
}

void TControl::HandleWheel(TShiftState shift, int delta, TPoint screenPos) {
    DoMouseWheel(shift, delta, screenPos);
}

TCustomForm* GetParentForm(const TControl* control) {
    // A null control, or a topmost control that is no TCustomForm, gives null: dynamic_cast passes
    // null through.
    const TControl* c = control;
    while (c && c->Parent()) c = c->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// The controls' published properties (PublishedControls.cpp) come with the controls.
namespace fw::detail {
extern const bool kControlsPublished;
// The extern declaration matters: a const at namespace level would otherwise have internal linkage
// and, being unused here, could be dropped.
extern const bool* const kControlsPublishedLink;
// Taking the address makes this object file need the one defining kControlsPublished, so linking
// from a static library brings that one in.
const bool* const kControlsPublishedLink = &kControlsPublished;
}  // namespace fw::detail
