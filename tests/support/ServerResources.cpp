/*
 * The constructor and the destructor each open a short-lived Xlib connection. The first keeps the
 * old text in before_ before it writes the new one, the second writes before_ back, so overlapping
 * objects must end in reverse order. The pixels per inch come separately, from the output of a
 * child process.
 */
#include "support/ServerResources.h"

#include <QProcess>
#include <QRegularExpression>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

std::optional<std::string> ReadDatabase(Display* display, Atom name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units: 1L << 18 of them is 1 MiB.
    if (XGetWindowProperty(display, DefaultRootWindow(display), name, 0, 1L << 18, False, XA_STRING, &type,
                           &format, &count, &remaining, &data) != Success)
        return std::nullopt;
    std::optional<std::string> text;
    // A missing property also returns Success, but with format 0, and so stays nullopt.
    if (data && format == 8) text = std::string(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}

// nullopt deletes the property, so a database absent before is absent again after the restore.
void WriteDatabase(Display* display, Atom name, const std::optional<std::string>& text) {
    if (text && !text->empty())
        XChangeProperty(display, DefaultRootWindow(display), name, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text->data()), static_cast<int>(text->size()));
    else
        XDeleteProperty(display, DefaultRootWindow(display), name);
    XSync(display, False);
}

template <class Use>
void WithDisplay(Use use) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    use(display, XInternAtom(display, "RESOURCE_MANAGER", False));
    XCloseDisplay(display);
}

}  // namespace

testsupport::ServerResources::ServerResources(const std::string& database) {
    WithDisplay([&](Display* display, Atom name) {
        before_ = ReadDatabase(display, name);
        WriteDatabase(display, name, database);
    });
}

testsupport::ServerResources::~ServerResources() {
    WithDisplay([&](Display* display, Atom name) { WriteDatabase(display, name, before_); });
}

int testsupport::XdpyinfoPixelsPerInch() {
    QProcess xdpyinfo;
    xdpyinfo.start("xdpyinfo", {});
    if (!xdpyinfo.waitForFinished(5000)) return 0;
    const QString report = QString::fromLocal8Bit(xdpyinfo.readAllStandardOutput());
    // From "resolution: 96x96 dots per inch" the first number, the horizontal 96, is captured.
    const QRegularExpressionMatch found = QRegularExpression(R"(resolution:\s+(\d+)x\d+ dots per inch)").match(report);
    return found.hasMatch() ? found.captured(1).toInt() : 0;
}
