#pragma once
// The C locale as an object, for number text that must not follow the process
// locale (the window system may set one with a decimal comma). Internal.
#include <locale.h>

namespace fw::detail {
locale_t CLocale();
}
