/*
 * Keeps one tray icon in step with a component's properties and turns what the tray reports into
 * the component's events. Changes of picture, hint and visibility lead to UpdateSystemTray, which
 * adds, modifies or deletes the icon through a TrayHost and records the state in added_. In the
 * other direction the host posts WM_GV_TRAYICON to the component's hidden window, where WndProc
 * passes the mouse message in LParam to TrayMessage, which calls the virtual handlers and opens
 * the menu. The window must therefore exist before the host and outlive it. MinimiseWatch enters
 * from the side: when the main window is minimised it can hide that window and make the icon
 * visible.
 */
#include "gauges/GvTrayIcon.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMetaObject>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/XEmbedTray.h"
#include "platform/runtime/Published.h"

namespace {

constexpr int kTipLength = 63;
// The mouse messages a tray reports that no control of the framework receives.
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;

// The first of the three mouse messages (press, release, double click) of a button.
UINT FirstMessageOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN;
    case Qt::RightButton: return WM_RBUTTONDOWN;
    case Qt::MiddleButton: return WM_MBUTTONDOWN;
    // Zero means the button has no tray message; PostButton then posts nothing.
    default: return 0;
    }
}
// The values are offsets from FirstMessageOf: a right double click is WM_RBUTTONDOWN 0x0204 + 2 =
// 0x0206, which is WM_RBUTTONDBLCLK.
enum class ButtonAction : UINT { Press = 0, Release = 1, DoubleClick = 2 };

// The icon as a window of the program's own, docked in an XEmbed tray: every press,
// release, double click and move on it is posted to the component's hidden window as
// the mouse message a tray sends.
class DockedIcon : public QWidget {
public:
    explicit DockedIcon(HWND window)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint), window_(window) {
        setObjectName("TGvTrayIcon");  // the window's name among the program's windows
        // Keeps the icon out of the windows Qt counts when it decides whether the last one has
        // closed.
        setAttribute(Qt::WA_QuitOnClose, false);
        // Qt otherwise shows tooltips only in active windows, which a docked icon normally is not.
        setAttribute(Qt::WA_AlwaysShowToolTips, true);
        // Without tracking, Qt reports moves only while a button is held, and hovering would raise
        // no OnMouseMove.
        setMouseTracking(true);
        resize(kIconSide, kIconSide);
    }
    void SetPicture(const QImage& picture) {
        picture_ = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The see-through parts of the picture show the tray behind the icon.
        const QImage behind = fw::XEmbedTrayBackground(this);
        if (!behind.isNull()) {
            painter.drawImage(0, 0, behind);
        } else {
            const COLORREF face = ColorToPixel(clBtnFace);
            painter.fillRect(rect(), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
        }
        if (picture_.isNull()) return;
        // A picture larger than the tray's place shrinks to fit; a smaller one keeps its size.
        QSize size = picture_.size();
        if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
        // In a 22 x 22 place a 32 x 16 picture becomes 22 x 11 and lands at (0, 5); a 16 x 16 one
        // lands at (3, 3).
        const QRect place(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, picture_);
    }
    void mousePressEvent(QMouseEvent* event) override { PostButton(event->button(), ButtonAction::Press); }
    void mouseReleaseEvent(QMouseEvent* event) override { PostButton(event->button(), ButtonAction::Release); }
    // Qt sends the second press of a double click here instead of to mousePressEvent, so the
    // sequence posted is press, release, double click, release.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        PostButton(event->button(), ButtonAction::DoubleClick);
    }
    void mouseMoveEvent(QMouseEvent*) override { Post(WM_MOUSEMOVE); }

private:
    static constexpr int kIconSide = 22;
    void PostButton(Qt::MouseButton button, ButtonAction action) {
        if (const UINT first = FirstMessageOf(button)) Post(first + static_cast<UINT>(action));
    }
    // Posting lets the Qt event handler return first; a component handler may set Visible to
    // false, which destroys this widget.
    void Post(UINT message) { PostMessage(window_, WM_GV_TRAYICON, 0, static_cast<LPARAM>(message)); }

    HWND window_;
    QImage picture_;
};

