#include "files/TestFileNames.h"

#include <string>

namespace files {
namespace {

std::size_t NamePartStart(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

AnsiString FileNamePart(const AnsiString& path) { return AnsiString(path.str().substr(NamePartStart(path.str()))); }

AnsiString FolderPart(const AnsiString& path) { return AnsiString(path.str().substr(0, NamePartStart(path.str()))); }

TestFileLayout LayoutOfTestFileName(const AnsiString& path) {
    const std::string name = FileNamePart(path).str();
    for (TestFileLayout layout : {TestFileLayout::Z6p, TestFileLayout::Z8p, TestFileLayout::Z8e})
        if (name.find(TestFileExtension(layout)) != std::string::npos) return layout;
    return TestFileLayout::None;
}

AnsiString TestFileSaveName(const AnsiString& chosen, TestFileLayout layout) {
    const std::string extension = TestFileExtension(layout);
    if (extension.empty()) return chosen;
    std::string name = chosen.str();
    const std::size_t start = NamePartStart(name);
    const std::size_t found = name.find(extension, start);
    if (found != std::string::npos) name.erase(found);
    return AnsiString(name + extension);
}

}  // namespace files
