// A test start announced to the simulated bench: the scenario that rides it, and the
// program settings the bench refuses with a message instead of a stalled test.
#include <string>
#include <vector>

#include "BenchFixture.h"
#include "BenchProgram.h"
#include "platform/ports/PortBus.h"
#include "sim/TestFollowing.h"

namespace benchtest {
namespace {

using ports::TestAnnouncement;
using ports::TestKind;

// Checks how the bench reacts when the program announces a test. Two table tests call the
// decisions directly: which scenario belongs to an announcement, and which message describes
// settings that differ between program and bench. The fixture tests then connect a bench, announce
// a test and, where the ride matters, run it through the program's ports. The announcement has to
// come before the run, because it is what switches the scenario and puts the vehicle at rest. An
// empty answer means the bench accepts the test; otherwise the answer is the message for the user.
TestAnnouncement Announced(TestKind kind) {
    TestAnnouncement test;
    test.kind = kind;
    return test;
}

// Pairs announcements with the scenario expected for them. The helper below starts from an
// announcement with nothing but its kind set, so each case shows just the options that steer the
// choice.
TEST(TestScenario, EachAnnouncedTestRidesItsScenario) {
    struct Case {
        const char* what;
        TestAnnouncement test;
        const char* scenario;
    };
    // The change is a generic lambda that edits the announcement in place; the edited copy is
    // returned, so cases do not affect one another.
    auto with = [](TestKind kind, auto change) {
        TestAnnouncement test = Announced(kind);
        change(test);
        return test;
    };
    // The step test shows how options combine: the pick-up gives step-test, a preset rpm gives
    // step-test-preset, and neither gives step-test-speed. Clearing autoStep appends "-manual" to
    // each of the three. Hold'n Go changes the main test only together with the brake.
    const Case cases[] = {
        {"main test", Announced(TestKind::MainTest), "main-test"},
        {"main test with the rpm pick-up", with(TestKind::MainTest, [](auto& t) { t.rpmPickup = true; }),
         "main-test"},
        {"main test with the brake", with(TestKind::MainTest, [](auto& t) { t.brakeEnabled = true; }), "main-test"},
        {"main test with the brake and Hold'n Go",
         with(TestKind::MainTest, [](auto& t) { t.brakeEnabled = t.holdnGo = true; }), "main-test-hold-n-go"},
        {"Hold'n Go without the brake is a plain main test",
         with(TestKind::MainTest, [](auto& t) { t.holdnGo = true; }), "main-test"},
        {"pre-record rpm", Announced(TestKind::PreRecordRpm), "main-test-prerecord"},
        {"preset rpm", with(TestKind::PresetRpm, [](auto& t) { t.presetRpm = 5000; }), "main-test-preset"},
        {"rev-counter check", Announced(TestKind::RevCounterCheck), "rev-check"},
        {"A/D check", Announced(TestKind::AnalogCheck), "ad-check"},
        {"step test with the pick-up", with(TestKind::StepTest, [](auto& t) { t.rpmPickup = true; }), "step-test"},
        {"step test with a preset rpm", with(TestKind::StepTest, [](auto& t) { t.presetRpm = 5000; }),
         "step-test-preset"},
        {"step test with a preset rpm by the switch",
         with(TestKind::StepTest, [](auto& t) { t.presetRpm = 5000, t.autoStep = false; }), "step-test-preset-manual"},
        {"step test by the switch", with(TestKind::StepTest, [](auto& t) { t.rpmPickup = true, t.autoStep = false; }),
         "step-test-manual"},
        {"step test in speed steps", Announced(TestKind::StepTest), "step-test-speed"},
        {"step test in speed steps by the switch", with(TestKind::StepTest, [](auto& t) { t.autoStep = false; }),
         "step-test-speed-manual"},
        {"Hold'n Go", Announced(TestKind::HoldnGo), "hold-n-go"},
        {"constant velocity", Announced(TestKind::ConstantVelocity), "constant-velocity"},
        {"road simulation", Announced(TestKind::RoadSimulation), "road-simulation"},
        {"constant brake force", Announced(TestKind::ConstantBrakeForce), "constant-brake-force"},
    };
    const std::vector<std::string> shipped = sim::BuiltinScenarioNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sim::ScenarioForTest(c.test), c.scenario);
        // The chosen name must also be among the built-in scenarios, or a typing error made in
        // both the table and the mapping would go unnoticed until the scenario is loaded.
        EXPECT_NE(std::find(shipped.begin(), shipped.end(), c.scenario), shipped.end());
    }
}

