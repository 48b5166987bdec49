/*
 * Moves one test between a slot of the shared sample arrays and the file layouts, and empties
 * slots. A save copies the slot into a TestFileRecord. A load skips that record: SlotFields hands
 * the decoder pointers into the slot's own arrays, and just the texts pass through a local buffer.
 * What the file did not bring is zeroed after decoding, so a member that fails its check has cost
 * the slot nothing. The three public functions call CheckSlot before they touch an array.
 */
#include "files/TestFileSlot.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/Format.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

namespace files {
namespace {

using state::kAnalogChannels;
using state::kBrakeSamples;
using state::kHeaderEntries;
using state::kRunSamples;
using state::kRunsPerSlot;
using state::kSlotSamples;

// The slot number is tested before the buffers, so a bad number raises ERangeError even when the
// arrays are gone. Once the number has passed it can index the arrays without further checks.
void CheckSlot(int slot) {
    if (slot < 0 || slot >= state::kSlots) throw ERangeError(Format("Test slot %d is not one of 0 to 3", slot));
    if (!state::SharedBuffersAllocated()) throw Exception("The test slots are not there (the main window has closed)");
}

// Every byte of the block is zero.
bool AllBytesZero(const void* block, std::size_t size) {
    // Comparing against a static block of zeros lets memcmp work in 4096-byte steps. The last step
    // is cut to what remains: 10000 bytes are compared as 4096, 4096 and 1808. A size of 0 gives
    // true.
    static const unsigned char zeros[4096] = {};
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t at = 0; at < size; at += sizeof zeros)
        if (std::memcmp(bytes + at, zeros, std::min(sizeof zeros, size - at)) != 0) return false;
    return true;
}

// The values zeroed. Values zero to the byte already are left unwritten: a load clears
// the slot's other test, which is mostly clear already, and reading its half megabyte
// costs a fraction of writing it again.
template <typename T, std::size_t N>
void Zero(T (&values)[N]) {
    // The test is on bytes, not values: a floating-point negative zero has its sign bit set,
    // counts as not zero, and is rewritten as plain zero.
    if (!AllBytesZero(values, sizeof values)) std::fill(std::begin(values), std::end(values), T{});
}

// The elements from `from` to the end zeroed.
template <typename T, std::size_t N>
void ZeroFrom(T (&values)[N], std::size_t from) {
    // `from` must not exceed N, because the unsigned subtraction would wrap round. With `from`
    // equal to N nothing is compared or written.
    if (!AllBytesZero(values + from, (N - from) * sizeof(T)))
        std::fill(std::begin(values) + from, std::end(values), T{});
}

bool IsRollerLayout(TestFileLayout layout) { return layout == TestFileLayout::Z8p || layout == TestFileLayout::Z6p; }

// Leaves the weather and the texts alone, since both kinds of test use them; ClearTestSlot resets
// those itself. The correction factor goes to 1.0, not 0, and so belongs to what a brake load
// resets.
void ClearRollerTest(int slot) {
    Zero(slot_speed_counts[slot]);
    Zero(slot_rpm_counts[slot]);
    for (int c = 0; c < kAnalogChannels; ++c)
        for (auto& run : slot_analog[c][slot]) Zero(run);
    for (auto& run : slot_throttle_pct[slot]) Zero(run);
    Zero(slot_header_words[slot]);
    Zero(slot_header_values[slot]);
    corr_factor[slot] = 1.0;
}

void ClearBrakeTest(int slot) {
    Zero(brake_speed_raw[slot]);
    Zero(brake_torque_raw[slot]);
    Zero(brake_third_values[slot]);
    Zero(brake_sample_flags[slot]);
    for (int c = 0; c < kAnalogChannels; ++c) Zero(brake_analog[c][slot]);
    Zero(brake_header_words[slot]);
    Zero(brake_header_values[slot]);
}

// The slot's buffers as the fields of a record of the layout (the header of the
// layout's test); the texts go to `texts`, to be put into the slot from there.
RecordFields SlotFields(int slot, TestFileLayout layout, char (*texts)[kMaxRecordTextWidth]) {
    // Nothing is copied here: the result holds pointers into the slot and into `texts`, so it may
    // be used just as long as both exist. Any layout that is not a roller layout gets the brake
    // header.
    const bool roller = IsRollerLayout(layout);
    // The initializers are positional, so their order has to follow the order in which
    // RecordFields takes them.
    RecordFields fields{&corr_factor[slot],
                        roller ? slot_header_values[slot] : brake_header_values[slot],
                        roller ? slot_header_words[slot] : brake_header_words[slot],
                        &slot_pressure[slot],
                        &slot_temperature[slot],
                        &slot_humidity[slot],
                        slot_speed_counts[slot],
                        slot_rpm_counts[slot]};
    // Roller and brake pointers are both filled in whatever the layout.
    for (int c = 0; c < kAnalogChannels; ++c) {
        for (int run = 0; run < kRunsPerSlot; ++run) fields.runAnalog[c][run] = slot_analog[c][slot][run];
        fields.brakeAnalog[c] = brake_analog[c][slot];
    }
    fields.brakeSpeed = brake_speed_raw[slot];
    fields.brakeForce = brake_torque_raw[slot];
    fields.brakeSetPoint = brake_third_values[slot];
    fields.brakeFlags = brake_sample_flags[slot];
    fields.texts = texts;
    return fields;
}

// With the layout's fields in the slot: what a file does not keep of its test is
// zeroed, and the slot's other test cleared.
void ClearWhatTheLayoutLeaves(int slot, TestFileLayout layout) {
    // Must run after decoding, since it cuts the tails behind the loaded values. For a roller file
    // the throttle is cleared whole: RecordFields is given no pointer for it, so whatever stands
    // there is from the previous test.
    if (IsRollerLayout(layout)) {
        for (int c = 0; c < kAnalogChannels; ++c)
            for (auto& run : slot_analog[c][slot]) ZeroFrom(run, kStoredRunElements);
        for (auto& run : slot_throttle_pct[slot]) Zero(run);
        ClearBrakeTest(slot);
    } else {
        // Just these three arrays have a tail to clear; the record takes flags and analog values
        // for all kBrakeSamples.
        ZeroFrom(brake_speed_raw[slot], kStoredBrakeValues);
        ZeroFrom(brake_torque_raw[slot], kStoredBrakeValues);
        ZeroFrom(brake_third_values[slot], kStoredBrakeValues);
        // This also puts the correction factor back to 1.0 after the decoder has run.
        ClearRollerTest(slot);
    }
}

}  // namespace

