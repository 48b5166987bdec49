// Events from Qt to the controls: one application-wide filter turns Qt's mouse, key,
// enter/leave, geometry, close and activation events of the controls' widgets into
// the framework's calls, and follows the focus for OnEnter/OnExit. Every call into
// the program runs inside the exception guard.
#include <algorithm>
#include <utility>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include "platform/framework/Application.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Screen.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/framework/X11Display.h"
#include "platform/runtime/Cp1252.h"

namespace fw::detail {

// --- Conversions ---

QString QText(const AnsiString& text) { return QString::fromStdU16String(Cp1252ToUtf16(text.str())); }

AnsiString AnsiText(const QString& text) {
    return AnsiString(Utf16ToCp1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()))));
}

QString AsProgramText(const QString& text) {
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) return text;
    return QText(AnsiText(text.normalized(QString::NormalizationForm_C)));
}

TRect Intersection(const TRect& a, const TRect& b) {
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    return r.IsEmpty() ? TRect{} : r;
}

TRect Offset(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

namespace {

// The style hint and pitch are the ones a canvas gives the same font, so that the text
// of a widget and of a surface or measuring bitmap asks Qt for one face: its glyphs and
// shaping are made once, not once for each (the main window's labels and edits had the
// same face made twice).
QFont BuildWidgetFont(const TFont& font) {
    QFont f(QText(FontFamilyFor(font.Name())));
    const bool fixed = font.Pitch() == fpFixed;
    f.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
    f.setFixedPitch(fixed);
    f.setBold(font.Style().Contains(fsBold));
    f.setItalic(font.Style().Contains(fsItalic));
    f.setUnderline(font.Style().Contains(fsUnderline));
    f.setStrikeOut(font.Style().Contains(fsStrikeOut));
    const int height = font.Height() == 0 ? -11 : font.Height();
    const int pixels = std::abs(height) * ScreenPixelsPerInch / std::max(1, font.PixelsPerInch());
    f.setPixelSize(std::max(1, pixels));
    return f;
}

// What a widget font depends on, as one key.
std::string WidgetFontKey(const TFont& font) {
    std::string key = font.Name().str();
    key += '\0';
    key += std::to_string(font.Height()) + ' ' + std::to_string(font.PixelsPerInch()) + ' ' +
           std::to_string(font.Style().Contains(fsBold)) + std::to_string(font.Style().Contains(fsItalic)) +
           std::to_string(font.Style().Contains(fsUnderline)) + std::to_string(font.Style().Contains(fsStrikeOut)) +
           std::to_string(font.Pitch() == fpFixed);
    return key;
}

}  // namespace

// A window of hundreds of controls asks for the same few fonts over and over: each
// is built once, and the widgets given it share one font object, whose face and
// metrics Qt then resolves once (widgets live on the GUI thread alone).
QFont WidgetFont(const TFont& font) {
    static std::unordered_map<std::string, QFont> built;
    std::string key = WidgetFontKey(font);
    if (const auto found = built.find(key); found != built.end()) return found->second;
    if (built.size() >= 256) built.clear();
    return built.emplace(std::move(key), BuildWidgetFont(font)).first->second;
}

unsigned PixelOfColor(TColor color) {
    const COLORREF c = ColorToPixel(color);
    return 0xFF000000u | (static_cast<unsigned>(GetRValue(c)) << 16) |
           (static_cast<unsigned>(GetGValue(c)) << 8) | static_cast<unsigned>(GetBValue(c));
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState s;
    if (modifiers & Qt::ShiftModifier) s << ssShift;
    if (modifiers & Qt::ControlModifier) s << ssCtrl;
    if (modifiers & Qt::AltModifier) s << ssAlt;
    if (buttons & Qt::LeftButton) s << ssLeft;
    if (buttons & Qt::RightButton) s << ssRight;
    if (buttons & Qt::MiddleButton) s << ssMiddle;
    return s;
}

namespace {

struct KeyPair {
    int qt;
    WORD vk;
};

constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},      {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},      {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},      {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},      {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},          {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},            {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},   {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},        {Qt::Key_Meta, VK_LWIN},        {Qt::Key_Menu, VK_APPS},
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},        {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},     {Qt::Key_NumLock, VK_NUMLOCK},  {Qt::Key_ScrollLock, VK_SCROLL},
};

}  // namespace

