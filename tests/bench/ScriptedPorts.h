#pragma once
// A port bus backend for the card tests: reads come from per-port queues (a port
// with an empty queue reads its idle value), every access is logged, and the two
// emulated drivers sit on top of it as on the real bus.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/CardLibrary.h"
#include "platform/kernel/Devices.h"
#include "platform/ports/EmulatedDrivers.h"
#include "platform/ports/PortBus.h"
#include "platform/ports/VirtualDeviceRecords.h"
#include "state/HardwareState.h"

namespace benchtest {

struct PortAccess {
    bool write;
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const PortAccess&) const = default;
};

class ScriptedPorts : public ports::PortBackend {
public:
    std::uint8_t In(std::uint16_t port) override {
        std::uint8_t value = idle.count(port) ? idle[port] : 0xFF;
        auto queue = reads.find(port);
        if (queue != reads.end() && !queue->second.empty()) {
            value = queue->second.front();
            queue->second.pop_front();
        }
        log.push_back({false, port, value});
        return value;
    }
    void Out(std::uint16_t port, std::uint8_t value) override { log.push_back({true, port, value}); }
    std::string Description() const override { return "scripted ports"; }

    std::vector<PortAccess> Writes() const {
        std::vector<PortAccess> writes;
        for (const PortAccess& access : log)
            if (access.write) writes.push_back(access);
        return writes;
    }
    bool Touched(std::uint16_t port) const {
        for (const PortAccess& access : log)
            if (access.port == port) return true;
        return false;
    }

    std::map<std::uint16_t, std::deque<std::uint8_t>> reads;
    std::map<std::uint16_t, std::uint8_t> idle;
    std::vector<PortAccess> log;
};

enum class Path { VirtualDevice, DriverToolkit };

inline const char* PathName(const ::testing::TestParamInfo<Path>& info) {
    return info.param == Path::VirtualDevice ? "VirtualDevice" : "DriverToolkit";
}

// Connects scripted ports and opens the card on the chosen path, as start-up does.
class PortsTest : public ::testing::Test {
protected:
    void Open(Path path) {
        ports_ = std::make_shared<ScriptedPorts>();
        ports::Connect(ports_);
        OpenCard(path);
    }
    // Opens the card on the backend connected already.
    void OpenCard(Path path) {
        ports::Drivers()->log.Enable(true);
        io_card_index = 0;
        card_item = 0;
        if (path == Path::DriverToolkit) {
            use_driver_toolkit = 1;
            state::SetPortOffsets();
            ASSERT_EQ(card_open(&card_handle), 1);
        } else {
            use_driver_toolkit = 0;
            state::SetAbsolutePorts(0);
            vxd_handle = CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE,
                                     nullptr);
            ASSERT_NE(vxd_handle, INVALID_HANDLE_VALUE);
        }
    }
    void TearDown() override {
        card_close(card_handle);
        card_handle = nullptr;
        if (vxd_handle != INVALID_HANDLE_VALUE) CloseHandle(vxd_handle);
        vxd_handle = INVALID_HANDLE_VALUE;
        use_driver_toolkit = 0;
        ports::Disconnect();
    }
    // The absolute zovi port of an offset on either path.
    static std::uint16_t Zovi(int offset) { return static_cast<std::uint16_t>(0x1B0 + offset); }

    std::shared_ptr<ScriptedPorts> ports_;
};

}  // namespace benchtest
