#pragma once
// Worker threads and their way back to the user-interface thread.
//
//     class TTicker : public TThread {
//     public:
//         TTicker() : TThread(true) {}
//         ~TTicker() override { Terminate(); WaitFor(); }   // before the members go
//     protected:
//         void Execute() override {
//             while (!Terminated()) {
//                 if (wake_.WaitFor(100) == wrTimeout) Synchronize([this] { Tick(); });
//                 CheckSuspended();
//             }
//         }
//     };
//     auto* t = new TTicker;  t->Resume();  ...  delete t;
//
// The thread starts at the first Resume (a C++ base cannot start a thread before the
// derived part that Execute belongs to exists; a thread made with CreateSuspended
// false starts when its most derived constructor calls Resume). Suspend is a
// cooperative pause: the worker stops at its next pause point (CheckSuspended, the
// start of Synchronize) until it is resumed as often as it was suspended; a thread
// that suspends itself stops at once. Priority is kept as a hint only.
//
// Synchronize runs a call on the user-interface thread while the worker waits. The
// calls wait in one queue that the event loop drains, and so does WaitFor on the
// user-interface thread: joining a worker that is waiting in Synchronize never
// deadlocks. An exception the call raises is raised again in the worker. Once a
// thread is terminated, its calls that have not started are dropped and Synchronize
// returns without running them, so a thread (or the component around it) that is
// destroyed while a call is queued is never called afterwards.
//
// While the user-interface thread runs a synchronised call, the worker that asked for
// it is blocked: the canvases it holds locked and the critical sections it holds are
// lent to the call, so the call may use them (TCanvas::Lock and TCriticalSection::Enter
// do not wait for the blocked worker).
//
// Destruction: the destructor terminates the thread (which lifts a pause) and waits
// for it. A class whose Execute uses members of its own ends the thread in its own
// destructor (as above), since its members are gone by the time the base's runs.
// With FreeOnTerminate the thread deletes itself when Execute has returned; nobody
// may WaitFor or delete it then.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/kernel/WinTypes.h"
#include "platform/runtime/Component.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using TThreadMethod = std::function<void()>;

// Misuse of a thread (waiting for itself, waiting for a thread that frees itself).
class EThread : public Exception {
public:
    using Exception::Exception;
};

class TThread : public TObject {
public:
    explicit TThread(bool CreateSuspended);
    ~TThread() override;

    // Lifts one Suspend; the first lift of a thread made suspended starts it.
    void Resume();
    void Suspend();
    bool Suspended() const;
    void SetSuspended(bool value);

    // Asks the thread to end (Execute watches Terminated), drops its queued calls and
    // lifts a pause of a running thread (one never started stays unstarted).
    void Terminate();
    bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
    // Execute has returned (and OnTerminate has run).
    bool Finished() const { return finished_.load(std::memory_order_acquire); }

    // Waits until the thread has ended and returns ReturnValue. On the user-interface
    // thread it runs the queued synchronised calls while it waits. A thread that was
    // never started counts as ended.
    DWORD WaitFor();

    bool FreeOnTerminate() const;
    void SetFreeOnTerminate(bool value);
    TThreadPriority Priority() const { return priority_.load(); }
    void SetPriority(TThreadPriority value) { priority_.store(value); }
    // The system's id of the thread (0 before it started).
    DWORD ThreadID() const { return threadId_.load(); }
    // The exception that ended Execute, or null.
    Exception* FatalException() const { return fatal_.get(); }

    // Runs Method on the user-interface thread and waits for it (see above). On the
    // user-interface thread itself it simply calls Method.
    void Synchronize(const TThreadMethod& Method);
    // The same for a thread given (or none: the call is never dropped).
    static void Synchronize(TThread* AThread, const TThreadMethod& Method);

    // Runs on the user-interface thread after Execute has returned.
    TNotifyEvent OnTerminate;

protected:
    virtual void Execute() = 0;
    // Runs OnTerminate on the user-interface thread.
    virtual void DoTerminate();
    // A pause point: blocks while the thread is suspended.
    void CheckSuspended();

    DWORD ReturnValue = 0;

private:
    void Run();
    void StartLocked();
    bool OnOwnThread() const;

    mutable std::mutex mutex_;
    std::condition_variable resumed_;
    std::thread thread_;
    std::thread::id workerId_;  // kept when the thread is detached to free itself
    int suspendCount_ = 0;
    bool started_ = false;
    bool freeOnTerminate_ = false;
    bool deleting_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<TThreadPriority> priority_{tpNormal};
    std::atomic<DWORD> threadId_{0};
    std::unique_ptr<Exception> fatal_;
};

// Runs the synchronised calls waiting now; the event loop calls it by itself. Only
// on the user-interface thread (elsewhere it does nothing); true when a call ran.
bool CheckSynchronize();

// The calling thread is the user-interface thread (the one that started the program).
bool IsMainThread();
