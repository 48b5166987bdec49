// The brake step controller by a table of readings, set points and outputs with the
// default presets, and the limits of the brake output.
#include <gtest/gtest.h>

#include <optional>

#include "ScriptedPorts.h"
#include "bench/BrakeStepController.h"
#include "bench/CardPorts.h"
#include "state/TestControl.h"

using namespace benchtest;

namespace {

// The form's default texts, in preset order (largest threshold first).
constexpr std::int32_t kDefaults[52] = {
    40, 35, 30, 26, 23, 20, 17, 10, 3, 1,                           // acc10 .. acc1
    -25, -25, -20, -20, -17, -15, -12, -8, -4, -2,                  // dec10 .. dec1
    20, 20, 20, 20, 20, 20, 20, 20, 17, 15, 12, 10, 8, 5, 3, 1,     // os16 .. os1
    -20, -20, -20, -20, -20, -20, -15, -10, -8, -7, -6, -5, -5, -4, -3, -2,  // us16 .. us1
};

class BrakeStepControllerTest : public PortsTest {
protected:
    void SetUp() override {
        Open(Path::VirtualDevice);
        for (int i = 0; i < 52; ++i) brake_presets[i] = kDefaults[i];
        brake_step = 0;
    }
    // The brake output the converter received since the last call, if any.
    std::optional<unsigned> Sent() {
        std::optional<unsigned> value;
        std::vector<PortAccess> writes = ports_->Writes();
        if (writes.size() >= 2) value = writes[writes.size() - 2].value | (writes.back().value & 0x0F) << 8;
        ports_->log.clear();
        return value;
    }
};

struct Case {
    const char* what;
    double newest, previous, setPoint, actual;
    std::uint16_t output;
    std::int32_t stepBefore;
    std::int32_t step;           // brake_step afterwards
    std::uint16_t result;
    bool written;
};

TEST_F(BrakeStepControllerTest, TableOfSteps) {
    const Case cases[] = {
        {"rise of 0.45 in the dead band", 50.0, 49.55, 50.0, 50.0, 2000, 0, 35, 2000, false},
        {"rise of exactly 0.5 is the 0.4 row", 50.0, 49.5, 50.0, 50.0, 2000, 0, 35, 2000, false},
        {"rise above 0.5", 50.6, 50.0, 50.0, 50.0, 2000, 0, 40, 2000, false},
        {"rise of 0.005 keeps the step", 50.005, 50.0, 50.0, 50.0, 2000, 17, 17, 2000, false},
        {"fall of 0.005 keeps the step", 50.0, 50.005, 50.0, 50.0, 2000, -8, -8, 2000, false},
        {"fall of 0.03", 50.0, 50.03, 50.0, 50.0, 2000, 0, -4, 2000, false},
        {"fall above 0.5", 49.0, 50.0, 50.0, 50.0, 2000, 0, -25, 2000, false},
        {"equal readings, 0.3 over", 50.3, 50.3, 50.0, 50.3, 2000, 9, 0, 2001, true},
        {"exactly 0.2 over", 10.0, 10.0, 10.0, 10.2, 2000, 0, 0, 2000, false},
        {"exactly 0.2 under", 10.0, 10.0, 10.0, 9.8, 2000, 0, 0, 2000, false},
        {"25 over is the 20 row", 75.0, 75.0, 50.0, 75.0, 2000, 0, 0, 2020, true},
        {"20 over is the 15 row", 70.0, 70.0, 50.0, 70.0, 2000, 0, 0, 2020, true},
        {"1.2 under is the 1.0 row", 48.8, 48.8, 50.0, 48.8, 2000, 0, 0, 1995, true},
        {"over with a step", 52.1, 51.5, 50.0, 52.1, 2000, 0, 40, 2052, true},
        {"over at the top is held at 4095", 60.0, 60.0, 50.0, 60.0, 4090, 20, 0, 4095, true},
        {"under at the floor is held at 512", 40.0, 40.0, 50.0, 40.0, 530, 0, 0, 512, true},
    };
    for (const Case& c : cases) {
        speed_reading_a = c.newest;
        speed_reading_b = c.previous;
        brake_step = c.stepBefore;
        Sent();
        EXPECT_EQ(brake_step_control(c.setPoint, c.actual, c.output), c.result) << c.what;
        EXPECT_EQ(brake_step, c.step) << c.what;
        std::optional<unsigned> sent = Sent();
        EXPECT_EQ(sent.has_value(), c.written) << c.what;
        if (c.written && sent) {
            EXPECT_EQ(*sent, c.result) << c.what;
        }
    }
}

TEST_F(BrakeStepControllerTest, TheTwinTakesTheChangeTheOtherWayAbout) {
    speed_reading_a = 49.55;
    speed_reading_b = 50.0;  // the newest reading is b
    brake_step_control_rev(50.0, 50.0, 2000);
    EXPECT_EQ(brake_step, 35);
    brake_step_control(50.0, 50.0, 2000);
    EXPECT_EQ(brake_step, -25);
}

// A total change that takes the output below 0 above the set point gives 0 (no
// brake), not a wrapped-round full brake; above 4095 below the set point gives 4095.
TEST_F(BrakeStepControllerTest, OutputNeverWrapsAroundTheConvertersRange) {
    speed_reading_a = 50.3;
    speed_reading_b = 51.3;  // a fall of 1.0: step -25
    EXPECT_EQ(brake_step_control(50.0, 50.3, 10), 0);
    EXPECT_EQ(brake_step, -25);
    EXPECT_EQ(Sent(), 0u);

    brake_presets[36 + 15] = 900;  // us1
    brake_step = 0;
    speed_reading_a = speed_reading_b = 49.7;
    EXPECT_EQ(brake_step_control(50.0, 49.7, 4000), 4095);
    EXPECT_EQ(Sent(), 4095u);
}

TEST_F(BrakeStepControllerTest, StepUsesTheLow16BitsAsSigned) {
    brake_presets[9] = 0x1FFFE;  // acc1: low half -2
    speed_reading_a = 50.315;
    speed_reading_b = 50.3;
    EXPECT_EQ(brake_step_control(50.0, 50.315, 1000), 999);  // 1000 - 2 + os1
    EXPECT_EQ(brake_step, 0x1FFFE);
}

// Each distance row of the set-point ladder, largest first, with values that tell the
// rows apart.
TEST_F(BrakeStepControllerTest, RowsOfTheSetPointLadder) {
    for (int row = 0; row < 16; ++row) {
        brake_presets[20 + row] = 100 + row;
        brake_presets[36 + row] = -(100 + row);
    }
    const double distances[16] = {20, 15, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1.5, 1.0, 0.7, 0.4, 0.2};
    for (int row = 0; row < 16; ++row) {
        const double beyond = distances[row] + 0.05;
        speed_reading_a = speed_reading_b = 0.0;
        EXPECT_EQ(brake_step_control(100.0, 100.0 + beyond, 2000), 2000 + 100 + row) << distances[row];
        EXPECT_EQ(brake_step_control(100.0, 100.0 - beyond, 2000), 2000 - 100 - row) << distances[row];
    }
    speed_reading_a = speed_reading_b = 0.0;
    EXPECT_EQ(brake_step_control(50.0, 70.0, 2000), 2101);  // exactly 20 over: the 15 row
}

}  // namespace
