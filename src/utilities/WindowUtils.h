#pragma once
// Window routines of the component library: rectangle arithmetic and the polygon point
// test, dialog units, centring controls and windows, embedding a form in a control,
// showing and activating windows, whether the program holds the active window, and the
// nested wait cursor. Window thread only.
//
// A window here is one of the program's forms (or any windowed control for the
// placing routines): the window system gives no handles of its own to the program's
// code. Other programs' windows - a copy of this program started earlier - are found
// on the desktop by their form's class and title and raised through the window
// manager (fw::DesktopWindow; nothing is found without an X display).
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindows.h"
#include "platform/framework/WindowPlacement.h"  // ScreenWorkArea
#include "platform/runtime/Types.h"

class TCustomForm;

// --- Rectangles and units (WidthOf and HeightOf are the runtime's, Types.h).
// The point lies in the rectangle, its right and bottom edges included.
bool PointInRect(const TPoint& P, const TRect& R);
// The point lies in the polygon of Points[0 .. High], filled by the winding rule (a
// point that the outline circles at least once is inside, also where it crosses itself).
bool PointInPolyRgn(const TPoint& P, const TPoint* Points, int High);
// The dialog base units: the average width of the default font's letters (low 16 bits)
// and the font's line height (high 16 bits).
long GetDialogBaseUnits();
// Dialog units and pixels: X units are a quarter of the base width, Y units an eighth
// of the base height. 16-bit values; divisions truncate.
unsigned short DialogUnitsToPixelsX(unsigned short DlgUnits);
unsigned short DialogUnitsToPixelsY(unsigned short DlgUnits);
unsigned short PixelsToDialogUnitsX(unsigned short PixUnits);
unsigned short PixelsToDialogUnitsY(unsigned short PixUnits);

// --- Placing windows.
// Centres the control keeping its size: an MDI child on the main form's client area,
// another form on the screen, a control on its parent's client area (a control without
// parent stays). Coordinates below 0 become 0.
void CenterControl(TControl* Control);
// Centres the window on the screen without resizing; a window wider or taller than
// the screen goes to the left or top edge.
void CenterWindow(TWinControl* Wnd);
// Shows the form inside the control, as a child without frame or border icons: the
// form hidden, made borderless and put into the control; then aligned in it by Align,
// or with alNone moved by the control's client origin; then shown when Show is set.
// The control aligns its children once, at the end. Nothing for a null control or form.
// Setting the form's parent to null later makes it a window again.
void MergeForm(TWinControl* AControl, TCustomForm* AForm, TAlign Align, bool Show);
// Puts a sunken edge round the window that holds other windows, or takes it away
// (TWinControl::SetClientEdge); the window is redrawn only when the edge changes.
// An MDI form stands for its MDI client (TCustomForm::ClientHandle). Nothing for null.
void ShowMDIClientEdge(TWinControl* ClientHandle, bool ShowEdge);
// The class name of the window's control ("TForm1", "TPanel", ...).
AnsiString WindowClassName(TWinControl* Wnd);

// --- Showing and activating (forms); the show commands SW_... are the layer's.
// Shows, hides, minimises, maximises or restores the form by the show command. The
// window manager's own minimise animation is not the program's to switch off.
void ShowWinNoAnimate(TCustomForm* Wnd, int CmdShow);
// Brings an enabled form to the front; with Restore a visible one that is not
// maximised is restored from the task bar, and gets the keyboard focus.
void SwitchToWindow(TCustomForm* Wnd, bool Restore);
// Shows the form and brings it to the front; nothing for null.
void ActivateWindow(TCustomForm* Wnd);
// Another running copy of the program: the top-level window of another process
// showing a form of the class MainFormClass with the title ATitle (either left out
// when empty; none when both are).
fw::DesktopWindow FindPrevInstance(const AnsiString& MainFormClass, const AnsiString& ATitle);
// Restores that copy's window when it is minimised, else brings it to the front and
// activates it; false when there is none.
bool ActivatePrevInstance(const AnsiString& MainFormClass, const AnsiString& ATitle);
// One of the program's windows is the active window of the desktop.
bool IsForegroundTask();

// Shows the hourglass while work goes on; calls nest, and the last StopWait puts back
// the pointer that was shown when the first StartWait came. A StopWait without a
// StartWait does nothing.
void StartWait();
void StopWait();