WORD VirtualKeyOf(const QKeyEvent* e) {
    // Plus and minus are the keypad's keys only when they come from the keypad.
    const bool keypad = e->modifiers().testFlag(Qt::KeypadModifier);
    if (e->key() == Qt::Key_Plus && !keypad) return VK_OEM_PLUS;
    if (e->key() == Qt::Key_Minus && !keypad) return VK_OEM_MINUS;
    return VirtualKeyOf(e->key());
}

WORD VirtualKeyOf(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<WORD>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<WORD>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey) return k.vk;
    return 0;
}

int QtKeyOf(WORD key) {
    if (key >= 'A' && key <= 'Z') return Qt::Key_A + (key - 'A');
    if (key >= '0' && key <= '9') return Qt::Key_0 + (key - '0');
    if (key >= VK_F1 && key <= VK_F1 + 23) return Qt::Key_F1 + (key - VK_F1);
    for (const KeyPair& k : kKeys)
        if (k.vk == key) return k.qt;
    return 0;
}

void HandleEscapedException(TObject* sender) noexcept {
    try {
        Application->HandleException(sender);
    } catch (...) {
        // The error display failed as well; the event loop must go on regardless.
    }
}

// --- Widget registry ---

namespace {

std::unordered_map<const QObject*, TWinControl*>& Registry() {
    static std::unordered_map<const QObject*, TWinControl*> registry;
    return registry;
}

TWinControl* RegisteredControl(const QObject* object) {
    const auto& r = Registry();
    const auto it = r.find(object);
    return it == r.end() ? nullptr : it->second;
}

// The control whose mouse the object's mouse events are: the object's own control, the
// control of the scroll area whose viewport the object is (a list's lines and a memo's
// text lie on the viewport, which Qt gives the mouse to), or the control of a part of
// its widget that takes the mouse itself (HearMouseOf). `offset` places the object in
// the control's client area, which begins at the area's frame.
struct MouseReceiver {
    TWinControl* control = nullptr;
    bool part = false;  // a viewport or another part of the control's widget
    QPoint offset;
};

MouseReceiver MouseControl(const QObject* object) {
    if (TWinControl* c = RegisteredControl(object)) return {c, false, QPoint()};
    if (!object->isWidgetType()) return {};
    const auto* widget = static_cast<const QWidget*>(object);
    if (widget->property(kMousePartProperty).toBool()) {
        for (const QWidget* up = widget->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget())
            if (TWinControl* c = RegisteredControl(up)) return {c, true, widget->mapTo(up, QPoint())};
        return {};
    }
    const auto* area = qobject_cast<const QAbstractScrollArea*>(object->parent());
    if (!area || area->viewport() != object) return {};
    TWinControl* c = RegisteredControl(area);
    return c ? MouseReceiver{c, true, area->viewport()->pos()} : MouseReceiver{};
}

}  // namespace

void RegisterWidget(QWidget* widget, TWinControl* control) { Registry()[widget] = control; }
void HearMouseOf(QWidget* part) { part->setProperty(kMousePartProperty, true); }
void UnregisterWidget(QWidget* widget) { Registry().erase(widget); }

TWinControl* ControlOfWidget(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (TWinControl* c = RegisteredControl(o)) return c;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) return nullptr;
    }
    return nullptr;
}

// --- The filter ---

namespace {

TMouseButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::RightButton: return mbRight;
        case Qt::MiddleButton: return mbMiddle;
        default: return mbLeft;
    }
}

bool IsMouseButton(Qt::MouseButton b) {
    return b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton;
}

