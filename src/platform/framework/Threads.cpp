// TThread over std::thread, and the queue of synchronised calls that the event loop
// (and a join on the user-interface thread) drains.
#include "platform/framework/Threads.h"

#include <deque>

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/framework/WindowThreadPost.h"
#include "platform/runtime/ThreadLending.h"

namespace {

const std::thread::id mainThread = std::this_thread::get_id();

enum class CallState { Queued, Running, Done, Dropped };

// One synchronised call; it lives on the waiting worker's stack.
struct Call {
    const TThreadMethod* method;
    TThread* thread;
    std::thread::id worker;
    CallState state = CallState::Queued;
    std::exception_ptr error;
};

// The queue, guarded by one mutex. Its condition wakes workers whose call ended and
// a user-interface thread that waits in WaitFor (new call, or a thread finished).
struct SyncQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Call*> calls;
    bool wakePosted = false;
};

// Never destroyed: a thread that frees itself may still leave it while the program ends.
SyncQueue& Queue() {
    static SyncQueue* queue = new SyncQueue;
    return *queue;
}

// Asks the event loop to drain the queue (once until it has). Called with the lock held.
void WakeEventLoop(SyncQueue& q) {
    if (q.wakePosted) return;
    q.wakePosted = true;
    fw::detail::PostToWindowThread([] { CheckSynchronize(); });
}

// Queues method and waits until it ran or was dropped.
void RunOnMainThread(TThread* thread, const TThreadMethod& method) {
    SyncQueue& q = Queue();
    Call call{&method, thread, std::this_thread::get_id()};
    std::unique_lock lock(q.mutex);
    if (thread && thread->Terminated()) return;
    q.calls.push_back(&call);
    WakeEventLoop(q);
    q.changed.notify_all();
    q.changed.wait(lock, [&] { return call.state == CallState::Done || call.state == CallState::Dropped; });
    if (call.error) std::rethrow_exception(call.error);
}

// Drops the queued calls of thread (called with the lock held).
void DropCalls(SyncQueue& q, TThread* thread) {
    bool dropped = false;
    for (auto it = q.calls.begin(); it != q.calls.end();) {
        if ((*it)->thread == thread) {
            (*it)->state = CallState::Dropped;
            it = q.calls.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (dropped) q.changed.notify_all();
}

}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == mainThread; }

