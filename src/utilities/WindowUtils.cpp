// Rectangles, dialog units, placing and activating windows, the foreground test and
// the wait cursor.
#include "utilities/WindowUtils.h"

#include <cstdint>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"

namespace {
// The depth of nested StartWait calls; savedCursor has a meaning only while this is above 0.
int waitCount = 0;
TCursor savedCursor = crDefault;

// Which side of the line a to b the point lies on (> 0 left, < 0 right, 0 on it).
long long Side(const TPoint& a, const TPoint& b, const TPoint& p) {
    // The cast makes the products 64 bits wide. With y growing downwards, the line (0,0) to (0,10)
    // and the point (-5,5) give 0 - (-5 * 10) = 50, so "left" here is the side of smaller x on a
    // line going down.
    return static_cast<long long>(b.x - a.x) * (p.y - a.y) - static_cast<long long>(p.x - a.x) * (b.y - a.y);
}

// Room 101 and size 50 give 25; room 100 and size 300 give -100, which becomes 0 so that the left
// or top edge stays in view.
int Centre(int room, int size) {
    const int at = (room - size) / 2;
    return at < 0 ? 0 : at;
}
}  // namespace

bool PointInRect(const TPoint& P, const TRect& R) {
    return P.x >= R.Left && P.x <= R.Right && P.y >= R.Top && P.y <= R.Bottom;
}

bool PointInPolyRgn(const TPoint& P, const TPoint* Points, int High) {
    // High is the last index, not the count, so a value below 2 means fewer than three points.
    if (Points == nullptr || High < 2) return false;
    // The winding number of the outline round the point's pixel centre.
    const TPoint p{P.x, P.y};
    int winding = 0;
    // For the square (0,0), (10,0), (10,10), (0,10) and the point (5,5), the edge going down at x
    // 10 has Side 50 and raises the winding to 1; the edge going up at x 0 also has Side 50, which
    // is not below 0, and changes nothing. The result 1 means inside.
    for (int i = 0; i <= High; ++i) {
        const TPoint& a = Points[i];
        const TPoint& b = Points[i == High ? 0 : i + 1];
        // One end of an edge is tested with <= and the other with >, so a corner level with the
        // point is not counted for both edges of an outline passing through it, and a horizontal
        // edge never counts.
        if (a.y <= p.y) {
            if (b.y > p.y && Side(a, b, p) > 0) ++winding;
        } else if (b.y <= p.y && Side(a, b, p) < 0) {
            --winding;
        }
    }
    return winding != 0;
}

long GetDialogBaseUnits() {
    TCanvas measure;
    TFont standard;  // the framework's default font
    measure.Font()->Assign(&standard);
    const AnsiString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int width = measure.TextWidth(letters) / 52;
    const int height = measure.TextHeight(letters);
    // A width of 7 and a height of 16 pack into 16 * 65536 + 7 = 1048583.
    return static_cast<long>((static_cast<std::uint32_t>(height & 0xFFFF) << 16) | (width & 0xFFFF));
}

namespace {
unsigned BaseX() { return static_cast<unsigned>(GetDialogBaseUnits()) & 0xFFFF; }
unsigned BaseY() { return (static_cast<unsigned>(GetDialogBaseUnits()) >> 16) & 0xFFFF; }
// Results above 65535 keep only their low 16 bits.
unsigned short Word(unsigned v) { return static_cast<unsigned short>(v & 0xFFFF); }
}  // namespace

// Multiplying before dividing loses only the final fraction: with a base of 7, 10 units give 70 /
// 4 = 17 pixels.
unsigned short DialogUnitsToPixelsX(unsigned short DlgUnits) { return Word(DlgUnits * BaseX() / 4); }
unsigned short DialogUnitsToPixelsY(unsigned short DlgUnits) { return Word(DlgUnits * BaseY() / 8); }
unsigned short PixelsToDialogUnitsX(unsigned short PixUnits) {
    const unsigned base = BaseX();
    // A base of 0 would divide by zero. Truncation makes the round trip inexact: at base 7, 17
    // pixels give 68 / 7 = 9 units, not the 10 they came from.
    return base == 0 ? 0 : Word(PixUnits * 4u / base);
}
unsigned short PixelsToDialogUnitsY(unsigned short PixUnits) {
    const unsigned base = BaseY();
    return base == 0 ? 0 : Word(PixUnits * 8u / base);
}

void CenterControl(TControl* Control) {
    if (Control == nullptr) return;
    int x = Control->Left(), y = Control->Top();
    if (auto* form = dynamic_cast<TCustomForm*>(Control)) {
        const TCustomForm* main = Application->MainForm();
        // The main form is not centred on itself, and an MDI child without a main form goes to the
        // screen. Forms are tested before parents, so a form placed in a control is centred by the
        // screen's size too.
        if (form->FormStyle() == fsMDIChild && main != nullptr && main != form) {
            x = Centre(main->ClientWidth(), form->Width());
            y = Centre(main->ClientHeight(), form->Height());
        } else {
            x = Centre(Screen->Width(), form->Width());
            y = Centre(Screen->Height(), form->Height());
        }
    } else if (TWinControl* parent = Control->Parent()) {
        x = Centre(parent->ClientWidth(), Control->Width());
        y = Centre(parent->ClientHeight(), Control->Height());
    }
    Control->SetBounds(x, y, Control->Width(), Control->Height());
}

