// The calling thread's record of the worker it runs a synchronised call for.
#include "platform/runtime/ThreadLending.h"

namespace fw {

namespace {
thread_local std::thread::id lendingThread;
}

std::thread::id LendingThread() { return lendingThread; }

LendingScope::LendingScope(std::thread::id worker) : previous_(lendingThread) { lendingThread = worker; }

LendingScope::~LendingScope() { lendingThread = previous_; }

}  // namespace fw
