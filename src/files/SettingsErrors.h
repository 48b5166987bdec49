#pragma once
// A settings file the program cannot use: wrong length or a value outside its choices.
#include "platform/runtime/SysUtils.h"

class EBadSettings : public Exception {
public:
    explicit EBadSettings(const AnsiString& Msg) : Exception(Msg) {}
};
