#pragma once
// The unpack library's work: extract or test the entries of an archive that match
// the file specifications (stored and deflated, CRC and sizes checked, overwrite,
// update and freshen rules, passwords), extract one entry into a memory block, and
// unpack a memory block made by the pack library. Entry names are made safe first:
// nothing is ever written outside the extraction directory.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "ziplibs/ZipAbi.h"

namespace ziplib {

int UnpackExec(zipabi::UnzipParams& params, std::atomic<bool>& stopRequest);

// An entry name as a safe relative path: '\' becomes '/', a drive prefix and leading
// separators are dropped, "." parts vanish; a ".." part or an empty result gives none.
std::optional<std::string> SafeRelativePath(std::string_view entryName);

}  // namespace ziplib
