#pragma once
// A stand-in for the desktop's XEmbed system tray on the test's X server: a client of
// its own that owns the selection _NET_SYSTEM_TRAY_S<screen>, shows a strip at a fixed
// place on the screen and docks each icon that asks, side by side, 22 x 22 each, noting
// the least size the icon's size hints give (a tray that sizes its icons by their hints
// leaves an icon without one a pixel wide). Like a tray program it keeps the icons in
// its save set, so going away (the object destroyed, as the program's end) puts them back
// on the root. It works when pumped (the test pumps it while it waits for the program).
#include <vector>

#include <QPoint>
#include <QSize>

namespace gvtest {

class StandInTray {
public:
    // The strip's top-left corner on the screen.
    explicit StandInTray(QPoint at);
    ~StandInTray();
    StandInTray(const StandInTray&) = delete;
    StandInTray& operator=(const StandInTray&) = delete;

    // The tray has the display and holds the selection.
    bool Serving() const { return serving_; }
    // Handles the dock requests that came in.
    void Pump();
    int Docked() const { return static_cast<int>(icons_.size()); }
    // The middle of a docked icon on the screen.
    QPoint IconCentre(int index) const;
    // The least size a docked icon's size hints gave when it asked (0 x 0 without one).
    QSize LeastSize(int index) const { return leastSizes_.at(static_cast<std::size_t>(index)); }

    static constexpr int kIconSide = 22;

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
    QPoint at_;
    bool serving_ = false;
    std::vector<unsigned long> icons_;
    std::vector<QSize> leastSizes_;
};

}  // namespace gvtest