void CenterWindow(TWinControl* Wnd) {
    if (Wnd == nullptr) return;
    Wnd->SetBounds(Centre(Screen->Width(), Wnd->Width()), Centre(Screen->Height(), Wnd->Height()), Wnd->Width(),
                   Wnd->Height());
}

void MergeForm(TWinControl* AControl, TCustomForm* AForm, TAlign Align, bool Show) {
    if (AControl == nullptr || AForm == nullptr) return;
    // Hidden first, so that the changes of border and parent are made out of sight.
    AForm->Hide();
    AForm->SetBorderStyle(bsNone);
    AForm->SetBorderIcons({});
    AForm->SetParent(AControl);
    AControl->DisableAlign();
    // The destructor turns alignment back on when the function is left, also by an exception, so
    // each DisableAlign has its EnableAlign. It runs after SetVisible, when the form has its final
    // state.
    struct AlignAgain {
        TWinControl* control;
        ~AlignAgain() { control->EnableAlign(); }
    } alignAgain{AControl};
    if (Align != alNone) {
        AForm->SetAlign(Align);
    } else {
        const TRect client = AControl->ClientRect();
        AForm->SetBounds(AForm->Left() + client.Left, AForm->Top() + client.Top, AForm->Width(), AForm->Height());
    }
    AForm->SetVisible(Show);
}

void ShowMDIClientEdge(TWinControl* ClientHandle, bool ShowEdge) {
    // An MDI form stands for its MDI client.
    if (auto* form = dynamic_cast<TCustomForm*>(ClientHandle); form && form->ClientHandle())
        ClientHandle = form->ClientHandle();
    // A form without an MDI client gets the edge itself.
    if (ClientHandle != nullptr) ClientHandle->SetClientEdge(ShowEdge);
}

AnsiString WindowClassName(TWinControl* Wnd) { return Wnd ? Wnd->ClassName().SubString(1, 255) : AnsiString(); }

void ShowWinNoAnimate(TCustomForm* Wnd, int CmdShow) {
    if (Wnd == nullptr) return;
    switch (CmdShow) {
        case SW_HIDE: Wnd->Hide(); return;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE: Wnd->SetWindowState(wsMinimized); break;
        case SW_SHOWMAXIMIZED: Wnd->SetWindowState(wsMaximized); break;
        case SW_SHOWNORMAL:
        case SW_RESTORE: Wnd->SetWindowState(wsNormal); break;
        // Other commands, SW_SHOW among them, leave the window state alone and only make the form
        // visible below.
        default: break;
    }
    if (!Wnd->Visible()) Wnd->Show();
}

void SwitchToWindow(TCustomForm* Wnd, bool Restore) {
    if (Wnd == nullptr || !Wnd->Enabled()) return;
    Wnd->BringToFront();
    if (Restore && Wnd->Visible()) {
        // A maximised form keeps its size; a minimised one becomes normal.
        if (Wnd->WindowState() != wsMaximized) Wnd->SetWindowState(wsNormal);
        if (Wnd->CanFocus()) Wnd->SetFocus();
    }
}

void ActivateWindow(TCustomForm* Wnd) {
    if (Wnd == nullptr) return;
    ShowWinNoAnimate(Wnd, SW_SHOW);
    Wnd->BringToFront();
    if (Wnd->CanFocus()) Wnd->SetFocus();
}

fw::DesktopWindow FindPrevInstance(const AnsiString& MainFormClass, const AnsiString& ATitle) {
    return fw::FindDesktopWindow(MainFormClass, ATitle, /*OtherProgramsOnly=*/true);
}

bool ActivatePrevInstance(const AnsiString& MainFormClass, const AnsiString& ATitle) {
    // The window manager keeps a copy's dialogs on top of their owner, so raising
    // the main window brings its open popup with it.
    return fw::RestoreDesktopWindow(FindPrevInstance(MainFormClass, ATitle));
}

bool IsForegroundTask() {
    const TCustomForm* form = Screen->ActiveForm();
    return form != nullptr && form->Active();
}

void StartWait() {
    // Only the outermost call saves the pointer; a nested one would save the hourglass, and the
    // last StopWait would then put that back.
    if (waitCount == 0) {
        savedCursor = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
    }
    ++waitCount;
}

void StopWait() {
    // Without this test the count would fall below 0, and the next StartWait would not show the
    // hourglass.
    if (waitCount == 0) return;
    if (--waitCount == 0) Screen->SetCursor(savedCursor);
}