// Presses, releases, moves and the wheel reach a control only while it and every control
// it lies on are enabled (a disabled window's children take no input either). Over a
// windowed control that takes none they are swallowed, as a disabled button does; a
// disabled graphic control is passed over for the control it lies on. The pointer's
// coming and going still reaches a disabled control.
bool TakesMouse(const TControl* c) {
    for (; c; c = c->Parent())
        if (!c->Enabled()) return false;
    return true;
}

// Moves the "mouse is over" mark of a surface to the control now under the mouse.
void Hover(SurfaceWidget* surface, TControl* now) {
    TControl* before = surface->hovered;
    if (before == now) return;
    surface->hovered = now;
    if (before && before != surface->Control())
        Guarded(before, [&] { ControlAccess::MouseLeave(before); });
    if (now && now != surface->Control()) Guarded(now, [&] { ControlAccess::MouseEnter(now); });
}

// Marks the control under a point of the surface as under the mouse. Disabled controls
// learn of the mouse coming and going too (some light up all the same).
void HoverAt(SurfaceWidget* surface, const QPoint& pos) {
    TWinControl* owner = surface->Control();
    TControl* over = owner->ControlAtPos(Point(pos.x(), pos.y()), true);
    if (dynamic_cast<TWinControl*>(over)) over = nullptr;
    Hover(surface, over ? over : owner);
}

bool MouseOnSurface(SurfaceWidget* surface, QMouseEvent* e) {
    TWinControl* owner = surface->Control();
    const QPoint pos = e->position().toPoint();
    // A disabled graphic control is passed over: the control it lies on hears the press.
    TControl* under = owner->ControlAtPos(Point(pos.x(), pos.y()));
    if (dynamic_cast<TWinControl*>(under)) under = nullptr;  // its own widget gets the event
    TControl* target = under ? under : owner;
    const TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (!IsMouseButton(e->button())) return true;
            if (surface->captured && surface->captured != target) target = surface->captured;
            if (!TakesMouse(target)) return true;
            if (target->ControlStyle().Contains(csCaptureMouse) || target == owner) surface->captured = target;
            const TPoint p = target == owner ? Point(pos.x(), pos.y())
                                             : Point(pos.x() - target->Left(), pos.y() - target->Top());
            const bool dbl = e->type() == QEvent::MouseButtonDblClick;
            Guarded(target, [&] { ControlAccess::MousePress(target, ButtonOf(e->button()), shift, p.x, p.y, dbl); });
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!IsMouseButton(e->button())) return true;
            if (surface->captured) target = surface->captured;
            if (e->buttons() == Qt::NoButton) surface->captured = nullptr;
            if (!TakesMouse(target)) return true;  // disabled while the button was held
            const TPoint p = target == owner ? Point(pos.x(), pos.y())
                                             : Point(pos.x() - target->Left(), pos.y() - target->Top());
            Guarded(target, [&] { ControlAccess::MouseRelease(target, ButtonOf(e->button()), shift, p.x, p.y); });
            return true;
        }
        case QEvent::MouseMove: {
            if (surface->captured) target = surface->captured;
            else HoverAt(surface, pos);  // disabled controls too
            const TPoint p = target == owner ? Point(pos.x(), pos.y())
                                             : Point(pos.x() - target->Left(), pos.y() - target->Top());
            const TCursor cursor = target->Cursor() != crDefault ? target->Cursor() : owner->Cursor();
            surface->setCursor(QtCursorOf(cursor));
            if (!TakesMouse(target)) return true;
            Guarded(target, [&] { ControlAccess::MouseMove(target, shift, p.x, p.y); });
            return true;
        }
        default:
            return false;
    }
}

// A press, release, move or wheel turn that a part of a control's widget did not take
// goes on to the widgets the part lies on (a copy of it, at once): the control heard it
// from the part already, and neither it nor a control further out hears it again.
struct PartEvent {
    QPointer<const QWidget> part;
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    QPointF global;
} heardFromAPart;

