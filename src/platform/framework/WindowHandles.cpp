// Hidden windows: a registry of window procedures by handle on the window thread,
// Qt timers for WM_TIMER, and posted messages through the window thread's post list.
#include "platform/framework/WindowHandles.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include <QTimer>

#include "platform/framework/Application.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Threads.h"
#include "platform/framework/WindowThreadPost.h"

namespace {

struct Window {
    TWndMethod method;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> timers;
};

// The windows (window thread), and the set of live handles that posting threads check.
struct HandleRegistry {
    std::map<std::uintptr_t, Window> windows;
    std::uintptr_t lastHandle = 0;
    std::mutex liveMutex;  // guards live and pending
    std::set<std::uintptr_t> live;
    std::map<std::uintptr_t, std::deque<TMessage>> pending;  // posted, not yet delivered
};

HandleRegistry& Windows() {
    static HandleRegistry* registry = new HandleRegistry;  // posting threads may outlive static destruction
    return *registry;
}

std::uintptr_t Number(HWND wnd) { return reinterpret_cast<std::uintptr_t>(wnd); }

Window* Find(HWND wnd) {
    auto& windows = Windows().windows;
    const auto it = windows.find(Number(wnd));
    return it == windows.end() ? nullptr : &it->second;
}

LRESULT Deliver(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* window = Find(wnd);
    if (!window) return 0;
    const TWndMethod method = window->method;  // the procedure may release its window
    TMessage message{msg, wParam, lParam, 0};
    fw::detail::Guarded(Application, [&] { method(message); });
    return message.Result;
}

// Delivers the oldest message posted to the window (one delivery is queued per post;
// a message taken out by PeekMessage leaves its delivery with nothing to do).
void DeliverNextPosted(HWND wnd) {
    HandleRegistry& r = Windows();
    TMessage next;
    {
        std::lock_guard lock(r.liveMutex);
        const auto it = r.pending.find(Number(wnd));
        if (it == r.pending.end() || it->second.empty()) return;
        next = it->second.front();
        it->second.pop_front();
    }
    Deliver(wnd, next.Msg, next.WParam, next.LParam);
}

}  // namespace

HWND AllocateHWnd(TWndMethod Method) {
    HandleRegistry& r = Windows();
    const std::uintptr_t number = ++r.lastHandle;
    r.windows[number].method = std::move(Method);
    {
        std::lock_guard lock(r.liveMutex);
        r.live.insert(number);
    }
    fw::detail::PrepareWindowThreadWaker();
    return reinterpret_cast<HWND>(number);
}

void DeallocateHWnd(HWND Wnd) {
    HandleRegistry& r = Windows();
    const auto it = r.windows.find(Number(Wnd));
    if (it == r.windows.end()) return;
    {
        std::lock_guard lock(r.liveMutex);
        r.live.erase(Number(Wnd));
        r.pending.erase(Number(Wnd));
    }
    // A timer may be the caller (its tick released the window): let it go later.
    for (auto& [id, timer] : it->second.timers) {
        timer->stop();
        timer.release()->deleteLater();
    }
    r.windows.erase(it);
}

bool IsWindow(HWND Wnd) {
    HandleRegistry& r = Windows();
    std::lock_guard lock(r.liveMutex);
    return r.live.count(Number(Wnd)) != 0;
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (!IsMainThread()) return 0;
    return Deliver(Wnd, Msg, WParam, LParam);
}

BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    HandleRegistry& r = Windows();
    {
        std::lock_guard lock(r.liveMutex);
        if (r.live.count(Number(Wnd)) == 0) return FALSE;
        r.pending[Number(Wnd)].push_back(TMessage{Msg, WParam, LParam, 0});
    }
    fw::detail::PostToWindowThread([Wnd] { DeliverNextPosted(Wnd); });
    return TRUE;
}

BOOL PeekMessage(TMessage& Message, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg) {
    HandleRegistry& r = Windows();
    std::lock_guard lock(r.liveMutex);
    const auto it = r.pending.find(Number(Wnd));
    if (it == r.pending.end()) return FALSE;
    const bool any = FilterMin == 0 && FilterMax == 0;
    for (auto m = it->second.begin(); m != it->second.end(); ++m) {
        if (!any && (m->Msg < FilterMin || m->Msg > FilterMax)) continue;
        Message = *m;
        if ((RemoveMsg & PM_REMOVE) != 0) it->second.erase(m);
        return TRUE;
    }
    return FALSE;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse) {
    Window* window = Find(Wnd);
    if (!window) return 0;
    auto& timer = window->timers[IDEvent];
    if (timer) {
        timer->stop();
        timer.release()->deleteLater();
    }
    timer = std::make_unique<QTimer>();
    timer->setInterval(static_cast<int>(std::min<UINT>(Elapse, 0x7FFFFFFF)));
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [Wnd, IDEvent] {
        Deliver(Wnd, WM_TIMER, IDEvent, 0);
    });
    timer->start();
    return IDEvent;
}

BOOL KillTimer(HWND Wnd, UINT_PTR IDEvent) {
    Window* window = Find(Wnd);
    if (!window) return FALSE;
    const auto it = window->timers.find(IDEvent);
    if (it == window->timers.end()) return FALSE;
    it->second->stop();
    it->second.release()->deleteLater();
    window->timers.erase(it);
    return TRUE;
}
