#pragma once
// A port backend that records every access, answers reads from what was written (or a
// fixed value) and refuses the ports it is told to.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ports/PortBus.h"

namespace portstest {

struct Access {
    bool write;
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const Access&) const = default;
};

class RecordingBackend final : public ports::PortBackend {
public:
    std::uint8_t In(std::uint16_t port) override {
        Refuse(port);
        auto found = values.find(port);
        std::uint8_t value = found != values.end() ? found->second : 0x5A;
        accesses.push_back({false, port, value});
        return value;
    }
    void Out(std::uint16_t port, std::uint8_t value) override {
        Refuse(port);
        values[port] = value;
        accesses.push_back({true, port, value});
    }
    std::string Description() const override { return "recording backend"; }

    std::vector<Access> accesses;
    std::map<std::uint16_t, std::uint8_t> values;
    std::set<std::uint16_t> refused;

private:
    void Refuse(std::uint16_t port) const {
        if (refused.count(port)) throw EPortAccess("refused for the test");
    }
};

}  // namespace portstest
