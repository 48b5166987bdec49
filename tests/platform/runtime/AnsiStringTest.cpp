#include <gtest/gtest.h>

#include "platform/runtime/AnsiString.h"

TEST(AnsiString, SubStringAndPosCountFromOne) {
    const AnsiString text("Hold'n Go");
    EXPECT_EQ(text.SubString(1, 4), "Hold");
    EXPECT_EQ(text.SubString(8, 10), "Go");
    EXPECT_EQ(text.SubString(20, 2), "");
    EXPECT_EQ(text.Pos("Go"), 8);
    EXPECT_EQ(text.Pos("x"), 0);
}
