#pragma once
// Settings through one interface for an ini file (TIniFile) and the registry
// stand-in (TRegIniFile); default names of the settings file, key and section of a
// component; a form's window placement written to and read from them; forms found
// or made by class; a free file name in a folder; a message to every form.
//
// The storage argument is any object: a TRegIniFile, a TCustomIniFile, or anything
// else, for which reads give their default and writes do nothing.
//
// Texts written to an ini file come back exactly as written: line breaks and
// backslashes are written escaped (StrToIniStr), a text that starts and ends with
// the same quote gets one more pair of double quotes, and the file keeps blanks at
// either end. A text of any length is kept whole (the 4096-character limit of
// StrToIniStr is not applied here). The registry keeps any text as it is.
//
// Placement keys of a form's section: "Flags", "ShowCmd", "PixelsPerInch",
// "MinMaxPos(<w>x<h>)" and "MinMaxPos", "NormPos(<w>x<h>)" and "NormPos" (texts
// "a,b,c,d"; <w>x<h> the screen's size in pixels, so that each screen size keeps
// its own position and the plain key holds the last one saved). A restored window
// is held on the screen's work area: a position saved on a larger screen (or with
// the window half off it) is moved, and if need be shrunk, to lie wholly on it.
#include <functional>
#include <vector>

#include "platform/framework/Messages.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"

class TControl;
class TCustomForm;
class TStringGrid;
class TRegIniFile;
class TIniFile;

namespace ux {

// ---- defaults ------------------------------------------------------------------

extern AnsiString DefCompanyName;
extern bool RegUseAppTitle;
extern std::function<AnsiString()> OnGetDefaultIniName;

// The program's file name with the extension ".INI" (or the hook's answer).
AnsiString GetDefaultIniName();
// "Software\" [company "\"] program (or the application's title).
AnsiString GetDefaultIniRegKey();
// A form: its class name; a control: its form's class name (or its parent's name)
// followed by its name; a component owned by a form: "Form.Name"; else the name.
AnsiString GetDefaultSection(TComponent* Component);
// The settings file of the first form placement on the control's form (else the
// default file or key) and the control's default section.
void GetDefaultIniData(TControl* Control, AnsiString& IniFileName, AnsiString& Section, bool UseRegistry);

// ---- reading and writing through either storage -----------------------------------

AnsiString IniReadString(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident,
                         const AnsiString& Default);
void IniWriteString(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);
int IniReadInteger(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, int Default);
void IniWriteInteger(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, int Value);
bool IniReadBool(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, bool Default);
void IniWriteBool(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, bool Value);
void IniEraseSection(TObject* IniFile, const AnsiString& Section);
void IniDeleteKey(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident);
void IniReadSections(TObject* IniFile, TStrings* Strings);
// Runs Changes (writes and erasures through the storage) as one change of its file:
// all of them or, when Changes raise or the write fails, none (TCustomIniFile::
// ChangeAsOne). For any other object Changes simply run.
void IniChangeAsOne(TObject* IniFile, const std::function<void()>& Changes);
// Runs Reads (reads through the storage) against one version of its file, so that a
// list or a placement read while another program saves comes from one save
// (TCustomIniFile::ReadAsOne). For any other object Reads simply run.
void IniReadAsOne(TObject* IniFile, const std::function<void()>& Reads);

// Line breaks and backslashes as one-line text: CR LF (or a lone CR, a lone LF,
// a backslash) become \n (\r, \l, \\); IniStrToStr undoes it, and reads a
// backslash before any other character as itself. Both refuse a text longer
// than 4096 characters (Exception "Line too long") and stop at a NUL character.
AnsiString StrToIniStr(const AnsiString& Str);
AnsiString IniStrToStr(const AnsiString& Str);

// ---- form placement --------------------------------------------------------------

void WriteFormPlacement(TCustomForm* Form, TObject* IniFile, const AnsiString& Section);
// LoadState: "ShowCmd"; LoadPosition: "Flags", the positions, "PixelsPerInch" (a
// position saved at another resolution is not used).
void ReadFormPlacement(TCustomForm* Form, TObject* IniFile, const AnsiString& Section, bool LoadState,
                       bool LoadPosition);
// Opens the registry key or ini file of that name and writes (reads) the form's
// placement in the section of its class name.
void SaveFormPlacement(TCustomForm* Form, const AnsiString& IniFileName, bool UseRegistry);
void RestoreFormPlacement(TCustomForm* Form, const AnsiString& IniFileName, bool UseRegistry);

// ---- forms -----------------------------------------------------------------------

// The first form of the screen of the class or a descendant; null when none.
TCustomForm* FindForm(const TClassInfo* FormClass);
// The first form of the class with that caption (any, when empty), else a new one
// (captioned); a minimised one is restored when asked; then shown.
TCustomForm* FindShowForm(const TClassInfo* FormClass, const AnsiString& Caption);
// A new form of the class shown modally and freed: true for OK or Yes.
bool ShowDialog(const TClassInfo* FormClass);
// Makes the form into Reference when that is null; returns it.
TCustomForm* InstantiateForm(const TClassInfo* FormClass, TCustomForm*& Reference);

// The MDI children of a multi-document window: section "MDI Children", "Count"
// and "Item<n>" (class names of the shown children, the one in front first; no
// "Count" without children). Restoring shows a form of each class that is registered
// and creatable (one already there, or a new one), from the last item on, so that the
// child in front before is in front again; it reads at most 1000 items and shows the
// wait pointer meanwhile. A form that is no MDI parent raises EInvalidOperation.
void SaveMDIChildren(TCustomForm* MainForm, TObject* IniFile);
void RestoreMDIChildren(TCustomForm* MainForm, TObject* IniFile);

// Column widths of a grid ("Item<n>" in the grid's default section).
void SaveGridLayout(TStringGrid* Grid, TObject* IniFile);
void RestoreGridLayout(TStringGrid* Grid, TObject* IniFile);

// ---- other -------------------------------------------------------------------------

// The first name Format(Mask, 0), Format(Mask, 1), ... that no file in Path has;
// "" when none is free: after a million numbers, or at once when the mask holds no
// number (it names one file only) and that file exists.
AnsiString GetUniqueFileNameInDir(const AnsiString& Path, const AnsiString& FileNameMask);
// Sends the message to every form of the screen, in order.
void AppBroadcast(UINT Msg, WPARAM wParam, LPARAM lParam);
// The application's place in the desktop's taskbar. Linux keeps no hidden application
// window that stands for the program there: each window of the program has its own
// entry. True lists the program's windows (fw::SetShownInTaskbar) and brings the main
// form to the front; false leaves every window of the program out of the taskbar.
void AppTaskbarIcons(bool ShowInTaskbar);

}  // namespace ux
