#pragma once
// A system tray for the tests on the X server, started, killed and started again as a
// desktop session does: the stand-in tray of the tests (StandInTray.h) or a tray program
// of the desktop's (trayer, started as a process of its own). It finds where the program's
// tray icon sits on the screen by asking the X server, as a user looking at it would.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

namespace gvtest {

class StandInTray;

// The tray icon's window as the X server has it.
struct DockedWindow {
    bool docked = false;  // a child of a tray's window, shown
    QRect area;           // its place on the screen
};

class TrayProgram {
public:
    enum class Kind { StandIn, Trayer };
    static std::vector<Kind> Kinds() { return {Kind::StandIn, Kind::Trayer}; }

    explicit TrayProgram(Kind kind);
    ~TrayProgram();
    TrayProgram(const TrayProgram&) = delete;
    TrayProgram& operator=(const TrayProgram&) = delete;

    std::string Name() const;
    bool Installed() const;
    // Starts the tray and waits until it holds the tray's selection.
    bool Start();
    // Ends the tray at once, as a crash would.
    void Kill();
    // Waits (pumping the program's events) until the program's tray icon is docked and
    // shown at a size of more than a pixel; what it found at the end.
    DockedWindow WaitForIcon(int ms);
    // Waits (pumping the program's events) until the screen's pixels in the area pass
    // the look (the tray and the icon have painted); the pixels at the end.
    QImage WaitForPicture(const QRect& area, const std::function<bool(const QImage&)>& look, int ms);
    // Waits until the program's tray icon shows nowhere on the screen.
    bool WaitForNoIcon(int ms);
    // The screen's pixels in an area, as RGB32.
    static QImage Screen(const QRect& area);

private:
    template <typename Done>
    bool WaitFor(Done done, int ms);
    bool TrayServing() const;

    Kind kind_;
    std::unique_ptr<StandInTray> standIn_;
    QProcess process_;
};

}  // namespace gvtest
