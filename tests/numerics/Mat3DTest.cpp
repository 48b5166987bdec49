// The three-dimensional array: resizing, its events, and the order of the indices.
#include <limits>

#include <gtest/gtest.h>

#include "numerics/Mat3D.h"

namespace mat3d_test {

// Tests an array of doubles addressed by column, row and layer, counted from 1 and starting with a
// single element. Resize keeps the values whose indices exist in both sizes and sets new places to
// 0, while a size that cannot be held throws EZelMatrixError. Reads outside the bounds give 0 and
// writes there are dropped.
TEST(Mat3D, ResizeKeepsTheOverlapAndFiresOnlyForARealChange) {
    TMat3D m(nullptr);
    EXPECT_EQ(m.GetVal(1, 1, 1), 0.0);
    EXPECT_EQ(m.GetVal(2, 1, 1), 0.0);
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    m.SetVal(1, 1, 1, 3.0);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(m.Resize(2, 2, 2));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.GetVal(1, 1, 1), 3.0);
    EXPECT_EQ(m.GetVal(2, 2, 2), 0.0);
    EXPECT_TRUE(m.Resize(2, 2, 2));
    // A 0 returns true as well but counts as no change, so no event follows.
    EXPECT_TRUE(m.Resize(0, 2, 2));
    EXPECT_EQ(changes, 1);
    // A negative count is raised to 1, which is a real change from two layers and fires the second
    // event.
    m.SetNLayers(-3);
    EXPECT_EQ(m.NrOfLayers(), 1);
    EXPECT_EQ(m.GetVal(1, 1, 1), 3.0);
    m.Fill(1.5);
    EXPECT_EQ(changes, 2) << "only the resize";
}

TEST(Mat3D, IndicesKeepTheirPlacesThroughResizes) {
    TMat3D m(nullptr);
    m.Resize(2, 3, 4);
    // Each value spells its indices, 234 for (2, 3, 4), so a misplaced one shows where it came
    // from.
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 3; ++r)
            for (int l = 1; l <= 4; ++l) m.SetVal(c, r, l, c * 100 + r * 10 + l);
    // Rows shrink while columns and layers grow, so a plain copy of the storage would not be
    // enough.
    m.Resize(3, 2, 5);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 2; ++r)
            for (int l = 1; l <= 5; ++l)
                EXPECT_EQ(m.GetVal(c, r, l), c <= 2 && l <= 4 ? c * 100 + r * 10 + l : 0) << c << r << l;
    m.SetVal(4, 1, 1, 9);
    m.SetVal(1, 0, 1, 9);
    m.SetVal(1, 1, 6, 9);
    EXPECT_EQ(m.GetVal(4, 1, 1), 0.0);
    EXPECT_EQ(m.GetVal(1, 1, std::numeric_limits<int>::min()), 0.0);
}

TEST(Mat3D, SizesThatDoNotFitAreRefused) {
    TMat3D m(nullptr);
    m.SetVal(1, 1, 1, 2);
    const int big = std::numeric_limits<int>::max();
    EXPECT_THROW(m.Resize(big, big, big), EZelMatrixError);
    // 2^60 elements can still be counted in 64 bits, but at 8 bytes each they need 2^63 bytes, so
    // the check must cover the byte size.
    EXPECT_THROW(m.Resize(1 << 20, 1 << 20, 1 << 20), EZelMatrixError);
    EXPECT_EQ(m.NrOfColumns(), 1);
    EXPECT_EQ(m.GetVal(1, 1, 1), 2);
}

}  // namespace mat3d_test
