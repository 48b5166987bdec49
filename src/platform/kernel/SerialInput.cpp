#include "platform/kernel/SerialInput.h"

#include "platform/kernel/SerialLine.h"

namespace kernel {

namespace {

void Deliver(unsigned char byte, const ReceiveRules& rules, std::deque<unsigned char>& queue,
             ReceivedByteFilter::Seen& seen) {
    if (rules.discardNulls && byte == 0) return;
    if (byte == static_cast<unsigned char>(rules.eventChar)) seen.events |= kEvRxFlag;
    queue.push_back(byte);
    seen.events |= kEvRxChar;
}

}  // namespace

ReceivedByteFilter::Seen ReceivedByteFilter::Take(const unsigned char* raw, std::size_t count,
                                                  const ReceiveRules& rules, std::deque<unsigned char>& queue) {
    Seen seen;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char byte = raw[i];
        switch (state_) {
        case State::Plain:
            if (byte == 0xFF) state_ = State::Marked;
            else Deliver(byte, rules, queue, seen);
            break;
        case State::Marked:
            if (byte == 0x00) {
                state_ = State::MarkedNull;
            } else {
                // "\377\377" is a received 0xFF; anything else after a lone 0xFF
                // (a device that does not double it) is data as it stands.
                state_ = State::Plain;
                Deliver(0xFF, rules, queue, seen);
                if (byte != 0xFF) Deliver(byte, rules, queue, seen);
            }
            break;
        case State::MarkedNull:
            state_ = State::Plain;
            if (byte == 0x00) {
                seen.errors |= kCeBreak;
                seen.events |= kEvBreak;
            } else {
                // The terminal marks parity and framing errors alike; with parity
                // checking on they count as parity errors.
                seen.errors |= kCeParity;
                seen.events |= kEvErr;
                Deliver(rules.useErrorChar ? static_cast<unsigned char>(rules.errorChar) : byte, rules, queue, seen);
            }
            break;
        }
    }
    return seen;
}

}  // namespace kernel
