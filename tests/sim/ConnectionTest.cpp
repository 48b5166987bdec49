// Choosing and connecting the bench at start-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "BenchProgram.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Devices.h"
#include "platform/kernel/Libraries.h"
#include "platform/kernel/Version.h"
#include "platform/ports/PortBus.h"
#include "platform/ports/VirtualDeviceRecords.h"
#include "sim/BenchConnection.h"
#include "sim/BenchSetupError.h"

namespace benchtest {
namespace {

namespace fs = std::filesystem;

// Exercises the whole start-up path: environment variables become a BenchChoice, the choice leads
// to settings and a scenario, and ConnectBench installs the result as the program's ports and
// clock. That connection and the environment are shared by the whole process, so the fixture
// clears both around each test. Settings and scenarios are written to a temporary folder laid out
// as the loader expects, with a scenarios folder beside bench.cfg.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("dyno_bench_" + std::to_string(getpid()));
        fs::create_directories(folder_ / "scenarios");
        // Variables set in the developer's shell would otherwise decide which bench a test gets.
        for (const char* name : kVariables) unsetenv(name);
    }
    void TearDown() override {
        sim::DisconnectBench();
        for (const char* name : kVariables) unsetenv(name);
        fs::remove_all(folder_);
    }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded right away. An existing file is replaced.
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    static constexpr const char* kVariables[] = {"DYNO_PORTS", "DYNO_SIM_CONFIG", "DYNO_SIM_SCENARIO",
                                                 "DYNO_SIM_PACE"};
    fs::path folder_;
};

TEST_F(ConnectionTest, TheEnvironmentChoosesTheBench) {
    sim::BenchChoice defaults = sim::BenchChoiceFromEnvironment();
    EXPECT_FALSE(defaults.realPorts);
    EXPECT_EQ(defaults.pacing, sim::Pacing::WallClock);
    EXPECT_TRUE(defaults.configPath.empty());
    EXPECT_TRUE(defaults.scenario.empty());

    setenv("DYNO_PORTS", "linux", 1);
    setenv("DYNO_SIM_CONFIG", "/tmp/x.cfg", 1);
    setenv("DYNO_SIM_SCENARIO", "step-test", 1);
    setenv("DYNO_SIM_PACE", "free", 1);
    sim::BenchChoice chosen = sim::BenchChoiceFromEnvironment();
    EXPECT_TRUE(chosen.realPorts);
    EXPECT_EQ(chosen.configPath, "/tmp/x.cfg");
    EXPECT_EQ(chosen.scenario, "step-test");
    EXPECT_EQ(chosen.pacing, sim::Pacing::FreeRunning);

    setenv("DYNO_PORTS", "isa", 1);
    EXPECT_THROW(sim::BenchChoiceFromEnvironment(), EBenchSetup);
    // The ports value has to be valid again, or the next exception would come from it and not from
    // the pace.
    setenv("DYNO_PORTS", "sim", 1);
    setenv("DYNO_SIM_PACE", "fast", 1);
    EXPECT_THROW(sim::BenchChoiceFromEnvironment(), EBenchSetup);
}

TEST_F(ConnectionTest, TheSimulatedBenchBecomesTheProgramsBenchAndClock) {
    // The scenario is given by name only and is found as scenarios/quiet.scn beside this file.
    Write(folder_ / "bench.cfg", "zovi_port = 0x1F0\nscenario = quiet\n");
    Write(folder_ / "scenarios" / "quiet.scn", "roller 50\nstop\n");
    sim::BenchChoice choice;
    choice.configPath = (folder_ / "bench.cfg").string();
    choice.pacing = sim::Pacing::FreeRunning;
    auto bench = sim::ConnectBench(choice);
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(kernel::CurrentTimeSource(), bench.get());

    // The program finds the bench at its configured address, through the virtual device.
    ProgramPorts ports(AccessPath::VirtualDevice, 0x1F0);
    ports.RearmCounters();
    ports.ReadCounter32();
    // The speed is the numerator divided by the count, so the scenario's roller speed of 50 must
    // come back within 0.05.
    EXPECT_NEAR(kSpeedNumerator / ports.ReadCounter32B(), 50.0, 0.05);
    // The tick count is bench time in whole milliseconds: 1,234,567,890 ns would read as 1234.
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(bench->NowNs() / 1'000'000));

    // What start-up shows names the real system and the bench.
    OSVERSIONINFOA info{};
    // The size has to be filled in before the call, as the Windows interface requires; it tells
    // the function which structure it was given.
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_LINUX);
    EXPECT_NE(std::string(info.szCSDVersion).find("simulated bench (scenario quiet)"), std::string::npos)
        << info.szCSDVersion;

    // Disconnecting has to undo all three parts of the connection: the clock, the ports and the
    // registered device.
    sim::DisconnectBench();
    EXPECT_EQ(kernel::CurrentTimeSource(), nullptr);
    EXPECT_FALSE(ports::Connected());
    EXPECT_FALSE(kernel::IsDeviceRegistered("duvuvadaro1.VXD"));
}

