#pragma once
// How the simulated bench answers the program's announcement of a test start
// (ports::TestAnnouncement): which shipped scenario rides the announced test, and
// which of the program's settings the bench does not have.
//
// Scenarios by test: the main test rides "main-test" (with or without the rpm pick-up
// and the brake), or "main-test-hold-n-go" with the brake and Hold'n Go on; the
// pre-recorded and preset rpm tests ride "main-test-prerecord" and "main-test-preset";
// the checks "rev-check" and "ad-check"; the brake-controlled tests "step-test" (or
// "step-test-manual" without automatic steps), "hold-n-go", "constant-velocity",
// "road-simulation" and "constant-brake-force".
//
// Settings the bench must share with the program: the port bases of the zovi
// electronics and of the converter card, the roller type code, and, for a test that
// reads the ignition pick-up (the pre-record phase and the rev-counter check always
// do), an ignition that delivers impulses at the degrees the
// program's rpm scale assumes. Without them the program would wait in vain for its
// pulses (or read a wrong rpm); the bench names both values and where each is set.
#include <string>

#include "platform/ports/TestAnnouncement.h"
#include "sim/BenchConfig.h"

namespace sim {

// The name of the shipped scenario that rides the announced test.
std::string ScenarioForTest(const ports::TestAnnouncement& test);

// Empty when the bench can serve the test; else one paragraph for each setting the
// bench does not have.
std::string BenchMismatch(const BenchConfig& config, const ports::TestAnnouncement& test);

}  // namespace sim
