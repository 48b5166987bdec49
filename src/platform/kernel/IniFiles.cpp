/*
 * Reads and writes ini values by section and name on top of an IniStore, which holds the parsed
 * file. The typed readers and writers convert to and from text and go through ReadString and
 * WriteString. A read refreshes the store first, then looks up the trimmed names. A write or
 * erasure is packed as an edit and handed to Change, which has the store run it on the file as
 * just read, or queue it while ChangeAsOne is running.
 */
#include "platform/kernel/IniFiles.h"

#include "platform/kernel/Directories.h"
#include "platform/kernel/IniStore.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/Streams.h"

using kernel::detail::IniStore;

namespace {

bool HasLineBreak(const AnsiString& text) { return text.Pos("\r") > 0 || text.Pos("\n") > 0; }

// IniStore::Parse ends a header at its first ']', so a section "a]b" would read back as "a".
void CheckSection(const AnsiString& section) {
    if (HasLineBreak(section) || section.Pos("]") > 0)
        throw EIniFileException("The ini section name \"" + section.str() + "\" cannot be written");
}

// Judged as trimmed, since WriteString stores it that way. With '=' inside, name "a=b" and value
// "1" would read back as name "a" with value "b=1"; a leading ';' would make the line a comment.
// The empty test stands first so that name[1] exists.
void CheckIdent(const AnsiString& ident) {
    const AnsiString name = Trim(ident);
    if (name.IsEmpty() || HasLineBreak(name) || name.Pos("=") > 0 || name[1] == '[' || name[1] == ';')
        throw EIniFileException("The ini value name \"" + ident.str() + "\" cannot be written");
}

// One pair of enclosing quotes comes off.
AnsiString Unquoted(const AnsiString& value) {
    const int n = value.Length();
    // The length test keeps a lone quote character, which would otherwise match itself, as it is.
    if (n >= 2 && (value[1] == '"' || value[1] == '\'') && value[n] == value[1]) return value.SubString(2, n - 2);
    return value;
}

}  // namespace

// ---- TCustomIniFile ---------------------------------------------------------------

int TCustomIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, int Default) {
    // A missing name reads as "", which is no number, so it ends at Default just as bad text does.
    return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, int Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const AnsiString& Section, const AnsiString& Ident, double Default) {
    const AnsiString text = ReadString(Section, Ident, "");
    return text.IsEmpty() ? Default : StrToFloatDef(text, Default);
}

void TCustomIniFile::WriteFloat(const AnsiString& Section, const AnsiString& Ident, double Value) {
    WriteString(Section, Ident, FloatToStr(Value));
}

// A section that holds no named values, only comments or nothing, counts as absent.
bool TCustomIniFile::SectionExists(const AnsiString& Section) {
    TStringList names;
    ReadSection(Section, &names);
    return names.Count() > 0;
}

bool TCustomIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) {
    TStringList names;
    ReadSection(Section, &names);
    return names.IndexOf(Ident) >= 0;
}

// ---- TIniFile -----------------------------------------------------------------------

std::string kernel::IniFileSystemPath(const AnsiString& FileName) {
    const std::string name = fw::SystemFileName(FileName);
    if (FileName.LastDelimiter("/\\:") > 0) return name;
    return fw::sys::JoinPath(kernel::UserConfigDirectory(), name);
}

namespace {

// A bare name lives in the configuration folder, which the first write makes.
std::unique_ptr<IniStore> StoreFor(const AnsiString& FileName) {
    // Only a bare name lets the store make its folder.
    return std::make_unique<IniStore>(kernel::IniFileSystemPath(FileName), FileName,
                                      FileName.LastDelimiter("/\\:") == 0);
}

}  // namespace

// Nothing is read here; the first read or change loads the file.
TIniFile::TIniFile(const AnsiString& FileName) : TCustomIniFile(FileName), store_(StoreFor(FileName)) {}

