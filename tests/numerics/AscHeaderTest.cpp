// The ASC table header from streams and files.
#include <cstdio>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/runtime/Streams.h"
#include "numerics/AscHeader.h"
#include "numerics/StreamFunctions.h"

namespace {

// Feeds header texts to ReadHeaderOfASC from memory streams and from one real file, and compares
// the result code and the output arguments with the expected ones. ReadAscText loads a text,
// rewinds the stream and gathers the outputs in an AscRead, whose starting values of -7 and true
// reveal which outputs the reader left alone. One test looks at the stream after the header to see
// how far reading went, and the last uses the overload that takes a path.
struct AscRead {
    int code;
    AnsiString comment;
    int cols = -7, rows = -7;
    bool attrs = true, names = true, rowNames = true;
};

AscRead ReadAscText(const std::string& text, std::string* rest = nullptr) {
    TMemoryStream s;
    s.WriteBuffer(text.data(), static_cast<int>(text.size()));
    // Writing leaves the position at the end, so without this the reader would find no text.
    s.SetPosition(0);
    AscRead r;
    r.code = ReadHeaderOfASC(&s, r.comment, r.cols, r.rows, r.attrs, r.names, r.rowNames);
    if (rest) *rest = StreamAsString(&s).str();
    return r;
}

TEST(AscHeader, TableOfHeaders) {
    const struct {
        std::string text;
        int code;
        int cols, rows;
        bool attrs, names, rowNames;
    } cases[] = {
        {"fit\r\n2\t;nr. of columns\r\n17\t;nr. of rows\r\nFALSE TRUE FALSE\t;row attributes\r\n", 0, 2, 17, false,
         true, false},
        {"c\r\n 3\r\n4\r\n  true false true\r\n", 0, 3, 4, true, false, true},
        {"c\n1\n1\nTrUe   TRUE    FALSE\n", 0, 1, 1, true, true, false},
        {"c\r\n2\r\n3\r\nTRUE\tFALSE TRUE\r\n", -3, 2, 3, true, false, false},
        {"c\r\n2\r\n3\r\nTRUEX FALSE TRUE\r\n", -3, 2, 3, true, false, false},
        {"c\r\n2\r\n3\r\nTRUE FALSE\r\n", -3, 2, 3, true, false, false},
        {"c\r\nabc\r\n3\r\nTRUE FALSE TRUE\r\n", -1, -7, -7, true, true, true},
        {"c\r\n2\r\nx3\r\nTRUE FALSE TRUE\r\n", -2, 2, -7, true, true, true},
        {"c\r\n-2\r\n3\r\nTRUE FALSE TRUE\r\n", -1, -7, -7, true, true, true},
        {"c\r\n2\r\n99999999999\r\nTRUE FALSE TRUE\r\n", -2, 2, -7, true, true, true},
        {"c\r\n2x\r\n3\r\nTRUE FALSE TRUE\r\n", -1, -7, -7, true, true, true},
        {"c\r\n", -1, -7, -7, true, true, true},
        {"", -1, -7, -7, true, true, true},
    };
    // Outputs read before the bad line keep their new values, later ones their starting values.
    // With "x3" as the row line the code is -2, cols is already 2 and rows is still -7. A bad flag
    // line gives -3 with both counts set.
    for (const auto& c : cases) {
        const AscRead r = ReadAscText(c.text);
        EXPECT_EQ(r.code, c.code) << c.text;
        EXPECT_EQ(r.cols, c.cols) << c.text;
        EXPECT_EQ(r.rows, c.rows) << c.text;
        EXPECT_EQ(r.attrs, c.attrs) << c.text;
        EXPECT_EQ(r.names, c.names) << c.text;
        EXPECT_EQ(r.rowNames, c.rowNames) << c.text;
    }
}

TEST(AscHeader, StreamStopsAfterTheHeader) {
    std::string rest;
    const AscRead r = ReadAscText("my comment\r\n2\r\n5\r\nFALSE TRUE FALSE\r\nx\ty\r\n1\t2\r\n", &rest);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.comment, "my comment");
    EXPECT_EQ(rest, "x\ty\r\n1\t2\r\n");
}

TEST(AscHeader, FileForm) {
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::string path = ::testing::TempDir() + "asc_header_test_" + std::to_string(::getpid()) + ".asc";
    // Binary mode, so that the line ends reach the disk exactly as written.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("curve\r\n2\t;nr. of columns\r\n9\t;nr. of rows\r\nFALSE TRUE FALSE\t;flags\r\n", f);
    std::fclose(f);
    AnsiString comment;
    int cols = 0, rows = 0;
    // Each flag starts at the opposite of its expected value, so one that is never assigned fails.
    bool a = true, b = false, c = true;
    EXPECT_EQ(ReadHeaderOfASC(AnsiString(path), comment, cols, rows, a, b, c), 0);
    EXPECT_EQ(comment, "curve");
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(rows, 9);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(c);
    std::remove(path.c_str());
    // The file is gone by now: a path that cannot be opened throws instead of giving a negative
    // code.
    EXPECT_THROW(ReadHeaderOfASC(AnsiString(path), comment, cols, rows, a, b, c), EFOpenError);
}

}  // namespace
