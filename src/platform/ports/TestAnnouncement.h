#pragma once
// What a test start tells the bench before it touches the hardware: which test the
// operator started and the program settings the bench must agree with. A simulated
// bench uses it to follow the test with its operator script and to name a setting it
// does not have (a port base, a roller type, an ignition pick-up) before the test
// waits in vain for pulses; real hardware ignores it.
#include <cstdint>

namespace ports {

enum class TestKind {
    MainTest,            // the main-window test (F3), four runs
    PreRecordRpm,        // main test after the pre-recorded rpm phase
    PresetRpm,           // main test after the preset-rpm phase
    RevCounterCheck,     // engine revs, roller stands
    AnalogCheck,         // analog channel check
    StepTest,            // brake-controlled tests
    HoldnGo,
    ConstantVelocity,
    RoadSimulation,
    ConstantBrakeForce,
};

struct TestAnnouncement {
    TestKind kind = TestKind::MainTest;
    std::uint16_t zoviPort = 0x1B0;       // base of the zovi electronics
    std::uint16_t converterPort = 0x280;  // base of the converter card
    int zoviTypeCode = 0;                 // roller type code of the settings
    bool rpmPickup = false;               // the test reads the ignition pick-up
    int ignitionDegrees = 0;              // crankshaft degrees per impulse the rpm scale assumes (0: none)
    bool brakeEnabled = false;
    bool holdnGo = false;                 // "Use Hold'n Go" with the brake enabled
    int presetRpm = 0;                    // the preset-rpm phase's rpm (0: none)
    bool autoStep = true;                 // step test: "Autostep Test" (else steps by the switch)
};

}  // namespace ports
