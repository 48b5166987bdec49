#pragma once
// The text store under TIniFile and the registry stand-in: a file of
// "[section]" headers and "name=value" lines in the program's bytes
// (Windows-1252), kept in memory and written back whole.
//
// Reading: lines end in CR LF, LF or CR; blanks around section names, names and
// values are dropped; section and value names match without regard to case
// (accented letters too); the first of two equal names counts. Comment lines (';'),
// lines without '=' and lines before the first section are kept as they are.
//
// A UTF-8 byte-order mark at the start of the file is skipped.
//
// The store looks at its file before every use and reads it again when another
// writer replaced it. A change is one step against every other writer, in this
// process or another: under an advisory lock on "<file>.lock" beside the file (a
// shorter name where that one would be too long, fw::sys::NameBeside; made with
// the owner of the file it guards, fw::sys::OpenLockFileOf), the
// store reads the file as it is on disk, applies the change and writes the file at
// once through SaveFileSafely. So a writer changes only the lines it touches and
// keeps what others wrote meanwhile; a failed write leaves the old file whole; a
// file that exists but cannot be read is never overwritten (the change raises).
//
// Several changes become one (AsOne): each is applied to the store at once, so that
// reads see it, and kept; at the end they are applied again, in order, to the file
// as it is on disk then, under the lock, and the file is written once. When the
// changes raise or that write fails, the file stays as it was and none of them counts.
//
// Several reads become one (ReadAsOne): the store is brought up to date once and not
// read again until they end, so that all of them see one version of the file (every
// other writer's change wholly or not at all). A change made meanwhile reads the
// file afresh under the lock, and the reads after it see that version.
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/AnsiString.h"

namespace kernel::detail {

class IniStore {
public:
    struct Line {
        AnsiString name;    // empty for a comment or other kept line
        AnsiString value;   // the text after '=' (or the whole kept line)
    };
    struct Section {
        AnsiString name;
        std::vector<Line> lines;
    };

    // systemPath: the file in the system's text; shownName: how messages name it;
    // makeFolder: a write first creates the file's folder (the configuration folder).
    IniStore(std::string systemPath, AnsiString shownName, bool makeFolder);

    // Looks at the file and reads it again when it changed; true when its contents
    // are known (a missing file is known to be empty).
    bool Refresh();
    // Locks the file against other writers, reads it, lets edit change the store and,
    // when edit returns true, writes it whole. Raises when the lock, the read or the
    // write fails (the file stays as it was; the store reads it again at its next use).
    // References into the store are valid only inside edit.
    // Edits given to Change must own what they use: inside AsOne they run again later.
    void Change(const std::function<bool(IniStore& store)>& edit);
    // Runs changes (which call Change) as one change of the file, as above. Nested
    // calls join the outer one.
    void AsOne(const std::function<void()>& changes);
    bool Joining() const { return joining_ > 0; }
    // Runs reads (which call Refresh) against one version of the file, as above.
    // Nested calls join the outer one.
    void ReadAsOne(const std::function<void()>& reads);
    bool Holding() const { return holding_ > 0; }

    const std::vector<Section>& Sections() const { return sections_; }
    std::vector<Section>& MutableSections() { return sections_; }
    Section* FindSection(const AnsiString& name);
    Line* FindLine(Section& section, const AnsiString& name);
    // The section, appended when missing.
    Section& NeedSection(const AnsiString& name);

    // Parses and renders the text (for the store and its tests).
    static std::vector<Section> Parse(const std::string& bytes);
    static std::string Render(const std::vector<Section>& sections);

    const AnsiString& ShownName() const { return shownName_; }

private:
    struct Stamp {
        bool exists = false;
        unsigned long long inode = 0, size = 0;
        long long seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const struct stat& st);
    Stamp Look() const;
    // Reads the file whatever its stamp says.
    bool Read();
    void Save();

    std::string path_;
    AnsiString shownName_;
    std::vector<Section> sections_;
    Stamp stamp_;
    bool known_ = false;
    int readError_ = 0;  // why the last read failed (errno)
    bool makeFolder_ = false;
    int joining_ = 0;                                          // depth of AsOne
    int holding_ = 0;                                          // depth of ReadAsOne
    std::vector<std::function<bool(IniStore&)>> held_;         // the edits AsOne keeps
};

}  // namespace kernel::detail
