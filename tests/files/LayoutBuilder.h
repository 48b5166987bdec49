#pragma once
// Builds settings files byte by byte at the offsets of their published layouts,
// independently of the program's own codecs, so a test can check the codecs
// against the layout itself.
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/framework/Dialogs.h"
#include "platform/framework/ModalAnswers.h"
#include "state/Settings.h"

namespace filestest {

class LayoutBuilder {
public:
    explicit LayoutBuilder(std::size_t size) : bytes_(size, 0) {}
    LayoutBuilder& I16(std::size_t offset, std::int16_t value) { return Put(offset, &value, 2); }
    LayoutBuilder& I32(std::size_t offset, std::int32_t value) { return Put(offset, &value, 4); }
    LayoutBuilder& F32(std::size_t offset, float value) { return Put(offset, &value, 4); }
    LayoutBuilder& F64(std::size_t offset, double value) { return Put(offset, &value, 8); }
    LayoutBuilder& Text(std::size_t offset, const std::string& text) { return Put(offset, text.data(), text.size()); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    // Little-endian host: the bytes of the value in memory are its file bytes.
    LayoutBuilder& Put(std::size_t offset, const void* data, std::size_t count) {
        if (offset + count > bytes_.size()) throw std::out_of_range("field beyond the layout");
        std::memcpy(bytes_.data() + offset, data, count);
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
};

// A temporary program folder, made program_dir for the test.
class ProgramFolder {
public:
    ProgramFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("dyno-files-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
        std::snprintf(program_dir, sizeof program_dir, "%s", path_.c_str());
    }
    ~ProgramFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        program_dir[0] = '\0';
    }
    std::string Path(const std::string& name) const { return (path_ / name).string(); }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

private:
    std::filesystem::path path_;
};

// A file the reader must refuse (none: the file is missing), and a piece of the
// message it must show.
struct RefusedFile {
    const char* what;
    std::optional<LayoutBuilder> file;
    const char* text;
};

// For each case: the file (or none) in place, the reader shows a "File error" box
// naming the fault, and `unchanged` checks that the program's data stayed.
inline void ExpectEachRefused(const ProgramFolder& folder, const std::string& name,
                              std::initializer_list<RefusedFile> cases, const std::function<void()>& read,
                              const std::function<void(const char* what)>& unchanged) {
    for (const RefusedFile& c : cases) {
        std::filesystem::remove(folder.Path(name));
        if (c.file) folder.Write(name, c.file->Bytes());
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
        read();
        const AnsiString shown = fw::ShownBoxes().back().Text;
        EXPECT_NE(shown.Pos(c.text), 0) << c.what << ": " << shown.c_str();
        unchanged(c.what);
    }
}

}  // namespace filestest
