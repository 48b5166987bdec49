#include "platform/framework/BusyAnswers.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

#include "platform/framework/Forms.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Threads.h"
#include "platform/framework/X11Display.h"
#include "platform/kernel/Clock.h"

namespace {

// The event loop idle this long ago means busy work; the window manager waits some
// seconds for an answer, so a few answers a second are plenty.
constexpr std::int64_t kBusyAfterNs = 500'000'000;
constexpr std::int64_t kAnswerEveryNs = 200'000'000;

struct BusyState {
    std::int64_t lastIdleNs = kernel::WallNs();
    std::int64_t lastAnswerNs = 0;
    bool answering = false;
    bool deliveryQueued = false;
    // Work called the kernel's waits since the event loop last waited at its top level:
    // the work may still be under way (a test loop lets the event loop run in between).
    bool workSinceIdle = false;
    // The work's own waits in the event loop under way (WorkWaitsInEventLoop).
    int workWaits = 0;
    std::vector<QPointer<QWidget>> heldCloses;  // the forms' windows
};

BusyState& Busy() {
    static BusyState state;
    return state;
}

TCustomForm* HeldForm(QWidget* widget) {
    return widget ? dynamic_cast<TCustomForm*>(fw::detail::ControlOfWidget(widget)) : nullptr;
}

// Held closes that nobody took go on as the window manager's own, once the program is
// idle at its top level (not inside a modal window, which may belong to the work).
void DeliverHeldClosesNow() {
    BusyState& s = Busy();
    s.deliveryQueued = false;
    if (s.heldCloses.empty() || s.answering) return;
    // Inside a modal window, or run by work that lets the event loop turn or waits in
    // it: again at the next idle moment of the top level.
    if (QApplication::activeModalWidget() != nullptr || s.workSinceIdle || s.workWaits > 0) return;
    const std::vector<QPointer<QWidget>> held = std::move(s.heldCloses);
    s.heldCloses.clear();
    for (const QPointer<QWidget>& widget : held)
        if (TCustomForm* form = HeldForm(widget.data()))
            fw::detail::Guarded(form, [form] { fw::detail::ControlAccess::WindowCloseRequested(form); });
}

// While the layer answers the window system inside busy work: a close the window
// manager asks for is held, and input is dropped (the operator's input is not for the
// work, and acted on afterwards it would start what the operator no longer means).
// Qt itself would keep the input for later, but with it the close, where nobody could
// hold it.
class BusyWorkFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!Busy().answering || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE:
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE:
            case XCB_MOTION_NOTIFY:
            case XCB_ENTER_NOTIFY:
            case XCB_LEAVE_NOTIFY: return true;
            case XCB_GE_GENERIC: return IsPointerInput(static_cast<const xcb_ge_generic_event_t*>(message));
            case XCB_CLIENT_MESSAGE: return HeldClose(static_cast<const xcb_client_message_event_t*>(message));
            default: return false;
        }
    }

private:
    // The input extension's keys, buttons, motion, crossings, raw events and touches.
    bool IsPointerInput(const xcb_ge_generic_event_t* event) const {
        if (event->extension != inputOpcode_) return false;
        const int type = event->event_type;
        return (type >= 2 && type <= 8) || (type >= 13 && type <= 22);
    }
    bool HeldClose(const xcb_client_message_event_t* event) const {
        if (event->format != 32 || event->type != protocols_ || event->data.data32[0] != deleteWindow_) return false;
        TCustomForm* form = HeldForm(QWidget::find(static_cast<WId>(event->window)));
        if (form == nullptr) return false;
        fw::HoldClose(form);
        return true;
    }

    int inputOpcode_ = fw::detail::X11InputOpcode();
    unsigned long protocols_ = fw::detail::X11Atom("WM_PROTOCOLS");
    unsigned long deleteWindow_ = fw::detail::X11Atom("WM_DELETE_WINDOW");
};

void OnEventLoopIdle() {
    BusyState& s = Busy();
    s.lastIdleNs = kernel::WallNs();
    // A modal window's own loop waits inside the work that showed it, and so does the
    // work's own wait for a window: only the top level's wait says the work is done.
    if (QThread::currentThread()->loopLevel() > 1 || s.workWaits > 0) return;
    s.workSinceIdle = false;
    if (s.heldCloses.empty() || s.deliveryQueued || s.answering) return;
    s.deliveryQueued = true;
    QTimer::singleShot(0, [] { DeliverHeldClosesNow(); });
}

}  // namespace

void fw::AnswerWindowSystem() {
    BusyState& s = Busy();
    if (IsMainThread()) s.workSinceIdle = true;
    if (s.answering || !qApp || !IsMainThread() || QGuiApplication::platformName() != "xcb") return;
    const std::int64_t now = kernel::WallNs();
    if (now - s.lastIdleNs < kBusyAfterNs || now - s.lastAnswerNs < kAnswerEveryNs) return;
    s.answering = true;
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
    s.answering = false;
    s.lastAnswerNs = kernel::WallNs();
}

bool fw::TakeHeldClose(TCustomForm* form) {
    if (form == nullptr) return false;
    std::vector<QPointer<QWidget>>& held = Busy().heldCloses;
    const auto it = std::find_if(held.begin(), held.end(),
                                 [form](const QPointer<QWidget>& w) { return w && w.data() == form->Widget(); });
    if (it == held.end()) return false;
    held.erase(it);
    return true;
}

bool fw::TakeHeldCloses() {
    std::vector<QPointer<QWidget>>& held = Busy().heldCloses;
    const bool any = std::any_of(held.begin(), held.end(), [](const QPointer<QWidget>& w) { return !w.isNull(); });
    held.clear();
    return any;
}

void fw::HoldClose(TCustomForm* form) {
    if (form == nullptr) return;
    TakeHeldClose(form);  // asked twice: held once
    Busy().heldCloses.emplace_back(form->Widget());
}

fw::detail::WorkWaitsInEventLoop::WorkWaitsInEventLoop() { ++Busy().workWaits; }

fw::detail::WorkWaitsInEventLoop::~WorkWaitsInEventLoop() { --Busy().workWaits; }

void fw::detail::WatchEventLoopIdle() {
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr || watched == dispatcher) return;
    watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { OnEventLoopIdle(); });
    if (QGuiApplication::platformName() == "xcb") {
        static BusyWorkFilter filter;
        qApp->installNativeEventFilter(&filter);
    }
}
