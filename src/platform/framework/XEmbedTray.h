#pragma once
// The desktop's system tray of the freedesktop protocol on X: a tray owns the selection
// _NET_SYSTEM_TRAY_S<screen> and takes each icon in as a window of the icon's program
// (embedded by XEmbed), so the program sees every press, release and move on its icon.
// A tray that starts (or starts again) announces itself to the icons with a MANAGER
// message on the root window. Without an X display there is nothing to dock into.

class QImage;
class QWidget;

namespace fw {

// A tray holds the selection of the display's default screen.
bool XEmbedTrayPresent();
// The program runs on an X display, where a tray may be present or start later.
bool XEmbedTrayMayStart();
// Keeps the widget's window docked in the desktop's tray for as long as the widget
// lives: it asks the tray there is (or the first that starts) to take the window in,
// shows the widget once the tray has it (a window shown before would be taken for
// one its program hid, and left a pixel wide), hides it when the tray goes, and asks
// again each tray that starts after; it has the widget painted again wherever the X
// server bares a part of it. False without an X display.
bool DockInXEmbedTray(QWidget* Icon);
// What the tray shows behind the docked widget's window (its panel, or the desktop
// behind a see-through one), the size of the window: the window takes its parent's
// background, which the parts of the icon's picture that are see-through show. A null
// image where the widget is not docked and shown, or the X server cannot give it.
QImage XEmbedTrayBackground(QWidget* Icon);

}  // namespace fw
