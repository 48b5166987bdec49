#pragma once
// The desktop's system tray of the freedesktop protocol on X: a tray owns the selection
// _NET_SYSTEM_TRAY_S<screen> and takes each icon in as a window of the icon's program
// (embedded by XEmbed), so the program sees every press, release and move on its icon.
// A tray that starts announces itself to the waiting icons with a MANAGER message on
// the root window. Without an X display there is nothing to dock into.
#include <functional>

class QWidget;

namespace fw {

// A tray holds the selection of the display's default screen.
bool XEmbedTrayPresent();
// The program runs on an X display, where a tray may be present or start later.
bool XEmbedTrayMayStart();
// Asks the tray to take the widget's window in (the window is made for it, marked for
// XEmbed as one to be shown, and gives its size as its least, so a tray that sizes its
// icons by their hints leaves it whole) and calls Docked once it asked. Without a tray
// yet, it asks the first tray that starts while the widget lives. False without an X
// display.
bool DockInXEmbedTray(QWidget* Icon, std::function<void()> Docked = {});

}  // namespace fw
