#pragma once
// Ini files: settings kept as text in sections of "name=value" lines, read and
// written by section and name.
//
//     TIniFile ini("RUN.INI");                 // in the user's configuration folder
//     ini.WriteInteger("Main", "Count", 3);
//     int n = ini.ReadInteger("Main", "Count", 0);
//
// A name without a folder lives in the user's configuration folder
// (kernel::UserConfigDirectory), which the first write creates; a name with a
// folder is taken as given (relative to the current folder), and a write into a
// folder that does not exist raises EIniFileException. Reading follows the profile rules of the program's
// platform (IniStore.h): names without regard to case, blanks around values
// dropped, and one pair of enclosing quotes ("x" or 'x') taken off a value, so
// that a writer can keep quotes by doubling them. A missing section or name gives
// the caller's default.
//
// Every write reaches the file at once, through a complete new file that replaces
// the old one; it changes only its own value (or section) of the file as it is on
// disk then, so values that other programs wrote meanwhile stay. ChangeAsOne makes
// several changes (a list: its section erased and written again) one such write, and
// ReadAsOne makes several reads (that list read back) read one version of the file.
// A value with blanks at either end is written inside double quotes so that it reads
// back whole. Names and values that would break the file's lines
// (line breaks, '=' or a leading '[' or ';' in a name, ']' in a section name) raise
// EIniFileException and change nothing.
#include <functional>
#include <memory>

#include "platform/runtime/Strings.h"
#include "platform/runtime/SysUtils.h"

namespace kernel::detail {
class IniStore;
}

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(const AnsiString& FileName) : fileName_(FileName) {}
    // The name as given to the constructor.
    const AnsiString& FileName() const { return fileName_; }

    virtual AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident,
                                  const AnsiString& Default) = 0;
    virtual void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) = 0;
    // Decimal or hexadecimal ("0x1F", "$1F"); text that is no number gives Default.
    virtual int ReadInteger(const AnsiString& Section, const AnsiString& Ident, int Default);
    virtual void WriteInteger(const AnsiString& Section, const AnsiString& Ident, int Value);
    // An integer other than 0 is true; written as "1" or "0".
    virtual bool ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default);
    virtual void WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);
    // StrToFloat of the text; empty or bad text gives Default.
    virtual double ReadFloat(const AnsiString& Section, const AnsiString& Ident, double Default);
    virtual void WriteFloat(const AnsiString& Section, const AnsiString& Ident, double Value);

    // The names of the section's values / of all sections / "name=value" lines.
    virtual void ReadSection(const AnsiString& Section, TStrings* Strings) = 0;
    virtual void ReadSections(TStrings* Strings) = 0;
    virtual void ReadSectionValues(const AnsiString& Section, TStrings* Strings) = 0;
    virtual void EraseSection(const AnsiString& Section) = 0;
    virtual void DeleteKey(const AnsiString& Section, const AnsiString& Ident) = 0;
    virtual void UpdateFile() = 0;
    // Runs Changes (writes and erasures through this object) as one change of the
    // file: the file gets all of them in one write when Changes return, or none when
    // Changes raise (their exception passes on) or the write fails. Reads inside see
    // the changes made so far. Calls inside Changes join it.
    virtual void ChangeAsOne(const std::function<void()>& Changes) = 0;
    // Runs Reads (reads through this object) against one version of the file: another
    // program's save reaches them wholly or not at all, so a list, a form's placement
    // or a section read inside comes from one save. Calls inside Reads join it. This
    // base class simply runs Reads.
    virtual void ReadAsOne(const std::function<void()>& Reads) { Reads(); }
    bool SectionExists(const AnsiString& Section);
    virtual bool ValueExists(const AnsiString& Section, const AnsiString& Ident);

private:
    AnsiString fileName_;
};

class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const AnsiString& FileName);
    ~TIniFile() override;

    AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) override;
    void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) override;
    void ReadSection(const AnsiString& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const AnsiString& Section, TStrings* Strings) override;
    void EraseSection(const AnsiString& Section) override;
    void DeleteKey(const AnsiString& Section, const AnsiString& Ident) override;
    // Every change is on disk already; this only reads the file again.
    void UpdateFile() override;
    void ChangeAsOne(const std::function<void()>& Changes) override;
    void ReadAsOne(const std::function<void()>& Reads) override;

private:
    // The section's value names (with "=value" when WithValues).
    void ListSection(const AnsiString& Section, TStrings* Strings, bool WithValues);
    // Runs edit on the file as it is on disk and writes the result (IniStore::Change);
    // failures raise EIniFileException.
    void Change(const std::function<bool(kernel::detail::IniStore& store)>& edit);
    std::unique_ptr<kernel::detail::IniStore> store_;
};

namespace kernel {
// The system's name of the file an ini file or the registry stand-in uses for a
// program name (a bare name lands in UserConfigDirectory()).
std::string IniFileSystemPath(const AnsiString& FileName);
}  // namespace kernel