void NoteHeardFromAPart(const QObject* part, const QSinglePointEvent* e) {
    heardFromAPart = {static_cast<const QWidget*>(part), e->type(), e->timestamp(), e->globalPosition()};
}

bool HeardFromAPart(const QObject* object, const QSinglePointEvent* e) {
    const PartEvent& p = heardFromAPart;
    return p.part && object->isWidgetType() && p.type == e->type() && p.timestamp == e->timestamp() &&
           p.global == e->globalPosition() && static_cast<const QWidget*>(object)->isAncestorOf(p.part);
}

void MouseOnWidget(TWinControl* control, QMouseEvent* e, QPoint offset) {
    const QPoint pos = e->position().toPoint() + offset;
    const TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!IsMouseButton(e->button())) return;
            Guarded(control, [&] {
                ControlAccess::MousePress(control, ButtonOf(e->button()), shift, pos.x(), pos.y(),
                                          e->type() == QEvent::MouseButtonDblClick);
            });
            break;
        case QEvent::MouseButtonRelease:
            if (!IsMouseButton(e->button())) return;
            Guarded(control, [&] {
                ControlAccess::MouseRelease(control, ButtonOf(e->button()), shift, pos.x(), pos.y());
            });
            break;
        case QEvent::MouseMove:
            Guarded(control, [&] { ControlAccess::MouseMove(control, shift, pos.x(), pos.y()); });
            break;
        default:
            break;
    }
}

// The key event the filter hands on to the widget, while it does: the handlers ran
// already. Other keys arrive meanwhile where the widget opens a modal window (a button
// that a key's release clicks): their handlers run.
const QKeyEvent* resending = nullptr;

void Deliver(QObject* receiver, QKeyEvent* e) {
    const QKeyEvent* was = std::exchange(resending, e);
    QCoreApplication::sendEvent(receiver, e);
    resending = was;
}

// A shortcut of a popup menu on the control or a parent of it, or of the window's main
// menu: the item is clicked and the key goes no further.
bool MenuKey(TWinControl* control, TCustomForm* form, WORD key, TShiftState shift) {
    for (TWinControl* c = control; c; c = c->Parent())
        if (TPopupMenu* menu = c->PopupMenu(); menu && menu->IsShortCut(key, shift)) return true;
    return form && form->Menu() && form->Menu()->IsShortCut(key, shift);
}

// The menu key, or Shift+F10, asks the focused control for its context menu.
bool IsContextKey(WORD key, TShiftState shift) {
    return (key == VK_APPS && shift == TShiftState{}) || (key == VK_F10 && shift == TShiftState{ssShift});
}

// Where a context menu asked for by key opens: at the caret of a control that takes
// text, else in the middle of the control.
TPoint KeyMenuPoint(TWinControl* control) {
    QWidget* widget = control->Widget();
    if (widget && widget->testAttribute(Qt::WA_InputMethodEnabled)) {
        const QRect caret = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (caret.isValid() && widget->rect().contains(caret.bottomLeft())) {
            const QPoint at = widget->mapToGlobal(caret.bottomLeft());
            return Point(at.x(), at.y());
        }
    }
    return control->ClientToScreen(Point(control->ClientWidth() / 2, control->ClientHeight() / 2));
}

// A request the framework hands on to a widget's own context menu; the filter lets
// it pass.
class OwnContextMenuEvent : public QContextMenuEvent {
public:
    using QContextMenuEvent::QContextMenuEvent;
};

// The part of widget a context request is for: under the point, or the focused one. A
// part that leaves its menu to the widget it lies on (a combo box's edit field) hands
// the request on to it.
QWidget* ContextTarget(QWidget* widget, bool byKey, const QPoint& global) {
    QWidget* target = widget;
    if (byKey) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && widget->isAncestorOf(focused)) target = focused;
    } else if (QWidget* under = widget->childAt(widget->mapFromGlobal(global))) {
        target = under;
    }
    while (target != widget && target->contextMenuPolicy() == Qt::NoContextMenu) target = target->parentWidget();
    return target;
}

