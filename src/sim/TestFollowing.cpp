/*
 * Turns the announcement of a test into two independent answers: the name of a scenario to ride,
 * and a text telling the user which settings of program and bench disagree. ScenarioForTest looks
 * at the announcement alone; BenchMismatch also compares it with the bench's configuration. The
 * small helpers above them word ports, rollers and degrees as the program's own pages show them,
 * so that a message can quote the choice to click. Nothing here keeps state between calls.
 */
#include "sim/TestFollowing.h"

#include <cmath>
#include <cstdio>

namespace sim {

namespace {

using ports::TestKind;

// The longest result, "0x" with eight digits for a 32-bit value, fits the buffer with its
// terminator.
std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The program's captions of a zovi type code: extras + 10 x roller type + 50 for the
// second series.
std::string RollerWords(int code) {
    static const char* const kExtras[] = {"Roller -extras", "Roller w. starter", "Roller w. Disc brake",
                                          "Roller w. both"};
    static const char* const kTypes[] = {"Standard roller", "Heavy roller", "Standard r. + eddy",
                                         "Heavy r. + eddy"};
    // Code 73 gives series 1, type (73 - 50) / 10 = 2 and extras 3: "Standard r. + eddy", "Roller
    // w. both", "Prenda".
    const int series = code >= 50 ? 1 : 0;
    const int type = (code - 50 * series) / 10;
    const int extras = code % 10;
    // This test must stay ahead of the table lookups: code 45 gives type 4 and code 7 gives extras
    // 7, both past the four entries, and a negative code could give a negative index.
    if (code < 0 || type > 3 || extras > 3) return "code " + std::to_string(code) + ", which names no roller";
    return "code " + std::to_string(code) + ": \"" + kTypes[type] + "\", \"" + kExtras[extras] + "\", \"" +
           (series == 1 ? "Prenda" : "Orvik") + "\"";
}

// The caption covers eight ports in four-digit hex: base 0x300 gives "0300 - 0307".
std::string ConverterChoice(unsigned base) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X - %04X", base, base + 7);
    return text;
}

// Twelve ports without leading zeros, unlike the converter's caption: base 0x300 gives "300 -
// 30B".
std::string ZoviChoice(unsigned base) {
    char text[16];
    std::snprintf(text, sizeof text, "%X - %X", base, base + 11);
    return text;
}

// The Test page's choice of an ignition pick-up's degrees.
std::string DegreesChoice(long degrees) {
    // Only these three values have a ready-made choice; any other goes through the user-defined
    // entry. In the caption, the space after \xB0 also ends the hex escape, which would otherwise
    // take in the "b" of "between".
    if (degrees == 180 || degrees == 360 || degrees == 720)
        return "\"" + std::to_string(degrees) + " \xB0 between ignition impulses\"";
    return "\"User defined degrees =\" " + std::to_string(degrees);
}

// The pre-record phase and the rev-counter check read the pick-up whatever the test's
// rpm choice says.
bool ReadsIgnition(const ports::TestAnnouncement& test) {
    return test.rpmPickup || test.kind == TestKind::PreRecordRpm || test.kind == TestKind::RevCounterCheck;
}

std::string Where(const BenchConfig& config) { return "the bench settings (" + config.origin + ")"; }

}  // namespace

