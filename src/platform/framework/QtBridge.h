#pragma once
// Inside of the framework: the Qt side of the controls (not for users of the
// framework; includes Qt). Text conversion at the window-system boundary, the
// exception guard of every call from Qt into the program, key and mouse
// translation, the widget -> control registry, and protected-member access for the
// event plumbing.
#include <QCursor>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

#include "platform/framework/Controls.h"

class QWidget;
class QObject;
class QKeyEvent;

namespace fw::detail {

// The widget property that keeps a window's last frame position and size in the
// normal state (a QRect), kept by the event bridge.
inline constexpr const char* kNormalFrameProperty = "dynoNormalFrame";

// Windows-1252 bytes <-> Qt text, for texts that are shown or typed.
QString QText(const AnsiString& text);
AnsiString AnsiText(const QString& text);
// Text the user types or pastes into an edit as the program will hold it: composed
// first ("e" and a combining accent are one letter), then each character that
// Windows-1252 lacks becomes '?'. An edit shows this at once, so what the user sees is
// what the program reads (as a grid shows a committed cell).
QString AsProgramText(const QString& text);
// A name the window system hands back (a chosen file, a printer) in the program's
// text by the rule of SystemText.h; false when that text cannot hold it, after a
// message box with the caption saying which name and why ("The file ... cannot be
// used: ...").
bool HeldName(const QString& name, const AnsiString& what, const AnsiString& caption, AnsiString& text);

inline QRect QRectOf(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect TRectOf(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
TRect Intersection(const TRect& a, const TRect& b);
TRect Offset(const TRect& r, int dx, int dy);

// The Qt font for a widget showing a control's font (pixel size at screen resolution).
QFont WidgetFont(const TFont& font);
// 0xFFRRGGBB pixel of a colour (system colours through the fixed table).
unsigned PixelOfColor(TColor color);

// The Qt pointer of a cursor id (the standard shapes, then Screen's table).
QCursor QtCursorOf(TCursor cursor);

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// Key code of a Qt key (0 when it has none) and back (0 when Qt has none).
WORD VirtualKeyOf(int qtKey);
// The key of a key event: the keypad's plus and minus apart from the main keyboard's.
WORD VirtualKeyOf(const QKeyEvent* e);
int QtKeyOf(WORD key);

// Calls from Qt into the program: an exception never travels on into Qt's event
// loop. It goes to Application->HandleException(sender); an unanswered test box
// (already reported) is dropped.
void HandleEscapedException(TObject* sender) noexcept;
template <class F>
void Guarded(TObject* sender, F&& fn) noexcept {
    try {
        fn();
    } catch (...) {
        HandleEscapedException(sender);
    }
}

// Which control a widget belongs to: the control registered for the widget itself or
// for the nearest parent widget (null when none).
void RegisterWidget(QWidget* widget, TWinControl* control);
void UnregisterWidget(QWidget* widget);
TWinControl* ControlOfWidget(const QObject* object);
// A part of a control's widget that takes the mouse itself (a combo box's edit field, a
// page control's tab row, an up-down's arrows): its presses, releases, double clicks,
// moves and wheel turns are the control's, at the control's client coordinates, and a
// right click there opens the control's menu on the release, as on the control itself.
void HearMouseOf(QWidget* part);
inline constexpr const char* kMousePartProperty = "dynoMousePart";

// Hands a context menu request to the widget's own menu (an edit's Undo, Cut, Copy,
// Paste), past the filter that keeps such requests for the framework: to the part
// of the widget under the screen point, or when a key asked (mousePos (-1, -1)) to
// its part that has the focus. True when the widget opened a menu.
bool OpenWidgetContextMenu(QWidget* widget, TPoint mousePos, TPoint screenPos);

// A control going away leaves the drag it is source or target of (DragDrop.cpp).
void ForgetDragControl(const TControl* control) noexcept;

// Docking (Docking.cpp). A floating control shown or hidden: its window follows.
void FloatWindowChildVisible(const TControl* client);
// For the drag session: the dock drag starts (OnStartDock); the site under a screen
// point that would take client (OnGetSiteInfo), or null; whether it accepts the drag
// passing over it (OnDockOver); the drop into site, or floating when site is null,
// with the control's top-left corner grab pixels up and left of the mouse (after the
// site it leaves allowed it: OnUnDock), giving the control's new home or null; the
// end (OnEndDock).
void StartDock(TControl* client, TDragDockObject*& dock);
TWinControl* DockSiteAt(TControl* client, TPoint screen);
bool DockOverSite(TWinControl* site, TDragDockObject* dock, TPoint screen, TDragState state);
TWinControl* FinishDock(TDragDockObject* dock, TWinControl* site, TPoint screen, TPoint grab);
void EndDock(TControl* client, TObject* target, TPoint at);

// The program-wide filters (keys, focus changes, activation); installed once when
// the first control is made.
void InstallApplicationFilter();

// The system colours (GetSysColor) take the application's palette where the desktop or
// the program set one, else the classic scheme. Run at start and on every palette
// change, before the windows hear of it.
void FollowDesktopPalette();

// Protected members for the event plumbing.
struct ControlAccess {
    static void MousePress(TControl* c, TMouseButton b, TShiftState s, int x, int y, bool dbl) {
        c->HandleMousePress(b, s, x, y, dbl);
    }
    static void MouseRelease(TControl* c, TMouseButton b, TShiftState s, int x, int y) {
        c->HandleMouseRelease(b, s, x, y);
    }
    static void MouseMove(TControl* c, TShiftState s, int x, int y) { c->HandleMouseMove(s, x, y); }
    static void Wheel(TControl* c, TShiftState s, int delta, TPoint screen) {
        c->HandleWheel(s, delta, screen);
    }
    static bool OpenContextMenu(TControl* c, TPoint mousePos, TPoint screenPos) {
        return c->OpenContextMenu(mousePos, screenPos);
    }
    // Whether a context request on c is the framework's (a handler or a popup menu).
    static bool TakesContextRequest(const TControl* c) {
        return c->OnContextPopup || c->ContextMenuCarrier();
    }
    static void MouseEnter(TControl* c) { c->Perform(CM_MOUSEENTER); }
    static void MouseLeave(TControl* c) { c->Perform(CM_MOUSELEAVE); }
    static void KeyDown(TWinControl* c, WORD& key, TShiftState s) { c->KeyDown(key, s); }
    static void KeyUp(TWinControl* c, WORD& key, TShiftState s) { c->KeyUp(key, s); }
    static void KeyPress(TWinControl* c, char& key) { c->KeyPress(key); }
    static bool WantsKey(const TWinControl* c, WORD key, TShiftState s) { return c->WantsKey(key, s); }
    static bool NavigationKey(TWinControl* c, WORD key, TShiftState s) { return c->NavigationKey(key, s); }
    // Before Tab moves the focus, or the window is shown: the window's tab chain
    // follows its controls' TabOrder.
    static void OrderTabChain(TWinControl* c) { c->OrderTabChain(); }
    // The widgets of c and the controls on it that take the focus, in TabOrder.
    static std::vector<QWidget*> TabChain(const TWinControl* c) {
        std::vector<QWidget*> chain;
        c->AppendTabChain(chain);
        return chain;
    }
    static void Enter(TWinControl* c) { c->Perform(CM_ENTER); }
    static void Exit(TWinControl* c) { c->Perform(CM_EXIT); }
    static void PaintSurface(TWinControl* c, const TRect& area) { c->PaintSurface(area); }
    static TCanvas* Surface(TWinControl* c) { return c->surface_ ? c->SurfaceCanvas() : nullptr; }
    static void RegenerateInvalid(TWinControl* c) { c->RegenerateInvalid(); }
    static void SurfaceResized(TWinControl* c) { c->SurfaceResized(); }
    // A child of c was shown, hidden, moved or resized: c's surface may be covered or bared.
    static void ChildCoverChanged(TWinControl* c) { c->ChildCoverChanged(); }
    // Gives c's surface the control's size now and repoints the canvases on it; true
    // when the image changed.
    static bool FitSurface(TWinControl* c);
    // After c's surface got a new image: its canvases and its graphic children's draw there.
    static void RepointCanvases(TWinControl* c);
    // Before c's surface is drawn on or read: gives it the control's size and queues
    // its repaint when it changed. Only the window thread does this, and only when no
    // worker is drawing there.
    static void ReadySurface(TWinControl* c);
    // True when a graphic control of c (shown or not) lies within area.
    static bool GraphicChildWithin(const TWinControl* c, const QRect& area);
    // Gives back the pixels of the surfaces of a hidden window's controls.
    static void ReleaseSurfaces(TWinControl* c);
    // The canvases that draw on c's surface: its own and its graphic children's.
    static std::vector<TCanvas*> SurfaceCanvases(TWinControl* c);
    static void WidgetGeometryChanged(TWinControl* c, const QRect& geometry);
    static bool DialogKey(TCustomForm* f, WORD key, TWinControl* focused);
    static void WindowCloseRequested(TCustomForm* f);
    // The form's native window was destroyed by someone else.
    static void NativeWindowLost(TCustomForm* f);
    static void ActivationChanged(TCustomForm* f, bool active);
    static void WindowStateChanged(TCustomForm* f);
    static bool FormDestroying(const TCustomForm* f);
};

}  // namespace fw::detail
