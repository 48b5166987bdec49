// The bit field, the byte matrix and the byte FIFO.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Random.h"
#include "numerics/BitField.h"
#include "numerics/ByteFifo.h"
#include "numerics/ByteMatrix.h"

namespace {

// Exercises three small containers: a field of single bits, a matrix of bytes addressed by column
// and row, and a ring of bytes used as a queue. The bit tests cover the index limits, resizing,
// logical combination and random filling. The matrix test counts change events next to the cell
// values, and the queue tests follow which byte is dropped, refused or kept when room runs out or
// the size changes.
TEST(BitField, HoldsBitsZeroToSizeInclusive) {
    TBitFld f(nullptr);
    f.SetSize(8);
    f.SetBit(8, true);
    f.SetBit(9, true);
    f.SetBit(-1, true);
    EXPECT_EQ(f.CountTrueBits(), 1);
    EXPECT_TRUE(f.GetBit(8));
    EXPECT_FALSE(f.GetBit(9));
    EXPECT_EQ(f.FirstTrueBit(), 8);
    f.Clear();
    EXPECT_EQ(f.FirstTrueBit(), -1);
    f.Invert();
    // Nine bits for a size of 8, because 0 and 8 both belong to the field.
    EXPECT_EQ(f.CountTrueBits(), 9);
    f.ToggleBit(0);
    EXPECT_EQ(f.FirstTrueBit(), 1);
}

TEST(BitField, GrowingAfterInvertAddsNoSetBits) {
    TBitFld f(nullptr);
    f.SetSize(10);
    f.Invert();  // also sets the unused bits above Size
    f.SetSize(40);
    // Only bits 0 to 10 were in range when inverted. Set bits left over above them would now come
    // into view and raise the count.
    EXPECT_EQ(f.CountTrueBits(), 11);
    EXPECT_FALSE(f.GetBit(11));
    f.SetSize(5);
    EXPECT_EQ(f.CountTrueBits(), 6);
}

TEST(BitField, CombinesOnlyWithAFieldOfTheSameSize) {
    TBitFld a(nullptr), b(nullptr), c(nullptr);
    for (TBitFld* f : {&a, &b, &c}) f->SetSize(16);
    a.SetBit(1, true);
    a.SetBit(2, true);
    b.SetBit(2, true);
    b.SetBit(3, true);
    const struct {
        TLogicOp op;
        std::vector<int> bits;
    } cases[] = {{loAND, {2}}, {loOR, {1, 2, 3}}, {loXOR, {1, 3}}, {loANDNot, {1}}};
    for (const auto& k : cases) {
        c.Clear();
        // Combining a cleared field by OR copies a, so the next call computes a op b with a on the
        // left. The order matters for loANDNot: {1, 2} without {2, 3} is {1}.
        c.CombineWith(&a, loOR);
        c.CombineWith(&b, k.op);
        std::vector<int> set;
        for (int i = 0; i <= 16; ++i)
            if (c.GetBit(i)) set.push_back(i);
        EXPECT_EQ(set, k.bits) << int(k.op);
    }
    c.Clear();
    c.CombineWith(&a, loORNot);  // every bit but 1 and 2 of a set
    EXPECT_EQ(c.CountTrueBits(), 17 - 2);
    TBitFld other(nullptr);
    other.SetSize(17);
    other.Invert();
    c.Clear();
    // Sizes 17 and 16 differ, so nothing is taken over although each bit of other is set.
    c.CombineWith(&other, loOR);
    EXPECT_EQ(c.CountTrueBits(), 0);
}

TEST(BitField, RandomFillSetsExactCounts) {
    TBitFld f(nullptr);
    for (const std::uint32_t seed : {0u, 12345u}) {
        RandSeed = seed;
        const struct {
            double percent;
            int count;
        } cases[] = {{50, 500}, {100, 1001}, {0, 0}, {-3, 0}, {150, 1001}, {10, 100}, {75, 751}};
        // The percentage is taken of 1001 bits, 0 to 1000, which the field has without a SetSize.
        // So 75 means 750.75 and sets 751, 10 means 100.1 and sets 100, and values outside 0 to
        // 100 act like the nearer end.
        for (const auto& c : cases) {
            f.RandomFill(c.percent);
            EXPECT_EQ(f.CountTrueBits(), c.count) << c.percent;
        }
    }
}

TEST(ByteMatrix, CellsBitsAndChangeEvents) {
    TByteMatrix m(nullptr);
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    EXPECT_FALSE(m.GetBit(1, 1, 8));
    m.SetBit(1, 1, 7, true);
    EXPECT_EQ(m.GetByte(1, 1), 128);
    EXPECT_FALSE(m.Resize(1, 1));
    EXPECT_FALSE(m.Resize(0, 3));
    // Only SetBit counted: resizing to the present size or to zero columns returns false and
    // raises no event.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(m.Resize(3, 2));
    EXPECT_EQ(m.GetByte(1, 1), 128);  // kept
    EXPECT_EQ(m.GetByte(3, 2), 0);
    m.SetByte(3, 2, 7);
    m.SetByte(4, 1, 9);  // outside
    m.ToggleBit(3, 2, 0);
    EXPECT_EQ(m.GetByte(3, 2), 6);
    EXPECT_EQ(m.GetByte(4, 1), 0);
    // The three events since then come from Resize, the SetByte inside the matrix and ToggleBit.
    // The write outside raised none.
    EXPECT_EQ(changes, 4);
    m.SetNrRows(0);  // held to 1
    EXPECT_EQ(m.NrOfRows(), 1);
    EXPECT_EQ(m.GetByte(1, 1), 128);
    TByteMatrix n(nullptr);
    // Has to match m, which is 3 by 1 since its row count was held to 1.
    n.Resize(3, 1);
    n.Fill(0x0F);
    m.CombineWith(&n, loXOR);
    EXPECT_EQ(m.GetByte(1, 1), 0x8F);
    n.Resize(2, 1);
    m.CombineWith(&n, loAND);  // different size: nothing
    EXPECT_EQ(m.GetByte(1, 1), 0x8F);
}

TEST(Fifo, CapacityIsOneBelowSize) {
    TFifo q(nullptr);
    q.SetSize(4);
    EXPECT_TRUE(q.PutByte(1));
    EXPECT_TRUE(q.PutByte(2));
    EXPECT_TRUE(q.PutByte(3));
    EXPECT_FALSE(q.PutByte(4));
    // True means that a byte was lost: the oldest, 1, made way for 4.
    EXPECT_TRUE(q.ForceByte(4));
    std::uint8_t b = 0;
    EXPECT_TRUE(q.GetByte(b));
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(q.ForceByte(5));  // room: nothing dropped
    EXPECT_FALSE(q.SenseByte(-1, b));
    EXPECT_FALSE(q.SenseByte(q.CountBytes(), b));
    // The queue holds 3, 4, 5 and index 0 is the oldest, so index 2 reads 5 without removing it.
    EXPECT_TRUE(q.SenseByte(2, b));
    EXPECT_EQ(b, 5);
}

TEST(Fifo, LoadBackOnAFullFifoIsRefusedInsteadOfEmptyingIt) {
    TFifo q(nullptr);
    q.SetSize(3);
    q.PutByte(1);
    // Puts the byte in front of the oldest one, so 9 comes out before 1.
    EXPECT_TRUE(q.LoadBack(9));
    EXPECT_FALSE(q.LoadBack(8));
    EXPECT_EQ(q.CountBytes(), 2);
    std::uint8_t b = 0;
    EXPECT_TRUE(q.GetByte(b));
    EXPECT_EQ(b, 9);
}

TEST(Fifo, ResizingAWrappedFifoKeepsItsBytesInOrder) {
    TFifo q(nullptr);
    q.SetSize(5);
    for (std::uint8_t i = 1; i <= 4; ++i) q.PutByte(i);
    std::uint8_t b = 0;
    q.GetByte(b);
    q.GetByte(b);
    q.PutByte(5);
    q.PutByte(6);  // wrapped: 3, 4, 5, 6
    q.SetSize(10);
    std::vector<int> got;
    while (q.GetByte(b)) got.push_back(b);
    EXPECT_EQ(got, (std::vector<int>{3, 4, 5, 6}));
    for (std::uint8_t i = 1; i <= 6; ++i) q.PutByte(i);
    // A size of 3 has room for two bytes, so 3 to 6 are lost.
    q.SetSize(3);  // the two oldest stay
    got.clear();
    while (q.GetByte(b)) got.push_back(b);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

}  // namespace