// A context key on the focused control. Over the surface it paints on, the pointer
// picks the control without a window there, as a right click would; otherwise the
// focused control hears (-1, -1). True when the framework took the request.
bool ContextKey(TWinControl* focused) {
    const QPoint pointer = QCursor::pos();
    if (auto* surface = dynamic_cast<SurfaceWidget*>(focused->Widget())) {
        const QPoint local = surface->mapFromGlobal(pointer);
        TControl* under = surface->rect().contains(local) ? focused->ControlAtPos(Point(local.x(), local.y())) : nullptr;
        if (under && !dynamic_cast<TWinControl*>(under) && ControlAccess::TakesContextRequest(under)) {
            const TPoint screen = Point(pointer.x(), pointer.y());
            return ControlAccess::OpenContextMenu(under, under->ScreenToClient(screen), screen);
        }
    }
    if (!ControlAccess::TakesContextRequest(focused)) return false;
    return ControlAccess::OpenContextMenu(focused, Point(-1, -1), KeyMenuPoint(focused));
}

// A key the focused control's handlers left goes to it and the controls it lies on,
// innermost first, until one uses it.
bool NavigationKey(TWinControl* focused, WORD key, TShiftState shift) {
    for (TWinControl* c = focused; c; c = c->Parent())
        if (ControlAccess::NavigationKey(c, key, shift)) return true;
    return false;
}

// A character typed with Alt, or on a control that takes no text, may be the
// accelerator of a caption on the window: CM_DIALOGCHAR asks its controls.
bool DialogChar(QObject* receiver, TWinControl* control, TCustomForm* form, char ch, Qt::KeyboardModifiers modifiers) {
    if (static_cast<unsigned char>(ch) <= ' ' || (modifiers & Qt::ControlModifier)) return false;
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    const bool takesText = widget && widget->testAttribute(Qt::WA_InputMethodEnabled);
    if (takesText && !(modifiers & Qt::AltModifier)) return false;
    (void)control;
    return form->Perform(CM_DIALOGCHAR, static_cast<unsigned char>(ch)) != 0;
}

bool KeyEvent(QObject* receiver, QKeyEvent* e) {
    if (e == resending) return false;
    TWinControl* control = ControlOfWidget(receiver);
    if (!control) return false;
    TCustomForm* form = GetParentForm(control);
    const bool preview = form && form->KeyPreview() && form != control;
    const TShiftState shift = ShiftOf(e->modifiers(), Qt::NoButton);
    const WORD original = VirtualKeyOf(e);
    WORD key = original;
    bool consumed = false;
    bool ok = true;
    if (e->type() == QEvent::KeyRelease) {
        // A held key repeats its press; a release the window system sends before a repeat
        // (where it sends one, X11DetectableAutoRepeat) is none: the key comes up once,
        // when the user lets it go.
        if (key == 0 || e->isAutoRepeat()) return false;
        ok = false;
        Guarded(control, [&] {
            if (preview) ControlAccess::KeyUp(form, key, shift);
            if (key) ControlAccess::KeyUp(control, key, shift);
            ok = true;
        });
        if (ok && key != 0) Deliver(receiver, e);
        e->accept();
        return true;
    }
    if (key == VK_TAB) ControlAccess::OrderTabChain(control);
    const QString text = e->text();
    const char originalChar = text.size() == 1 ? CodePointToCp1252(text.at(0).unicode()) : '\0';
    char ch = originalChar;
    ok = false;
    Guarded(control, [&] {
        if (key && MenuKey(control, form, key, shift)) {
            consumed = true;
            ok = true;
            return;
        }
        if (key) {
            if (preview) ControlAccess::KeyDown(form, key, shift);
            if (key) ControlAccess::KeyDown(control, key, shift);
            if (key == 0) consumed = true;
            else if (IsContextKey(key, shift) && ContextKey(control)) consumed = true;
            else consumed = NavigationKey(control, key, shift);
        }
        if (!consumed && ch) {
            if (preview) ControlAccess::KeyPress(form, ch);
            if (ch) ControlAccess::KeyPress(control, ch);
            if (ch == 0) consumed = true;
        }
        if (!consumed && form && DialogChar(receiver, control, form, ch, e->modifiers())) consumed = true;
        if (!consumed && form && (key == VK_RETURN || key == VK_ESCAPE) &&
            !ControlAccess::WantsKey(control, key, shift))
            consumed = ControlAccess::DialogKey(form, key, control);
        ok = true;
    });
    if (!ok || consumed) return true;
    // The widget gets the key (changed when a handler changed it); Qt may pass it on
    // to parent widgets from there, but no other control's handlers see it again.
    std::optional<QKeyEvent> changed;
    QKeyEvent* deliver = e;
    if (key != original || ch != originalChar) {
        const int qtKey = key == original ? e->key() : QtKeyOf(key);
        const QString newText = ch == originalChar
                                    ? text
                                    : QString(QChar(static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(ch)))));
        changed.emplace(e->type(), qtKey, e->modifiers(), newText, e->isAutoRepeat(), static_cast<quint16>(e->count()));
        deliver = &*changed;
    }
    Deliver(receiver, deliver);
    e->accept();
    return true;
}

