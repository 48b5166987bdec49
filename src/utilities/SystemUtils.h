#pragma once
// System routines of the component library: pointers from module resources into free
// slots of the screen's pointer table, loading libraries and registering servers,
// raising platform errors, and the platform's version text. Window thread only.
#include "platform/framework/Controls.h"
#include "platform/kernel/WinTypes.h"
#include "platform/runtime/Resources.h"

struct TCursorShape;
using HCURSOR = TCursorShape*;

// The first slot of the pointer table that run-time pointers take.
constexpr TCursor FirstRunTimeCursor = 100;

// An animated pointer from the module's animated-cursor resource (RT_ANICURSOR): its
// frames turn at the file's rates wherever it is the pointer (see CreateAnimatedCursor).
// Null when the module has no such resource or the resource cannot be read.
HCURSOR LoadAniCursor(HINSTANCE Instance, const char* ResID);
// The same from an animated cursor file (.ani). EFOpenError when it cannot be opened;
// EReadError naming the file and why when it is no animated cursor or has no picture.
// Nothing else changes: the pointer shown stays until the program shows the new one.
//
//     Screen->SetCursors(crBusyBee, LoadAniCursorFromFile("bee.ani"));
//     Screen->SetCursor(crBusyBee);
HCURSOR LoadAniCursorFromFile(const AnsiString& FileName);
// Loads the module's pointer (or animated pointer) and puts it into the first free
// slot of Screen's pointer table from FirstRunTimeCursor up; returns the slot.
// EResNotFound when the module has no such pointer; EOutOfResources when every slot
// up to 32767 is taken.
TCursor DefineCursor(HINSTANCE Instance, const char* ResID);

// Loads the library (see platform/kernel/Libraries.h for where it is looked for);
// EWin32Error with the loader's reason when it cannot be loaded.
HMODULE LoadDLL(const AnsiString& LibName);
// Loads the library, calls its "DllRegisterServer" when it exports one, and frees it
// again; true when it was called. EWin32Error as LoadDLL.
bool RegisterServer(const AnsiString& ModuleName);
// Frees the automation library that embedded objects leave loaded; no such library
// is ever loaded here, so there is nothing to free.
void FreeUnusedOle();

// Raises EWin32Error for a non-zero platform error code: "Win32 Error.  Code: <code>."
// and the code's text on a second line; nothing for 0.
void RaiseWin32Error(DWORD ErrorCode);
// Raises the calling thread's last platform error when OK is false; returns OK.
bool CheckWin32(bool OK);

// "Windows <name> <major>.<minor, 2 digits>.<build, 3 digits> <service text>", trimmed.
// Names: "32s", "95" (before 4.10) or "98", "NT"; any other platform (this Linux host)
// has an empty name.
AnsiString GetWindowsVersion();