// Compares bench settings, given as settings text, with an announced test. Empty settings text
// leaves the bench at its defaults.
TEST(TestSettings, SettingsTheBenchDoesNotHaveAreNamedWithBothValues) {
    struct Case {
        const char* what;
        const char* settings;
        TestAnnouncement test;
        std::vector<std::string> words;  // empty: the bench serves the test
    };
    auto with = [](auto change) {
        TestAnnouncement test;
        change(test);
        return test;
    };
    // A refusal names the program's value and the bench's, and offers the remedy on either side:
    // the choice in the program's setup, and the line for the settings file. Ignition off matters
    // with the pick-up and for the two kinds that read it anyway, the rev-counter check and the
    // pre-record phase. Differing degrees are ignored without the pick-up. Two mismatches are
    // reported together, separated by an empty line.
    const Case cases[] = {
        {"the defaults agree", "", TestAnnouncement{}, {}},
        {"zovi port", "", with([](auto& t) { t.zoviPort = 0x1F0; }),
         {"0x1F0", "0x1B0", "\"1B0 - 1BB\"", "Advanced setup", "zovi_port = 0x1F0", "test settings"}},
        {"zovi port of the bench file", "zovi_port = 0x1F0", TestAnnouncement{},
         {"port 0x1B0", "has them at 0x1F0", "\"1F0 - 1FB\"", "zovi_port = 0x1B0"}},
        {"converter port", "", with([](auto& t) { t.converterPort = 0x2A0; }),
         {"0x2A0", "0x280", "\"0280 - 0287\"", "Weatherstation", "converter_port = 0x2A0"}},
        {"roller type code", "", with([](auto& t) { t.zoviTypeCode = 62; }),
         {"code 62: \"Heavy roller\", \"Roller w. Disc brake\", \"Prenda\"",
          "code 0: \"Standard roller\", \"Roller -extras\", \"Orvik\"", "zovi_type_code = 62", "Setup page"}},
        {"pick-up wanted, ignition off", "ignition = off", with([](auto& t) { t.rpmPickup = true; }),
         {"ignition = off", "\"No RPM registration\"", "ignition = on"}},
        {"ignition off without the pick-up", "ignition = off", TestAnnouncement{}, {}},
        {"the rev-counter check reads the pick-up", "ignition = off", Announced(TestKind::RevCounterCheck),
         {"ignition = on"}},
        {"so does the pre-record phase", "ignition = off", Announced(TestKind::PreRecordRpm), {"ignition = on"}},
        {"720 degrees against the bench's 360", "",
         with([](auto& t) { t.rpmPickup = true, t.ignitionDegrees = 720; }),
         {"720 degrees", "every 360 degrees", "\"360 \xB0 between ignition impulses\"", "ignition_degrees = 720"}},
        {"user degrees against the bench's 90", "ignition_degrees = 90",
         with([](auto& t) { t.rpmPickup = true, t.ignitionDegrees = 360; }),
         {"every 90 degrees", "\"User defined degrees =\" 90", "ignition_degrees = 360"}},
        {"degrees agree", "", with([](auto& t) { t.rpmPickup = true, t.ignitionDegrees = 360; }), {}},
        {"degrees do not matter without the pick-up", "", with([](auto& t) { t.ignitionDegrees = 720; }), {}},
        {"two settings at once", "", with([](auto& t) { t.zoviPort = 0x1F0, t.converterPort = 0x290; }),
         {"zovi_port = 0x1F0", "\n\n", "converter_port = 0x290"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name passed to the parser turns up in the message, which is why the first port case
        // looks for "test settings".
        const std::string message =
            sim::BenchMismatch(sim::ParseBenchConfig(c.settings, "test settings"), c.test);
        // The message must be empty exactly when no words are listed, so this catches a needless
        // refusal as well as a missing one. Without it a case with an empty list would check
        // nothing.
        EXPECT_EQ(message.empty(), c.words.empty()) << message;
        for (const std::string& word : c.words) EXPECT_NE(message.find(word), std::string::npos) << word << "\n" << message;
    }
}

// A bench that changes its scenario with each test it accepts, unlike the plain fixture, where the
// scenario stays as connected.
class FollowingBench : public SimBenchTest {
protected:
    sim::SimulatedBench& ConnectFollowing(const std::string& settings = "") {
        // The bench starts on main-test, which stays in force until an announcement replaces it.
        auto& bench = ConnectScenario("main-test", settings);
        // The bench picks the scenario name and calls this loader to get the script. The path does
        // not exist, so the scripts come from the built-in files.
        bench.FollowTests([](const std::string& name) { return sim::LoadScenario(name, "/nonexistent"); });
        return bench;
    }
};

TEST_F(FollowingBench, OneSessionRidesTheRevCheckThenAMainTest) {
    auto& bench = ConnectFollowing();
    TestAnnouncement check = Announced(TestKind::RevCounterCheck);
    // With the pick-up wanted the bench also compares ignition and degrees; its defaults agree, so
    // the answer is empty.
    check.rpmPickup = true;
    EXPECT_EQ(ports::AnnounceTest(check), "");
    EXPECT_EQ(bench.Scenario(), "rev-check");
    EXPECT_NE(bench.Description().find("scenario rev-check, following the tests"), std::string::npos);
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    // The program's options are separate from the announcement: this one makes the run perform the
    // check that the bench was told to expect.
    options.revCounterCheck = true;
    MainTestResult result = RunMainTest(ports, options);
    EXPECT_GT(result.checkPasses, 50);
    EXPECT_LT(bench.GetPlant().SpeedKmh(), 1.0) << "the roller stood still";

    // The variable named ports does not hide the namespace here, because a name before :: is
    // looked up among namespaces and types, not variables.
    EXPECT_EQ(ports::AnnounceTest(Announced(TestKind::MainTest)), "");
    EXPECT_EQ(bench.Scenario(), "main-test");
    result = RunMainTest(ports, MainTestOptions{});
    // All four runs have to reach 185, which shows that the main-test rider took over after the
    // check, in which the roller had stood still.
    for (int run = 0; run < 4; ++run) EXPECT_GE(result.maxSpeed[run], 185.0) << run;
}

// The rider of the preset-rpm test rides to the preset the program announces.
TEST_F(FollowingBench, ThePresetRpmTestReachesTheAnnouncedPreset) {
    auto& bench = ConnectFollowing();
    TestAnnouncement preset = Announced(TestKind::PresetRpm);
    // The preset is given twice, here for the simulated rider and below in the options for the
    // program. The two must match, or the rider would aim for a different rpm than the program
    // waits for.
    preset.presetRpm = 6500;
    EXPECT_EQ(ports::AnnounceTest(preset), "");
    EXPECT_EQ(bench.Scenario(), "main-test-preset");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    options.mode = 2;
    options.presetRpm = 6500;
    MainTestResult result = RunMainTest(ports, options);
    EXPECT_FALSE(result.dataError);
    // At a ratio of 55 the 6500 rpm are reached at about 118 km/h; the tolerance of 1.0 allows
    // roughly 116 to 120 km/h.
    EXPECT_NEAR(result.ratio, 55.0, 1.0) << "the preset rpm over the speed at which it was reached";
    for (int run = 0; run < 4; ++run) EXPECT_GE(result.maxSpeed[run], 185.0) << run;
}

// The bench's world stands still while no test runs; the next test's rider starts from
// a standing vehicle with the throttle closed, as in the first test of a session, not
// at the speed the last test ended at (where its "wait speed" lines would pass at once).
TEST_F(FollowingBench, EachAnnouncedTestStartsWithTheVehicleAtRest) {
    auto& bench = ConnectFollowing();
    EXPECT_EQ(ports::AnnounceTest(Announced(TestKind::MainTest)), "");
    ProgramPorts ports(AccessPath::VirtualDevice);
    RunMainTest(ports, MainTestOptions{});
    // The checks below mean something only if the vehicle was still moving before the next
    // announcement, so the test stops here otherwise.
    ASSERT_GT(bench.GetPlant().SpeedKmh(), 20.0) << "the last run ended rolling";

    // No run follows, so the values below are those left by the announcement itself.
    EXPECT_EQ(ports::AnnounceTest(Announced(TestKind::ConstantVelocity)), "");
    EXPECT_EQ(bench.GetPlant().SpeedKmh(), 0.0);
    // At rest means idling, not stopped: the engine is back at the configured idle speed while the
    // vehicle stands.
    EXPECT_EQ(bench.GetPlant().EngineRpm(), bench.Config().idleRpm);
    EXPECT_EQ(bench.GetPlant().RollerRate(), 0.0) << "no roller pulses from a standing roller";
    EXPECT_EQ(bench.GetOperator().Throttle(), 0.0);
    // A cruising speed held by the last rider must not carry over, or the new one would start off
    // without a command.
    EXPECT_FALSE(bench.GetOperator().HeldSpeed());
    EXPECT_FALSE(bench.GetOperator().RemotePressed());
}

// With the ignition off, a step test that wants the pick-up is refused. An accepted one would have
// switched to step-test, so the unchanged name shows that the settings are judged before the
// scenario is replaced.
TEST_F(FollowingBench, ARefusedTestKeepsTheScenario) {
    auto& bench = ConnectFollowing("ignition = off");
    TestAnnouncement step = Announced(TestKind::StepTest);
    step.rpmPickup = true;
    EXPECT_NE(ports::AnnounceTest(step).find("ignition = on"), std::string::npos);
    EXPECT_EQ(bench.Scenario(), "main-test");
}

// Without a loader for following tests the announcement is still accepted, but the scenario stays:
// a following bench would change to ad-check here.
TEST_F(SimBenchTest, APinnedScenarioRidesEveryTest) {
    auto& bench = ConnectScenario("main-test");
    EXPECT_FALSE(bench.FollowsTests());
    EXPECT_EQ(ports::AnnounceTest(Announced(TestKind::AnalogCheck)), "");
    EXPECT_EQ(bench.Scenario(), "main-test");
}

}  // namespace
}  // namespace benchtest
