#pragma once
// The bench settings file and the scenario scripts as they ship, built into the
// program so that it runs where their copies beside it are missing. Paths are
// relative to the bench folder: "bench.cfg", "scenarios/main-test.scn".
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct BuiltinFile {
    const char* path;
    const char* text;
};

const std::vector<BuiltinFile>& BuiltinFiles();
// The text of a built-in file, or null.
const char* FindBuiltinFile(std::string_view path);

}  // namespace sim
