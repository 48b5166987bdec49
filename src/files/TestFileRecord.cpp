#include "files/TestFileRecord.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/runtime/Format.h"

namespace files {
namespace {

using state::FieldReader;
using state::FieldWriter;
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

void WriteTexts(FieldWriter& out, const TestFileRecord& record, int first, int end) {
    for (int f = first; f < end; ++f) out.Text(record.texts[f], static_cast<std::size_t>(kTextWidths[f]));
}

void ReadTexts(FieldReader& in, TestFileRecord& record, int first, int end) {
    for (int f = first; f < end; ++f) in.Text(record.texts[f], static_cast<std::size_t>(kTextWidths[f]));
}

void WriteHeaderAndWeather(FieldWriter& out, const TestFileRecord& record) {
    for (std::int16_t word : record.headerWords) out.I16(word);
    for (double value : record.headerValues) out.F64(value);
    out.F64(record.pressure);
    out.F64(record.temperature);
    out.F64(record.humidity);
}

void ReadHeaderAndWeather(FieldReader& in, TestFileRecord& record) {
    for (std::int16_t& word : record.headerWords) word = in.I16();
    for (double& value : record.headerValues) value = in.F64();
    record.pressure = in.F64();
    record.temperature = in.F64();
    record.humidity = in.F64();
}

// The roller test's fields from the correction factor to the weather (.z8p, .z6p).
void WriteRollerHead(FieldWriter& out, const TestFileRecord& record) {
    out.F64(record.correctionFactor);
    for (std::uint32_t count : record.speedCounts) out.U32(count);
    for (std::uint32_t count : record.rpmCounts) out.U32(count);
    WriteHeaderAndWeather(out, record);
}

void ReadRollerHead(FieldReader& in, TestFileRecord& record) {
    record.correctionFactor = in.F64();
    for (std::uint32_t& count : record.speedCounts) count = in.U32();
    for (std::uint32_t& count : record.rpmCounts) count = in.U32();
    ReadHeaderAndWeather(in, record);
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

// The stored elements are the even words of each block; the odd words (0 in every
// file the program writes) carry nothing.
void ReadRunBlocks(FieldReader& in, TestFileRecord& record) {
    for (int run = 0; run < kRunsPerSlot; ++run)
        for (int channel = 0; channel < kAnalogChannels; ++channel)
            for (int i = 0; i < kStoredRunElements; ++i) {
                record.runAnalog[channel][run][i] = in.U16();
                in.U16();
            }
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

void ReadBrakeTest(FieldReader& in, TestFileRecord& record) {
    for (double& v : record.brakeSpeed) v = in.F64();
    for (double& v : record.brakeForce) v = in.F64();
    for (double& v : record.brakeSetPoint) v = in.F64();
    for (std::uint16_t& flag : record.brakeFlags) flag = in.U16();
    for (auto& channel : record.brakeAnalog)
        for (std::uint16_t& v : channel) v = in.U16();
    ReadHeaderAndWeather(in, record);
}

void SkipBytes(FieldReader& in, std::size_t count) {
    char discard[256];
    while (count > 0) {
        const std::size_t step = std::min(count, sizeof discard);
        in.Text(discard, step);
        count -= step;
    }
}

// The older layout keeps the header values one element further on.
void ShiftOlderHeaderValues(TestFileRecord& record) {
    for (int k = 0; k + 1 < kHeaderEntries; ++k) record.headerValues[k] = record.headerValues[k + 1];
}

AnsiString LayoutName(TestFileLayout layout) {
    const char* extension = TestFileExtension(layout);
    return *extension != '\0' ? AnsiString(extension) : AnsiString("unknown");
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

AnsiString RecordText(const TestFileRecord& record, SlotTextField field) {
    const char* text = record.texts[field];
    return AnsiString(text, strnlen(text, static_cast<std::size_t>(kTextWidths[field])));
}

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

void DecodeTestRecord(const state::Bytes& member, TestFileLayout layout, TestFileRecord& record) {
    CheckTestRecordSize(member.size(), layout);
    ClearTestRecord(record);
    FieldReader in(member);
    ReadTexts(in, record, 0, kFirstEngineText);
    if (layout == TestFileLayout::Z8e) {
        ReadBrakeTest(in, record);
    } else {
        ReadRollerHead(in, record);
        if (layout == TestFileLayout::Z6p) SkipBytes(in, kZ6pLeadingChannelBytes);
        ReadRunBlocks(in, record);
    }
    if (layout == TestFileLayout::Z6p) ShiftOlderHeaderValues(record);  // and no engine texts
    else ReadTexts(in, record, kFirstEngineText, kSlotTextFields);
}

}  // namespace files
