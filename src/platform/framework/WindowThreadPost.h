#pragma once
// Inside of the framework: hands work from any thread to the window thread. The work
// waits in a list of our own and the window thread is woken through an event
// counter (eventfd) that a socket notifier of its event loop watches, so that nothing
// a worker makes passes through Qt's event queue.
#include <functional>

namespace fw::detail {

// Runs fn on the window thread when its event loop next runs.
void PostToWindowThread(std::function<void()> fn);
// Makes the waker; on the window thread only (Initialize and every thread start
// call it). Before it exists, posted work waits for the next ProcessWindowThreadPosts.
void PrepareWindowThreadWaker();
// Runs the work posted so far (window thread only).
void ProcessWindowThreadPosts();

}  // namespace fw::detail
