#include "files/TestFileRecord.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/runtime/Format.h"
#include "state/RecordSpan.h"

namespace files {
namespace {

using state::FieldWriter;
using state::RecordSpan;
using state::kAnalogChannels;
using state::kBrakeSamples;
using state::kHeaderEntries;
using state::kRunSamples;
using state::kRunsPerSlot;
using state::kSlotSamples;

constexpr int kTextWidths[kSlotTextFields] = {
    68, 68, 68,      // remark lines 1-3
    22, 22, 24,      // make, model, owner
    20, 20, 20, 20,  // cylinders, bore, stroke, compression ratio
    40,              // cylinder head
    20,              // maximum rpm
    30, 30,          // intake, exhaust
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // valve diameters, lifts, centrelines, timing
    60,              // additional text
};

constexpr int kFirstEngineText = stCylinders;

// A slot holds every text of a file whole, with room for its terminating zero.
constexpr bool SlotsHoldWholeTexts() {
    for (int f = 0; f < kSlotTextFields; ++f)
        if (state::kSlotTextWidths[f] <= kTextWidths[f]) return false;
    return true;
}
static_assert(SlotsHoldWholeTexts(), "a slot text field is narrower than its test-file field");

// Words of a .z6p file's ten leading channel blocks, which the run blocks replace.
constexpr std::size_t kZ6pLeadingChannelBytes = 32000;

// The bytes of each part of a layout, from the record's own fields as the decoder
// reads them: the parts of each layout fill its record exactly, so a member checked
// for its size once is read to its end without a check per field.
constexpr std::size_t TextBytes(int first, int end) {
    std::size_t bytes = 0;
    for (int f = first; f < end; ++f) bytes += static_cast<std::size_t>(kTextWidths[f]);
    return bytes;
}
constexpr std::size_t kHeaderAndWeatherBytes =
    sizeof TestFileRecord::headerWords + sizeof TestFileRecord::headerValues + 3 * sizeof(double);
constexpr std::size_t kRollerHeadBytes = sizeof TestFileRecord::correctionFactor + sizeof TestFileRecord::speedCounts +
                                         sizeof TestFileRecord::rpmCounts + kHeaderAndWeatherBytes;
constexpr std::size_t kRunBlockBytes = 2 * sizeof TestFileRecord::runAnalog;  // a zero word after each element
constexpr std::size_t kBrakeTestBytes = sizeof TestFileRecord::brakeSpeed + sizeof TestFileRecord::brakeForce +
                                        sizeof TestFileRecord::brakeSetPoint + sizeof TestFileRecord::brakeFlags +
                                        sizeof TestFileRecord::brakeAnalog + kHeaderAndWeatherBytes;
static_assert(TextBytes(0, kSlotTextFields) + kRollerHeadBytes + kRunBlockBytes == kZ8pRecordSize);
static_assert(TextBytes(0, kSlotTextFields) + kBrakeTestBytes == kZ8eRecordSize);
static_assert(TextBytes(0, kFirstEngineText) + kRollerHeadBytes + kZ6pLeadingChannelBytes + kRunBlockBytes ==
              kZ6pRecordSize);

void WriteTexts(FieldWriter& out, const TestFileRecord& record, int first, int end) {
    for (int f = first; f < end; ++f) out.Text(record.texts[f], static_cast<std::size_t>(kTextWidths[f]));
}

void ReadTexts(RecordSpan& in, const RecordFields& fields, int first, int end) {
    for (int f = first; f < end; ++f) in.Text(fields.texts[f], static_cast<std::size_t>(kTextWidths[f]));
}

void WriteHeaderAndWeather(FieldWriter& out, const TestFileRecord& record) {
    for (std::int16_t word : record.headerWords) out.I16(word);
    for (double value : record.headerValues) out.F64(value);
    out.F64(record.pressure);
    out.F64(record.temperature);
    out.F64(record.humidity);
}

void ReadHeaderAndWeather(RecordSpan& in, const RecordFields& fields) {
    in.Fields(fields.headerWords, kHeaderEntries);
    in.Fields(fields.headerValues, kHeaderEntries);
    *fields.pressure = in.Field<double>();
    *fields.temperature = in.Field<double>();
    *fields.humidity = in.Field<double>();
}

// The roller test's fields from the correction factor to the weather (.z8p, .z6p).
void WriteRollerHead(FieldWriter& out, const TestFileRecord& record) {
    out.F64(record.correctionFactor);
    for (std::uint32_t count : record.speedCounts) out.U32(count);
    for (std::uint32_t count : record.rpmCounts) out.U32(count);
    WriteHeaderAndWeather(out, record);
}

void ReadRollerHead(RecordSpan& in, const RecordFields& fields) {
    *fields.correctionFactor = in.Field<double>();
    in.Fields(fields.speedCounts, kSlotSamples);
    in.Fields(fields.rpmCounts, kSlotSamples);
    ReadHeaderAndWeather(in, fields);
}

// For each run, for each channel: the run's elements 0..799, each followed by a
// word 0 (1600 words).
void WriteRunBlocks(FieldWriter& out, const TestFileRecord& record) {
    for (int run = 0; run < kRunsPerSlot; ++run)
        for (int channel = 0; channel < kAnalogChannels; ++channel)
            for (int i = 0; i < kStoredRunElements; ++i) {
                out.U16(record.runAnalog[channel][run][i]);
                out.U16(0);
            }
}

// One block: each element is the low word of a little-endian double word, read as
// such so that the block is taken whole.
void ReadRunBlock(RecordSpan& in, std::uint16_t* elements) {
    in.LowParts<std::uint16_t, std::uint32_t, kStoredRunElements>(elements);
}

// The stored elements are the even words of each block; the odd words (0 in every
// file the program writes) carry nothing.
void ReadRunBlocks(RecordSpan& in, const RecordFields& fields) {
    for (int run = 0; run < kRunsPerSlot; ++run)
        for (int channel = 0; channel < kAnalogChannels; ++channel)
            ReadRunBlock(in, fields.runAnalog[channel][run]);
}

void WriteBrakeTest(FieldWriter& out, const TestFileRecord& record) {
    for (double v : record.brakeSpeed) out.F64(v);
    for (double v : record.brakeForce) out.F64(v);
    for (double v : record.brakeSetPoint) out.F64(v);
    for (std::uint16_t flag : record.brakeFlags) out.U16(flag);
    for (const auto& channel : record.brakeAnalog)
        for (std::uint16_t v : channel) out.U16(v);
    WriteHeaderAndWeather(out, record);
}

void ReadBrakeTest(RecordSpan& in, const RecordFields& fields) {
    in.Fields(fields.brakeSpeed, kStoredBrakeValues);
    in.Fields(fields.brakeForce, kStoredBrakeValues);
    in.Fields(fields.brakeSetPoint, kStoredBrakeValues);
    in.Fields(fields.brakeFlags, kBrakeSamples);
    for (std::uint16_t* channel : fields.brakeAnalog) in.Fields(channel, kBrakeSamples);
    ReadHeaderAndWeather(in, fields);
}

template <typename Array>
void Zero(Array& values) {
    std::memset(static_cast<void*>(&values), 0, sizeof values);
}

// The fields a layout does not carry, as ClearTestRecord leaves them (the texts are
// cleared whole by DecodeLayoutFields, since a field's width is less than its row).
// The record has no padding, so the decoded record is the same to the byte whatever
// it held before.
static_assert(sizeof(TestFileRecord) ==
              sizeof TestFileRecord::correctionFactor + sizeof TestFileRecord::headerValues +
                  3 * sizeof(double) + sizeof TestFileRecord::brakeSpeed + sizeof TestFileRecord::brakeForce +
                  sizeof TestFileRecord::brakeSetPoint + sizeof TestFileRecord::speedCounts +
                  sizeof TestFileRecord::rpmCounts + sizeof TestFileRecord::headerWords +
                  sizeof TestFileRecord::runAnalog + sizeof TestFileRecord::brakeFlags +
                  sizeof TestFileRecord::brakeAnalog + sizeof TestFileRecord::texts,
              "the test record has padding");
void ClearFieldsOutsideLayout(TestFileRecord& record, TestFileLayout layout) {
    if (layout == TestFileLayout::Z8e) {
        record.correctionFactor = 1.0;
        Zero(record.speedCounts);
        Zero(record.rpmCounts);
        Zero(record.runAnalog);
        return;
    }
    Zero(record.brakeSpeed);
    Zero(record.brakeForce);
    Zero(record.brakeSetPoint);
    Zero(record.brakeFlags);
    Zero(record.brakeAnalog);
}

// The older layout keeps the header values one element further on.
void ShiftOlderHeaderValues(double* headerValues) {
    for (int k = 0; k + 1 < kHeaderEntries; ++k) headerValues[k] = headerValues[k + 1];
}

AnsiString LayoutName(TestFileLayout layout) {
    const char* extension = TestFileExtension(layout);
    return *extension != '\0' ? AnsiString(extension) : AnsiString("unknown");
}

// Where a layout keeps its header values, and the element of the first rpm ratio there
// (the older layout keeps them one element further on).
constexpr std::size_t kRollerHeaderValuesAt = TextBytes(0, kFirstEngineText) + sizeof TestFileRecord::correctionFactor +
                                              sizeof TestFileRecord::speedCounts + sizeof TestFileRecord::rpmCounts +
                                              sizeof TestFileRecord::headerWords;
constexpr std::size_t kBrakeHeaderValuesAt = TextBytes(0, kFirstEngineText) + sizeof TestFileRecord::brakeSpeed +
                                             sizeof TestFileRecord::brakeForce + sizeof TestFileRecord::brakeSetPoint +
                                             sizeof TestFileRecord::brakeFlags + sizeof TestFileRecord::brakeAnalog +
                                             sizeof TestFileRecord::headerWords;

// Refuses a member whose rpm ratios (values 0..3 of a roller test, value 0 of a brake
// test) are no number or beyond what an engine turns, before anything is decoded.
void CheckRpmRatios(std::span<const std::uint8_t> member, TestFileLayout layout) {
    const bool brake = layout == TestFileLayout::Z8e;
    RecordSpan in(member, TestRecordSize(layout));
    in.Skip(brake ? kBrakeHeaderValuesAt : kRollerHeaderValuesAt);
    double values[kHeaderEntries];
    in.Fields(values);
    const int first = layout == TestFileLayout::Z6p ? 1 : 0;
    const int runs = brake ? 1 : kRunsPerSlot;
    for (int run = 0; run < runs; ++run) {
        const double ratio = values[first + run];
        if (!std::isfinite(ratio))
            throw ETestFileError(Format("the rpm ratio of run %d is not a number", run + 1));
        if (ratio < 0.0 || ratio > kMaxRpmRatio)
            throw ETestFileError(Format("the rpm ratio of run %d is %g rpm per km/h, beyond 0 to %g", run + 1,
                                        ratio, kMaxRpmRatio));
    }
}

}  // namespace

std::size_t TestRecordSize(TestFileLayout layout) {
    switch (layout) {
        case TestFileLayout::Z6p: return kZ6pRecordSize;
        case TestFileLayout::Z8p: return kZ8pRecordSize;
        case TestFileLayout::Z8e: return kZ8eRecordSize;
        case TestFileLayout::None: break;
    }
    return 0;
}

const char* TestFileExtension(TestFileLayout layout) {
    switch (layout) {
        case TestFileLayout::Z6p: return ".z6p";
        case TestFileLayout::Z8p: return ".z8p";
        case TestFileLayout::Z8e: return ".z8e";
        case TestFileLayout::None: break;
    }
    return "";
}

TestFileLayout LayoutOfRecordSize(std::size_t size) {
    for (TestFileLayout layout : {TestFileLayout::Z6p, TestFileLayout::Z8p, TestFileLayout::Z8e})
        if (TestRecordSize(layout) == size) return layout;
    return TestFileLayout::None;
}

int RecordTextWidth(SlotTextField field) { return kTextWidths[field]; }

std::unique_ptr<TestFileRecord> NewTestRecord() { return std::make_unique<TestFileRecord>(); }

void ClearTestRecord(TestFileRecord& record) {
    static_assert(std::is_trivially_copyable_v<TestFileRecord>);
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.correctionFactor = 1.0;
}

AnsiString FieldText(const char* field, SlotTextField which) {
    return AnsiString(field, strnlen(field, static_cast<std::size_t>(kTextWidths[which])));
}

AnsiString RecordText(const TestFileRecord& record, SlotTextField field) { return FieldText(record.texts[field], field); }

namespace {

RecordFields FieldsOf(TestFileRecord& record) {
    RecordFields fields{&record.correctionFactor, record.headerValues, record.headerWords, &record.pressure,
                        &record.temperature,      &record.humidity,    record.speedCounts, record.rpmCounts};
    for (int c = 0; c < kAnalogChannels; ++c) {
        for (int run = 0; run < kRunsPerSlot; ++run) fields.runAnalog[c][run] = record.runAnalog[c][run];
        fields.brakeAnalog[c] = record.brakeAnalog[c];
    }
    fields.brakeSpeed = record.brakeSpeed;
    fields.brakeForce = record.brakeForce;
    fields.brakeSetPoint = record.brakeSetPoint;
    fields.brakeFlags = record.brakeFlags;
    fields.texts = record.texts;
    return fields;
}

}  // namespace

void SetRecordText(TestFileRecord& record, SlotTextField field, const AnsiString& text, int count) {
    char* target = record.texts[field];
    const std::size_t width = static_cast<std::size_t>(kTextWidths[field]);
    const std::size_t limit = std::min(width, static_cast<std::size_t>(std::max(count, 0)));
    const std::size_t length = strnlen(text.c_str(), std::min(limit, static_cast<std::size_t>(text.Length())));
    std::memset(target, 0, sizeof record.texts[field]);
    std::memcpy(target, text.c_str(), length);
}

state::Bytes EncodeTestRecord(const TestFileRecord& record, TestFileLayout layout) {
    if (layout != TestFileLayout::Z8p && layout != TestFileLayout::Z8e)
        throw ETestFileError(Format("Test files of the %s layout are not written", LayoutName(layout)));
    FieldWriter out;
    WriteTexts(out, record, 0, kFirstEngineText);
    if (layout == TestFileLayout::Z8p) {
        WriteRollerHead(out, record);
        WriteRunBlocks(out, record);
    } else {
        WriteBrakeTest(out, record);
    }
    WriteTexts(out, record, kFirstEngineText, kSlotTextFields);
    return out.Data();
}

void CheckTestRecordSize(std::size_t size, TestFileLayout layout) {
    const std::size_t expected = TestRecordSize(layout);
    if (expected == 0) throw ETestFileError("The file name has none of the extensions .z6p, .z8p, .z8e");
    if (size == expected) return;
    AnsiString message = Format("the test record has %u bytes, a %s record has %u bytes",
                                static_cast<unsigned>(size), LayoutName(layout), static_cast<unsigned>(expected));
    const TestFileLayout fits = LayoutOfRecordSize(size);
    if (fits != TestFileLayout::None)
        message += Format(" (it is the record of a %s file under a %s name)", LayoutName(fits), LayoutName(layout));
    throw ETestFileError(message);
}

void DecodeTestRecord(std::span<const std::uint8_t> member, TestFileLayout layout, TestFileRecord& record) {
    CheckTestRecordSize(member.size(), layout);
    CheckRpmRatios(member, layout);
    ClearFieldsOutsideLayout(record, layout);
    DecodeLayoutFields(member, layout, record);
}

void DecodeLayoutFields(std::span<const std::uint8_t> member, TestFileLayout layout, const RecordFields& fields) {
    CheckTestRecordSize(member.size(), layout);
    CheckRpmRatios(member, layout);
    std::memset(fields.texts, 0, kSlotTextFields * sizeof fields.texts[0]);
    RecordSpan in(member, TestRecordSize(layout));
    ReadTexts(in, fields, 0, kFirstEngineText);
    if (layout == TestFileLayout::Z8e) {
        ReadBrakeTest(in, fields);
    } else {
        ReadRollerHead(in, fields);
        if (layout == TestFileLayout::Z6p) in.Skip(kZ6pLeadingChannelBytes);
        ReadRunBlocks(in, fields);
    }
    if (layout == TestFileLayout::Z6p) ShiftOlderHeaderValues(fields.headerValues);  // and no engine texts
    else ReadTexts(in, fields, kFirstEngineText, kSlotTextFields);
    assert(in.Remaining() == 0 && "the layout's fields do not fill its record");
}

void DecodeLayoutFields(std::span<const std::uint8_t> member, TestFileLayout layout, TestFileRecord& record) {
    DecodeLayoutFields(member, layout, FieldsOf(record));
}

}  // namespace files
