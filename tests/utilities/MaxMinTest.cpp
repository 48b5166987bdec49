// The value routines, and the library's pointers in Screen's table.
#include <cmath>
#include <limits>

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include "platform/framework/QtBridge.h"
#include "platform/framework/Screen.h"
#include "platform/runtime/DateTime.h"
#include "images/LibraryCursors.h"
#include "utilities/MaxMin.h"

namespace {

// Checks the largest, smallest and swap routines on pairs and arrays, then the library's two
// pointers in Screen. The array routines take the index of the last element, not a length, so five
// values are passed with 4, and -1 stands for an empty array. Where elements are equal or
// unordered, their position decides the result, so the order inside each array matters.
TEST(MaxMinTest, TwoValues) {
    EXPECT_EQ(Max(-1, 0), 0);
    EXPECT_EQ(Max(7, 7), 7);
    EXPECT_EQ(Min(-1, 0), -1);
    EXPECT_EQ(Min(INT32_MIN, INT32_MAX), INT32_MIN);
    std::int32_t a = 1, b = 2;
    SwapInt(a, b);
    EXPECT_EQ(a, 2);
    SwapLong(a, b);
    EXPECT_EQ(a, 1);
    // 2 to the power 40 does not fit in 32 bits, so a swap through a narrower temporary would lose
    // it.
    std::int64_t c = 1LL << 40, d = -3;
    SwapInt64(c, d);
    EXPECT_EQ(c, -3);
    EXPECT_EQ(d, 1LL << 40);
}

TEST(MaxMinTest, IntegerArrays) {
    const std::int32_t one[] = {-42};
    EXPECT_EQ(MaxInteger(one, 0), -42);
    EXPECT_EQ(MinInteger(one, 0), -42);
    const std::int32_t values[] = {3, -7, 12, 12, 0};
    EXPECT_EQ(MaxInteger(values, 4), 12);
    EXPECT_EQ(MinInteger(values, 4), -7);
    EXPECT_EQ(MaxInteger(values, 1), 3) << "only up to the last index";
    // Cut to 32 bits these would be 0, 0 and 1, so both checks fail if the comparison is narrowed.
    const std::int64_t wide[] = {1LL << 33, -(1LL << 40), (1LL << 33) + 1};
    EXPECT_EQ(MaxInt64(wide, 2), (1LL << 33) + 1);
    EXPECT_EQ(MinInt64(wide, 2), -(1LL << 40));
    EXPECT_THROW(MaxInteger(values, -1), ERangeError) << "an empty array has no maximum";
}

TEST(MaxMinTest, VariantArraysCompareByTheVariantRules) {
    const Variant values[] = {Variant(3), Variant(AnsiString("10")), Variant(2.5), Variant::Null(), Variant(10.0)};
    Variant result;
    MaxOf(values, 4, result);
    EXPECT_EQ(result.VarType(), varString) << "the text 10 is as large as 10.0 and comes first";
    MinOf(values, 4, result);
    EXPECT_TRUE(result.IsNull()) << "Null sorts below every value";
    // Last index 2 leaves Null out, so 2.5 is the smallest of 3, the text 10 and 2.5.
    MinOf(values, 2, result);
    EXPECT_EQ(result.AsDouble(), 2.5);
    // The literal is split because a hex escape takes every hex digit that follows, and the f
    // would become part of it.
    const Variant texts[] = {Variant("Pr\xFC" "fstand"), Variant("Bremse"), Variant("Walze")};
    MaxOf(texts, 2, result);
    EXPECT_EQ(result.AsString(), "Walze");
    MinOf(texts, 0, result);
    EXPECT_EQ(result.AsString(), "Pr\xFC" "fstand");
    EXPECT_THROW(MaxOf(texts, -1, result), ERangeError);
}

TEST(MaxMinTest, FloatArraysKeepTheFirstOfEqualsAndTheFullValue) {
    // The two zeros compare equal, so only the sign bit shows which element was returned.
    const long double zeros[] = {0.0L, -0.0L};
    EXPECT_FALSE(std::signbit(MaxFloat(zeros, 1))) << "the first of equal values wins";
    EXPECT_FALSE(std::signbit(MinFloat(zeros, 1)));
    const long double fine = 1.0L + std::ldexp(1.0L, -60);  // not representable as a double
    // Passing through double would round the middle value to 1.0, and the maximum would no longer
    // equal it.
    const long double values[] = {1.0L, fine, 0.5L};
    EXPECT_EQ(MaxFloat(values, 2), fine);
    EXPECT_EQ(MinFloat(values, 2), 0.5L);
}

TEST(MaxMinTest, NanIsTakenByMaxFloatOnlyWhenUnordered) {
    // NaN compares false with everything. These results fit a maximum that moves on unless the
    // current value is at least as large, and a minimum that moves on only for a smaller element.
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double nanLast[] = {1.0L, nan};
    EXPECT_TRUE(std::isnan(MaxFloat(nanLast, 1)));
    EXPECT_EQ(MinFloat(nanLast, 1), 1.0L);
    const long double nanMiddle[] = {1.0L, nan, 2.0L};
    EXPECT_EQ(MaxFloat(nanMiddle, 2), 2.0L) << "an element unordered with NaN replaces it";
    const long double nanFirst[] = {nan, 1.0L};
    EXPECT_EQ(MaxFloat(nanFirst, 1), 1.0L);
    EXPECT_TRUE(std::isnan(MinFloat(nanFirst, 1)));
}

TEST(MaxMinTest, DateTimes) {
    // The fraction is the time of day: 0.5 is noon. The first and last dates share a day, so the
    // maximum depends on it.
    const TDateTime dates[] = {EncodeDate(2001, 5, 3), EncodeDate(1999, 12, 31) + 0.75, EncodeDate(2001, 5, 3) + 0.5};
    EXPECT_EQ(MaxDateTime(dates, 2), dates[2]);
    EXPECT_EQ(MinDateTime(dates, 2), dates[1]);
}

TEST(LibraryCursorsTest, BothPointersAreInScreensTable) {
    RegisterLibraryCursors();
    RegisterLibraryCursors();  // a second call changes nothing
    ASSERT_NE(Screen->Cursors(crUxHand), nullptr);
    ASSERT_NE(Screen->Cursors(crUxDrag), nullptr);
    EXPECT_NE(Screen->Cursors(crUxHand), Screen->Cursors(crUxDrag));
    const QCursor hand = fw::detail::QtCursorOf(crUxHand);
    const QCursor drag = fw::detail::QtCursorOf(crUxDrag);
    EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(hand.hotSpot(), QPoint(6, 1));
    EXPECT_EQ(drag.hotSpot(), QPoint(0, 0));
    const QImage image = drag.pixmap().toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255) << "the arrow's tip is drawn";
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0) << "the rest is transparent";
    // Any window finds the library's pointers by the module's name.
    EXPECT_NE(LoadCursor(FindResourceModule("UX"), "UX_DRAGCUR"), nullptr);
}

}  // namespace
