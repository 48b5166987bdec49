#pragma once
// The start of a brake-controlled test from the main window: the settings of the
// "Test settings" page gathered for the loop, the test announced to the bench (a bench
// that cannot serve it names why, and nothing starts), the live screen TForm17
// prepared, "Start new test" asked, and the loop of brake_test_mode run.
//
// An error inside the test (a bench that stopped answering, a text that is no number)
// closes the screen, sets the brake output to 0 and shows what went wrong.
#include <string>

#include "bench/BrakeTestLoops.h"
#include "platform/ports/TestAnnouncement.h"

namespace bench {

// The shown speed per km/h of the brake tests: 0.6214 with speed_in_mph, else 1.
double BrakeSpeedUnitFactor();

// The loop's settings from the main window's controls (a control that is not built
// reads as unchecked, or as 0) and the globals read_brake_settings set.
BrakeTestSettings GatherBrakeTestSettings(int mode);

// Why the test cannot run with the rpm choice and the kind of steps of these settings
// (the step test only), or "" when it can.
std::string BrakeTestChoiceMismatch(const BrakeTestSettings& settings);

// What a brake-controlled test with these settings tells the bench.
ports::TestAnnouncement BrakeTestAnnouncement(const BrakeTestSettings& settings);

enum class BrakeStartOutcome {
    Refused,    // the settings do not fit together, or the bench could not serve the test; the reason was shown
    Cancelled,  // "Start new test" answered Cancel
    Ended,      // the loop ran to its end (or the mode named no loop)
    Failed,     // an error stopped the test; the brake output is 0
};

// Announces the test of brake_test_mode, shows TForm17, runs start_brake_test and
// closes the screen.
BrakeStartOutcome RunBrakeTestOnScreen();

}  // namespace bench

// The start on the shown TForm17; false when the operator declined.
bool start_brake_test();
