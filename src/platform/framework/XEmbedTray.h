#pragma once
// The desktop's system tray of the freedesktop protocol on X: a tray owns the selection
// _NET_SYSTEM_TRAY_S<screen> and takes each icon in as a window of the icon's program
// (embedded by XEmbed), so the program sees every press, release and move on its icon.
// Without an X display (or without such a tray) there is nothing to dock into.
class QWidget;

namespace fw {

// A tray holds the selection of the display's default screen.
bool XEmbedTrayPresent();
// Asks the tray to take the widget's window in (the window is made for it, marked for
// XEmbed as one to be shown); false when there is no tray to ask.
bool DockInXEmbedTray(QWidget* Icon);

}  // namespace fw
