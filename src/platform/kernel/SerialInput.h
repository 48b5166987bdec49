#pragma once
// What a serial line does with the bytes it receives before the program reads them,
// where the terminal device has no such setting of its own: a byte received with a
// parity error is replaced by the error character, null bytes are discarded, and the
// event character is noticed. The terminal marks a byte received with an error, and
// a break, in the input itself (PARMRK: "\377\0" before the byte, "\377\0\0" for a
// break, "\377\377" for a plain 0xFF byte); the filter takes the marks out and turns
// them into line errors and events.
#include <cstddef>
#include <deque>

#include "platform/kernel/WinTypes.h"

namespace kernel {

struct ReceiveRules {
    bool useErrorChar = false;  // replace bytes received with errors (parity checking on)
    char errorChar = 0;
    bool discardNulls = false;
    char eventChar = 0;
};

class ReceivedByteFilter {
public:
    struct Seen {
        DWORD events = 0;  // kEvRxChar, kEvRxFlag, kEvErr, kEvBreak
        DWORD errors = 0;  // kCeParity, kCeBreak
    };
    // Passes bytes as the terminal delivered them through the rules, appending what the
    // program will read to `queue`. A mark split across two calls is kept for the next.
    Seen Take(const unsigned char* raw, std::size_t count, const ReceiveRules& rules, std::deque<unsigned char>& queue);
    // Whether the next byte may deliver one byte more than it is: a 0xFF taken without
    // its follower turns into two bytes when the follower is plain data.
    bool MayAddOneMore() const { return state_ == State::Marked; }
    // Forgets a mark begun (the input was purged).
    void Reset() { state_ = State::Plain; }

private:
    enum class State { Plain, Marked, MarkedNull };
    State state_ = State::Plain;
};

}  // namespace kernel
