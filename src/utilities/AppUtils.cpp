/*
 * Gives settings one interface over two kinds of storage: each Ini function tests its TObject
 * argument at run time for the registry or ini class and calls the matching method. Window
 * placement, MDI child lists and grid column widths are built on those functions, with writers
 * grouping their entries in IniChangeAsOne and readers in IniReadAsOne. A placement travels as
 * number texts from WriteFormPlacement to ReadPlacementFrom, which limits the numbers, fits the
 * window to the work area and applies position before state. Form helpers search the screen's
 * forms by class information and create missing ones through NewForm, owned by Application.
 */
#include "utilities/AppUtils.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindows.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Messages.h"
#include "platform/framework/Screen.h"
#include "platform/framework/StringGrid.h"
#include "platform/framework/WindowPlacement.h"
#include "platform/kernel/IniFiles.h"
#include "platform/kernel/Registry.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysFiles.h"
#include "utilities/CharSet.h"
#include "utilities/FileUtil.h"
#include "utilities/Placement.h"
#include "utilities/StrUtils.h"
#include "utilities/WindowUtils.h"

namespace ux {

// These three globals shape the default names and are read at each call, so they must be set
// before the first settings are opened. Changing them later makes the defaults point to another
// file or key.
AnsiString DefCompanyName;
bool RegUseAppTitle = false;
std::function<AnsiString()> OnGetDefaultIniName;

namespace {

// Compared with the text as handed in, before any escaping or unescaping; exactly 4096 characters
// still pass.
constexpr int kIniLineLimit = 4096;
// A folder holding more numbered files of one mask than this is taken as full.
constexpr int kMostUniqueNameTries = 1000000;
// Bounds the loop over a "Count" taken from storage: with a stored 5000 only Item0 to Item999 are
// read.
constexpr int kMdiItemLimit = 1000;
const char* const kMdiSection = "MDI Children";

// Both casts give null for a null object as well as for one of another class, which is how the Ini
// functions fall through to their default or do nothing.
TRegIniFile* AsRegistry(TObject* o) { return dynamic_cast<TRegIniFile*>(o); }
TCustomIniFile* AsIniFile(TObject* o) { return dynamic_cast<TCustomIniFile*>(o); }

// Falls back to a fixed name when the executable's name cannot be had, so the default names can
// still be formed, the ini file then being "program.INI".
AnsiString ProgramFileName() {
    try {
        return ExtractFileName(Application->ExeName());
    } catch (const Exception&) {
        return "program";
    }
}

// AnsiString counts from 1, so the test for empty must come before s[1]. A text of one single
// quote character counts as enclosed, being both its first and its last.
bool EnclosedIn(const AnsiString& s, char quote) { return !s.IsEmpty() && s[1] == quote && s[s.Length()] == quote; }

// On a screen of 1920 by 1080 this is "(1920x1080)", which makes the key "NormPos(1920x1080)".
AnsiString DisplayKey() { return Format("(%dx%d)", Screen->Width(), Screen->Height()); }

// Writes a position text under the key with the screen's size and the plain key.
void WritePosition(TObject* ini, const AnsiString& section, const AnsiString& key, const AnsiString& text) {
    IniWriteString(ini, section, key + DisplayKey(), text);
    IniWriteString(ini, section, key, text);
}

// The entry for the present screen size wins. Without it the position last saved on any screen is
// used, which may lie outside this one and is moved later by HeldOnScreen. An empty result means
// that neither key holds a text.
AnsiString ReadPosition(TObject* ini, const AnsiString& section, const AnsiString& key) {
    AnsiString text = IniReadString(ini, section, key + DisplayKey(), "");
    if (text.IsEmpty()) text = IniReadString(ini, section, key, "");
    return text;
}

// A coordinate of a stored position, kept to a range whose sums and differences fit.
int Word(const AnsiString& text, int n, int def) {
    // This is 268435456. Two such values differ by at most 536870912, well inside an int, so a
    // left edge plus a width cannot overflow.
    constexpr int kFar = 1 << 28;
    // Words count from 1 and are parted by blanks or commas: in "10,20,300,200" word 3 is 300. A
    // word that is missing or no number gives def, which is limited too.
    return std::clamp(StrToIntDef(ExtractWord(n, text, TCharSet{' ', ','}), def), -kFar, kFar);
}

// Moves (and if need be shrinks) a window of that corner and size onto the work area,
// its frame included. The numbers may be any a file holds: they are taken wide.
TRect HeldOnScreen(TCustomForm* form, TPoint corner, std::int64_t width, std::int64_t height, bool sizeable) {
    // The frame's extra is taken off the right and bottom edges beforehand, so the sums below need
    // only the given size. A work area of 1920 by 1040 and an extra of 8 by 30 leave 1912 by 1010.
    const TPoint frame = WindowFrameExtra(form);
    TRect area = ScreenWorkArea();
    area.Right -= frame.x;
    area.Bottom -= frame.y;
    // A window with a fixed border keeps its size even where it is larger than the area.
    if (sizeable) {
        width = std::min<std::int64_t>(width, area.Right - area.Left);
        height = std::min<std::int64_t>(height, area.Bottom - area.Top);
    }
    // The lower bound is applied last, so a window wider than the area starts at the area's left
    // edge and its left part stays visible. With an area from 0 to 1912, a corner at 1800 and a
    // width of 400, the left edge becomes 1512. std::clamp would not do, as its upper bound may
    // fall below its lower one here.
    const std::int64_t left = std::max<std::int64_t>(area.Left, std::min<std::int64_t>(corner.x, area.Right - width));
    const std::int64_t top = std::max<std::int64_t>(area.Top, std::min<std::int64_t>(corner.y, area.Bottom - height));
    return Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
                static_cast<int>(top + height));
}

// While the application has no main form yet, any form counts as it. This matters for the default
// window state in ReadPlacementFrom.
bool IsMainForm(TCustomForm* form) { return Application->MainForm() == nullptr || Application->MainForm() == form; }

// Refuses null as well. Saving and restoring MDI children call it first, so a wrong form raises
// before the storage or the wait pointer is touched.
void CheckMdiParent(TCustomForm* form) {
    if (form == nullptr || form->FormStyle() != fsMDIForm) throw EInvalidOperation(SNoMDIForm);
}

// Makes the form through the class's registered creator, with Application as owner, and leaves it
// to the caller to show it. A class without a creator is refused.
TCustomForm* NewForm(const TClassInfo* cls) {
    if (cls == nullptr || !cls->Create) throw EInvalidOperation("The form class cannot be made by name");
    TComponent* c = cls->Create(Application);
    auto* form = dynamic_cast<TCustomForm*>(c);
    if (form == nullptr) {
        // Without this the rejected component would live on under Application, its owner.
        delete c;
        throw EInvalidOperation("\"" + cls->Name + "\" is no form class");
    }
    return form;
}

// Takes the first match in the screen's order, and an empty caption matches any form. The caption
// is set on a newly made form only. With restore false a minimised form is shown without being set
// back to normal.
TCustomForm* InternalFindShowForm(const TClassInfo* cls, const AnsiString& caption, bool restore) {
    TCustomForm* found = nullptr;
    for (int i = 0; i < Screen->FormCount() && !found; ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (InheritsFrom(GetClassInfo(f), cls) && (caption.IsEmpty() || f->Caption() == caption)) found = f;
    }
    if (!found) {
        found = NewForm(cls);
        if (!caption.IsEmpty()) found->SetCaption(caption);
    }
    if (restore && found->WindowState() == wsMinimized) found->SetWindowState(wsNormal);
    found->Show();
    return found;
}

// StrToIniStr and IniStrToStr without their length limit.
AnsiString EscapeLineBreaks(const AnsiString& Str) {
    std::string out;
    const std::string& s = Str.str();
    for (std::size_t i = 0; i < s.size() && s[i] != '\0'; ++i) {
        const char c = s[i];
        // The pair is tested before the lone CR and its LF is stepped over; otherwise one line
        // break would be stored as two escapes and no longer as \n.
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\l";
        } else if (c == '\\') {
            // Doubling keeps a real backslash apart from an escape: C:\new is stored as C:\\new,
            // so its \n is not read back as a line break.
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return AnsiString(out);
}

AnsiString UnescapeLineBreaks(const AnsiString& Str) {
    std::string out;
    const std::string& s = Str.str();
    for (std::size_t i = 0; i < s.size() && s[i] != '\0'; ++i) {
        const char c = s[i];
        // At the end of the text next is NUL, which matches no case below, so a closing backslash
        // is kept.
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        if (c != '\\') {
            out += c;
            continue;
        }
        switch (next) {
            case 'n': out += "\r\n"; break;
            case 'r': out += '\r'; break;
            case 'l': out += '\n'; break;
            case '\\': out += '\\'; break;
            default: out += c; continue;  // a lone backslash is itself
        }
        // Steps over the second character of a recognised pair. The continue in the default case
        // goes on with the for loop and skips this step, so the character after a lone backslash
        // is handled in its own turn.
        ++i;
    }
    return AnsiString(out);
}

}  // namespace

// ---- defaults ------------------------------------------------------------------

AnsiString GetDefaultIniName() {
    // The hook's answer is taken as it is, even when empty.
    if (OnGetDefaultIniName) return OnGetDefaultIniName();
    return ChangeFileExt(ProgramFileName(), ".INI");
}

AnsiString GetDefaultIniRegKey() {
    // An empty title falls back to the program's file name even when titles are asked for. A
    // program "meter" with the company "Firm" gives Software\Firm\meter.
    AnsiString base = RegUseAppTitle && !Application->Title().IsEmpty() ? Application->Title()
                                                                          : ChangeFileExt(ProgramFileName(), "");
    if (!DefCompanyName.IsEmpty()) base = DefCompanyName + "\\" + base;
    return "Software\\" + base;
}

AnsiString GetDefaultSection(TComponent* Component) {
    if (Component == nullptr) return AnsiString();
    // Forms are tested before controls, since a form is a control too and would otherwise get its
    // own name as the section. Saved settings hang on these names: renaming a class or component
    // starts a new section.
    if (dynamic_cast<TCustomForm*>(Component)) return Component->ClassName();
    AnsiString result = Component->Name();
    if (auto* control = dynamic_cast<TControl*>(Component)) {
        // Form class and control name are joined without a dot: Grid1 on a TForm4 gives
        // "TForm4Grid1", while a non-visual Table1 owned by it gives "TForm4.Table1" below. The
        // parent's name serves only where no form holds the control.
        if (TCustomForm* form = GetParentForm(control); form && form != Component) result = form->ClassName() + result;
        else if (control->Parent()) result = control->Parent()->Name() + result;
    } else if (auto* owner = dynamic_cast<TCustomForm*>(Component->Owner())) {
        result = Format("%s.%s", owner->ClassName(), Component->Name());
    }
    return result;
}

void GetDefaultIniData(TControl* Control, AnsiString& IniFileName, AnsiString& Section, bool UseRegistry) {
    // Cleared first, so that a value left by the caller is not taken for a name that was found.
    IniFileName = AnsiString();
    if (Control != nullptr)
        if (auto* form = dynamic_cast<TCustomForm*>(Control->Owner()))
            for (int i = 0; i < form->ComponentCount(); ++i)
                if (auto* placement = dynamic_cast<TFormPlacement*>(form->Components(i))) {
                    // The search goes through the components of the control's owner, not of its
                    // parent, and ends at the first placement. If that one's file name is empty,
                    // the default is used as though there were none.
                    IniFileName = placement->IniFileName();
                    break;
                }
    Section = GetDefaultSection(Control);
    if (IniFileName.IsEmpty()) IniFileName = UseRegistry ? GetDefaultIniRegKey() : GetDefaultIniName();
}

// ---- reading and writing -------------------------------------------------------

AnsiString IniReadString(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident,
                         const AnsiString& Default) {
    // Registry texts are stored without escapes, so none are undone here.
    if (auto* reg = AsRegistry(IniFile)) return reg->ReadString(Section, Ident, Default);
    AnsiString value = Default;
    if (auto* ini = AsIniFile(IniFile))
        ini->ReadAsOne([&] {
            // The test for the entry keeps Default out of the unescaping, so a default holding
            // backslashes comes back unchanged. ReadAsOne makes the test and the read see the same
            // version of the file.
            if (ini->ValueExists(Section, Ident)) value = UnescapeLineBreaks(ini->ReadString(Section, Ident, Default));
        });
    return value;
}

void IniWriteString(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
    if (auto* reg = AsRegistry(IniFile)) {
        reg->WriteString(Section, Ident, Value);
    } else if (auto* ini = AsIniFile(IniFile)) {
        AnsiString s = EscapeLineBreaks(Value);
        // Escaping leaves quotes alone, so the test can be made on the escaped text. A value 'on'
        // with its single quotes is stored as "'on'". IniReadString takes off no quotes itself, so
        // this relies on the ini class dropping the outer pair.
        if (EnclosedIn(s, '"') || EnclosedIn(s, '\'')) s = "\"" + s + "\"";
        ini->WriteString(Section, Ident, s);
    }
}

int IniReadInteger(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, int Default) {
    if (auto* reg = AsRegistry(IniFile)) return reg->ReadInteger(Section, Ident, Default);
    if (auto* ini = AsIniFile(IniFile)) return ini->ReadInteger(Section, Ident, Default);
    return Default;
}

void IniWriteInteger(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, int Value) {
    if (auto* reg = AsRegistry(IniFile)) reg->WriteInteger(Section, Ident, Value);
    else if (auto* ini = AsIniFile(IniFile)) ini->WriteInteger(Section, Ident, Value);
}

bool IniReadBool(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, bool Default) {
    if (auto* reg = AsRegistry(IniFile)) return reg->ReadBool(Section, Ident, Default);
    if (auto* ini = AsIniFile(IniFile)) return ini->ReadBool(Section, Ident, Default);
    return Default;
}

void IniWriteBool(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident, bool Value) {
    if (auto* reg = AsRegistry(IniFile)) reg->WriteBool(Section, Ident, Value);
    else if (auto* ini = AsIniFile(IniFile)) ini->WriteBool(Section, Ident, Value);
}

void IniEraseSection(TObject* IniFile, const AnsiString& Section) {
    if (auto* reg = AsRegistry(IniFile)) reg->EraseSection(Section);
    else if (auto* ini = AsIniFile(IniFile)) ini->EraseSection(Section);
}

void IniDeleteKey(TObject* IniFile, const AnsiString& Section, const AnsiString& Ident) {
    if (auto* reg = AsRegistry(IniFile)) reg->DeleteKey(Section, Ident);
    else if (auto* ini = AsIniFile(IniFile)) ini->DeleteKey(Section, Ident);
}

// For any other object Strings stays as it came and is not cleared.
void IniReadSections(TObject* IniFile, TStrings* Strings) {
    if (auto* ini = AsIniFile(IniFile)) ini->ReadSections(Strings);
    else if (auto* reg = AsRegistry(IniFile)) reg->ReadSections(Strings);
}

void IniChangeAsOne(TObject* IniFile, const std::function<void()>& Changes) {
    if (auto* reg = AsRegistry(IniFile)) reg->ChangeAsOne(Changes);
    else if (auto* ini = AsIniFile(IniFile)) ini->ChangeAsOne(Changes);
    else Changes();
}

// Callers here pass lambdas that fill their locals by reference and use them right afterwards, so
// Reads must have run by the time this returns.
void IniReadAsOne(TObject* IniFile, const std::function<void()>& Reads) {
    if (auto* reg = AsRegistry(IniFile)) reg->ReadAsOne(Reads);
    else if (auto* ini = AsIniFile(IniFile)) ini->ReadAsOne(Reads);
    else Reads();
}

AnsiString StrToIniStr(const AnsiString& Str) {
    if (Str.Length() > kIniLineLimit) throw Exception(SLineTooLong);
    return EscapeLineBreaks(Str);
}

AnsiString IniStrToStr(const AnsiString& Str) {
    if (Str.Length() > kIniLineLimit) throw Exception(SLineTooLong);
    return UnescapeLineBreaks(Str);
}

// ---- form placement --------------------------------------------------------------

void WriteFormPlacement(TCustomForm* Form, TObject* IniFile, const AnsiString& Section) {
    if (Form == nullptr) return;
    WINDOWPLACEMENT wp;
    GetWindowPlacement(Form, &wp);
    // For a minimised main form the form's own state overrides what GetWindowPlacement gave, so
    // that "ShowCmd" reads back as minimised.
    if (Form == Application->MainForm() && Form->WindowState() == wsMinimized) wp.showCmd = SW_SHOWMINIMIZED;
    // This flag tells SetWindowPlacement to use the minimised position. It is stored in "Flags"
    // and put back into wp on restoring.
    if (Form->FormStyle() == fsMDIChild && Form->WindowState() == wsMinimized) wp.flags |= WPF_SETMINPOSITION;
    IniChangeAsOne(IniFile, [&] {
        IniWriteInteger(IniFile, Section, "Flags", static_cast<int>(wp.flags));
        IniWriteInteger(IniFile, Section, "ShowCmd", static_cast<int>(wp.showCmd));
        // Stored so that ReadPlacementFrom can refuse coordinates measured at another resolution.
        IniWriteInteger(IniFile, Section, "PixelsPerInch", Screen->PixelsPerInch());
        // The reader picks these numbers by their place in the text, so the order here and the
        // word numbers there must change together.
        WritePosition(IniFile, Section, "MinMaxPos",
                      Format("%d,%d,%d,%d", wp.ptMinPosition.x, wp.ptMinPosition.y, wp.ptMaxPosition.x,
                             wp.ptMaxPosition.y));
        const TRect& r = wp.rcNormalPosition;
        // Holds the four edges, not a size: "100,80,740,560" is a window of 640 by 480.
        WritePosition(IniFile, Section, "NormPos", Format("%d,%d,%d,%d", r.Left, r.Top, r.Right, r.Bottom));
    });
}

namespace {

// Expects wp to hold the window's present placement already: whatever the storage lacks keeps that
// value. Position is applied before state, so a maximised window has its normal rectangle to
// return to.
void ReadPlacementFrom(TCustomForm* Form, TObject* IniFile, const AnsiString& Section, bool LoadState,
                       bool LoadPosition, WINDOWPLACEMENT& wp) {
    if (LoadPosition) {
        // Either stored text is enough to set this. With "MinMaxPos" alone the present normal
        // rectangle is used and still held on the screen.
        bool found = false;
        wp.flags = static_cast<UINT>(IniReadInteger(IniFile, Section, "Flags", static_cast<int>(wp.flags)));
        const AnsiString minMax = ReadPosition(IniFile, Section, "MinMaxPos");
        if (!minMax.IsEmpty()) {
            found = true;
            wp.ptMinPosition = Point(Word(minMax, 1, 0), Word(minMax, 2, 0));
            wp.ptMaxPosition = Point(Word(minMax, 3, 0), Word(minMax, 4, 0));
        }
        const AnsiString norm = ReadPosition(IniFile, Section, "NormPos");
        if (!norm.IsEmpty()) {
            found = true;
            // Each missing number falls back on its own. The text "50,60" for a form of 400 by 300
            // gives the rectangle 50,60,450,360.
            const int left = Word(norm, 1, Form->Left());
            const int top = Word(norm, 2, Form->Top());
            // Right and bottom missing: the form keeps its size at the new corner.
            wp.rcNormalPosition = Rect(left, top, Word(norm, 3, left + Form->Width()),
                                       Word(norm, 4, top + Form->Height()));
        }
        // A missing entry counts as the present resolution. A position saved at 96 and read at 120
        // is dropped whole: wp has been changed by now, but it is not applied to the window.
        if (IniReadInteger(IniFile, Section, "PixelsPerInch", Screen->PixelsPerInch()) != Screen->PixelsPerInch())
            found = false;
        if (found) {
            const bool sizeable = Form->BorderStyle() == bsSizeable || Form->BorderStyle() == bsSizeToolWin;
            TRect& r = wp.rcNormalPosition;
            // A fixed border keeps the form's own size at the stored corner.
            const std::int64_t width = sizeable ? std::int64_t{r.Right} - r.Left : Form->Width();
            const std::int64_t height = sizeable ? std::int64_t{r.Bottom} - r.Top : Form->Height();
            // A text whose right edge is not beyond its left, such as "500,100,300,400", gives a
            // sizeable form a width of -200, and the window keeps its present place.
            if (width > 0) {
                // r refers to the rectangle inside wp, so the corrected edges are what
                // SetWindowPlacement gets below.
                r = HeldOnScreen(Form, {r.Left, r.Top}, width, height, sizeable);
                // A centring position would take effect when the form is shown and override the
                // restored corner.
                if (Form->Position() == poScreenCenter || Form->Position() == poDesktopCenter)
                    Form->SetPosition(poDesigned);
                SetWindowPlacement(Form, &wp);
            }
        }
    }
    if (LoadState) {
        // This and the test below set the state for a form with nothing usable stored: normal, or
        // maximised for a main form that is an MDI parent or leaves its position to the system.
        TWindowState state = wsNormal;
        if (IsMainForm(Form) && (Form->FormStyle() == fsMDIForm ||
                                 (Form->FormStyle() == fsNormal && Form->Position() == poDefault)))
            state = wsMaximized;
        // SW_HIDE stands for a missing entry. Like any value not listed, it ends in the default
        // case and keeps the state chosen above.
        switch (IniReadInteger(IniFile, Section, "ShowCmd", SW_HIDE)) {
            case SW_SHOWNORMAL:
            case SW_RESTORE:
            case SW_SHOW: state = wsNormal; break;
            case SW_MINIMIZE:
            case SW_SHOWMINIMIZED:
            case SW_SHOWMINNOACTIVE: state = wsMinimized; break;
            case SW_SHOWMAXIMIZED: state = wsMaximized; break;
            default: break;
        }
        Form->SetWindowState(state);
    }
}

}  // namespace

void ReadFormPlacement(TCustomForm* Form, TObject* IniFile, const AnsiString& Section, bool LoadState,
                       bool LoadPosition) {
    if (Form == nullptr || (!LoadState && !LoadPosition)) return;
    WINDOWPLACEMENT wp;
    // Fills wp with the present values, on which ReadPlacementFrom falls back for missing entries.
    GetWindowPlacement(Form, &wp);
    if (!Form->Showing()) wp.showCmd = SW_HIDE;  // placed now, shown in its state later
    // The placement comes from one save, though another program saves meanwhile.
    IniReadAsOne(IniFile, [&] { ReadPlacementFrom(Form, IniFile, Section, LoadState, LoadPosition, wp); });
    Form->Invalidate();
}

// Form must not be null, as its class name is read here before WriteFormPlacement can test it. The
// class name is the section, so forms of one class share a single placement and the last one saved
// stays.
void SaveFormPlacement(TCustomForm* Form, const AnsiString& IniFileName, bool UseRegistry) {
    std::unique_ptr<TObject> ini;
    if (UseRegistry) ini = std::make_unique<TRegIniFile>(IniFileName);
    else ini = std::make_unique<TIniFile>(IniFileName);
    WriteFormPlacement(Form, ini.get(), Form->ClassName());
}

void RestoreFormPlacement(TCustomForm* Form, const AnsiString& IniFileName, bool UseRegistry) {
    std::unique_ptr<TObject> ini;
    // The key is opened for reading only, since restoring writes nothing.
    if (UseRegistry) ini = std::make_unique<TRegIniFile>(IniFileName, KEY_READ);
    else ini = std::make_unique<TIniFile>(IniFileName);
    ReadFormPlacement(Form, ini.get(), Form->ClassName(), true, true);
}

// ---- forms -----------------------------------------------------------------------

TCustomForm* FindForm(const TClassInfo* FormClass) {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (InheritsFrom(GetClassInfo(Screen->Forms(i)), FormClass)) return Screen->Forms(i);
    return nullptr;
}

TCustomForm* FindShowForm(const TClassInfo* FormClass, const AnsiString& Caption) {
    return InternalFindShowForm(FormClass, Caption, true);
}

bool ShowDialog(const TClassInfo* FormClass) {
    // The form is owned by Application too, but it is freed here on every way out, also when
    // ShowModal raises. The result is a plain value and needs no form afterwards.
    std::unique_ptr<TCustomForm> form(NewForm(FormClass));
    const TModalResult r = form->ShowModal();
    return r == mrOk || r == mrYes;
}

TCustomForm* InstantiateForm(const TClassInfo* FormClass, TCustomForm*& Reference) {
    // Reference is set only once the form exists, so a failed creation leaves it null. Nothing
    // here clears it when the form is freed later; whoever frees the form must do so.
    if (Reference == nullptr) Reference = NewForm(FormClass);
    return Reference;
}

void SaveMDIChildren(TCustomForm* MainForm, TObject* IniFile) {
    CheckMdiParent(MainForm);
    // One change of the file: the old list stays until the new one is stored whole.
    IniChangeAsOne(IniFile, [&] {
        // Erasing first removes the tail of a longer earlier list: going from five children to
        // two, Item2 to Item4 must not stay.
        IniEraseSection(IniFile, kMdiSection);
        const int count = MainForm->MDIChildCount();
        // Leaves only the lambda, so the erasure still counts as the change and the missing
        // "Count" later reads as 0.
        if (count == 0) return;
        IniWriteInteger(IniFile, kMdiSection, "Count", count);
        for (int i = 0; i < count; ++i)
            IniWriteString(IniFile, kMdiSection, Format("Item%d", i), MainForm->MDIChildren(i)->ClassName());
    });
}

void RestoreMDIChildren(TCustomForm* MainForm, TObject* IniFile) {
    CheckMdiParent(MainForm);
    StartWait();
    // The destructor ends the wait pointer on every way out, also when reading the storage or
    // showing a child raises.
    struct Stop {
        ~Stop() { StopWait(); }
    } stop;
    // The list of one save, read before any child shows.
    std::vector<AnsiString> names;
    IniReadAsOne(IniFile, [&] {
        // A negative or missing count gives an empty list.
        const int count = std::clamp(IniReadInteger(IniFile, kMdiSection, "Count", 0), 0, kMdiItemLimit);
        // With a count of 3 the names are collected as Item2, Item1, Item0, so the child that was
        // in front is shown last.
        for (int i = count - 1; i >= 0; --i) names.push_back(IniReadString(IniFile, kMdiSection, Format("Item%d", i), ""));
    });
    for (const AnsiString& name : names) {
        const TClassInfo* cls = GetClass(name);
        // An empty caption matches any form of the class, so two items naming the same class lead
        // to one form that is shown twice. Minimised children stay minimised.
        if (cls != nullptr && cls->Create) InternalFindShowForm(cls, AnsiString(), false);
    }
}

void SaveGridLayout(TStringGrid* Grid, TObject* IniFile) {
    const AnsiString section = GetDefaultSection(Grid);
    // Widths are stored by column index and nothing is erased, so entries of columns the grid no
    // longer has remain.
    IniChangeAsOne(IniFile, [&] {
        for (int i = 0; i < Grid->ColCount(); ++i)
            IniWriteInteger(IniFile, section, Format("Item%d", i), Grid->ColWidths(i));
    });
}

void RestoreGridLayout(TStringGrid* Grid, TObject* IniFile) {
    const AnsiString section = GetDefaultSection(Grid);
    // The default is the column's present width, so a column without a stored entry stays as it
    // is.
    IniReadAsOne(IniFile, [&] {
        for (int i = 0; i < Grid->ColCount(); ++i)
            Grid->SetColWidths(i, IniReadInteger(IniFile, section, Format("Item%d", i), Grid->ColWidths(i)));
    });
}

// ---- other -------------------------------------------------------------------------

AnsiString GetUniqueFileNameInDir(const AnsiString& Path, const AnsiString& FileNameMask) {
    const AnsiString dir = NormalDir(Path);
    // A mask without a number names one file only: once that is taken, none is free.
    const bool numbered = Format(FileNameMask, 0) != Format(FileNameMask, 1);
    // The mask "log%d.txt" gives different names for 0 and 1, so the numbers 0 to 999999 are
    // tried; "log.txt" gives the same name twice and is tried once.
    const int tries = numbered ? kMostUniqueNameTries : 1;
    for (int i = 0; i < tries; ++i) {
        const AnsiString name = Format(FileNameMask, i);
        // A folder of that name makes it taken as well. The name is returned without its folder
        // and no file is created, so it is free only as of this moment.
        if (!FileExists(dir + name) && !DirectoryExists(dir + name)) return name;
    }
    return AnsiString();
}

void AppBroadcast(UINT Msg, WPARAM wParam, LPARAM lParam) {
    // The form count is asked anew in each round, so a handler that closes a form cannot leave the
    // index beyond the end. The forms' answers are dropped.
    for (int i = 0; i < Screen->FormCount(); ++i) Screen->Forms(i)->Perform(Msg, wParam, lParam);
}

void AppTaskbarIcons(bool ShowInTaskbar) {
    fw::SetShownInTaskbar(ShowInTaskbar);
    if (ShowInTaskbar) SwitchToWindow(Application->MainForm(), false);
}

}  // namespace ux
