#include "platform/kernel/IniStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/StringUtils.h"

namespace kernel::detail {

IniStore::IniStore(std::string systemPath, AnsiString shownName, bool makeFolder)
    : path_(std::move(systemPath)), shownName_(std::move(shownName)), makeFolder_(makeFolder) {}

IniStore::Stamp IniStore::StampOf(const struct stat& st) {
    Stamp stamp;
    stamp.exists = true;
    stamp.inode = st.st_ino;
    stamp.size = static_cast<unsigned long long>(st.st_size);
    stamp.seconds = st.st_mtim.tv_sec;
    stamp.nanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

IniStore::Stamp IniStore::Look() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return Stamp{};
    return StampOf(st);
}

bool IniStore::Refresh() {
    // Inside AsOne the store holds changes the file has not got yet; inside ReadAsOne
    // it keeps the version its reads began with.
    if (known_ && (joining_ > 0 || holding_ > 0 || Look() == stamp_)) return true;
    return Read();
}

void IniStore::ReadAsOne(const std::function<void()>& reads) {
    if (holding_ == 0) Refresh();
    ++holding_;
    struct Release {
        int& depth;
        ~Release() { --depth; }
    } release{holding_};
    reads();
}

bool IniStore::Read() {
    // The stamp is taken from the file that is read: a writer may replace the file
    // between a look at its name and the opening.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        sections_.clear();
        stamp_ = Stamp{};
        return known_ = true;
    }
    struct stat st {};
    std::string bytes;
    bool whole = fd >= 0 && ::fstat(fd, &st) == 0;
    char block[65536];
    while (whole) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) whole = false;
        if (n <= 0) break;
        bytes.append(block, static_cast<std::size_t>(n));
    }
    if (!whole) readError_ = errno;
    if (fd >= 0) ::close(fd);
    if (!whole) {
        // Unreadable: reads see nothing, and no write may replace the file.
        sections_.clear();
        return known_ = false;
    }
    sections_ = Parse(bytes);
    stamp_ = StampOf(st);
    return known_ = true;
}

namespace {

// An exclusive advisory lock on a file beside the store, held while the object lives.
// The lock file of a link is the one beside the file it leads to, so every writer
// of that file meets the same lock.
class WriterLock {
public:
    WriterLock(const std::string& storePath, const AnsiString& shownName) {
        if (!lock_.Take(storePath, -1, false))
            throw EFCreateError("Cannot lock \"" + shownName.str() + "\" against other writers. " + std::strerror(errno));
    }

private:
    fw::sys::FileWriterLock lock_;  // released when the object goes
};

// A name the system refuses as it stands (too long for the folder or for a path):
// its errno value, else 0.
int NameRefused(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENAMETOOLONG ? ENAMETOOLONG : 0;
}

}  // namespace

void IniStore::Change(const std::function<bool(IniStore& store)>& edit) {
    if (joining_ > 0) {
        Refresh();
        held_.push_back(edit);
        edit(*this);
        return;
    }
    if (makeFolder_) fw::sys::CreateDirectories(fw::sys::DirectoryOf(path_), true);
    // Said before a lock file is made for a name that cannot stand.
    if (const int error = NameRefused(path_))
        throw EFCreateError("Cannot write \"" + shownName_.str() + "\". " + std::strerror(error));
    try {
        WriterLock lock(path_, shownName_);
        // Under the lock the file is read whatever its stamp says: a stamp can
        // repeat (a reused inode, a coarse clock) after another writer's save.
        if (!Read())
            throw EFCreateError("Cannot write \"" + shownName_.str() + "\": the file there cannot be read. " +
                                std::strerror(readError_));
        if (edit(*this)) Save();
    } catch (...) {
        known_ = false;  // whatever edit changed is dropped: the next use reads the file
        throw;
    }
}

void IniStore::AsOne(const std::function<void()>& changes) {
    if (joining_ > 0) {
        changes();
        return;
    }
    Refresh();
    joining_ = 1;
    std::vector<std::function<bool(IniStore&)>> edits;
    try {
        changes();
    } catch (...) {
        joining_ = 0;
        held_.clear();
        known_ = false;  // the store shows changes that are dropped: the next use reads the file
        throw;
    }
    joining_ = 0;
    edits.swap(held_);
    if (edits.empty()) return;
    known_ = false;
    Change([&edits](IniStore& store) {
        bool changed = false;
        for (const auto& edit : edits) changed = edit(store) || changed;
        return changed;
    });
}

void IniStore::Save() {
    const std::string text = Render(sections_);
    // A settings file made new belongs where its folder and lock file do.
    fw::SaveSystemFileSafely(
        path_, shownName_, [&](TStream& stream) { stream.WriteBuffer(text.data(), static_cast<int>(text.size())); },
        true);
    stamp_ = Look();
}

IniStore::Section* IniStore::FindSection(const AnsiString& name) {
    for (Section& section : sections_)
        if (AnsiSameText(section.name, name)) return &section;
    return nullptr;
}

IniStore::Line* IniStore::FindLine(Section& section, const AnsiString& name) {
    for (Line& line : section.lines)
        if (!line.name.IsEmpty() && AnsiSameText(line.name, name)) return &line;
    return nullptr;
}

IniStore::Section& IniStore::NeedSection(const AnsiString& name) {
    if (Section* section = FindSection(name)) return *section;
    sections_.push_back(Section{name, {}});
    return sections_.back();
}

std::vector<IniStore::Section> IniStore::Parse(const std::string& bytes) {
    std::vector<Section> sections;
    // Lines before the first header live in a section without a name.
    sections.push_back(Section{});
    std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte-order mark
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        const AnsiString line = Trim(AnsiString(bytes.substr(at, end - at)));
        at = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        if (line.IsEmpty()) continue;
        const int close = line.Pos("]");
        if (line[1] == '[' && close > 0) {
            sections.push_back(Section{Trim(line.SubString(2, close - 2)), {}});
            continue;
        }
        const int equals = line.Pos("=");
        if (line[1] != ';' && equals > 1) {
            sections.back().lines.push_back(
                Line{Trim(line.SubString(1, equals - 1)), Trim(line.SubString(equals + 1, line.Length()))});
        } else {
            sections.back().lines.push_back(Line{AnsiString(), line});
        }
    }
    if (sections.front().lines.empty()) sections.erase(sections.begin());
    return sections;
}

std::string IniStore::Render(const std::vector<Section>& sections) {
    std::string text;
    bool first = true;
    for (const Section& section : sections) {
        if (section.name.IsEmpty() && first) {
            // the lines before the first header
        } else {
            if (!first) text += "\r\n";
            text += "[" + section.name.str() + "]\r\n";
        }
        first = false;
        for (const Line& line : section.lines) {
            if (line.name.IsEmpty()) text += line.value.str();
            else text += line.name.str() + "=" + line.value.str();
            text += "\r\n";
        }
    }
    return text;
}

}  // namespace kernel::detail
