#pragma once
// The zip component's own exception. It never leaves the component: its operations
// catch it and report its message id (ShowExceptionError).
#include "platform/runtime/SysUtils.h"

class EZipArchiver : public Exception {
public:
    // The message of the id as it is; shown to the user when caught if Display.
    EZipArchiver(int Id, bool Display);
    // The message of the id as a format with one integer, one or two texts.
    EZipArchiver(int Id, int Value);
    EZipArchiver(int Id, const AnsiString& Value);
    EZipArchiver(int Id, const AnsiString& Value1, const AnsiString& Value2);

    bool FDisplayMsg;
    int FResIdent;
};