// The desktop's system tray: an XEmbed tray takes the icon in as a window of the
// program's own (DockedIcon); any other tray the desktop offers is reached through Qt,
// where clicks become the mouse messages a tray sends.
class SystemTrayHost : public gv::TrayHost {
public:
    explicit SystemTrayHost(HWND window) : window_(window) {}

    // On X a tray that starts later takes the icon in then.
    bool Available() const override { return fw::XEmbedTrayMayStart() || QSystemTrayIcon::isSystemTrayAvailable(); }

    void Add(const TIcon& icon, const AnsiString& tip) override {
        // Docking is tried when an XEmbed tray is running, or when one may start later and Qt
        // offers no tray now. If Qt has a tray and XEmbed is only a possibility, the icon goes to
        // Qt at once.
        if (fw::XEmbedTrayPresent() || (fw::XEmbedTrayMayStart() && !QSystemTrayIcon::isSystemTrayAvailable())) {
            docked_ = std::make_unique<DockedIcon>(window_);
            if (fw::DockInXEmbedTray(docked_.get())) {
                Modify(icon, tip);
                return;
            }
            // Modify picks its target by which pointer is set, so a window that failed to dock
            // must not stay in docked_.
            docked_.reset();
        }
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
        tray_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason why) {
            Activated(why);
        });
        // The picture is set before show(), because Qt complains about a tray icon shown without
        // one.
        Modify(icon, tip);
        tray_->show();
    }
    void Modify(const TIcon& icon, const AnsiString& tip) override {
        if (docked_) {
            // An icon without an image leaves the previous picture in place; the tip is still
            // updated.
            if (icon.Image()) docked_->SetPicture(*icon.Image());
            docked_->setToolTip(fw::detail::QText(tip));
        }
        if (!tray_) return;
        if (icon.Image()) tray_->setIcon(QIcon(QPixmap::fromImage(*icon.Image())));
        tray_->setToolTip(fw::detail::QText(tip));
    }
    void Delete() override {
        docked_.reset();
        tray_.reset();
    }

private:
    void Post(UINT message) { PostMessage(window_, WM_GV_TRAYICON, 0, static_cast<LPARAM>(message)); }
    void Activated(QSystemTrayIcon::ActivationReason why) {
        switch (why) {
        // Qt reports a finished click once. Both messages are needed, since TrayMessage raises
        // Click on the release only after it has seen the press.
        case QSystemTrayIcon::Trigger:
            Post(WM_LBUTTONDOWN);
            Post(WM_LBUTTONUP);
            break;
        case QSystemTrayIcon::DoubleClick: Post(WM_LBUTTONDBLCLK); break;
        case QSystemTrayIcon::Context:
            Post(WM_RBUTTONDOWN);
            Post(WM_RBUTTONUP);
            break;
        case QSystemTrayIcon::MiddleClick:
            Post(WM_MBUTTONDOWN);
            Post(WM_MBUTTONUP);
            break;
        default: break;
        }
    }

    HWND window_;
    std::unique_ptr<DockedIcon> docked_;
    std::unique_ptr<QSystemTrayIcon> tray_;
};

TShiftState KeysHeld() {
    // Queries the keyboard itself, because the modifiers Qt remembers from its last event can be
    // stale while another program has the focus.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    TShiftState shift;
    if (held & Qt::ShiftModifier) shift << ssShift;
    if (held & Qt::ControlModifier) shift << ssCtrl;
    if (held & Qt::AltModifier) shift << ssAlt;
    return shift;
}

QWidget* MainWindow() {
    TCustomForm* form = Application ? Application->MainForm() : nullptr;
    return form ? form->Widget() : nullptr;
}

}  // namespace

std::unique_ptr<gv::TrayHost> gv::CreateSystemTrayHost(HWND Window) { return std::make_unique<SystemTrayHost>(Window); }