TEST_F(ConnectionTest, TheBenchFollowsTheTestsUnlessAScenarioIsPinned) {
    struct Case {
        const char* what;
        const char* settings;
        const char* chosen;  // DYNO_SIM_SCENARIO
        bool follows;
        const char* first;
    };
    // The environment wins over the settings, and either one pins the scenario. Without a name, or
    // with auto in any case of letters, the bench starts with main-test and follows the tests.
    const Case cases[] = {
        {"no scenario key", "", "", true, "main-test"},
        {"scenario = auto", "scenario = Auto\n", "", true, "main-test"},
        {"a scenario in the settings", "scenario = ad-check\n", "", false, "ad-check"},
        {"a scenario in the environment", "", "rev-check", false, "rev-check"},
        {"the environment over the settings", "scenario = ad-check\n", "step-test", false, "step-test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(folder_ / "bench.cfg", c.settings);
        sim::BenchChoice choice;
        choice.configPath = (folder_ / "bench.cfg").string();
        choice.scenario = c.chosen;
        choice.pacing = sim::Pacing::FreeRunning;
        // Nothing disconnects the bench of the previous row, so the new one has to take its place
        // for the announcement below to reach it.
        auto bench = sim::ConnectBench(choice);
        EXPECT_EQ(bench->FollowsTests(), c.follows);
        EXPECT_EQ(bench->Scenario(), c.first);
        ports::TestAnnouncement check;
        check.kind = ports::TestKind::AnalogCheck;
        EXPECT_EQ(ports::AnnounceTest(check), "");
        // A following bench moves from main-test to ad-check when the analog check is announced; a
        // pinned one, such as rev-check, stays where it was.
        EXPECT_EQ(bench->Scenario(), c.follows ? "ad-check" : c.first);
    }
}

TEST_F(ConnectionTest, ScenariosAreFoundBesideTheSettingsThenBuiltIn) {
    // This file has the name of a built-in scenario but a single instruction, so the count of 1
    // shows which of the two was loaded.
    Write(folder_ / "scenarios" / "main-test.scn", "stop\n");
    EXPECT_EQ(sim::LoadScenario("main-test", folder_.string()).instructions.size(), 1u)
        << "a file beside the settings wins";
    EXPECT_GT(sim::LoadScenario("step-test", folder_.string()).instructions.size(), 5u);
    // A full path works as a name too. The folder argument plays no part then, and the path is
    // kept as the origin.
    EXPECT_EQ(sim::LoadScenario((folder_ / "scenarios" / "main-test.scn").string(), "/x").origin,
              (folder_ / "scenarios" / "main-test.scn").string());
    try {
        sim::LoadScenario("warp-test", folder_.string());
        FAIL();
    } catch (const EBenchSetup& error) {
        std::string message = error.Message.c_str();
        EXPECT_NE(message.find("no bench scenario 'warp-test'"), std::string::npos) << message;
        // The message also names a scenario that does exist, to help someone who mistyped.
        EXPECT_NE(message.find("constant-velocity"), std::string::npos) << message;
    }
}

TEST_F(ConnectionTest, TheSettingsBesideTheProgramAreUsedByDefault) {
    std::string foundAt;
    // The default choice has an empty settings path, which makes the loader look beside the
    // program and report the file it used through foundAt.
    sim::LoadBenchSettings(sim::BenchChoice{}, &foundAt);
    EXPECT_EQ(foundAt, kernel::ProgramDirectory() + "/sim/bench.cfg");
}

TEST_F(ConnectionTest, ABadSettingsFileConnectsNothing) {
    Write(folder_ / "bench.cfg", "roller_duty = 2\n");
    sim::BenchChoice choice;
    choice.configPath = (folder_ / "bench.cfg").string();
    try {
        sim::ConnectBench(choice);
        FAIL();
    } catch (const EBenchSetup& error) {
        // The message has to lead the user to the file and the line of the bad setting.
        EXPECT_NE(std::string(error.Message.c_str()).find("bench.cfg line 1"), std::string::npos);
    }
    // The settings are rejected before anything is installed, so neither the ports nor the clock
    // may have changed.
    EXPECT_FALSE(ports::Connected());
    EXPECT_EQ(kernel::CurrentTimeSource(), nullptr);
}

namespace fake {
// The error the fake Ioperm reports, or 0 to grant access. Tests set it before they connect.
int refusal = EPERM;
// Follows the convention of the Linux call: -1 with errno set on failure, 0 on success. Giving
// access back succeeds whatever the refusal is.
int Ioperm(unsigned long, unsigned long, int turnOn) {
    if (turnOn && refusal != 0) {
        errno = refusal;
        return -1;
    }
    return 0;
}
// Returns the low byte of the address, so a test can tell from the value which port was read.
std::uint8_t Inb(std::uint16_t port) { return static_cast<std::uint8_t>(port & 0xFF); }
void Outb(std::uint16_t, std::uint8_t) {}
}  // namespace fake

TEST_F(ConnectionTest, RealPortsAreRefusedWithAClearMessageOrConnected) {
    sim::BenchChoice choice;
    choice.realPorts = true;
    ports::PortInstructions instructions{fake::Ioperm, fake::Inb, fake::Outb};
    fake::refusal = EPERM;
    try {
        sim::ConnectBench(choice, instructions, folder_.string());
        FAIL();
    } catch (const EPortAccess& refused) {
        EXPECT_NE(std::string(refused.Message.c_str()).find("CAP_SYS_RAWIO"), std::string::npos);
    }
    EXPECT_FALSE(ports::Connected());

    fake::refusal = 0;
    // A null result is success here: real ports have no simulated bench to return. Failure is
    // reported by the exception above.
    EXPECT_EQ(sim::ConnectBench(choice, instructions, folder_.string()), nullptr);
    EXPECT_EQ(kernel::BenchDescription(), "Linux port I/O");
    EXPECT_EQ(kernel::CurrentTimeSource(), nullptr) << "real ports keep the real clock";
    HANDLE device = CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW,
                                FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ports::vxd::PortRequest request{0x1B4, 0}, answer{};
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(device, ports::vxd::kIoctlReadPort, &request, 8, &answer, 8,
                                &returned, nullptr));
    // The answer carries the byte read in its port field. Port 0x1B4 gives 0xB4 through the fake
    // Inb, which shows that the request went all the way down.
    EXPECT_EQ(answer.port, 0xB4u);
    CloseHandle(device);
}

