// Every scenario the bench ships, ridden against the program's test loops at port
// level: each test mode runs from its start to its end unattended.
#include <algorithm>
#include <cmath>
#include <string>

#include "BenchFixture.h"
#include "BenchProgram.h"

namespace benchtest {
namespace {

BrakeTestResult RideBrakeTest(const BrakeTestOptions& options) {
    ProgramPorts ports(AccessPath::VirtualDevice);
    return RunBrakeTest(ports, options);
}

BrakeTestOptions Mode(int mode, bool rpmMode) {
    BrakeTestOptions options;
    options.mode = mode;
    options.rpmMode = rpmMode;
    return options;
}

void ExpectFourFullRuns(const MainTestResult& result) {
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        EXPECT_GT(result.speedCounts[run].size(), 200u);
        EXPECT_GE(result.maxSpeed[run], 185.0);
        EXPECT_LT(result.endSpeed[run], 55.0);
    }
}

struct MainVariant {
    const char* name;
    int rpmPickup;
    bool brake;
};

class MainTestScenario : public SimBenchTest, public ::testing::WithParamInterface<MainVariant> {};

TEST_P(MainTestScenario, FourRunsFromTheRemoteToTheirEnd) {
    MainVariant variant = GetParam();
    auto& bench = ConnectScenario("main-test");
    bench.RecordDacWrites(true);
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    options.rpmPickup = variant.rpmPickup;
    options.brake = variant.brake;
    MainTestResult result = RunMainTest(ports, options);
    ExpectFourFullRuns(result);
    // The rpm of each pass against its speed: the vehicle's 55 rpm per km/h. The rpm
    // read measures one ignition cycle inside the roller input's high phase, up to two
    // cycles from the first impulse it sees; with the default signal, gearing and
    // pick-up every pass of every run gets its rpm, from the rider's 35 km/h to the top
    // (the first pass aside, where the brake lets go and the throttle opens within the
    // pass). Against the deceleration brake the rider keeps the roller turning at only
    // about 17 km/h; from there a pass lasts a third of a second, the roller gains half
    // its speed within it, and the rpm, read inside the pass, runs ahead of its speed:
    // those passes below 35 km/h are aside too.
    for (int run = 0; run < 4 && variant.rpmPickup == 1; ++run) {
        SCOPED_TRACE(run);
        const auto& rpm = result.rpm[run];
        const auto& counts = result.speedCounts[run];
        ASSERT_EQ(rpm.size(), counts.size());
        double lowest = 1e9, highest = 0.0;
        for (std::size_t i = 2; i + 1 < counts.size(); i += 2) {
            const double speed = kSpeedNumerator / counts[i + 1];
            lowest = std::min(lowest, speed);
            highest = std::max(highest, speed);
            if (speed < 35.0) continue;
            EXPECT_NEAR(rpm[i] / speed, 55.0, 1.5) << "pass " << i / 2 << " at " << speed << " km/h";
        }
        EXPECT_LT(lowest, 50.0);
        EXPECT_GT(highest, 185.0);
    }
    if (variant.brake) {
        // 80 % between runs, released during them; the roller kept turning throughout.
        std::vector<unsigned> written;
        for (const sim::DacWrite& write : bench.DacHistory()) written.push_back(write.value);
        EXPECT_EQ(std::count(written.begin(), written.end(), 3276u), 5);
        EXPECT_EQ(std::count(written.begin(), written.end(), 0u), 4);
        for (double speed : result.holdSpeedAtStart) EXPECT_GT(speed, 15.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, MainTestScenario,
                         ::testing::Values(MainVariant{"Plain", 0, false}, MainVariant{"Pickup", 1, false},
                                           MainVariant{"Brake", 0, true},
                                           MainVariant{"PickupAndBrake", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimBenchTest, MainTestWithHoldNGoHoldsTheSetSpeedBetweenRuns) {
    ConnectScenario("main-test-hold-n-go");
    ProgramPorts ports(AccessPath::DriverToolkit);
    MainTestOptions options;
    options.brake = true;
    options.holdNGo = true;
    MainTestResult result = RunMainTest(ports, options);
    ExpectFourFullRuns(result);
    for (double speed : result.holdSpeedAtStart) EXPECT_NEAR(speed, 70.0, 2.0);
}

// A minute's standstill before run 2, which the rider starts with the remote at
// standstill: the program's loop waits as long as he stands, with the pick-up on.
TEST_F(SimBenchTest, MainTestWithAMinutesStandstill) {
    auto& bench = ConnectScenario("main-test-standstill");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    options.rpmPickup = 1;
    MainTestResult result = RunMainTest(ports, options);
    ExpectFourFullRuns(result);
    EXPECT_GT(bench.NowNs(), 60'000'000'000);
    EXPECT_GT(result.speedCounts[1][0], 4'000'000u) << "run 2's first period spans its start at standstill";
}

TEST_F(SimBenchTest, MainTestWithThePreRecordedRpm) {
    ConnectScenario("main-test-prerecord");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    options.mode = 1;
    options.rpmPickup = 1;
    MainTestResult result = RunMainTest(ports, options);
    EXPECT_NEAR(result.ratio, 55.0, 0.5);
    ExpectFourFullRuns(result);
}

TEST_F(SimBenchTest, MainTestWithThePresetRpm) {
    ConnectScenario("main-test-preset");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    options.mode = 2;
    MainTestResult result = RunMainTest(ports, options);
    EXPECT_FALSE(result.dataError);
    EXPECT_NEAR(result.ratio, 55.0, 1.0) << "the preset rpm over the speed at which it was reached";
    ExpectFourFullRuns(result);
}

TEST_F(SimBenchTest, AnalogCheckEndsByTheRemote) {
    ConnectScenario("ad-check");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    options.mode = 3;
    options.analogChannels = true;
    MainTestResult result = RunMainTest(ports, options);
    EXPECT_GE(result.checkPasses, 30);
    EXPECT_LE(result.checkPasses, 60);
    // The rider waits at the throttle for its calibration; a second check instead ends
    // that wait and is ridden the same.
    ports.BusyWaitSeconds(0.5);
    result = RunMainTest(ports, options);
    EXPECT_GE(result.checkPasses, 30);
    EXPECT_LE(result.checkPasses, 60);
}

TEST_F(SimBenchTest, RevCounterCheckShowsTheFreeRevvingEngine) {
    auto& bench = ConnectScenario("rev-check");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    options.revCounterCheck = true;
    MainTestResult result = RunMainTest(ports, options);
    EXPECT_GT(result.checkPasses, 50);
    EXPECT_NEAR(result.ratio, 1500.0, 50.0) << "idling again when the remote ends the check";
    EXPECT_LT(bench.GetPlant().SpeedKmh(), 1.0) << "the roller stood still";
}

TEST_F(SimBenchTest, StepTestByTheSwitchStepsOncePerTap) {
    ConnectScenario("step-test-manual");
    BrakeTestOptions options = Mode(1, true);
    options.autoStep = false;
    BrakeTestResult result = RideBrakeTest(options);
    ASSERT_EQ(result.steps.size(), 5u) << "four taps, four steps";
    EXPECT_NEAR(result.steps.back().setPoint * result.rpmPerSpeed, 8000.0, 1.0);
    EXPECT_TRUE(result.ended);
}

// Each rider of the step test: rpm steps after the pick-up's pre-record or after the
// preset phase (pressed at the preset rpm, so the ratio is the bench's gearing), and
// speed steps without an rpm phase; automatic or by the switch. Each step holds.
TEST_F(SimBenchTest, EachStepTestScenarioHoldsEveryStep) {
    struct Case {
        const char* scenario;
        bool rpmMode, prerecord, autoStep;
        double first, increment;
    };
    const Case cases[] = {
        {"step-test", true, true, true, 4000, 1000},
        {"step-test-preset", true, false, true, 4000, 1000},  // 5000 rpm until a test announces one
        {"step-test-preset-manual", true, false, false, 4000, 1000},
        {"step-test-speed", false, false, true, 60, 10},
        {"step-test-speed-manual", false, false, false, 60, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        ConnectScenario(c.scenario);
        BrakeTestOptions options = Mode(1, c.rpmMode);
        options.prerecord = c.prerecord;
        options.autoStep = c.autoStep;
        options.stepStart = c.first;
        options.stepIncrement = c.increment;
        options.stepEnd = c.first + 4 * c.increment;
        BrakeTestResult result = RideBrakeTest(options);
        if (c.rpmMode) {
            EXPECT_NEAR(result.rpmPerSpeed, 55.0, 1.0);
        }
        const double perSpeed = c.rpmMode ? result.rpmPerSpeed : 1.0;
        ASSERT_EQ(result.steps.size(), 5u);
        for (std::size_t i = 0; i < result.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(result.steps[i].setPoint * perSpeed, c.first + c.increment * static_cast<double>(i), 1.0);
            EXPECT_GE(result.steps[i].inBandRun, 50);
        }
        EXPECT_TRUE(result.ended);
        sim::DisconnectBench();
    }
}

TEST_F(SimBenchTest, HoldNGoHoldsThenGoes) {
    ConnectScenario("hold-n-go");
    BrakeTestResult result = RideBrakeTest(Mode(6, true));
    ASSERT_FALSE(result.holdSpeeds.empty());
    EXPECT_NEAR(result.holdSpeeds.back(), 4000.0 / result.rpmPerSpeed, 2.0);
    EXPECT_GT(result.maxSpeed, result.holdSpeeds.back() + 5.0) << "the run goes on from the hold";
    EXPECT_TRUE(result.ended);
}

TEST_F(SimBenchTest, ConstantVelocityLocksStepsUnlocksAndEnds) {
    ConnectScenario("constant-velocity");
    BrakeTestResult result = RideBrakeTest(Mode(2, false));
    EXPECT_EQ(result.locks, 2);
    ASSERT_EQ(result.lockedSetPoints.size(), 5u);
    double lock = result.lockedSetPoints[0];
    EXPECT_NEAR(lock, 80.0, 3.0);
    EXPECT_DOUBLE_EQ(result.lockedSetPoints[1], lock + 10);
    EXPECT_DOUBLE_EQ(result.lockedSetPoints[2], lock + 20);
    EXPECT_DOUBLE_EQ(result.lockedSetPoints[3], lock + 10);
    EXPECT_GT(result.lockedSetPoints[4], lock + 20) << "unlocked, the vehicle sped up before the new lock";
    EXPECT_TRUE(result.ended);
}

TEST_F(SimBenchTest, RoadSimulationLoadsTheRollerWithTheSpeed) {
    ConnectScenario("road-simulation");
    BrakeTestResult result = RideBrakeTest(Mode(3, false));
    EXPECT_GE(result.maxSpeed, 180.0);
    unsigned highest = *std::max_element(result.outputs.begin(), result.outputs.end());
    EXPECT_NEAR(highest, 20.0 + 25.0 / 600.0 * result.maxSpeed * result.maxSpeed, 60.0);
    EXPECT_TRUE(result.ended);
}

TEST_F(SimBenchTest, ConstantBrakeForceHoldsItsOutput) {
    auto& bench = ConnectScenario("constant-brake-force");
    bench.RecordDacWrites(true);
    BrakeTestResult result = RideBrakeTest(Mode(4, false));
    EXPECT_GE(result.maxSpeed, 180.0);
    ASSERT_GE(bench.DacHistory().size(), 3u);
    EXPECT_EQ(bench.DacHistory()[bench.DacHistory().size() - 2].value, 1025u);
    EXPECT_EQ(bench.BrakeOutput(), 0u) << "off again at the end";
    EXPECT_TRUE(result.ended);
}

TEST_F(SimBenchTest, EveryShippedScenarioIsTested) {
    std::vector<std::string> names = sim::BuiltinScenarioNames();
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {
        "ad-check",           "constant-brake-force", "constant-velocity", "hold-n-go",
        "main-test",          "main-test-hold-n-go",  "main-test-preset",  "main-test-prerecord",
        "main-test-standstill",
        "rev-check",          "road-simulation",      "step-test",         "step-test-manual",
        "step-test-preset",   "step-test-preset-manual", "step-test-speed", "step-test-speed-manual"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace benchtest
