// The one-pass record reader: its single check of the record's size up front, and
// fields taken in order from the little-endian bytes, the same values the checked
// field reader gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "state/DataFiles.h"
#include "state/RecordSpan.h"

using namespace state;

namespace {

// A record of a text, a signed word, a skipped word, a double and three unsigned
// longs, 28 bytes.
const Bytes kRecord = {
    'a',  'b',  'c',  0x00,                          // text of 4
    0xFE, 0xFF,                                      // -2
    0x34, 0x12,                                      // skipped
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // 1.5
    0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // 1, 256, 4294967295
};

TEST(RecordSpan, ReadsTheFieldsInOrderAsTheFieldReaderDoes) {
    RecordSpan span(kRecord, kRecord.size());
    FieldReader checked(kRecord);
    char text[4];
    span.Text(text, sizeof text);
    EXPECT_EQ(std::memcmp(text, "abc", 4), 0);
    EXPECT_EQ(span.Field<std::int16_t>(), -2);
    span.Skip(2);
    EXPECT_EQ(span.Field<double>(), 1.5);
    std::uint32_t longs[3];
    span.Fields(longs);
    EXPECT_EQ(span.Remaining(), 0u);

    checked.Text(text, sizeof text);
    EXPECT_EQ(checked.I16(), -2);
    checked.U16();
    EXPECT_EQ(checked.F64(), 1.5);
    for (std::uint32_t value : longs) EXPECT_EQ(value, checked.U32());
    EXPECT_EQ(longs[2], 4294967295u);
}

// Bytes short of the record are refused before any field is read; more bytes than the
// record are the caller's to refuse.
TEST(RecordSpan, RefusesBytesShortOfTheRecordUpFront) {
    EXPECT_THROW(RecordSpan(kRecord, kRecord.size() + 1), EShortRecord);
    EXPECT_THROW(RecordSpan(Bytes(), 1), EShortRecord);
    try {
        RecordSpan(kRecord, 40);
        ADD_FAILURE() << "accepted";
    } catch (const EShortRecord& e) {
        EXPECT_EQ(e.Message, "the data ends at byte 28, the record needs 40 bytes");
    }
    RecordSpan longer(kRecord, 8);
    EXPECT_EQ(longer.Remaining(), 8u);
}

}  // namespace
