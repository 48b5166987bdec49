#pragma once
// The runtime's exception classes. Every failure the windows' code catches or
// reports carries its text in Message (an AnsiString in Windows-1252); what()
// returns the same bytes, so a std::exception handler sees the message too.
//
// Hierarchy (only what the program raises or catches):
//   Exception
//     EAbort                  silent abort (Abort()); never shown to the user
//     EConvertError           text that is no number / date, failed Assign
//     EInOutError             file input/output failure, with ErrorCode
//     EOSError                platform failure, with ErrorCode
//       EWin32Error
//     EStreamError
//       EFCreateError, EFOpenError   file name in the message
//       EFilerError
//         EReadError, EWriteError    short read / failed write
//     EListError              TList index out of range
//     EStringListError        TStringList index, duplicates, sorted-list misuse
//     EMathError
//       EInvalidOp, EZeroDivide, EOverflow, EUnderflow
//     EIntError
//       EDivByZero, ERangeError, EIntOverflow
//     EOutOfMemory
//     EOutOfResources         the window system refused a timer, a pointer slot, ...
#include <exception>

#include "platform/runtime/AnsiString.h"

class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& Msg) : Message(Msg) {}
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override = default;

    const char* what() const noexcept override { return Message.c_str(); }

    AnsiString Message;
    int HelpContext = 0;
};

// Declares `Name : Base` taking the message text.
#define FW_DECLARE_EXCEPTION(Name, Base)                        \
    class Name : public Base {                                  \
    public:                                                     \
        explicit Name(const AnsiString& Msg) : Base(Msg) {}     \
    }

FW_DECLARE_EXCEPTION(EAbort, Exception);
FW_DECLARE_EXCEPTION(EConvertError, Exception);
FW_DECLARE_EXCEPTION(EStreamError, Exception);
FW_DECLARE_EXCEPTION(EFCreateError, EStreamError);
FW_DECLARE_EXCEPTION(EFOpenError, EStreamError);
FW_DECLARE_EXCEPTION(EFilerError, EStreamError);
FW_DECLARE_EXCEPTION(EReadError, EFilerError);
FW_DECLARE_EXCEPTION(EWriteError, EFilerError);
FW_DECLARE_EXCEPTION(EListError, Exception);
FW_DECLARE_EXCEPTION(EStringListError, Exception);
FW_DECLARE_EXCEPTION(EMathError, Exception);
FW_DECLARE_EXCEPTION(EInvalidOp, EMathError);
FW_DECLARE_EXCEPTION(EZeroDivide, EMathError);
FW_DECLARE_EXCEPTION(EOverflow, EMathError);
FW_DECLARE_EXCEPTION(EUnderflow, EMathError);
FW_DECLARE_EXCEPTION(EIntError, Exception);
FW_DECLARE_EXCEPTION(EDivByZero, EIntError);
FW_DECLARE_EXCEPTION(ERangeError, EIntError);
FW_DECLARE_EXCEPTION(EIntOverflow, EIntError);
FW_DECLARE_EXCEPTION(EOutOfMemory, Exception);
FW_DECLARE_EXCEPTION(EOutOfResources, Exception);

#undef FW_DECLARE_EXCEPTION

// A failed file operation; ErrorCode is the system's error number (errno).
class EInOutError : public Exception {
public:
    EInOutError(const AnsiString& Msg, int Code) : Exception(Msg), ErrorCode(Code) {}
    int ErrorCode = 0;
};

// A failed platform call; ErrorCode is the platform's error code.
class EOSError : public Exception {
public:
    EOSError(const AnsiString& Msg, unsigned Code) : Exception(Msg), ErrorCode(Code) {}
    unsigned ErrorCode = 0;
};

class EWin32Error : public EOSError {
public:
    using EOSError::EOSError;
};

// Ends the current operation without a message: raises EAbort ("Operation aborted").
[[noreturn]] void Abort();
