#pragma once
// The zip component as the program uses it, for the targets that hand it files: a
// QApplication on the offscreen platform (the component shows the hourglass while it
// works), the component unattended with its messages dropped, and a scratch folder for
// the files it reads and writes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>

#include "zip/ZipArchiver.h"

namespace fuzz {

inline void StartQt(char* programName) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* argv[] = {programName, nullptr};
    static QApplication app(argc, argv);
}

inline TZipArchiver& ZipComponent() {
    static TZipArchiver* zip = [] {
        auto* z = new TZipArchiver(nullptr);
        z->SetUnattended(true);
        z->SetHowToDelete(htdFinal);
        z->OnMessage = [](TObject*, int, AnsiString) {};
        return z;
    }();
    return *zip;
}

// A path in the folder "scratch" of the current folder (libFuzzer ends a timed run
// without the exit handlers, so the folder stays for the next run to reuse).
inline std::string ScratchFile(const std::string& name) {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path = std::filesystem::current_path() / "scratch";
        std::filesystem::create_directories(path);
        return path;
    }();
    return (folder / name).string();
}

inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) std::abort();
}

}  // namespace fuzz
