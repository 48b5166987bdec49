#pragma once
// The screen: its size, resolution, the global mouse pointer and the pointer table,
// and the list of the program's windows.
//
//     Screen->SetCursor(crHourGlass);   ...   Screen->SetCursor(crDefault);
//     Screen->SetCursors(1, CreateCursorFromFile("hand.png", 4, 2));
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/runtime/Resources.h"

// A pointer shape in the table (null stands for the default arrow).
struct TCursorShape;
using HCURSOR = TCursorShape*;
class TIcon;

// A pointer from an image file (PNG, BMP, ...) with its hot spot; null when the file
// cannot be read. The shape lives until the program ends.
HCURSOR CreateCursorFromFile(const AnsiString& fileName, int hotX, int hotY);
// A pointer from a module's cursor resource (a picture with its hot spot, see
// Resources.h); null when the module has none of that name or its picture cannot
// be read.
HCURSOR LoadCursor(HINSTANCE Instance, const char* CursorName);

// One picture of an animated pointer: an icon (its transparent pixels left out), the
// hot spot in it, and how long the picture shows.
struct TCursorFrame {
    const TIcon* Icon = nullptr;
    int HotX = 0;
    int HotY = 0;
    unsigned Milliseconds = 0;
};
// The shortest time a frame of an animated pointer shows.
constexpr unsigned MinCursorFrameMilliseconds = 10;
// An animated pointer: wherever it is the pointer (the screen's, or a control's through
// the pointer table) it shows its frames in turn, each for its time (at least
// MinCursorFrameMilliseconds), turned by a timer from the event loop. Frames without a
// picture are left out; null when none is left. The shape lives until the program ends.
HCURSOR CreateAnimatedCursor(const std::vector<TCursorFrame>& Frames);
// The number of frames of the pointer (1 for a still one, 0 for null) and the one it
// shows now.
int CursorFrameCount(HCURSOR Cursor);
int CurrentCursorFrame(HCURSOR Cursor);

class TScreen : public TComponent {
public:
    TScreen();

    // The pointer shown over every window; crDefault lets each control show its own.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value);
    // The pointer table: the standard shapes under their negative ids, the program's own
    // under positive ids.
    HCURSOR Cursors(TCursor id) const;
    void SetCursors(TCursor id, HCURSOR shape);
    // The slot holds a pointer of its own (a standard shape or one the program set);
    // a slot never set is free.
    bool CursorDefined(TCursor id) const;

    // The screen's pixels per inch: on X the server's own figure (Xft.dpi where the
    // desktop set it, else from the screen's size in pixels and millimetres), read
    // afresh each time; elsewhere the display's logical figure (96 offscreen).
    int PixelsPerInch() const;
    int Width() const;
    int Height() const;
    // The screen's size in millimetres as the display reports it (on X, the server's
    // figure), or as SetPhysicalSize stated it (0 x 0: the display's again). 0 x 0 when
    // it is unknown.
    TPoint PhysicalSize() const;
    void SetPhysicalSize(TPoint Millimetres) { statedSize_ = Millimetres; }
    // The desktop less the window manager's panels and docks (the whole screen when
    // the window manager names no work area).
    TRect WorkAreaRect() const;

    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const;
    TCustomForm* ActiveForm() const;
    TWinControl* ActiveControl() const;

private:
    friend class TCustomForm;
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);

    TCursor cursor_ = crDefault;
    TPoint statedSize_{0, 0};
    std::vector<TCustomForm*> forms_;
};

extern TScreen* const Screen;

// The resolution the program's windows are laid out for.
constexpr int DesignedPixelsPerInch = 96;
// Scales the control (ScaleBy) by the screen's pixels per inch over the designed ones;
// false, and nothing done, on a screen of the designed resolution.
bool ScaleForScreen(TControl* Control);
// Puts the window in the middle of the screen (each half rounded toward zero).
void CentreOnScreen(TControl* Window);

// Gives the font the desktop's message font (of boxes and dialogs): "MS Sans Serif" of
// 8 points at the screen's pixels per inch, in the window text colour, without style.
void AssignMessageFont(TFont* Font);
