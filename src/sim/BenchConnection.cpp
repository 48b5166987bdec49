/*
 * Chooses the program's bench and joins it to the port bus and the clock. The choice comes from
 * the environment as a BenchChoice; ConnectBench then either attaches real ports or loads settings
 * and a scenario, builds a SimulatedBench from them and connects it. Files beside the program come
 * before the built-in copies. An old bench is disconnected before a new one is prepared, so an
 * error on the way leaves none connected. The simulated bench is also held in a static pointer for
 * as long as it serves as the clock.
 */
#include "sim/BenchConnection.h"

#include <cstdlib>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Libraries.h"
#include "platform/ports/PortBus.h"
#include "platform/runtime/FileSystem.h"
#include "sim/BenchSetupError.h"
#include "sim/BuiltinFiles.h"

namespace sim {

namespace {

constexpr const char* kSettingsName = "bench.cfg";
// The script a bench that follows the tests starts with, until a test is announced.
constexpr const char* kFirstScenario = "main-test";

// An unset variable and an empty one give the same result, so callers treat both as "use the
// default".
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string DefaultBenchFolder() { return kernel::ProgramDirectory() + "/sim"; }

// The simulated bench that is the program's clock, kept here so that the clock never
// outlives it.
std::shared_ptr<SimulatedBench>& ClockBench() {
    static std::shared_ptr<SimulatedBench> bench;
    return bench;
}

}  // namespace

// The values are compared exactly, including their case: "Linux" is an error and does not fall
// back to the simulated bench.
BenchChoice BenchChoiceFromEnvironment() {
    BenchChoice choice;
    std::string portsChoice = Environment("DYNO_PORTS");
    if (portsChoice == "linux")
        choice.realPorts = true;
    else if (!portsChoice.empty() && portsChoice != "sim")
        throw EBenchSetup(("DYNO_PORTS must be 'sim' or 'linux', not '" + portsChoice + "'").c_str());
    choice.configPath = Environment("DYNO_SIM_CONFIG");
    choice.scenario = Environment("DYNO_SIM_SCENARIO");
    std::string pace = Environment("DYNO_SIM_PACE");
    if (pace == "free")
        choice.pacing = Pacing::FreeRunning;
    else if (!pace.empty() && pace != "wall")
        throw EBenchSetup(("DYNO_SIM_PACE must be 'wall' or 'free', not '" + pace + "'").c_str());
    return choice;
}

// The list is fixed; zovi_port and converter_port in a settings file do not change it.
std::vector<ports::PortRange> BenchPortRanges() {
    return {{0x1B0, 12}, {0x1F0, 12}, {0x280, 0x40}};
}

// A path in the choice is used without a look whether it exists, so a mistyped one ends in an
// error and not in the built-in settings. Only the default place may be empty.
BenchConfig LoadBenchSettings(const BenchChoice& choice, std::string* foundAt) {
    std::string path = choice.configPath;
    if (path.empty()) {
        std::string beside = DefaultBenchFolder() + "/" + kSettingsName;
        if (fw::sys::FileExists(beside)) path = beside;
    }
    if (!path.empty()) {
        // Set before loading, so the caller knows which file was meant even when parsing it
        // throws.
        if (foundAt) *foundAt = path;
        return LoadBenchConfig(path);
    }
    if (foundAt) *foundAt = std::string("built-in ") + kSettingsName;
    // The built-in files must include bench.cfg, as its text goes straight into a string_view.
    return ParseBenchConfig(FindBuiltinFile(kSettingsName), std::string("built-in ") + kSettingsName);
}

std::vector<std::string> BuiltinScenarioNames() {
    std::vector<std::string> names;
    for (const BuiltinFile& file : BuiltinFiles()) {
        std::string_view path(file.path);
        // "scenarios/" has 10 characters and ".scn" has 4, hence the 14: "scenarios/main-test.scn"
        // has 23, which leaves the 9 of "main-test".
        if (path.starts_with("scenarios/") && path.ends_with(".scn"))
            names.emplace_back(path.substr(10, path.size() - 14));
    }
    return names;
}

OperatorScript LoadScenario(const std::string& nameOrPath, const std::string& folder) {
    // A slash or the ending ".scn" marks a path. It is passed on as it stands, without `folder`
    // and without trying the built-in scripts.
    if (nameOrPath.find('/') != std::string::npos || nameOrPath.ends_with(".scn"))
        return LoadOperatorScript(nameOrPath);
    std::string file = folder + "/scenarios/" + nameOrPath + ".scn";
    if (fw::sys::FileExists(file)) return LoadOperatorScript(file);
    std::string builtin = "scenarios/" + nameOrPath + ".scn";
    if (const char* text = FindBuiltinFile(builtin))
        return ParseOperatorScript(text, "built-in " + builtin);
    std::string known;
    for (const std::string& name : BuiltinScenarioNames()) known += (known.empty() ? "" : ", ") + name;
    throw EBenchSetup(("There is no bench scenario '" + nameOrPath + "'. Known scenarios: " + known)
                          .c_str());
}

// The clock gets only a raw pointer, so ClockBench() takes its share of ownership before
// SetTimeSource is called.
void ConnectSimulatedBench(std::shared_ptr<SimulatedBench> bench) {
    DisconnectBench();
    ClockBench() = bench;
    ports::Connect(bench);
    kernel::SetTimeSource(bench.get());
}

// The time source is cleared before the static pointer lets go, since that may destroy the bench
// the clock still reads.
void DisconnectBench() {
    kernel::SetTimeSource(nullptr);
    ports::Disconnect();
    ClockBench().reset();
}

std::shared_ptr<SimulatedBench> ConnectBench(const BenchChoice& choice, ports::PortInstructions instructions,
                                             const std::string& claimFolder) {
    DisconnectBench();
    if (choice.realPorts) {
        ports::Connect(std::make_shared<ports::LinuxPortBackend>(BenchPortRanges(), instructions, claimFolder));
        return nullptr;
    }
    BenchConfig config = LoadBenchSettings(choice);
    // Scenarios are looked up beside a settings file named by the choice, otherwise in the default
    // folder.
    std::string folder = choice.configPath.empty() ? DefaultBenchFolder() : fw::sys::DirectoryOf(choice.configPath);
    // Must be settled before config is moved into the bench below. A scenario in the choice pins
    // the script whatever the settings say.
    const bool follow = choice.scenario.empty() && config.FollowsTests();
    const std::string first = !choice.scenario.empty() ? choice.scenario
                              : follow                 ? std::string(kFirstScenario)
                                                       : config.scenario;
    OperatorScript script = LoadScenario(first, folder);
    auto bench = std::make_shared<SimulatedBench>(std::move(config), std::move(script), choice.pacing);
    // The callback outlives this function, so it holds its own copy of the folder.
    if (follow) bench->FollowTests([folder](const std::string& name) { return LoadScenario(name, folder); });
    // Comes last, after the steps that can fail on a bad file, so the bus and the clock never see
    // a half-prepared bench.
    ConnectSimulatedBench(bench);
    return bench;
}

std::shared_ptr<SimulatedBench> ConnectBenchFromEnvironment() {
    return ConnectBench(BenchChoiceFromEnvironment());
}

}  // namespace sim
