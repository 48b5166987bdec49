/*
 * Matches layout extensions as plain substrings of a path's file-name part, to recognise a layout
 * or to build a save name.
 */
#include "files/TestFileNames.h"

#include <string>

#include "platform/runtime/SysFiles.h"

namespace files {

TestFileLayout LayoutOfTestFileName(const AnsiString& path) {
    const std::string name = ExtractFileName(path).str();
    for (TestFileLayout layout : {TestFileLayout::Z6p, TestFileLayout::Z8p, TestFileLayout::Z8e})
        if (name.find(TestFileExtension(layout)) != std::string::npos) return layout;
    return TestFileLayout::None;
}

AnsiString TestFileSaveName(const AnsiString& chosen, TestFileLayout layout) {
    const std::string extension = TestFileExtension(layout);
    // An empty extension would be found right at start, and the erase below would then drop the
    // whole file name.
    if (extension.empty()) return chosen;
    std::string name = chosen.str();
    // Length of the folder part with its separator: 13 for "old.z8p_runs\a", so the search begins
    // at "a".
    const auto start = static_cast<std::size_t>(ExtractFilePath(chosen).Length());
    const std::size_t found = name.find(extension, start);
    if (found != std::string::npos) name.erase(found);
    return AnsiString(name + extension);
}

}  // namespace files