std::string ScenarioForTest(const ports::TestAnnouncement& test) {
    switch (test.kind) {
    case TestKind::MainTest:
        // Both flags are needed: Hold'n Go without the brake still rides the plain main test.
        return test.brakeEnabled && test.holdnGo ? "main-test-hold-n-go" : "main-test";
    case TestKind::PreRecordRpm: return "main-test-prerecord";
    case TestKind::PresetRpm: return "main-test-preset";
    case TestKind::RevCounterCheck: return "rev-check";
    case TestKind::AnalogCheck: return "ad-check";
    case TestKind::StepTest: {
        // The rpm phase before the start: the pick-up's pre-record, the preset rpm, or
        // none (the steps are speeds).
        const char* phase = test.rpmPickup ? "" : test.presetRpm > 0 ? "-preset" : "-speed";
        // The pick-up wins over a preset rpm. Without pick-up, with presetRpm 3000 and manual
        // steps, the name is "step-test-preset-manual". The leading std::string makes the plus
        // signs join text, since two char pointers can't be added.
        return std::string("step-test") + phase + (test.autoStep ? "" : "-manual");
    }
    case TestKind::HoldnGo: return "hold-n-go";
    case TestKind::ConstantVelocity: return "constant-velocity";
    case TestKind::RoadSimulation: return "road-simulation";
    case TestKind::ConstantBrakeForce: return "constant-brake-force";
    }
    // Reached only by a kind that matches none of the cases above.
    return "main-test";
}

// Each check stands alone, so one call reports all the differences it finds, and an empty text
// means none. A paragraph offers two ways out, changing the program's choice to the bench's value
// or the bench's setting to the program's; keep the two values from swapping places when editing
// the wording.
std::string BenchMismatch(const BenchConfig& config, const ports::TestAnnouncement& test) {
    std::string text;
    // The blank line goes before every paragraph but the first, so the text never starts or ends
    // with one.
    auto add = [&text](const std::string& paragraph) { text += (text.empty() ? "" : "\n\n") + paragraph; };
    if (test.zoviPort != config.zoviBase)
        add("The program looks for the zovi electronics at port " + Hex(test.zoviPort) +
            ", but the simulated bench has them at " + Hex(config.zoviBase) + ". Choose \"" +
            ZoviChoice(config.zoviBase) + "\" under \"I/O adress\" of \"Zovi electronics\" in the program's " +
            "Advanced setup (Setup page), or set zovi_port = " + Hex(test.zoviPort) + " in " + Where(config) +
            ".");
    if (test.converterPort != config.converterBase)
        add("The program looks for the converter card at port " + Hex(test.converterPort) +
            ", but the simulated bench has it at " + Hex(config.converterBase) + ". Choose \"" +
            ConverterChoice(config.converterBase) + "\" under \"I/O adress\" of \"Weatherstation\" in the " +
            "program's Advanced setup (Setup page), or set converter_port = " + Hex(test.converterPort) +
            " in " + Where(config) + ".");
    if (test.zoviTypeCode != config.zoviTypeCode)
        add("The program is set for the roller " + RollerWords(test.zoviTypeCode) +
            ", but the simulated bench has the roller " + RollerWords(config.zoviTypeCode) +
            ". Choose the bench's roller under \"Roller\", \"Roller type\" and \"Zovi series\" on the program's " +
            "Setup page, or set zovi_type_code = " + std::to_string(test.zoviTypeCode) + " in " +
            Where(config) + ".");
    if (ReadsIgnition(test) && !config.ignition)
        add("The test reads the engine rpm from the ignition pick-up, but the simulated bench's pick-up gives "
            "no impulses (ignition = off). Choose \"No RPM registration\" on the program's Test page, or set "
            "ignition = on in " + Where(config) + ".");
    // Rounded to whole degrees before the comparison, so a bench at 360.3 agrees with a program
    // set for 360.
    const long degrees = std::lround(config.ignitionDegrees);
    // Needs a working ignition, so it never adds to the paragraph about missing impulses. An
    // announced 0 skips the comparison.
    if (ReadsIgnition(test) && config.ignition && test.ignitionDegrees != 0 && test.ignitionDegrees != degrees)
        add("The program's rpm pick-up is set for " + std::to_string(test.ignitionDegrees) +
            " degrees between ignition impulses, but the simulated bench's ignition gives one every " +
            std::to_string(degrees) + " degrees. Choose " + DegreesChoice(degrees) + " on the program's Test page, or set ignition_degrees = " + std::to_string(test.ignitionDegrees) +
            " in " + Where(config) + ".");
    return text;
}

}  // namespace sim