// Both tests of the slot are copied whatever the layout; the layout decides just which header goes
// along.
void RecordFromSlot(int slot, TestFileLayout layout, TestFileRecord& record) {
    CheckSlot(slot);
    for (int f = 0; f < kSlotTextFields; ++f) {
        const auto field = static_cast<SlotTextField>(f);
        // The smaller of the two widths keeps the copy inside both the record field and the slot's
        // text. The field is zeroed first, so no bytes of an earlier use of the record remain
        // behind the copied ones.
        const int count = std::min(RecordTextWidth(field), state::SlotTextWidth(field));
        std::memset(record.texts[f], 0, sizeof record.texts[f]);
        std::memcpy(record.texts[f], state::SlotText(field, slot), static_cast<std::size_t>(count));
    }
    record.correctionFactor = corr_factor[slot];
    std::copy_n(slot_speed_counts[slot], kSlotSamples, record.speedCounts);
    std::copy_n(slot_rpm_counts[slot], kSlotSamples, record.rpmCounts);
    // Any layout other than Z8e, not just the two roller layouts, takes the roller header.
    const bool brake = layout == TestFileLayout::Z8e;
    std::copy_n(brake ? brake_header_words[slot] : slot_header_words[slot], kHeaderEntries, record.headerWords);
    std::copy_n(brake ? brake_header_values[slot] : slot_header_values[slot], kHeaderEntries, record.headerValues);
    record.pressure = slot_pressure[slot];
    record.temperature = slot_temperature[slot];
    record.humidity = slot_humidity[slot];
    // Runs and brake values are longer in the slot than in the record, so the copy stops at the
    // stored count and the rest is not saved.
    for (int c = 0; c < kAnalogChannels; ++c)
        for (int run = 0; run < kRunsPerSlot; ++run)
            std::copy_n(slot_analog[c][slot][run], kStoredRunElements, record.runAnalog[c][run]);
    std::copy_n(brake_speed_raw[slot], kStoredBrakeValues, record.brakeSpeed);
    std::copy_n(brake_torque_raw[slot], kStoredBrakeValues, record.brakeForce);
    std::copy_n(brake_third_values[slot], kStoredBrakeValues, record.brakeSetPoint);
    std::copy_n(brake_sample_flags[slot], kBrakeSamples, record.brakeFlags);
    for (int c = 0; c < kAnalogChannels; ++c) std::copy_n(brake_analog[c][slot], kBrakeSamples, record.brakeAnalog[c]);
}

void ClearTestSlot(int slot) {
    CheckSlot(slot);
    ClearRollerTest(slot);
    ClearBrakeTest(slot);
    slot_pressure[slot] = 0.0;
    slot_temperature[slot] = 0.0;
    slot_humidity[slot] = 0.0;
    // The weather and the texts belong to neither clearing helper, hence the separate resets here.
    for (int f = 0; f < kSlotTextFields; ++f) state::SetSlotText(static_cast<SlotTextField>(f), slot, AnsiString());
}

void DecodeIntoSlot(std::span<const std::uint8_t> member, TestFileLayout layout, int slot) {
    CheckSlot(slot);
    // Without this test an unknown layout would be treated as a brake test, because SlotFields and
    // the clearing step ask just whether it is a roller layout.
    if (!IsRollerLayout(layout) && layout != TestFileLayout::Z8e)
        throw ETestFileError("A test record without a layout cannot be put into a slot");
    // The texts are decoded here first because the slot takes them through SetSlotText, not
    // through a pointer.
    char texts[kSlotTextFields][kMaxRecordTextWidth];
    DecodeLayoutFields(member, layout, SlotFields(slot, layout, texts));  // checks the member before writing
    ClearWhatTheLayoutLeaves(slot, layout);
    for (int f = 0; f < kSlotTextFields; ++f) {
        const auto field = static_cast<SlotTextField>(f);
        state::SetSlotText(field, slot, FieldText(texts[f], field));
    }
}

}  // namespace files
