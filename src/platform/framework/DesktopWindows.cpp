/*
 * Finds, identifies, restores and marks top-level windows on an X11 desktop, those of other
 * programs included. The public functions fetch the display, give up with an empty result when
 * there is none, and hold a QuietErrors guard while they query windows that may vanish. Reading
 * goes through PropertyBytes, which TextProperty and LongsProperty turn into strings and numbers.
 * Requests to the window manager go out as client messages to the root window. MarkDesktopWindow
 * writes the class and title that FindDesktopWindow later compares, so the two must stay in step.
 */
#include "platform/framework/DesktopWindows.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QWidget>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/X11Display.h"
#include "platform/runtime/SystemText.h"

// After the framework's headers: Xlib's macros (KeyPress, None, ...) would clash.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The property that names the application of a main form's window (its title).
constexpr const char* kApplicationProperty = "_DYNO_APPLICATION_TITLE";

// False lets the server create a name it does not know yet, so a property nobody has set still
// gets a usable atom instead of None.
Atom AtomOf(Display* display, const char* name) { return XInternAtom(display, name, False); }

// The bytes of a property (at most 64 KiB), empty when the window has none.
std::vector<unsigned char> PropertyBytes(Display* display, Window window, Atom property, Atom type, int& format) {
    // The length passed below counts 32-bit units: 16384 * 4 bytes is the 64 KiB limit, and
    // anything beyond it is cut off. A property of another type than asked for comes back with no
    // items, hence as empty bytes.
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned char> bytes;
    if (XGetWindowProperty(display, window, property, 0, 16384, False, type, &actualType, &actualFormat, &count,
                           &after, &data) == Success &&
        data != nullptr && actualType != None) {
        // 32-bit items arrive as longs.
        const std::size_t size = actualFormat == 32 ? count * sizeof(long) : count * (actualFormat / 8);
        bytes.assign(data, data + size);
        // Set only on success. Callers start with 0, so a missing property fails their check for
        // format 8 or 32.
        format = actualFormat;
    }
    // Xlib allocated the buffer, so it goes back through XFree, also when the type check above
    // refused the contents.
    if (data) XFree(data);
    return bytes;
}

// Gives the text up to its first zero byte, so of several zero-separated strings only the first is
// kept. A missing property, or one not made of 8-bit items, gives an empty string.
std::string TextProperty(Display* display, Window window, const char* name, Atom type) {
    int format = 0;
    const auto bytes = PropertyBytes(display, window, AtomOf(display, name), type, format);
    if (format != 8) return {};
    std::string text(bytes.begin(), bytes.end());
    if (const auto end = text.find('\0'); end != std::string::npos) text.resize(end);
    return text;
}

// Gives one long per 32-bit item, or nothing for any other format. Where long has 8 bytes, three
// atoms arrive as 24 bytes, and 24 / 8 gives three values again.
std::vector<long> LongsProperty(Display* display, Window window, const char* name, Atom type) {
    int format = 0;
    const auto bytes = PropertyBytes(display, window, AtomOf(display, name), type, format);
    std::vector<long> values(format == 32 ? bytes.size() / sizeof(long) : 0);
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(long));
    return values;
}

// Prefers the UTF-8 title and falls back to the older property only when that is missing or empty,
// so the result can be compared with UTF-8 text either way.
std::string WindowTitle(Display* display, Window window) {
    std::string title = TextProperty(display, window, "_NET_WM_NAME", AtomOf(display, "UTF8_STRING"));
    if (!title.empty()) return title;
    // The older title is Latin-1: spell it in UTF-8 for comparison.
    const std::string latin = TextProperty(display, window, "WM_NAME", XA_STRING);
    std::string utf8;
    for (unsigned char c : latin) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Latin-1 codes from 0x80 up take two bytes: the top two bits go into the first, the
            // low six into the second. For 0xE9, 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string WindowClass(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return {};
    // Copied before the strings are freed. XGetClassHint allocates both name and class, so both
    // are released although only the class is used.
    std::string cls = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return cls;
}

