#pragma once
// Which worker the calling thread is standing in for. While the user-interface
// thread runs a call that a worker handed it (TThread::Synchronize), that worker is
// blocked until the call returns; locks the worker holds (a canvas's) may then be
// used by the call as if they were its own.
#include <thread>

namespace fw {

// The thread whose synchronised call the calling thread is running now (a default id
// when it runs none).
std::thread::id LendingThread();

// Marks the calling thread as running a call for `worker` for the scope's duration.
class LendingScope {
public:
    explicit LendingScope(std::thread::id worker);
    ~LendingScope();
    LendingScope(const LendingScope&) = delete;
    LendingScope& operator=(const LendingScope&) = delete;

private:
    std::thread::id previous_;
};

}  // namespace fw
