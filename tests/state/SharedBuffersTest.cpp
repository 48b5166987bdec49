// The shared buffers: their dimensions, the default analog samples of start-up, and
// a release that can come twice.
#include <gtest/gtest.h>

#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"

using namespace state;

namespace {

// Gives each test freshly allocated buffers and releases them afterwards, including after a failed
// assertion.
class SharedBuffersTest : public ::testing::Test {
protected:
    void SetUp() override { AllocateSharedBuffers(); }
    void TearDown() override { ReleaseSharedBuffers(); }
};

TEST_F(SharedBuffersTest, ChannelOneReadsThousandAndTheOthersZeroEverywhere) {
    // Samples a run left behind are overwritten too.
    for (int c = 0; c < kAnalogChannels; ++c) {
        // Marks the far end of the slot samples and the first brake sample, so a fill that skips
        // either would leave a 77 behind.
        slot_analog[c][kSlots - 1][kRunsPerSlot - 1][kRunSamples - 1] = 77;
        brake_analog[c][0][0] = 77;
    }
    FillDefaultAnalogSamples();
    for (int c = 0; c < kAnalogChannels; ++c) {
        const std::uint16_t expected = c == 0 ? 1000 : 0;
        for (int s = 0; s < kSlots; ++s) {
            for (int r = 0; r < kRunsPerSlot; ++r)
                for (int i = 0; i < kRunSamples; ++i) ASSERT_EQ(slot_analog[c][s][r][i], expected);
            for (int i = 0; i < kBrakeSamples; ++i) ASSERT_EQ(brake_analog[c][s][i], expected);
        }
    }
}

TEST_F(SharedBuffersTest, LastSampleOfTheLastRunIsTheLastElementOfTheSlot) {
    // Index 3 * 1600 + 1599 is 6399, the end of a slot of four runs. The address check adds that
    // the four slots lie back to back: 3 * 6400 + 6399 = 4 * 6400 - 1.
    slot_speed_counts[3][3 * kRunSamples + 1599] = 0xDEADBEEF;
    EXPECT_EQ(&slot_speed_counts[3][3 * kRunSamples + 1599], &slot_speed_counts[0][0] + 4 * 6400 - 1);
    EXPECT_EQ(slot_speed_counts[3][6399], 0xDEADBEEFu);
}

TEST_F(SharedBuffersTest, LinkBuffersHaveTheirSizes) {
    // These writes have no check of their own; they touch the last element of each buffer, so a
    // smaller buffer would be overrun.
    link_file_buffer[kLinkFileBufferSize - 1] = 1;
    link_aux_buffer[kLinkAuxBufferSize - 1] = 1;
    link_params[kLinkParamsSize - 1] = 1;
    link_cells[kLinkCellsSize - 1] = 1;
    EXPECT_NE(link_header, nullptr);
    EXPECT_NE(link_dims, nullptr);
}

TEST_F(SharedBuffersTest, ReleaseClearsEveryPointerAndMayComeTwice) {
    ReleaseSharedBuffers();
    ReleaseSharedBuffers();
    EXPECT_FALSE(SharedBuffersAllocated());
    EXPECT_EQ(slot_speed_counts, nullptr);
    EXPECT_EQ(brake_analog[9], nullptr);
    EXPECT_EQ(slot_texts[stAdditional], nullptr);
    EXPECT_EQ(link_cells, nullptr);
    // Allocation has to work again after a release, and it gives TearDown something to free.
    AllocateSharedBuffers();
    EXPECT_NE(slot_analog[0], nullptr);
}

// A text as long as its field keeps the terminating zero: the next slot's field is
// untouched and the text reads back one character short.
TEST_F(SharedBuffersTest, FullWidthTextKeepsItsTerminatorInsideTheField) {
    const int width = SlotTextWidth(stIntake);
    // Slot 3 is written first, so a text running over from slot 2 would damage it and show in the
    // last check.
    SetSlotText(stIntake, 3, "next slot");
    SetSlotText(stIntake, 2, AnsiString(std::string(width, 'x').c_str()));
    EXPECT_EQ(GetSlotText(stIntake, 2), AnsiString(std::string(width - 1, 'x').c_str()));
    EXPECT_EQ(SlotText(stIntake, 2)[width - 1], '\0');
    EXPECT_EQ(GetSlotText(stIntake, 3), AnsiString("next slot"));
}

TEST_F(SharedBuffersTest, SlotTextWidthsFollowTheFields) {
    // Widths include the terminator, so a field of 70 holds 69 characters.
    const int expected[kSlotTextFields] = {70, 70, 70, 30, 30, 30, 21, 21, 21, 21, 41, 21, 31,
                                           31, 30, 21, 21, 21, 21, 21, 21, 21, 21, 21, 61};
    for (int f = 0; f < kSlotTextFields; ++f)
        EXPECT_EQ(SlotTextWidth(static_cast<SlotTextField>(f)), expected[f]) << "field " << f;
    // Slots run from 0 to 3, which makes 4 the first refused.
    EXPECT_THROW(SlotText(stMake, 4), std::out_of_range);
}

}  // namespace