// The window manager's list of managed windows, else the screen's top-level windows
// that are mapped or iconic (a server without a window manager).
std::vector<Window> TopLevelWindows(Display* display) {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    for (long id : LongsProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) windows.push_back(static_cast<Window>(id));
    // One listed window is enough to trust the manager's list; the tree is walked only when the
    // list is missing or empty.
    if (!windows.empty()) return windows;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            // Shown windows, and those a window manager once managed (minimised);
            // not the hidden helper windows every program keeps.
            XWindowAttributes attributes{};
            // Override-redirect windows, such as menus and tooltips, bypass the window manager,
            // and input-only windows show nothing, so neither counts. An unmapped window passes
            // only if it carries WM_STATE.
            if (XGetWindowAttributes(display, children[i], &attributes) && !attributes.override_redirect &&
                attributes.c_class == InputOutput &&
                (attributes.map_state != IsUnmapped || !LongsProperty(display, children[i], "WM_STATE", AtomOf(display, "WM_STATE")).empty()))
                windows.push_back(children[i]);
        }
    }
    if (children) XFree(children);
    return windows;
}

bool HasSupport(Display* display, const char* hint) {
    const Atom wanted = AtomOf(display, hint);
    for (long atom : LongsProperty(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM))
        if (static_cast<Atom>(atom) == wanted) return true;
    return false;
}

