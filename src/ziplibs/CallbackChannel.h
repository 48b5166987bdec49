#pragma once
// The libraries' side of the callback: each report becomes one call of the
// component's callback with the library's callback record; answers are read back
// from the record. A true result of the callback, or a stop request that arrived
// through Exec(null), makes Stopped() true for the rest of the operation.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ziplibs/ZipAbi.h"

namespace ziplib {

class CallbackChannel {
public:
    CallbackChannel(zipabi::ZCallbackFunc callback, void* caller, int version, bool fromPackLibrary,
                    std::atomic<bool>& stopRequest);
    CallbackChannel(const CallbackChannel&) = delete;
    CallbackChannel& operator=(const CallbackChannel&) = delete;

    bool Stopped() const { return stopped_ || stopRequest_.load(); }

    void NewFile(std::string_view name, std::uint64_t size);
    void BytesDone(std::uint64_t bytes);
    void EndOfOperation();
    void TotalFiles(std::uint64_t count);
    void TotalBytes(std::uint64_t bytes);
    // code: zipabi::ZipLibError in the low byte, errno above it (0 when none).
    void Message(int errorClass, std::string_view text, int systemError = 0);
    void Info(std::string_view text) { Message(zipabi::kErrNone, text); }

    // The new entry name when the component changed it.
    std::optional<std::string> NewName(std::string_view proposed);
    struct PasswordAnswer {
        std::string password;     // empty: none given
        int repeatCount = 0;
        bool askNoMore = false;   // the user cancelled all further requests
    };
    PasswordAnswer AskPassword(bool forAdding, int repeatCount);
    // 1 keep the file, 0 discard it, 2 nobody answered.
    int CrcError(std::uint32_t found, std::uint32_t expected);
    bool FileExists(int entryIndex, bool targetIsOlder, bool defaultAnswer);
    void Skipped(std::string_view name, zipabi::UnZipSkipTypes type, int errorClass);
    // The new comment when the component changed it.
    std::optional<std::string> FileComment(std::string_view name, std::string_view current);

private:
    void Send(zipabi::CallbackAction action, std::int32_t arg1, std::int64_t arg2,
              std::string_view text);
    static void CopyText(char* dst, std::size_t size, std::string_view text);

    zipabi::ZCallbackFunc callback_;
    zipabi::ZCallBackStruct record_{};
    std::atomic<bool>& stopRequest_;
    bool stopped_ = false;
};

}  // namespace ziplib
