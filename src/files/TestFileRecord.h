#pragma once
// The test-file record: the single member "vandorzip.diz" of a test file (a zip
// archive). It holds one slot's test - the raw samples of up to four runs of a
// roller test, or one brake-controlled test - with its weather, correction
// settings and the operator's texts. The member is a packed little-endian dump of
// fixed fields; the file's extension names its layout:
//
//   .z8p  roller test           180,064 bytes   written and read
//   .z8e  brake-controlled test 340,856 bytes   written and read
//   .z6p  older roller test     211,604 bytes   read only
//
// The layouts keep only part of what a slot holds: a roller run's analog elements
// 0..799 (of 1600; the live test stores each reading twice, so the first 400
// readings), and a brake test's speed, force and set-point values of samples
// 0..4999 (of 10000; flags and analog values keep all 10000). The .z8e layout has
// no correction factor, the .z6p layout no engine texts.
//
// EncodeTestRecord / DecodeTestRecord turn a TestFileRecord into the member's bytes
// and back. The decoder takes only a member of exactly its layout's size whose rpm
// ratios are numbers from 0 to kMaxRpmRatio, and raises ETestFileError otherwise,
// leaving the record it was given as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/runtime/SysUtils.h"
#include "state/DataFiles.h"
#include "state/Dimensions.h"
#include "state/SlotTexts.h"