// Controls on a window that is being taken down hear no more focus events.
bool Departing(TWinControl* c) {
    const TCustomForm* form = GetParentForm(c);
    return c->IsDestroying() || (form && ControlAccess::FormDestroying(form));
}

void FocusChanged(QWidget* old, QWidget* now) {
    std::vector<TWinControl*> before;
    std::vector<TWinControl*> after;
    TWinControl* left = old ? ControlOfWidget(old) : nullptr;
    TWinControl* entered = now ? ControlOfWidget(now) : nullptr;
    if (left && !Departing(left))
        for (TWinControl* c = left; c; c = c->Parent()) before.push_back(c);
    if (entered && !Departing(entered))
        for (TWinControl* c = entered; c; c = c->Parent()) after.push_back(c);
    auto in = [](const std::vector<TWinControl*>& v, TWinControl* c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // Leaving: innermost first; entering: outermost first. Forms neither enter nor exit.
    for (TWinControl* c : before)
        if (!in(after, c) && !dynamic_cast<TCustomForm*>(c)) Guarded(c, [&] { ControlAccess::Exit(c); });
    for (auto it = after.rbegin(); it != after.rend(); ++it) {
        TWinControl* c = *it;
        if (!in(before, c) && !dynamic_cast<TCustomForm*>(c)) Guarded(c, [&] { ControlAccess::Enter(c); });
    }
    if (!before.empty()) Guarded(left, [&] { left->Perform(WM_KILLFOCUS); });
    if (!after.empty()) {
        Guarded(entered, [&] { entered->Perform(WM_SETFOCUS); });
        if (TCustomForm* form = GetParentForm(entered))
            Guarded(form, [&] { form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(entered)); });
    }
}

class ApplicationFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return object->isWidgetType() && KeyEvent(object, static_cast<QKeyEvent*>(event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                const MouseReceiver receiver = MouseControl(object);
                TWinControl* control = receiver.control;
                if (!control) return false;
                auto* mouse = static_cast<QMouseEvent*>(event);
                auto* surface = dynamic_cast<SurfaceWidget*>(object);
                if (HeardFromAPart(object, mouse)) return surface != nullptr;
                if (surface) return MouseOnSurface(surface, mouse);
                if (!TakesMouse(control)) return true;
                if (receiver.part) NoteHeardFromAPart(object, mouse);
                MouseOnWidget(control, mouse, receiver.offset);
                return false;
            }
            case QEvent::ContextMenu: {
                // The window system's own request (a right press, the menu key): the
                // framework opens its menus on the release and on the keys itself, so
                // the widget's built-in menu shows only where the framework has none.
                if (!object->isWidgetType() || dynamic_cast<OwnContextMenuEvent*>(event)) return false;
                if (dynamic_cast<SurfaceWidget*>(object) && RegisteredControl(object)) return true;
                TWinControl* control = ControlOfWidget(object);
                if (!control) return false;
                if (!TakesMouse(control)) return true;  // nor the widget's own menu
                if (!ControlAccess::TakesContextRequest(control)) return false;
                // Another part of the control's widget passes no mouse release on to the
                // control: the request is heard here. (A viewport or a part the control
                // hears the mouse of does: its release opened the menu.)
                auto* request = static_cast<QContextMenuEvent*>(event);
                if (!MouseControl(object).control && request->reason() == QContextMenuEvent::Mouse) {
                    const TPoint screen = Point(request->globalPos().x(), request->globalPos().y());
                    Guarded(control, [&] {
                        ControlAccess::OpenContextMenu(control, control->ScreenToClient(screen), screen);
                    });
                }
                return true;
            }
            case QEvent::Wheel: {
                const MouseReceiver receiver = MouseControl(object);
                TWinControl* control = receiver.control;
                if (!control) return false;
                if (!TakesMouse(control)) return true;
                auto* wheel = static_cast<QWheelEvent*>(event);
                if (HeardFromAPart(object, wheel)) return dynamic_cast<SurfaceWidget*>(object) != nullptr;
                if (receiver.part) NoteHeardFromAPart(object, wheel);
                const QPoint g = wheel->globalPosition().toPoint();
                Guarded(control, [&] {
                    ControlAccess::Wheel(control, ShiftOf(wheel->modifiers(), wheel->buttons()),
                                         wheel->angleDelta().y(), Point(g.x(), g.y()));
                });
                return dynamic_cast<SurfaceWidget*>(object) != nullptr;
            }
            case QEvent::Enter:
            case QEvent::Leave: {
                TWinControl* control = RegisteredControl(object);
                if (!control) return false;
                if (event->type() == QEvent::Leave)
                    if (auto* surface = dynamic_cast<SurfaceWidget*>(object)) Hover(surface, nullptr);
                // Into a window inside a surface: the surface gets no leave, yet the
                // control it marked as under the mouse is no longer.
                if (event->type() == QEvent::Enter)
                    for (QObject* up = object->parent(); up; up = up->parent())
                        if (auto* surface = dynamic_cast<SurfaceWidget*>(up)) Hover(surface, nullptr);
                Guarded(control, [&] {
                    if (event->type() == QEvent::Enter) ControlAccess::MouseEnter(control);
                    else ControlAccess::MouseLeave(control);
                });
                // The pointer may come to rest over a graphic control without a move (a
                // window shown under it, or the pointer back where it left the window,
                // which the window system reports as no move): it is under the mouse now.
                if (auto* enter = dynamic_cast<QEnterEvent*>(event))
                    if (auto* surface = dynamic_cast<SurfaceWidget*>(object); surface && !surface->captured)
                        HoverAt(surface, enter->position().toPoint());
                return false;
            }
            case QEvent::Resize:
            case QEvent::Move: {
                TWinControl* control = RegisteredControl(object);
                if (!control) return false;
                auto* widget = static_cast<QWidget*>(object);
                if (widget->isWindow()) {
                    const QRect g(widget->pos(), widget->size());
                    // Where the window goes back to from maximised or minimised (WindowPlacement.h).
                    if (!widget->isMaximized() && !widget->isMinimized() && !widget->isFullScreen())
                        widget->setProperty(kNormalFrameProperty, g);
                    Guarded(control, [&] { ControlAccess::WidgetGeometryChanged(control, g); });
                }
                return false;
            }
            case QEvent::Close: {
                auto* form = dynamic_cast<TCustomForm*>(RegisteredControl(object));
                if (!form) return false;
                event->ignore();
                Guarded(form, [&] { ControlAccess::WindowCloseRequested(form); });
                return true;
            }
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate: {
                auto* form = dynamic_cast<TCustomForm*>(RegisteredControl(object));
                if (form) {
                    const bool active = event->type() == QEvent::WindowActivate;
                    Guarded(form, [&] { ControlAccess::ActivationChanged(form, active); });
                }
                return false;
            }
            case QEvent::WindowStateChange: {
                auto* form = dynamic_cast<TCustomForm*>(RegisteredControl(object));
                if (form) Guarded(form, [&] { ControlAccess::WindowStateChanged(form); });
                return false;
            }
            case QEvent::ToolTip: {
                auto* surface = dynamic_cast<SurfaceWidget*>(object);
                if (!surface) return false;
                auto* help = static_cast<QHelpEvent*>(event);
                TControl* under = surface->Control()->ControlAtPos(Point(help->pos().x(), help->pos().y()));
                if (!under || dynamic_cast<TWinControl*>(under)) return false;
                if (under->ShowHint() && !under->Hint().IsEmpty() && Application->ShowHint())
                    QToolTip::showText(help->globalPos(), QText(under->Hint()), surface);
                else
                    QToolTip::hideText();
                return true;
            }
            case QEvent::ApplicationStateChange:
                if (object == QCoreApplication::instance()) {
                    const bool active = static_cast<QApplicationStateChangeEvent*>(event)->applicationState() ==
                                        Qt::ApplicationActive;
                    Guarded(Application, [&] { Application->MainWindowPerform(WM_ACTIVATEAPP, active ? 1 : 0, 0); });
                }
                return false;
            case QEvent::LocaleChange:
            case QEvent::ApplicationPaletteChange:
                if (object == QCoreApplication::instance()) {
                    if (event->type() == QEvent::ApplicationPaletteChange) FollowDesktopPalette();
                    const UINT msg = event->type() == QEvent::LocaleChange ? WM_WININICHANGE : WM_SYSCOLORCHANGE;
                    Guarded(Application, [&] { Application->MainWindowPerform(msg, 0, 0); });
                }
                return false;
            default:
                return false;
        }
    }
};

