#include "platform/kernel/IniStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/StringUtils.h"

namespace kernel::detail {

IniStore::IniStore(std::string systemPath, AnsiString shownName, bool makeFolder)
    : path_(std::move(systemPath)), shownName_(std::move(shownName)), makeFolder_(makeFolder) {}

IniStore::Stamp IniStore::Look() const {
    Stamp stamp;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.inode = st.st_ino;
    stamp.size = static_cast<unsigned long long>(st.st_size);
    stamp.seconds = st.st_mtim.tv_sec;
    stamp.nanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

bool IniStore::Refresh() {
    const Stamp now = Look();
    if (known_ && now == stamp_) return true;
    if (!now.exists) {
        sections_.clear();
        stamp_ = now;
        known_ = true;
        return true;
    }
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        // Unreadable: reads see nothing, and no write may replace the file.
        sections_.clear();
        return known_ = false;
    }
    sections_ = Parse(bytes.str());
    stamp_ = now;
    return known_ = true;
}

void IniStore::Save() {
    if (!known_) {
        throw EFCreateError("Cannot write \"" + shownName_.str() + "\": the file there cannot be read");
    }
    if (makeFolder_) fw::sys::CreateDirectories(fw::sys::DirectoryOf(path_));
    const std::string text = Render(sections_);
    fw::SaveSystemFileSafely(path_, shownName_, [&](TStream& stream) {
        stream.WriteBuffer(text.data(), static_cast<int>(text.size()));
    });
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
    std::size_t at = 0;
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