namespace files {

// The layout of a test file; the values are those of loaded_file_format.
enum class TestFileLayout : std::int32_t { None = 0, Z6p = 1, Z8p = 2, Z8e = 3 };

inline constexpr std::size_t kZ6pRecordSize = 211604;
inline constexpr std::size_t kZ8pRecordSize = 180064;
inline constexpr std::size_t kZ8eRecordSize = 340856;

// Analog elements of a roller run that a file keeps (elements 0..799).
inline constexpr int kStoredRunElements = 800;
// Brake-test samples whose speed, force and set-point values a file keeps (0..4999).
inline constexpr int kStoredBrakeValues = 5000;
// The widest text field of the record (the remark lines).
inline constexpr int kMaxRecordTextWidth = 68;

// The largest rpm ratio (engine rpm per km/h of roller speed) a test file may hold:
// 100,000 rpm at 100 km/h, beyond any engine. The evaluation multiplies each run's
// speed by its ratio; a ratio of no number or of 1e300 is a damaged file.
inline constexpr double kMaxRpmRatio = 1000.0;

// The member's name inside every test file.
inline constexpr const char* kTestFileMemberName = "vandorzip.diz";

// A member that is no record of its layout.
class ETestFileError : public Exception {
public:
    explicit ETestFileError(const AnsiString& Msg) : Exception(Msg) {}
};

// The record's size in bytes (0 for None).
std::size_t TestRecordSize(TestFileLayout layout);
// ".z6p", ".z8p", ".z8e"; "" for None.
const char* TestFileExtension(TestFileLayout layout);
// The layout whose record has exactly this size (None when no layout has it).
TestFileLayout LayoutOfRecordSize(std::size_t size);

// The width of a text field in the record: remark lines 68, make 22, model 22,
// owner 24, then the engine texts 20, 20, 20, 20, 40, 20, 30, 30, ten times 20, 60.
int RecordTextWidth(SlotTextField field);

// The fields are ordered by the width of their elements, widest first, so that the
// record has no padding: clearing every field clears every byte of it.
struct TestFileRecord {
    double correctionFactor = 1.0;  // not in .z8e
    // Header of the slot's test: of the roller test (.z8p, .z6p) or of the brake
    // test (.z8e). Word 5 is the correction standard; in a roller test values 0..3
    // are the rpm ratios of runs 1..4, in a brake test value 0 is the rpm ratio.
    // A .z6p file holds the values one element further on; the decoder moves them.
    double headerValues[state::kHeaderEntries] = {};
    double pressure = 0.0;     // mbar
    double temperature = 0.0;  // degrees Celsius
    double humidity = 0.0;     // percent relative humidity
    // Brake test (.z8e).
    double brakeSpeed[kStoredBrakeValues] = {};
    double brakeForce[kStoredBrakeValues] = {};
    double brakeSetPoint[kStoredBrakeValues] = {};
    // Roller test (.z8p, .z6p): 4 runs x 1600 period counts, run 0 first.
    std::uint32_t speedCounts[state::kSlotSamples] = {};
    std::uint32_t rpmCounts[state::kSlotSamples] = {};
    std::int16_t headerWords[state::kHeaderEntries] = {};  // of the header above
    // Roller test: elements 0..799 of each channel's run.
    std::uint16_t runAnalog[state::kAnalogChannels][state::kRunsPerSlot][kStoredRunElements] = {};
    // Brake test.
    std::uint16_t brakeFlags[state::kBrakeSamples] = {};
    std::uint16_t brakeAnalog[state::kAnalogChannels][state::kBrakeSamples] = {};
    // Each text in its field's width (RecordTextWidth), zero-padded; a text that
    // fills its field has no zero byte.
    char texts[kSlotTextFields][kMaxRecordTextWidth] = {};
};

// A zeroed record on the heap (it is about 450 kB).
std::unique_ptr<TestFileRecord> NewTestRecord();
// Every field 0 and every text empty; the correction factor 1.0.
void ClearTestRecord(TestFileRecord& record);

// The text of a field up to its first zero byte, at most the field's width.
AnsiString RecordText(const TestFileRecord& record, SlotTextField field);
// Copies at most `count` bytes of the text (stopping at a zero byte) into the field
// and zero-fills the rest of it; count is limited to the field's width.
void SetRecordText(TestFileRecord& record, SlotTextField field, const AnsiString& text, int count);

// Raises ETestFileError naming both sizes (and the layout the size fits, if any)
// unless `size` is the layout's record size.
void CheckTestRecordSize(std::size_t size, TestFileLayout layout);

// The member of a .z8p or .z8e file; raises ETestFileError for another layout.
state::Bytes EncodeTestRecord(const TestFileRecord& record, TestFileLayout layout);
// Decodes a member of the layout into `record`; the fields the layout does not carry
// are cleared (ClearTestRecord). Raises ETestFileError, naming the sizes, when the
// member is not exactly the layout's size, and naming the run when an rpm ratio is no
// number or beyond 0 to kMaxRpmRatio; `record` is then untouched.
void DecodeTestRecord(std::span<const std::uint8_t> member, TestFileLayout layout, TestFileRecord& record);

// Where a decoder puts each field of a record: into a TestFileRecord, or straight
// into a test slot's buffers. Each pointer holds the field's elements as the record
// declares them (a run's analog elements 0..799, a brake test's values 0..4999).
struct RecordFields {
    double* correctionFactor;
    double* headerValues;
    std::int16_t* headerWords;
    double* pressure;
    double* temperature;
    double* humidity;
    std::uint32_t* speedCounts;
    std::uint32_t* rpmCounts;
    std::uint16_t* runAnalog[state::kAnalogChannels][state::kRunsPerSlot];
    double* brakeSpeed;
    double* brakeForce;
    double* brakeSetPoint;
    std::uint16_t* brakeFlags;
    std::uint16_t* brakeAnalog[state::kAnalogChannels];
    char (*texts)[kMaxRecordTextWidth];  // kSlotTextFields fields
};

// The same without clearing the fields the layout does not carry (they keep what
// they held): for a record read only through its layout. The texts are cleared,
// since a layout may carry only some of them. Nothing is written before the member
// has passed the checks of its size and rpm ratios.
void DecodeLayoutFields(std::span<const std::uint8_t> member, TestFileLayout layout, const RecordFields& fields);
void DecodeLayoutFields(std::span<const std::uint8_t> member, TestFileLayout layout, TestFileRecord& record);
// The text of a field as decoded: up to its first zero byte, at most the field's width.
AnsiString FieldText(const char* field, SlotTextField which);

}  // namespace files