TEST_F(ConnectionTest, PacedBenchTimeKeepsStepWithTheWallClock) {
    auto bench = std::make_shared<sim::SimulatedBench>(
        sim::BenchConfig{}, sim::ParseOperatorScript("throttle 30\nwait 1000", "paced"),
        sim::Pacing::WallClock);
    sim::ConnectSimulatedBench(bench);
    auto start = std::chrono::steady_clock::now();
    Sleep(60);
    auto slept = std::chrono::steady_clock::now() - start;
    // The bound is 5 ms below the 60 ms asked for, to allow for rounding between the clocks.
    EXPECT_GE(slept, std::chrono::milliseconds(55));

    // Nobody uses the bench for a while: its world and bench time wait, the program's
    // clock does not.
    double speed = bench->GetPlant().SpeedKmh();
    std::int64_t benchBefore = bench->NowNs();
    std::int64_t clockBefore = kernel::NowNs();
    // The standard library's sleep passes the time without going through the program's own Sleep,
    // so the bench is left idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ProgramPorts ports(AccessPath::VirtualDevice);
    // This is the first use of the bench after the pause, the moment at which it could wrongly
    // catch up on the missed 700 ms.
    ports.Status();
    EXPECT_GE(kernel::NowNs() - clockBefore, 650'000'000);
    // Less than 1 ms of bench time may pass, while the program's clock must have moved on by at
    // least 650 ms.
    EXPECT_LT(bench->NowNs() - benchBefore, 1'000'000);
    EXPECT_NEAR(bench->GetPlant().SpeedKmh(), speed, 1.0);
}

}  // namespace
}  // namespace benchtest
