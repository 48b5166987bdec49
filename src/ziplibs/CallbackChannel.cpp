/*
 * Carries the reports and questions of an operation to the callback through one record that is
 * reused for every call. Send fills in the action, both arguments and the text; a method that asks
 * something then reads its reply from those same fields, so it must do so before the next Send
 * overwrites them. With no callback set, reports are dropped and each question returns its
 * fallback answer.
 */
#include "ziplibs/CallbackChannel.h"

#include <algorithm>
#include <cstring>

namespace ziplib {

using namespace zipabi;

CallbackChannel::CallbackChannel(ZCallbackFunc callback, void* caller, int version,
                                 bool fromPackLibrary, std::atomic<bool>& stopRequest)
    : callback_(callback), stopRequest_(stopRequest) {
    record_.Caller = caller;
    record_.Version = version;
    record_.IsOperationZip = fromPackLibrary ? 1 : 0;
}

// Cuts text that is too long so the terminator always fits: "abcde" into 4 bytes is stored as
// "abc". The size must be at least 1, or size - 1 wraps around.
void CallbackChannel::CopyText(char* dst, std::size_t size, std::string_view text) {
    std::size_t n = std::min(text.size(), size - 1);
    if (n) std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

void CallbackChannel::Send(CallbackAction action, std::int32_t arg1, std::int64_t arg2,
                           std::string_view text) {
    if (!callback_) return;
    record_.ActionCode = action;
    record_.Arg1 = arg1;
    record_.Arg2 = arg2;
    record_.StreamMemory = nullptr;
    CopyText(record_.Text, sizeof record_.Text, text);
    // A later false result does not clear the flag, and calls still go out after a stop, so the
    // operation has to check Stopped() itself.
    if (callback_(&record_)) stopped_ = true;
}

void CallbackChannel::NewFile(std::string_view name, std::uint64_t size) {
    Send(kActionNewFile, 0, static_cast<std::int64_t>(size), name);
}
void CallbackChannel::BytesDone(std::uint64_t bytes) {
    Send(kActionBytesDone, 0, static_cast<std::int64_t>(bytes), {});
}
void CallbackChannel::EndOfOperation() { Send(kActionEndOfOperation, 0, 0, {}); }
void CallbackChannel::TotalFiles(std::uint64_t count) {
    Send(kActionTotalFiles, 0, static_cast<std::int64_t>(count), {});
}
void CallbackChannel::TotalBytes(std::uint64_t bytes) {
    Send(kActionTotalBytes, 0, static_cast<std::int64_t>(bytes), {});
}

void CallbackChannel::Message(int errorClass, std::string_view text, int systemError) {
    // Class 10 with errno 28 travels as 28 * 256 + 10 = 7178.
    Send(kActionMessage, (errorClass & 0xFF) | (systemError << 8), 0, text);
}

std::optional<std::string> CallbackChannel::NewName(std::string_view proposed) {
    if (!callback_) return std::nullopt;
    Send(kActionNewName, 0, 0, proposed);
    if (record_.Arg1 != 1) return std::nullopt;
    // The length is bounded by the buffer, as the callback may fill it without a terminator.
    return std::string(record_.Text, strnlen(record_.Text, sizeof record_.Text));
}

CallbackChannel::PasswordAnswer CallbackChannel::AskPassword(bool forAdding, int repeatCount) {
    PasswordAnswer answer;
    if (!callback_) return answer;
    Send(kActionPassword, forAdding ? 1 : 0, repeatCount, {});
    answer.askNoMore = record_.ActionCode == 0;
    if (record_.Arg1 == 1) answer.password.assign(record_.Text, strnlen(record_.Text, sizeof record_.Text));
    // Arg2 went out holding the current count, so a callback that leaves it alone keeps that
    // count, within 0 to 15.
    answer.repeatCount = static_cast<int>(std::clamp<std::int64_t>(record_.Arg2, 0, 15));
    return answer;
}

int CallbackChannel::CrcError(std::uint32_t found, std::uint32_t expected) {
    if (!callback_) return 2;
    Send(kActionCrcError, static_cast<std::int32_t>(found), expected, {});
    return record_.Arg1;
}

bool CallbackChannel::FileExists(int entryIndex, bool targetIsOlder, bool defaultAnswer) {
    if (!callback_) return defaultAnswer;
    // Entry 5 with an older target is sent as 0x10005. Arg2 starts as the default answer, which
    // stands unless the callback changes it.
    Send(kActionFileExists, (entryIndex & 0xFFFF) | (targetIsOlder ? 0x10000 : 0),
         defaultAnswer ? 1 : 0, {});
    return record_.Arg2 != 0;
}

void CallbackChannel::Skipped(std::string_view name, UnZipSkipTypes type, int errorClass) {
    Send(kActionSkipped, errorClass, static_cast<std::int64_t>(type) + 1, name);
}

std::optional<std::string> CallbackChannel::FileComment(std::string_view name,
                                                        std::string_view current) {
    if (!callback_) return std::nullopt;
    // Text carries the entry name, so the current comment goes in its own field, which Send leaves
    // untouched.
    CopyText(record_.Comment, sizeof record_.Comment, current);
    Send(kActionFileComment, 0, 0, name);
    if (record_.Arg1 != 1) return std::nullopt;
    std::size_t length = strnlen(record_.Text, sizeof record_.Text);
    // The callback gives the length in Arg2: 10 with "abc" yields 3 characters, and a negative one
    // yields an empty comment.
    length = std::min<std::size_t>(length, static_cast<std::size_t>(std::max<std::int64_t>(record_.Arg2, 0)));
    return std::string(record_.Text, length);
}

}  // namespace ziplib