// Defined here because the header only declares IniStore, and unique_ptr needs the whole type to
// delete it.
TIniFile::~TIniFile() = default;

AnsiString TIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) {
    // The result can be ignored: an unreadable file leaves the store without sections, so the
    // lookup falls through to Default.
    store_->Refresh();
    IniStore::Section* section = store_->FindSection(Trim(Section));
    IniStore::Line* line = section ? store_->FindLine(*section, Trim(Ident)) : nullptr;
    return line ? Unquoted(line->value) : Default;
}

void TIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
    CheckSection(Section);
    CheckIdent(Ident);
    if (HasLineBreak(Value))
        throw EIniFileException("The value of \"" + Ident.str() + "\" holds a line break and cannot be written");
    AnsiString stored = Value;
    if (Trim(Value) != Value) stored = "\"" + Value + "\"";
    // The edit owns copies of its strings: inside ChangeAsOne it runs at once and again on the
    // freshly read file, after this call has returned.
    Change([section = Trim(Section), name = Trim(Ident), stored](IniStore& store) {
        IniStore::Section& lines = store.NeedSection(section);
        if (IniStore::Line* line = store.FindLine(lines, name)) line->value = stored;
        else lines.lines.push_back(IniStore::Line{name, stored});
        return true;
    });
}

// Values come as the file has them, enclosing quotes included, unlike ReadString. A missing
// section leaves the list empty.
void TIniFile::ListSection(const AnsiString& Section, TStrings* Strings, bool WithValues) {
    Strings->BeginUpdate();
    Strings->Clear();
    store_->Refresh();
    if (IniStore::Section* section = store_->FindSection(Trim(Section)))
        for (const IniStore::Line& line : section->lines)
            if (!line.name.IsEmpty()) Strings->Add(WithValues ? line.name + "=" + line.value : line.name);
    Strings->EndUpdate();
}

void TIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) { ListSection(Section, Strings, false); }

void TIniFile::ReadSections(TStrings* Strings) {
    Strings->BeginUpdate();
    Strings->Clear();
    store_->Refresh();
    for (const IniStore::Section& section : store_->Sections())
        if (!section.name.IsEmpty()) Strings->Add(section.name);
    Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) {
    ListSection(Section, Strings, true);
}

void TIniFile::EraseSection(const AnsiString& Section) {
    // Each section of that name goes, along with its comments. When none matches, the edit returns
    // false and the file is not written.
    Change([section = Trim(Section)](IniStore& store) {
        return std::erase_if(store.MutableSections(), [&](const IniStore::Section& s) {
                   return !s.name.IsEmpty() && AnsiSameText(s.name, section);
               }) > 0;
    });
}

// Repeated lines of the name all go, but only in the first section that matches.
void TIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
    Change([section = Trim(Section), name = Trim(Ident)](IniStore& store) {
        IniStore::Section* lines = store.FindSection(section);
        return lines != nullptr && std::erase_if(lines->lines, [&](const IniStore::Line& line) {
                                       return !line.name.IsEmpty() && AnsiSameText(line.name, name);
                                   }) > 0;
    });
}

void TIniFile::UpdateFile() { store_->Refresh(); }

void TIniFile::ChangeAsOne(const std::function<void()>& Changes) {
    // Tells a failure inside Changes, passed on as it is, from one while the store writes the
    // result, which is reported as a failed write.
    bool made = false;
    try {
        store_->AsOne([&] {
            Changes();
            made = true;
        });
    } catch (const Exception& failure) {
        if (!made) throw;
        throw EIniFileException("Unable to write to " + FileName().str() + ": " + failure.Message.str());
    }
}

void TIniFile::ReadAsOne(const std::function<void()>& Reads) { store_->ReadAsOne(Reads); }

void TIniFile::Change(const std::function<bool(IniStore& store)>& edit) {
    try {
        store_->Change(edit);
    } catch (const Exception& failure) {
        throw EIniFileException("Unable to write to " + FileName().str() + ": " + failure.Message.str());
    }
}