// Sends a request about the window to the root, where the two substructure masks deliver it to the
// window manager. The event starts zeroed, so the data fields not set here are 0. Nothing is
// flushed; callers do that.
void SendToRoot(Display* display, Window window, const char* message, long data0, long data1 = 0, long data2 = 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = AtomOf(display, message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = data0;
    event.xclient.data.l[1] = data1;
    event.xclient.data.l[2] = data2;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// X errors of a window that vanished between the search and the request are no fault
// of the program: they are passed over while the desktop is searched.
using QuietErrors = fw::detail::QuietXErrors;

bool HasAtom(const std::vector<long>& atoms, Atom atom) {
    for (long a : atoms)
        if (static_cast<Atom>(a) == atom) return true;
    return false;
}

// Asks that the window be listed in the taskbar and pager, or left out. A window the
// window manager manages is asked through the manager (which keeps the state); any
// other window gets the state written, which a window manager reads when it maps it.
void PlaceInTaskbar(Display* display, Window window, bool shown) {
    const Atom skipTaskbar = AtomOf(display, "_NET_WM_STATE_SKIP_TASKBAR");
    const Atom skipPager = AtomOf(display, "_NET_WM_STATE_SKIP_PAGER");
    const auto wmState = LongsProperty(display, window, "WM_STATE", AtomOf(display, "WM_STATE"));
    // A withdrawn window still has WM_STATE but is no longer managed, so it takes the path that
    // writes the property directly.
    const bool managed = !wmState.empty() && wmState[0] != WithdrawnState;
    if (managed && HasSupport(display, "_NET_WM_STATE")) {
        // The first value is the action: 0 removes a state, 1 adds it. One message carries both
        // atoms, so taskbar and pager change together.
        SendToRoot(display, window, "_NET_WM_STATE", shown ? 0 : 1, static_cast<long>(skipTaskbar),
                   static_cast<long>(skipPager));
        return;
    }
    // The property is replaced as a whole, so the other states are carried over. Both skip atoms
    // are dropped first and added back only for hiding, which keeps repeated calls from piling up
    // duplicates.
    std::vector<long> states;
    for (long atom : LongsProperty(display, window, "_NET_WM_STATE", XA_ATOM))
        if (static_cast<Atom>(atom) != skipTaskbar && static_cast<Atom>(atom) != skipPager) states.push_back(atom);
    if (!shown) {
        states.push_back(static_cast<long>(skipTaskbar));
        states.push_back(static_cast<long>(skipPager));
    }
    XChangeProperty(display, window, AtomOf(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
}

// The form's X window when Qt has made one.
Window WindowOf(const TCustomForm* form) {
    // Returns 0 for a null form, an embedded widget or a window not yet created. internalWinId
    // reads the id without forcing Qt to create a native window, as winId would.
    const QWidget* widget = form ? form->Widget() : nullptr;
    if (!widget || !widget->isWindow() || !widget->testAttribute(Qt::WA_WState_Created)) return 0;
    return static_cast<Window>(widget->internalWinId());
}

}  // namespace

namespace fw {

void detail::PlaceFormInTaskbar(const TCustomForm* Form, bool Shown) {
    Display* display = detail::X11Display();
    const Window window = WindowOf(Form);
    if (!display || !window) return;
    QuietErrors quiet(display);
    PlaceInTaskbar(display, window, Shown);
    XFlush(display);
}

// False also when there is no display, no target or no state property, so it does not prove that a
// taskbar lists the window.
bool DesktopWindowSkipsTaskbar(DesktopWindow Target) {
    Display* display = detail::X11Display();
    if (!display || !Target) return false;
    QuietErrors quiet(display);
    return HasAtom(LongsProperty(display, Target.id, "_NET_WM_STATE", XA_ATOM),
                   AtomOf(display, "_NET_WM_STATE_SKIP_TASKBAR"));
}

DesktopWindow DesktopWindowOf(const TCustomForm* Form) {
    if (!detail::X11Display()) return {};
    return DesktopWindow{static_cast<std::uint32_t>(WindowOf(Form))};
}

bool DesktopWindowsVisible() { return detail::X11Display() != nullptr; }

// Returns the first window that meets every criterion given; an empty class or title is not
// checked, but both empty finds nothing. The title may match either the window's own title or the
// application title that MarkDesktopWindow stores on a main form.
DesktopWindow FindDesktopWindow(const AnsiString& ClassName, const AnsiString& Title, bool OtherProgramsOnly) {
    Display* display = detail::X11Display();
    if (!display || (ClassName.IsEmpty() && Title.IsEmpty())) return {};
    const std::string cls = ToSystemText(ClassName);
    const std::string title = ToSystemText(Title);
    const long self = static_cast<long>(getpid());
    QuietErrors quiet(display);
    for (Window window : TopLevelWindows(display)) {
        if (!cls.empty() && WindowClass(display, window) != cls) continue;
        if (!title.empty() && WindowTitle(display, window) != title &&
            TextProperty(display, window, kApplicationProperty, AtomOf(display, "UTF8_STRING")) != title)
            continue;
        // A window that states no process id yields 0 here, which never equals our own id, so it
        // counts as another program's. The call takes a second QuietErrors while this one is
        // alive, so the guards must nest.
        if (OtherProgramsOnly && DesktopWindowProcess(DesktopWindow{static_cast<std::uint32_t>(window)}) == self)
            continue;
        return DesktopWindow{static_cast<std::uint32_t>(window)};
    }
    return {};
}

DesktopWindow FindProcessWindow(long Pid, const AnsiString& ClassName) {
    Display* display = detail::X11Display();
    // Zero must be refused: DesktopWindowProcess gives 0 for a window without a process id, and
    // such a window would otherwise match.
    if (!display || Pid <= 0) return {};
    const std::string cls = ToSystemText(ClassName);
    QuietErrors quiet(display);
    for (Window window : TopLevelWindows(display)) {
        if (!cls.empty() && WindowClass(display, window) != cls) continue;
        const DesktopWindow found{static_cast<std::uint32_t>(window)};
        if (DesktopWindowProcess(found) == Pid) return found;
    }
    return {};
}

bool DesktopWindowMinimized(DesktopWindow Target) {
    Display* display = detail::X11Display();
    if (!display || !Target) return false;
    QuietErrors quiet(display);
    const Atom wmState = AtomOf(display, "WM_STATE");
    const auto state = LongsProperty(display, Target.id, "WM_STATE", wmState);
    // WM_STATE decides alone when present; the hidden state is consulted only for windows that
    // lack it.
    if (!state.empty()) return state[0] == IconicState;
    const Atom hidden = AtomOf(display, "_NET_WM_STATE_HIDDEN");
    for (long atom : LongsProperty(display, Target.id, "_NET_WM_STATE", XA_ATOM))
        if (static_cast<Atom>(atom) == hidden) return true;
    return false;
}

// The id is what the window's own program wrote into the property, and 0 means it is not known.
long DesktopWindowProcess(DesktopWindow Target) {
    Display* display = detail::X11Display();
    if (!display || !Target) return 0;
    QuietErrors quiet(display);
    const auto pid = LongsProperty(display, Target.id, "_NET_WM_PID", XA_CARDINAL);
    return pid.empty() ? 0 : pid[0];
}

bool RestoreDesktopWindow(DesktopWindow Target) {
    Display* display = detail::X11Display();
    if (!display || !Target) return false;
    QuietErrors quiet(display);
    XWindowAttributes attributes{};
    // This query waits for the server's answer and so tells whether the window still exists. A
    // true result means the request was sent, not that the window manager has followed it.
    if (!XGetWindowAttributes(display, Target.id, &attributes)) return false;
    if (HasSupport(display, "_NET_ACTIVE_WINDOW")) {
        // Source 2: a request on the user's behalf, which window managers obey also
        // for another program's window; it restores a minimised window as well.
        SendToRoot(display, Target.id, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0);
    } else {
        XMapRaised(display, Target.id);
        XSetInputFocus(display, Target.id, RevertToParent, CurrentTime);
    }
    XFlush(display);
    return true;
}

DesktopWindow ActiveDesktopWindow() {
    Display* display = detail::X11Display();
    if (!display) return {};
    QuietErrors quiet(display);
    const auto active = LongsProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (!active.empty() && active[0] != 0) return DesktopWindow{static_cast<std::uint32_t>(active[0])};
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Focus may also be None (0) or PointerRoot (1), which are no windows; only ids above these
    // are returned.
    return focus > PointerRoot ? DesktopWindow{static_cast<std::uint32_t>(focus)} : DesktopWindow{};
}

void detail::MarkDesktopWindow(TCustomForm* Form) {
    Display* display = detail::X11Display();
    QWidget* widget = Form ? Form->Widget() : nullptr;
    if (!display || !widget || !widget->isWindow()) return;
    // Unlike WindowOf, winId creates the native window if need be, so there is something to attach
    // the properties to.
    const Window window = static_cast<Window>(widget->winId());
    std::string cls = ToSystemText(Form->ClassName());
    std::string name = QCoreApplication::applicationName().toStdString();
    // The fields are the instance name, then the class. The form's class name goes second because
    // WindowClass reads that one. Both strings must outlive the XSetClassHint call, as the hint
    // only points into them.
    XClassHint hint{name.data(), cls.data()};
    XSetClassHint(display, window, &hint);
    const Atom property = AtomOf(display, kApplicationProperty);
    if (Application && Application->MainForm() == Form && !Application->Title().IsEmpty()) {
        const std::string title = ToSystemText(Application->Title());
        XChangeProperty(display, window, property, AtomOf(display, "UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    } else {
        // Clears a title left from an earlier call, so that a form which is no longer the main
        // one, or whose application title is now empty, is not found by it.
        XDeleteProperty(display, window, property);
    }
    // Only hiding is requested here; when the program is shown in the taskbar, the window's state
    // is left as it is.
    if (!ShownInTaskbar()) PlaceInTaskbar(display, window, false);
    XFlush(display);
}

}  // namespace fw