// The form whose window the window system destroyed behind Qt's back (another client
// destroying it, as a window manager's forced close does) hears it as a close request;
// Qt never learns of it, and a modal window's loop would wait for it for ever.
void NativeWindowDestroyed(WId id) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->Widget() && form->Widget()->internalWinId() == id) {
            Guarded(form, [&] { ControlAccess::NativeWindowLost(form); });
            return;
        }
    }
}

class WindowSystemFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
        const WId id = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
        // After Qt has handled the event; a window Qt destroyed itself belongs to no
        // form by then.
        QTimer::singleShot(0, qApp, [id] { NativeWindowDestroyed(id); });
        return false;
    }
};

}  // namespace

void InstallApplicationFilter() {
    static QPointer<QCoreApplication> installedOn;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installedOn == app) return;
    installedOn = app;
    auto* filter = new ApplicationFilter;
    filter->setParent(app);
    app->installEventFilter(filter);
    if (auto* gui = qobject_cast<QApplication*>(app))
        QObject::connect(gui, &QApplication::focusChanged, filter, &FocusChanged);
    static WindowSystemFilter windowSystem;
    app->installNativeEventFilter(&windowSystem);
    X11DetectableAutoRepeat();  // a held key comes up once, when the user lets it go
    FollowDesktopPalette();
}

bool OpenWidgetContextMenu(QWidget* widget, TPoint mousePos, TPoint screenPos) {
    if (!widget) return false;
    const bool byKey = mousePos.x == -1 && mousePos.y == -1;
    const QPoint global(screenPos.x, screenPos.y);
    QWidget* target = ContextTarget(widget, byKey, global);
    OwnContextMenuEvent request(byKey ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                                target->mapFromGlobal(global), global, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(target, &request);
    return request.isAccepted();
}

void ControlAccess::WidgetGeometryChanged(TWinControl* c, const QRect& g) {
    c->WindowGeometryChanged(g.x(), g.y(), g.width(), g.height());
}

}  // namespace fw::detail