// Watches the main window for being minimised (what HideTaskBtn acts on). It looks at
// every window of the application, since the main form may be made after the icon.
class TGvCustomTrayIcon::MinimiseWatch : public QObject {
public:
    explicit MinimiseWatch(TGvCustomTrayIcon* owner) : owner_(owner) {
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    }
    ~MinimiseWatch() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Once object equals MainWindow(), the main window is known to be non-null for the next
        // test.
        if (event->type() != QEvent::WindowStateChange || object != MainWindow()) return false;
        if (!(MainWindow()->windowState() & Qt::WindowMinimized)) return false;
        // After the minimising has run its course: a window hidden in the middle of
        // it would be shown again at its end.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // An exception must not escape into Qt's event loop, so it goes to the
                // application's handler instead.
                try {
                    owner_->MainFormMinimised();
                } catch (...) {
                    Application->HandleException(owner_);
                }
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    // Not owned. The owner destroys the watch in its destructor, and Qt drops queued calls whose
    // context object is gone, so no call reaches a dead owner.
    TGvCustomTrayIcon* owner_;
};

namespace {

const bool kTrayIconPublished = fw::PublishOnFirstUse([] {
    using T = TGvTrayIcon;
    // The defaults given here equal the member initialisers in the class (Enabled true, the other
    // flags false); keep the two in step.
    fw::Publish<T, TComponent>("TGvTrayIcon")
        .Object("Icon", MakeClassTypeInfo("TIcon"), &T::Icon, &T::SetIcon)
        .Boolean("Visible", &T::Visible, &T::SetVisible, false)
        .Boolean("Enabled", &T::Enabled, &T::SetEnabled, true)
        .String("Hint", &T::Hint, &T::SetHint)
        .Boolean("ShowHint", &T::ShowHint, &T::SetShowHint, false)
        .Object("PopupMenu", MakeClassTypeInfo("TPopupMenu"), &T::PopupMenu, &T::SetPopupMenu)
        .Boolean("HideTaskBtn", &T::HideTaskBtn, &T::SetHideTaskBtn, false)
        .Boolean("LeftBtnPopup", &T::LeftBtnPopup, &T::SetLeftBtnPopup, false)
        .InOrder({"Icon", "Visible", "Enabled", "Hint", "ShowHint", "PopupMenu", "HideTaskBtn", "LeftBtnPopup"})
        .Creatable();
    return true;
});

}  // namespace

TGvCustomTrayIcon::TGvCustomTrayIcon(TComponent* AOwner)
    : TGvComponent(AOwner), icon_(std::make_unique<TIcon>()) {
    // SetIcon only assigns into this object, so this hook is what carries a new picture to the
    // tray.
    icon_->OnChange = [this](TObject*) { UpdateSystemTray(); };
    window_ = Vi_AllocateHWnd([this](TMessage& m) { WndProc(m); });
    host_ = gv::CreateSystemTrayHost(window_);
    if (!ComponentState().Contains(csDesigning)) {
        watch_ = std::make_unique<MinimiseWatch>(this);
    }
}

TGvCustomTrayIcon::~TGvCustomTrayIcon() {
    SetVisible(false);
    // The hook captures this, and icon_ is destroyed only after the destructor body, so it is
    // detached first.
    icon_->OnChange = nullptr;
    watch_.reset();
    host_.reset();
    // Comes last because the host posts to this window for as long as it exists.
    Vi_DeallocateHWnd(window_);
}

void TGvCustomTrayIcon::SetTrayHost(std::unique_ptr<gv::TrayHost> Host) {
    if (added_) host_->Delete();
    // Makes UpdateSystemTray call Add on the new host; Modify would address an icon that host
    // never received.
    added_ = false;
    host_ = Host ? std::move(Host) : gv::CreateSystemTrayHost(window_);
    UpdateSystemTray();
}

void TGvCustomTrayIcon::SetVisible(bool Value) {
    if (visible_ == Value) return;
    visible_ = Value;
    UpdateSystemTray();
}

void TGvCustomTrayIcon::SetHint(const AnsiString& Value) {
    if (hint_ == Value) return;
    hint_ = Value;
    UpdateHint();
}

void TGvCustomTrayIcon::SetShowHint(bool Value) {
    if (showHint_ == Value) return;
    showHint_ = Value;
    UpdateHint();
}

void TGvCustomTrayIcon::SetPopupMenu(TPopupMenu* Value) {
    // The menu belongs to someone else. Registering for its removal lets Notification clear the
    // pointer, after which ShowMenu does nothing.
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = Value;
    if (popupMenu_) popupMenu_->FreeNotification(this);
}

void TGvCustomTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
    TGvComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupMenu_) popupMenu_ = nullptr;
}

void TGvCustomTrayIcon::UpdateSystemTray() {
    // An empty icon changes nothing in the tray: one not yet added waits for a picture, and one
    // already there keeps its last.
    if (icon_->Empty() || ComponentState().Contains(csDesigning)) return;
    if (!visible_) {
        if (added_) host_->Delete();
        added_ = false;
        return;
    }
    if (!added_) {
        // A desktop without a tray shows nothing; the icon is added once one can be.
        if (!host_->Available()) return;
        host_->Add(*icon_, tip_);
        added_ = true;
    } else {
        host_->Modify(*icon_, tip_);
    }
}

void TGvCustomTrayIcon::UpdateHint() {
    // SubString counts from 1, so a hint of 70 characters gives its first 63; with ShowHint off
    // the tip is empty.
    tip_ = !hint_.IsEmpty() && showHint_ ? hint_.SubString(1, kTipLength) : AnsiString();
    UpdateSystemTray();
}

void TGvCustomTrayIcon::ShowMainForm() {
    if (QWidget* window = MainWindow()) {
        // Clears only the minimised bit, so a window that was maximised before comes back
        // maximised.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void TGvCustomTrayIcon::HideMainForm() {
    if (QWidget* window = MainWindow()) window->hide();
}

void TGvCustomTrayIcon::MainFormMinimised() {
    if (!hideTaskBtn_) return;
    HideMainForm();
    // Visible stays true afterwards; ShowMainForm brings the window back without removing the
    // icon.
    SetVisible(true);
}

void TGvCustomTrayIcon::ShowMenu() {
    if (!popupMenu_) return;
    // Read before the pending messages run, so the menu opens where the pointer was even if it
    // moves meanwhile.
    const QPoint at = QCursor::pos();
    Application->ProcessMessages();
    if (QWidget* window = MainWindow()) window->activateWindow();
    popupMenu_->Popup(at.x(), at.y());
}

void TGvCustomTrayIcon::WndProc(TMessage& Message) {
    if (Message.Msg != WM_GV_TRAYICON) {
        Message.Result = DefWindowProc(window_, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    // Disabling drops the messages here and leaves the icon in the tray. The mouse message sits in
    // the low 16 bits of LParam.
    if (enabled_) TrayMessage(static_cast<UINT>(Message.LParam & 0xFFFF));
}

void TGvCustomTrayIcon::TrayMessage(UINT MouseMessage) {
    // Keys and position are sampled once, when the posted message is handled, so all handlers of
    // one message see the same values.
    const TShiftState shift = KeysHeld();
    const QPoint at = QCursor::pos();
    const int x = at.x(), y = at.y();
    switch (MouseMessage) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case WM_LBUTTONDOWN:
        MouseDown(mbLeft, shift, x, y);
        clicked_ = true;
        if (leftBtnPopup_) {
            // Cleared before ShowMenu, which processes messages: a release arriving while the menu
            // opens must not count as a click.
            clicked_ = false;
            ShowMenu();
        }
        break;
    case WM_LBUTTONUP:
        // Click needs a press before it and comes ahead of MouseUp. For press, release, double
        // click, release this gives one Click and one DblClick; the last release raises MouseUp
        // alone.
        if (clicked_) {
            clicked_ = false;
            Click();
        }
        MouseUp(mbLeft, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: DblClick(); break;
    case WM_RBUTTONDOWN:
        // The handler runs before the menu opens, so it can still change or replace PopupMenu.
        MouseDown(mbRight, shift, x, y);
        ShowMenu();
        break;
    case WM_RBUTTONUP: MouseUp(mbRight, shift, x, y); break;
    case WM_MBUTTONDOWN: MouseDown(mbMiddle, shift, x, y); break;
    case WM_MBUTTONUP: MouseUp(mbMiddle, shift, x, y); break;
    default: break;
    }
}

void TGvCustomTrayIcon::Click() {
    if (OnClick) OnClick(this);
}
void TGvCustomTrayIcon::DblClick() {
    if (OnDblClick) OnDblClick(this);
}
void TGvCustomTrayIcon::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TGvCustomTrayIcon::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TGvCustomTrayIcon::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
