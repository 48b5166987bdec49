#pragma once
// Names the platform compares without regard to case (device names, library files,
// settings keys): ASCII letters folded to lower case.
#include <string>
#include <string_view>

#include "platform/runtime/StringUtils.h"

namespace kernel {

inline std::string LowerCaseText(std::string_view text) {
    return LowerCase(AnsiString(text)).str();
}

}  // namespace kernel
