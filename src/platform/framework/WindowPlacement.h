#pragma once
// A window's placement: its show command, its normal (restored) rectangle and the
// positions it takes when minimised or maximised, as one record that can be read
// and given back. The normal rectangle is kept while the window is maximised or
// minimised, so a placement read then still names where the window goes back to.
//
// Rectangles are in screen pixels: left and top of the window's frame, right and
// bottom from its width and height (as TControl's bounds). The minimised and
// maximised positions have no effect here (the window manager places those); they
// are kept in the record as given.
#include "platform/framework/Forms.h"

inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOWMAXIMIZED = 3;
inline constexpr UINT SW_SHOWNOACTIVATE = 4;
inline constexpr UINT SW_SHOW = 5;
inline constexpr UINT SW_MINIMIZE = 6;
inline constexpr UINT SW_SHOWMINNOACTIVE = 7;
inline constexpr UINT SW_SHOWNA = 8;
inline constexpr UINT SW_RESTORE = 9;

inline constexpr UINT WPF_SETMINPOSITION = 1;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 2;

struct WINDOWPLACEMENT {
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = SW_HIDE;
    TPoint ptMinPosition{-1, -1};
    TPoint ptMaxPosition{-1, -1};
    TRect rcNormalPosition{0, 0, 0, 0};
};

// False for no form. The show command is the form's state (also while it is hidden).
bool GetWindowPlacement(TCustomForm* Form, WINDOWPLACEMENT* Placement);
// Moves the form to the normal rectangle and gives it the state of the show
// command (1, 5, 9 normal; 2, 6, 7 minimised; 3 maximised; SW_HIDE leaves the
// state and the visibility as they are).
bool SetWindowPlacement(TCustomForm* Form, const WINDOWPLACEMENT* Placement);

// The part of the primary screen windows may cover (without panels and task bars).
TRect ScreenWorkArea();
// What the window manager's frame adds to a window's width (x) and height (y): the
// form's own frame once it is on the screen, else that of another window of the
// program that is, else the style's title bar and borders.
TPoint WindowFrameExtra(TCustomForm* Form);
