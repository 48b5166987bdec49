#include "gauges/GvTrayIcon.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "platform/framework/QtBridge.h"

namespace {

constexpr int kTipLength = 63;
// The mouse messages a tray reports that no control of the framework receives.
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;

// The desktop's system tray through Qt: clicks become the mouse messages a tray
// sends, posted to the component's hidden window.
class SystemTrayHost : public gv::TrayHost {
public:
    explicit SystemTrayHost(HWND window) : window_(window) {}

    bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void Add(const TIcon& icon, const AnsiString& tip) override {
        if (!Available()) return;
        tray_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason why) {
            Activated(why);
        });
        Modify(icon, tip);
        tray_->show();
    }
    void Modify(const TIcon& icon, const AnsiString& tip) override {
        if (!tray_) return;
        if (icon.Image()) tray_->setIcon(QIcon(QPixmap::fromImage(*icon.Image())));
        tray_->setToolTip(fw::detail::QText(tip));
    }
    void Delete() override { tray_.reset(); }

private:
    void Post(UINT message) { PostMessage(window_, WM_GV_TRAYICON, 0, static_cast<LPARAM>(message)); }
    void Activated(QSystemTrayIcon::ActivationReason why) {
        switch (why) {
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
    std::unique_ptr<QSystemTrayIcon> tray_;
};

TShiftState KeysHeld() {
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
        if (event->type() != QEvent::WindowStateChange || object != MainWindow()) return false;
        if (!(MainWindow()->windowState() & Qt::WindowMinimized)) return false;
        // After the minimising has run its course: a window hidden in the middle of
        // it would be shown again at its end.
        QMetaObject::invokeMethod(
            this,
            [this] {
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
    TGvCustomTrayIcon* owner_;
};

TGvCustomTrayIcon::TGvCustomTrayIcon(TComponent* AOwner)
    : TGvComponent(AOwner), icon_(std::make_unique<TIcon>()) {
    icon_->OnChange = [this](TObject*) { UpdateSystemTray(); };
    window_ = AllocateHWnd([this](TMessage& m) { WndProc(m); });
    host_ = gv::CreateSystemTrayHost(window_);
    if (!ComponentState().Contains(csDesigning)) {
        watch_ = std::make_unique<MinimiseWatch>(this);
    }
}

TGvCustomTrayIcon::~TGvCustomTrayIcon() {
    SetVisible(false);
    icon_->OnChange = nullptr;
    watch_.reset();
    host_.reset();
    DeallocateHWnd(window_);
}

void TGvCustomTrayIcon::SetTrayHost(std::unique_ptr<gv::TrayHost> Host) {
    if (added_) host_->Delete();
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
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = Value;
    if (popupMenu_) popupMenu_->FreeNotification(this);
}

void TGvCustomTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
    TGvComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupMenu_) popupMenu_ = nullptr;
}

void TGvCustomTrayIcon::UpdateSystemTray() {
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
    tip_ = !hint_.IsEmpty() && showHint_ ? hint_.SubString(1, kTipLength) : AnsiString();
    UpdateSystemTray();
}

void TGvCustomTrayIcon::ShowMainForm() {
    if (QWidget* window = MainWindow()) {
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
    SetVisible(true);
}

void TGvCustomTrayIcon::ShowMenu() {
    if (!popupMenu_) return;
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
    if (enabled_) TrayMessage(static_cast<UINT>(Message.LParam & 0xFFFF));
}

void TGvCustomTrayIcon::TrayMessage(UINT MouseMessage) {
    const TShiftState shift = KeysHeld();
    const QPoint at = QCursor::pos();
    const int x = at.x(), y = at.y();
    switch (MouseMessage) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case WM_LBUTTONDOWN:
        MouseDown(mbLeft, shift, x, y);
        clicked_ = true;
        if (leftBtnPopup_) {
            clicked_ = false;
            ShowMenu();
        }
        break;
    case WM_LBUTTONUP:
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
