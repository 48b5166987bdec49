// The window thread's list of work posted by other threads, and its waker.
#include "platform/framework/WindowThreadPost.h"

#include <mutex>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include "platform/framework/Threads.h"

namespace fw::detail {

namespace {

struct Posts {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // True from the write that wakes the window thread until the list is next taken; guarded by
    // the mutex.
    bool signalled = false;
    QPointer<QSocketNotifier> notifier;
};

// Never destroyed: workers may post while the program ends.
Posts& PendingPosts() {
    static Posts* posts = new Posts;
    return *posts;
}

}  // namespace

void PostToWindowThread(std::function<void()> fn) {
    Posts& p = PendingPosts();
    std::lock_guard lock(p.mutex);
    p.work.push_back(std::move(fn));
    // One wake-up serves every post made before the list is taken. Without a descriptor the work
    // just stays in the list.
    if (p.signalled || p.fd < 0) return;
    p.signalled = true;
    const std::uint64_t one = 1;
    (void)!write(p.fd, &one, sizeof one);
}

void PrepareWindowThreadWaker() {
    Posts& p = PendingPosts();
    QCoreApplication* app = QCoreApplication::instance();
    // The notifier belongs to the application object; the QPointer turns null when it is deleted,
    // so repeated calls make no second one.
    if (!app || !IsMainThread() || p.fd < 0 || p.notifier) return;
    p.notifier = new QSocketNotifier(p.fd, QSocketNotifier::Read, app);
    QObject::connect(p.notifier, &QSocketNotifier::activated, app, [] { ProcessWindowThreadPosts(); });
}

void ProcessWindowThreadPosts() {
    if (!IsMainThread()) return;
    Posts& p = PendingPosts();
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(p.mutex);
        std::uint64_t count = 0;
        // Reading sets the counter back to zero, or the notifier would keep firing. Under the same
        // lock as the swap, no post falls between the two.
        if (p.fd >= 0) (void)!read(p.fd, &count, sizeof count);
        p.signalled = false;
        work.swap(p.work);
    }
    // Run without the lock, since the work may itself post; such a post waits for the next round.
    for (auto& fn : work) fn();
}

}  // namespace fw::detail
