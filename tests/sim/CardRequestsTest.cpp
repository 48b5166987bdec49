// The card library's requests against the emulated driver toolkit, as its log shows
// them: open, version check, registration, transfers, unregistration.
#include <cstring>
#include <memory>
#include <stdexcept>

#include "BenchFixture.h"
#include "BenchProgram.h"
#include "platform/ports/DriverToolkitRecords.h"
#include "platform/ports/EmulatedDrivers.h"

namespace benchtest {
namespace {

namespace toolkit = ports::toolkit;

// Checks which requests reach the emulated driver toolkit while a ProgramPorts object lives, and
// in what order. Each test connects a bench, switches the request log on and sets the toolkit
// version before constructing ProgramPorts, because the constructor already sends the version
// request. Codes reduces the shared log to its request codes, so a whole session can be compared
// as one list.
std::vector<std::uint32_t> Codes() {
    std::vector<std::uint32_t> codes;
    for (const ports::DriverRequest& request : ports::Drivers()->log.Entries())
        codes.push_back(request.code);
    return codes;
}

TEST_F(SimBenchTest, AVersionBelow623IsRefusedAndNothingIsLeftRegistered) {
    Connect("stop");
    ports::Drivers()->log.Enable(true);
    ports::Drivers()->toolkit.SetVersion(622);
    EXPECT_THROW(ProgramPorts ports(AccessPath::DriverToolkit), std::runtime_error);
    EXPECT_EQ(Codes(), std::vector<std::uint32_t>{toolkit::kIoctlVersion}) << "no unregister without a registration";
    EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 0u);
}

TEST_F(SimBenchTest, Version623RegistersTheCardUntilItIsClosed) {
    Connect("stop");
    ports::Drivers()->log.Enable(true);
    ports::Drivers()->toolkit.SetVersion(623);
    {
        // The inner scope ends the object's life before the log is compared, so that the
        // unregister request is in it.
        ProgramPorts ports(AccessPath::DriverToolkit);
        // The local variable does not hide the namespace here, since a name before :: is looked up
        // only among namespaces and types.
        EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 1u);
        ports.Write(0x1B9, 0xFF);
        ports.Read(0x1F0);
    }
    std::vector<std::uint32_t> expected = {toolkit::kIoctlVersion, toolkit::kIoctlRegister,
                                           toolkit::kIoctlTransfer, toolkit::kIoctlTransfer,
                                           toolkit::kIoctlUnregister};
    EXPECT_EQ(Codes(), expected);
    EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 0u);
    // Entries 0 and 1 are the version check and the registration, so the write is entry 2 and the
    // read entry 3.
    const auto& write = ports::Drivers()->log.Entries()[2];
    toolkit::Transfer sent;
    std::memcpy(&sent, write.input.data(), sizeof sent);
    EXPECT_EQ(sent.address, 0x1B9u);
    EXPECT_EQ(sent.command, 23u);
    EXPECT_EQ(sent.byteCount, 1u);
    const auto& read = ports::Drivers()->log.Entries()[3];
    std::memcpy(&sent, read.input.data(), sizeof sent);
    EXPECT_EQ(sent.address, 0x1F0u);
    EXPECT_EQ(sent.command, 20u);
    EXPECT_EQ(read.data, std::vector<std::uint8_t>{0xFF}) << "the second card's status port is not there";
}

}  // namespace
}  // namespace benchtest
