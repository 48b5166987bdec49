// Watches a program's start from outside, as the X server sees it: starts the command
// given, and when the server's damage reports on one of the program's top-level
// windows (100 x 100 pixels or more) have covered half of that window, writes one
// line "<milliseconds from the start> <milliseconds of the program's processor time>
// <width>x<height>" and ends the program. The time runs from just before the command
// is started; the processor time is what the kernel counted for all of the program's
// threads up to that moment. The program's own output goes to the error output.
// Exit status 0 with the line, 1 when no window was
// covered within the bound (20 s) or the program ended first, 2 for a wrong call or
// no damage extension on the server.
//
// Top-level windows are followed from their creation (the server's notes on the
// root window's children), so that no picture drawn right after the window is shown
// escapes the count; the window's last size before it is shown is the one covered.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLeastSide = 100;
constexpr auto kBound = std::chrono::seconds(20);

struct Watched {
    int width = 0;
    int height = 0;
    bool mapped = false;
    Damage damage = 0;
    // A damage record made on a window already on the screen reports all of the window
    // at once, drawn or not (a window mapped before the watcher heard of its creation):
    // what it reports while being made, under the request number it was made with, is
    // left out.
    unsigned long madeAt = 0;
    std::vector<unsigned char> covered;  // one byte a pixel
    long count = 0;

    void Resize(int w, int h) {
        width = w;
        height = h;
        covered.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        count = 0;
    }
    void Cover(int x, int y, int w, int h) {
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
        for (int row = y0; row < y1; ++row)
            for (int col = x0; col < x1; ++col) {
                unsigned char& pixel = covered[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                               static_cast<std::size_t>(col)];
                count += pixel == 0;
                pixel = 1;
            }
    }
    bool HalfCovered() const { return mapped && count * 2 >= static_cast<long>(width) * height; }
};

// Nanoseconds on a processor of every thread of the process (the first field of
// each thread's schedstat).
double ProcessorMilliseconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) return 0;
    double nanoseconds = 0;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double onProcessor = 0;
        if (stat >> onProcessor) nanoseconds += onProcessor;
    }
    closedir(folder);
    return nanoseconds * 1e-6;
}

int Ignored(Display*, XErrorEvent*) { return 0; }  // a window gone before it was watched

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X server\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no damage extension\n");
        return 2;
    }
    XSetErrorHandler(Ignored);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        // The watcher's output is its line alone: what the program writes goes to the error output.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }

    std::map<Window, Watched> windows;
    int status = 1;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (std::chrono::steady_clock::now() - started < kBound) {
        if (XPending(display) == 0) {
            if (waitpid(child, nullptr, WNOHANG) == child) {
                std::fprintf(stderr, "the program ended before a window was covered\n");
                return 1;
            }
            poll(&connection, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect) {
            Watched& w = windows[event.xcreatewindow.window];
            w.Resize(event.xcreatewindow.width, event.xcreatewindow.height);
            w.madeAt = NextRequest(display);
            w.damage = XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
            XSync(display, False);  // what is drawn from here on comes with a later request number
        } else if (event.type == ConfigureNotify) {
            auto found = windows.find(event.xconfigure.window);
            if (found != windows.end() && !found->second.mapped &&
                (found->second.width != event.xconfigure.width || found->second.height != event.xconfigure.height))
                found->second.Resize(event.xconfigure.width, event.xconfigure.height);
        } else if (event.type == MapNotify) {
            auto found = windows.find(event.xmap.window);
            if (found != windows.end()) found->second.mapped = true;
        } else if (event.type == DestroyNotify) {
            windows.erase(event.xdestroywindow.window);
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            auto found = windows.find(damage.drawable);
            if (found == windows.end()) continue;
            Watched& w = found->second;
            if (w.width < kLeastSide || w.height < kLeastSide || damage.serial <= w.madeAt) continue;
            w.Cover(damage.area.x, damage.area.y, damage.area.width, damage.area.height);
            if (w.HalfCovered()) {
                const double elapsed =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                std::printf("%.3f %.3f %dx%d\n", elapsed, ProcessorMilliseconds(child), w.width, w.height);
                std::fflush(stdout);
                status = 0;
                break;
            }
        }
    }
    if (status != 0) std::fprintf(stderr, "no window of the program was covered within the bound\n");
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return status;
}