bool CheckSynchronize() {
    if (!IsMainThread()) return false;
    SyncQueue& q = Queue();
    bool ran = false;
    std::unique_lock lock(q.mutex);
    q.wakePosted = false;
    while (!q.calls.empty()) {
        Call* call = q.calls.front();
        q.calls.pop_front();
        call->state = CallState::Running;
        lock.unlock();
        std::exception_ptr error;
        try {
            fw::LendingScope lending(call->worker);
            (*call->method)();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // The worker may go on (and its stack with the call) once the state is Done.
        call->error = error;
        call->state = CallState::Done;
        q.changed.notify_all();
        ran = true;
    }
    return ran;
}

// ---------------------------------------------------------------- TThread

TThread::TThread(bool CreateSuspended) : suspendCount_(1) {
    (void)CreateSuspended;  // see the header: the thread starts at the first Resume
}

bool TThread::OnOwnThread() const {
    std::lock_guard lock(mutex_);
    return started_ && std::this_thread::get_id() == workerId_;
}

TThread::~TThread() {
    {
        std::lock_guard lock(mutex_);
        if (started_ && std::this_thread::get_id() == workerId_) return;  // freeing itself
        deleting_ = true;
    }
    Terminate();
    {
        std::lock_guard lock(mutex_);
        if (!started_) return;
    }
    // A thread that frees itself may not be waited for; here it is being deleted by
    // someone else, so it no longer frees itself and is waited for like any other.
    {
        std::lock_guard lock(mutex_);
        freeOnTerminate_ = false;
    }
    WaitFor();
    if (thread_.joinable()) thread_.join();
}

void TThread::StartLocked() {
    started_ = true;
    thread_ = std::thread([this] { Run(); });
    workerId_ = thread_.get_id();
}

void TThread::Resume() {
    fw::detail::PrepareWindowThreadWaker();
    std::lock_guard lock(mutex_);
    if (suspendCount_ > 0) --suspendCount_;
    if (suspendCount_ > 0) return;
    if (!started_) StartLocked();
    else resumed_.notify_all();
}

void TThread::Suspend() {
    {
        std::lock_guard lock(mutex_);
        ++suspendCount_;
    }
    if (OnOwnThread()) CheckSuspended();
}

bool TThread::Suspended() const {
    std::lock_guard lock(mutex_);
    return suspendCount_ > 0;
}

void TThread::SetSuspended(bool value) {
    if (value) {
        if (!Suspended()) Suspend();
    } else {
        while (Suspended()) Resume();
    }
}

void TThread::CheckSuspended() {
    std::unique_lock lock(mutex_);
    resumed_.wait(lock, [this] { return suspendCount_ == 0; });
}

void TThread::Terminate() {
    terminated_.store(true, std::memory_order_release);
    {
        std::lock_guard lock(mutex_);
        if (started_ && suspendCount_ > 0) {  // a paused thread must be able to end
            suspendCount_ = 0;
            resumed_.notify_all();
        }
    }
    SyncQueue& q = Queue();
    std::lock_guard lock(q.mutex);
    DropCalls(q, this);
}

bool TThread::FreeOnTerminate() const {
    std::lock_guard lock(mutex_);
    return freeOnTerminate_;
}

void TThread::SetFreeOnTerminate(bool value) {
    std::lock_guard lock(mutex_);
    freeOnTerminate_ = value;
}

DWORD TThread::WaitFor() {
    {
        std::lock_guard lock(mutex_);
        if (started_ && std::this_thread::get_id() == workerId_)
            throw EThread("A thread cannot wait for itself");
        if (freeOnTerminate_) throw EThread("Cannot wait for a thread that frees itself");
        if (!started_) return ReturnValue;
    }
    if (IsMainThread()) {
        SyncQueue& q = Queue();
        std::unique_lock lock(q.mutex);
        while (!Finished()) {
            if (!q.calls.empty()) {
                lock.unlock();
                CheckSynchronize();
                lock.lock();
                continue;
            }
            q.changed.wait(lock);
        }
    } else {
        std::unique_lock lock(mutex_);
        resumed_.wait(lock, [this] { return Finished(); });
    }
    return ReturnValue;
}

void TThread::Synchronize(const TThreadMethod& Method) {
    if (IsMainThread()) {
        Method();
        return;
    }
    if (OnOwnThread()) CheckSuspended();
    RunOnMainThread(this, Method);
}

void TThread::Synchronize(TThread* AThread, const TThreadMethod& Method) {
    if (AThread) {
        AThread->Synchronize(Method);
        return;
    }
    if (IsMainThread()) Method();
    else RunOnMainThread(nullptr, Method);
}

void TThread::DoTerminate() {
    if (!OnTerminate) return;
    // Not dropped when the thread was terminated: OnTerminate always runs.
    RunOnMainThread(nullptr, [this] { OnTerminate(this); });
}

void TThread::Run() {
    {
        std::lock_guard lock(mutex_);  // until the starting thread has stored thread_
    }
    threadId_.store(static_cast<DWORD>(syscall(SYS_gettid)));
    try {
        if (!Terminated()) Execute();
    } catch (Exception& e) {
        fatal_ = std::make_unique<Exception>(e);
    } catch (const std::exception& e) {
        fatal_ = std::make_unique<Exception>(AnsiString(e.what()));
    } catch (...) {
        fatal_ = std::make_unique<Exception>(AnsiString("Unknown error"));
    }
    try {
        DoTerminate();
    } catch (...) {
        // An OnTerminate that raised has nobody left to report to.
    }
    bool freeItself = false;
    {
        std::lock_guard lock(mutex_);
        finished_.store(true, std::memory_order_release);
        freeItself = freeOnTerminate_ && !deleting_;
        if (freeItself) thread_.detach();
        resumed_.notify_all();
    }
    {
        SyncQueue& q = Queue();
        std::lock_guard lock(q.mutex);
        q.changed.notify_all();
    }
    if (freeItself) delete this;
}
