#pragma once
// Connects the program's port bus to its bench at start-up, as the environment says:
//
//   DYNO_PORTS         "sim" (the default): the simulated bench; "linux": real port
//                      I/O with ioperm (root or CAP_SYS_RAWIO).
//   DYNO_SIM_CONFIG    the bench settings file; default <program dir>/sim/bench.cfg,
//                      or the built-in one when that is missing.
//   DYNO_SIM_SCENARIO  a scenario name (looked up as scenarios/<name>.scn beside the
//                      settings file, then among the built-in ones) or a path to a
//                      script, ridden by every test; default: the settings file's
//                      "scenario" key, whose default "auto" lets the bench follow each
//                      test the program announces with that test's scenario.
//   DYNO_SIM_PACE      "wall" (the default): bench time keeps step with the wall
//                      clock; "free": it runs as fast as the program (tests).
//
// A simulated bench becomes the program's clock (kernel::SetTimeSource) on the
// calling thread, which must be the thread that runs the tests.
#include <memory>
#include <string>
#include <vector>

#include "platform/ports/LinuxPortBackend.h"
#include "sim/BenchConfig.h"
#include "sim/OperatorScript.h"
#include "sim/SimulatedBench.h"

namespace sim {

struct BenchChoice {
    bool realPorts = false;
    std::string configPath;   // empty: the default place, then the built-in file
    std::string scenario;     // empty: the settings file's scenario
    Pacing pacing = Pacing::WallClock;
};

// Reads the choice from the environment; throws EBenchSetup on a value it does not know.
BenchChoice BenchChoiceFromEnvironment();

// The bench's port ranges, which real port I/O asks for.
std::vector<ports::PortRange> BenchPortRanges();

// The settings the choice names (the file, or the built-in one).
BenchConfig LoadBenchSettings(const BenchChoice& choice, std::string* foundAt = nullptr);

// A scenario by name or path; names are looked up in `folder`/scenarios, then among
// the built-in ones. Throws EBenchSetup naming the known scenarios when none fits.
OperatorScript LoadScenario(const std::string& nameOrPath, const std::string& folder);
std::vector<std::string> BuiltinScenarioNames();

// Connects the bench the choice names; returns the simulated bench, or null for real
// ports (claimed in claimFolder, see LinuxPortBackend). Throws EBenchSetup for bad
// bench files, EPortInUse when another program drives the card and EPortAccess when
// real port access is refused; the port bus then stays without a backend.
std::shared_ptr<SimulatedBench> ConnectBench(const BenchChoice& choice,
                                             ports::PortInstructions instructions = ports::SystemPortInstructions(),
                                             const std::string& claimFolder = ports::PortClaimFolder());
std::shared_ptr<SimulatedBench> ConnectBenchFromEnvironment();

// Connects a simulated bench made by the caller (tests).
void ConnectSimulatedBench(std::shared_ptr<SimulatedBench> bench);

// Gives the program back its real clock and disconnects the port bus.
void DisconnectBench();

}  // namespace sim
