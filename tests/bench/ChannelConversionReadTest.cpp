// The analog channels' conversion as a test reads it from the conversion windows: a
// window that is not there, or a control it did not build, reads as "multiply by 0,
// add 0", never as "divide" or "subtract" (a missing choice group reads as its first
// item, not as "none chosen").
#include <gtest/gtest.h>

#include <memory>

#include "bench/ChannelIndicators.h"
#include "bench/RunTestLoop.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SysUtils.h"
#include "state/AnalogWindowControls.h"
#include "state/Dimensions.h"
#include "state/Settings.h"
#include "state/TestControl.h"

namespace {

class ChannelConversionReadTest : public ::testing::Test {
protected:
    void TearDown() override {
        Form8Controls = nullptr;
        Form10Controls = nullptr;
        for (int k = 0; k < state::kAnalogChannels; ++k) {
            chan_factor[k] = chan_offset[k] = 0.0;
            chan_divide[k] = chan_subtract[k] = chan_invert[k] = 0;
        }
    }
    static std::unique_ptr<TRadioGroup> Group(const char* first, const char* second, int chosen) {
        auto group = std::make_unique<TRadioGroup>(nullptr);
        group->Items()->Add(first);
        group->Items()->Add(second);
        group->SetItemIndex(chosen);
        return group;
    }
};

TEST_F(ChannelConversionReadTest, MissingWindowsAndControlsReadAsMultiplyAndAdd) {
    // Channel 2 fully built (divide by 2.5, subtract 1, inverted); channel 3 with only
    // its factor edit; channels 1, 4 and 5 with nothing; channels 6-10 with no window.
    auto factor2 = std::make_unique<TEdit>(nullptr);
    factor2->SetText("2,5");  // the program's decimal comma
    auto offset2 = std::make_unique<TEdit>(nullptr);
    offset2->SetText("1");
    auto divide2 = Group("Multiply", "Divide", 1);
    auto subtract2 = Group("Add", "Subtract", 1);
    auto invert2 = std::make_unique<TCheckBox>(nullptr);
    invert2->SetChecked(true);
    auto factor3 = std::make_unique<TEdit>(nullptr);
    factor3->SetText("4");
    TForm8Controls window;
    window.mul2edit = factor2.get();
    window.plus2edit = offset2.get();
    window.mulch2group = divide2.get();
    window.plusch2group = subtract2.get();
    window.invert2 = invert2.get();
    window.mul3edit = factor3.get();
    Form8Controls = &window;
    for (int k = 0; k < state::kAnalogChannels; ++k) chan_divide[k] = chan_subtract[k] = chan_invert[k] = 7;

    bench::ReadChannelConversion();

    struct Case {
        int channel;
        double factor;
        bool divide;
        double offset;
        bool subtract;
        bool invert;
    };
    const Case cases[] = {
        {1, 0.0, false, 0.0, false, false},  // a window without the channel's controls
        {2, 2.5, true, 1.0, true, true},
        {3, 4.0, false, 0.0, false, false},
        {5, 0.0, false, 0.0, false, false},
        {6, 0.0, false, 0.0, false, false},  // no window for channels 6-10
        {10, 0.0, false, 0.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        const bench::ChannelConversion read = bench::ChannelConversionOf(c.channel);
        EXPECT_DOUBLE_EQ(read.factor, c.factor);
        EXPECT_EQ(read.divide, c.divide);
        EXPECT_DOUBLE_EQ(read.offset, c.offset);
        EXPECT_EQ(read.subtract, c.subtract);
        EXPECT_EQ(read.invert, c.invert);
        if (!c.divide) {
            EXPECT_EQ(chan_divide[c.channel - 1], 0);
        }
        if (!c.subtract) {
            EXPECT_EQ(chan_subtract[c.channel - 1], 0);
        }
    }
}

// A factor or offset box that is not wholly a number stops the test before it starts,
// naming the box; the conversion read before stays.
TEST_F(ChannelConversionReadTest, ABoxThatIsNoNumberIsRefusedByName) {
    auto factor = std::make_unique<TEdit>(nullptr);
    auto offset = std::make_unique<TEdit>(nullptr);
    TForm10Controls window;
    window.mul7edit = factor.get();
    window.plus7edit = offset.get();
    Form10Controls = &window;
    factor->SetText("1,5");
    offset->SetText("-0,25");
    bench::ReadChannelConversion();
    for (const char* typed : {"2,5,1", "", "2.5 V"}) {
        SCOPED_TRACE(typed);
        factor->SetText(typed);
        try {
            bench::ReadChannelConversion();
            ADD_FAILURE() << "read";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message, AnsiString("\"* / factor\" of channel 7 holds \"") + typed + "\", which is no number");
        }
        EXPECT_EQ(bench::ChannelConversionOf(7).factor, 1.5);
        EXPECT_EQ(bench::ChannelConversionOf(7).offset, -0.25);
    }
}

}  // namespace
