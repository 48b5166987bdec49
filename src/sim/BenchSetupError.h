#pragma once
// A bench file (settings or operator script) that cannot be used: the message names
// the file, the line and what is wrong with it.
#include "platform/runtime/SysUtils.h"

class EBenchSetup : public Exception {
public:
    explicit EBenchSetup(const AnsiString& Msg) : Exception(Msg) {}
};
