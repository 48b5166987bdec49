// The chart's item files: records laid out byte by byte are read and written back
// unchanged, damaged files are refused without touching the chart, and the text dump
// of each item kind.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "charts/ChartItemFile.h"
#include "charts/XYChart.h"

namespace {

// Each test runs in a process of its own, side by side with the others: the process
// id keeps their files apart.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "chartitems_" + std::to_string(::getpid()) + "_" + name;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the chart
// can read the whole file at once. Truncation matters because some tests write to one path again
// and again: a shorter case must not keep the tail of a longer one before it.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}
// A file that cannot be opened reads as an empty string, so an empty result alone does not show
// that the file exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One record written field by field at the file layout's offsets.
class Record {
public:
    // A record is 104 bytes, all zero at first. Offsets that no setter touches stay zero, padding
    // included, which is what lets a saved file be compared with a handmade one byte for byte.
    Record() : b_(104, '\0') {}
    // Takes the bit pattern of the double and puts it out low byte first through shifts, so the
    // byte order does not depend on the machine. For 1.5, whose bits are 0x3FF8000000000000, D(0,
    // 1.5) sets byte 6 to F8 and byte 7 to 3F and leaves 0 to 5 zero. NaN, infinity and -0.0 go
    // through unaltered.
    Record& D(int off, double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) b_[std::size_t(off + i)] = char(u >> (8 * i));
        return *this;
    }
    // The value becomes unsigned before it is shifted, so a negative number goes out in two's
    // complement, low byte first: -77 is 0xFFFFFFB3 and is stored as B3 FF FF FF.
    Record& I(int off, std::int32_t v) {
        for (int i = 0; i < 4; ++i) b_[std::size_t(off + i)] = char(std::uint32_t(v) >> (8 * i));
        return *this;
    }
    // The setters return the record itself so that calls can be chained, and a later call
    // overwrites an earlier one. The damaged cases rest on that: they take a good record and set a
    // single field again.
    Record& B(int off, unsigned char v) {
        b_[std::size_t(off)] = char(v);
        return *this;
    }
    // The text field is a length byte at 70 followed by the characters from 71. There is room for
    // 15 of them, up to offset 85; the length is not checked here, and a longer text would run
    // through the padding at 86 and 87 into the size at 88. A wrong length is made by setting byte
    // 70 afterwards with B.
    Record& Text(const std::string& t) {
        B(70, static_cast<unsigned char>(t.size()));
        std::memcpy(&b_[71], t.data(), t.size());
        return *this;
    }
    const std::string& Bytes() const { return b_; }

private:
    std::string b_;
};

// A line on layer 2 and a text on layer 1 with every field set.
Record LineRecord() {
    // The chain works on a temporary and ends in a reference to it, so the return copies the
    // record out before the temporary is gone. The numbers differ from field to field so that two
    // swapped fields show up, and they lie within the limits a load accepts. Byte 48 is the pen
    // style (2 is read as psDot) and byte 61 the kind (2 is read as tkLine).
    return Record()
        .D(0, 1.5).D(8, -2.25).D(16, 1e10).D(24, -0.0)
        .I(32, 0x00123456).I(36, std::int32_t(0x8000000F)).I(40, 7).I(44, -1)
        .B(48, 2).I(52, -77).I(56, 3).B(60, 200).B(61, 2).I(64, 2).B(68, 1).B(69, 4)
        .I(88, 12).I(92, -5).B(96, 33);
}
// Fields not named here stay zero, so this record also shows that a line width and a pen style of
// 0 are accepted.
Record TextRecord() { return Record().D(0, 0.5).D(8, 0.25).B(61, 7).I(64, 1).Text("abc").I(88, 14); }

// Item 0 is a tkMoveTo and item 1 a tkMarkAt with X1 = 30. Tests that expect a chart to be left
// alone look for just these values, so a change here has to be made there too.
std::unique_ptr<TCustomXYChart> ChartWithTwoItems() {
    auto c = std::make_unique<TCustomXYChart>(nullptr);
    c->MoveTo(10, 20);
    c->MarkAt(30, 40, 5);
    return c;
}

TEST(ChartItemFile, RecordsLaidOutByHandLoadIntoTheirFieldsAndSaveBackIdentically) {
    // The line on layer 2 stands before the text on layer 1, and the checks below expect it as
    // item 0: loading keeps the order of the file and does not sort by layer.
    const std::string file = LineRecord().Bytes() + TextRecord().Bytes();
    const std::string in = TempPath("roundtrip_in.dat"), out = TempPath("roundtrip_out.dat");
    WriteFile(in, file);
    TCustomXYChart chart(nullptr);
    chart.LoadData(in.c_str(), false);
    ASSERT_EQ(chart.ItemCount(), 2);
    const TrcChartItem a = chart.GetChartItem(0);
    EXPECT_EQ(a.X1, 1.5);
    EXPECT_EQ(a.Y1, -2.25);
    EXPECT_EQ(a.X2, 1e10);
    // -0.0 compares equal to 0.0, so only the sign bit can tell whether the stored value came
    // through exactly.
    EXPECT_TRUE(std::signbit(a.Y2));
    EXPECT_EQ(a.Color, 0x00123456);
    EXPECT_EQ(a.FillColor, TColor(0x8000000F));
    EXPECT_EQ(a.ShadowColor, 7);
    EXPECT_EQ(a.HiliteColor, -1);
    EXPECT_EQ(a.PenStyle, psDot);
    EXPECT_EQ(a.DataTag, -77);
    EXPECT_EQ(a.LineWidth, 3);
    EXPECT_EQ(a.ClassNumber, 200);
    EXPECT_EQ(a.ElemType, tkLine);
    EXPECT_EQ(a.Layer, 2);
    EXPECT_TRUE(a.Transparent);
    EXPECT_EQ(a.FrameType, 4);
    EXPECT_EQ(a.Size, 12);
    EXPECT_EQ(a.Depth, -5);
    EXPECT_EQ(a.MarkType, 33);
    EXPECT_EQ(zel::ItemText(chart.GetChartItem(1)), "abc");
    EXPECT_EQ(chart.GetItemCount(tkLine), 1);
    EXPECT_EQ(chart.GetItemCount(tkText), 1);
    // Loading sizes the item array to the number of records, with no spare room.
    EXPECT_EQ(chart.ItemCapacity(), 2);
    chart.SaveData(out.c_str());
    EXPECT_EQ(ReadFile(out), file);
}

TEST(ChartItemFile, PaddingAndUnusedTextAreWrittenAsZeros) {
    TCustomXYChart chart(nullptr);
    chart.Text(1, 2, 10, "abcdef");
    TrcChartItem item = chart.GetChartItem(0);
    zel::SetItemText(item, "xy");  // the rest of the field may still hold "cdef"
    // In memory the text field is 16 bytes: the length, then 15 characters. With "xy" the first 3
    // are in use, so the 13 from index 3 on are filled with a visible letter. If saving copied the
    // field as it stands, these would turn up in the file.
    std::memset(item.Text.data() + 3, 'Q', 13);
    chart.SetChartItem(0, item);
    const std::string path = TempPath("padding.dat");
    chart.SaveData(path.c_str());
    const std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 104u);
    // These are the gaps between the fields: after the pen style at 48, after the kind at 61,
    // after the text that ends at 85, and from the mark type at 96 to the end of the record.
    for (int off : {49, 50, 51, 62, 63, 86, 87, 97, 98, 99, 100, 101, 102, 103}) EXPECT_EQ(bytes[std::size_t(off)], 0) << off;
    // Offset 70 holds the length 2 and the two characters follow; the 12 bytes after them, 73 to
    // 85 less the field's end, are covered by the next loop.
    EXPECT_EQ(bytes.substr(70, 3), std::string("\2xy"));
    for (int off = 73; off < 86; ++off) EXPECT_EQ(bytes[std::size_t(off)], 0) << off;
}

TEST(ChartItemFile, EmptyChartSavesNoBytesAndLoadingThatEmptiesTheChart) {
    const std::string path = TempPath("empty.dat");
    TCustomXYChart empty(nullptr);
    empty.SaveData(path.c_str());
    // A missing file would read as empty too. The load below settles it: a missing file leaves the
    // chart's items alone, while this one has to remove both of them.
    EXPECT_EQ(ReadFile(path).size(), 0u);
    auto c = ChartWithTwoItems();
    c->LoadData(path.c_str(), false);
    EXPECT_EQ(c->ItemCount(), 0);
    EXPECT_EQ(c->ItemCapacity(), 0);
}

TEST(ChartItemFile, AppendingPutsTheFileItemsAfterTheChartsOwnAndSumsTheCounters) {
    // The source holds a mark, a line and a move, the target a move and a mark. Both have kinds in
    // common, so a counter that was replaced and not added to would show: moves come to 1 + 1 = 2,
    // marks to 1 + 1 = 2, lines to 0 + 1 = 1.
    TCustomXYChart source(nullptr);
    source.MarkAt(1, 1, 2);
    source.Line(0, 0, 5, 5);
    source.MoveTo(7, 7);
    const std::string path = TempPath("append.dat");
    source.SaveData(path.c_str());
    auto c = ChartWithTwoItems();
    c->LoadData(path.c_str(), true);
    ASSERT_EQ(c->ItemCount(), 5);
    const TrcItem kinds[] = {tkMoveTo, tkMarkAt, tkMarkAt, tkLine, tkMoveTo};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c->GetChartItem(i).ElemType, kinds[i]) << i;
    EXPECT_EQ(c->GetItemCount(tkMoveTo), 2);
    EXPECT_EQ(c->GetItemCount(tkMarkAt), 2);
    EXPECT_EQ(c->GetItemCount(tkLine), 1);
    EXPECT_EQ(c->ItemCapacity(), 5);
}

TEST(ChartItemFile, DamagedFilesAreRefusedAndTheChartStaysAsItWas) {
    const std::string good = LineRecord().Bytes();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Most limits are probed from just outside: 207 bytes is two records less one, kind 15 follows
    // the 14 that the test of extreme values loads, text length 16 is one more than fits, pen
    // style 7 follows psInsideFrame, which is 6, and 256 and -30001 are one step past the allowed
    // width and size. Cases that begin with a good record put the damage in the second one, so the
    // first has already been found valid when the refusal comes.
    const Case cases[] = {
        {"one byte short", (good + good).substr(0, 207)},
        {"one byte over", good + "x"},
        {"a lone partial record", good.substr(0, 50)},
        {"kind 15", Record(LineRecord()).B(61, 15).Bytes()},
        {"kind 255", good + Record(LineRecord()).B(61, 255).Bytes()},
        {"layer 0", Record(LineRecord()).I(64, 0).Bytes()},
        {"layer 3", good + Record(LineRecord()).I(64, 3).Bytes()},
        {"layer -2147483648", Record(LineRecord()).I(64, INT32_MIN).Bytes()},
        {"text length 16", Record(TextRecord()).B(70, 16).Bytes()},
        {"text length 255", Record(TextRecord()).B(70, 255).Bytes()},
        {"pen style 7", Record(LineRecord()).B(48, 7).Bytes()},
        {"transparency byte 2", Record(LineRecord()).B(68, 2).Bytes()},
        {"X1 NaN", Record(LineRecord()).D(0, std::nan("")).Bytes()},
        {"Y2 -inf", good + Record(LineRecord()).D(24, -std::numeric_limits<double>::infinity()).Bytes()},
        {"line width INT_MAX", Record(LineRecord()).I(56, INT32_MAX).Bytes()},
        {"line width -1", Record(LineRecord()).I(56, -1).Bytes()},
        {"line width 256", Record(LineRecord()).I(56, 256).Bytes()},
        {"size INT_MAX", Record(TextRecord()).I(88, INT32_MAX).Bytes()},
        {"size -30001", Record(TextRecord()).I(88, -30001).Bytes()},
        {"depth INT_MIN", Record(LineRecord()).I(92, INT32_MIN).Bytes()},
    };
    for (const Case& k : cases) {
        const std::string path = TempPath("damaged.dat");
        WriteFile(path, k.bytes);
        // Both ways of loading have to hold back. When replacing, the old items may go only after
        // the whole file has been checked; when appending, no leading good record may be left
        // behind.
        for (const bool append : {false, true}) {
            auto c = ChartWithTwoItems();
            EXPECT_THROW(c->LoadData(path.c_str(), append), EZelXYChartError) << k.what;
            ASSERT_EQ(c->ItemCount(), 2) << k.what;
            EXPECT_EQ(c->GetChartItem(0).ElemType, tkMoveTo) << k.what;
            EXPECT_EQ(c->GetChartItem(1).X1, 30) << k.what;
            EXPECT_EQ(c->GetItemCount(tkMarkAt), 1) << k.what;
            // The good records are lines and the chart has none, so a count other than 0 would
            // mean that the counters were changed before the refusal.
            EXPECT_EQ(c->GetItemCount(tkLine), 0) << k.what;
        }
    }
}

TEST(ChartItemFile, ExtremeButFiniteValuesAreKeptAndDraw) {
    // Coordinates anywhere in the doubles' range, sizes and depths to +-30000 pixels, pen widths to 255.
    const std::string file = Record(LineRecord()).D(0, 1e300).D(8, -1.7e308).D(16, -1e300).I(56, 255).Bytes() +
                             Record(TextRecord()).D(0, 1e12).I(88, 30000).Bytes() +
                             Record(LineRecord()).B(61, 6).I(92, -30000).I(88, -30000).Bytes() +
                             Record(LineRecord()).B(61, 14).I(88, 30000).D(16, 1e300).Bytes();
    const std::string path = TempPath("extreme.dat");
    WriteFile(path, file);
    TForm form(nullptr);
    form.Show();
    auto* chart = new TXYChart(&form);
    chart->SetParent(&form);
    chart->SetBounds(0, 0, 300, 200);
    chart->SetRange(0, 0, 0, 240, 152);
    chart->LoadData(path.c_str(), false);
    ASSERT_EQ(chart->ItemCount(), 4);
    EXPECT_EQ(chart->GetChartItem(0).X1, 1e300);
    EXPECT_EQ(chart->GetChartItem(2).Depth, -30000);
    // The shown range is only 240 by 152 units, so these coordinates lie enormously far outside
    // it, and turning them into pixels must still not fail. The save that follows shows that
    // drawing leaves the stored values as they were.
    chart->ShowGraf();
    const std::string back = TempPath("extreme_back.dat");
    chart->SaveData(back.c_str());
    EXPECT_EQ(ReadFile(back), file);
}

TEST(ChartItemFile, ItemsAFileMayNotHoldAreNotWrittenAndTheOldFileStays) {
    const std::string path = TempPath("kept.dat");
    WriteFile(path, "old");
    struct Case {
        const char* what;
        std::function<void(TrcChartItem&)> spoil;
        const char* named;
    } const cases[] = {
        {"NaN", [](TrcChartItem& i) { i.Y1 = std::nan(""); }, "Y1 is not a finite number"},
        {"infinity", [](TrcChartItem& i) { i.X2 = std::numeric_limits<double>::infinity(); }, "X2"},
        {"line width", [](TrcChartItem& i) { i.LineWidth = 1000; }, "line width 1000"},
        {"depth", [](TrcChartItem& i) { i.Depth = 40000; }, "depth 40000"},
    };
    for (const Case& k : cases) {
        auto c = ChartWithTwoItems();
        TrcChartItem item = c->GetChartItem(1);
        k.spoil(item);
        // Storing the spoiled item is accepted; the refusal is expected from SaveData alone, which
        // is why only that call stands inside the try.
        c->SetChartItem(1, item);
        try {
            c->SaveData(path.c_str());
            // Notes the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << k.what << ": written";
        } catch (const EZelXYChartError& e) {
            // Items are counted from 0 in the message, so the second one is called item 1.
            EXPECT_NE(e.Message.str().find("item 1: "), std::string::npos) << e.Message.str();
            EXPECT_NE(e.Message.str().find(k.named), std::string::npos) << e.Message.str();
        }
        // Still the old content, so the items have to be checked before the target file is opened
        // for writing or replaced.
        EXPECT_EQ(ReadFile(path), "old") << k.what;
    }
    // The primitives keep their sizes within the bounds, so what they make is written.
    TCustomXYChart c(nullptr);
    c.Bar3D(0, 0, 1, 1, 1000000, 45);
    c.Text(0, 0, -1000000, "big");
    c.Arrow(0, 0, 1, 1, INT32_MAX);
    // The width applies to what is drawn after it, here the line that becomes item 3. It is cut to
    // 255, while depth and sizes are cut to 30000 with their sign kept: -1000000 becomes -30000.
    c.SetLineWid(100000);
    c.Line(0, 0, 1, 1);
    EXPECT_EQ(c.GetChartItem(0).Depth, 30000);
    EXPECT_EQ(c.GetChartItem(1).Size, -30000);
    EXPECT_EQ(c.GetChartItem(2).Size, 30000);
    EXPECT_EQ(c.GetChartItem(3).LineWidth, 255);
    EXPECT_NO_THROW(c.SaveData(path.c_str()));
    EXPECT_EQ(ReadFile(path).size(), 4u * 104);
}

TEST(ChartItemFile, TheRefusalNamesTheChartAndTheDamage) {
    const std::string path = TempPath("named.dat");
    // Records are counted from 0 as well, so the damaged second one has to be reported as record
    // 1, along with the kind that was found.
    WriteFile(path, LineRecord().Bytes() + Record(LineRecord()).B(61, 20).Bytes());
    TCustomXYChart c(nullptr);
    c.SetName("StepChart");
    try {
        c.LoadData(path.c_str(), false);
        FAIL() << "no error";
    } catch (const EZelXYChartError& e) {
        const std::string m = e.Message.str();
        EXPECT_NE(m.find("StepChart"), std::string::npos) << m;
        EXPECT_NE(m.find("record 1"), std::string::npos) << m;
        EXPECT_NE(m.find("kind 20"), std::string::npos) << m;
    }
}

TEST(ChartItemFile, AMissingFileChangesNothing) {
    auto c = ChartWithTwoItems();
    // Append is false here, yet the items stay: a missing file does not count as an empty one,
    // which would clear the chart.
    EXPECT_NO_THROW(c->LoadData(TempPath("does_not_exist.dat").c_str(), false));
    EXPECT_EQ(c->ItemCount(), 2);
}

TEST(ChartItemFile, SavingWhereNoFileCanBeMadeIsReportedAndLeavesTheOldFile) {
    auto c = ChartWithTwoItems();
    // The folder in this path does not exist, so no file can be created in it. The expected type
    // is the general Exception, not the chart's own error used for damaged content.
    EXPECT_THROW(c->SaveData(TempPath("no_such_folder/items.dat").c_str()), Exception);
    // A folder in the file's place cannot be replaced: the folder stays.
    const std::string dir = TempPath("a_folder");
    std::filesystem::create_directories(dir);
    EXPECT_THROW(c->SaveDataASC(dir.c_str()), Exception);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

// ---- text dump -------------------------------------------------------------------

std::string Dump(const std::function<void(TCustomXYChart&)>& fill) {
    // Each dump comes from a fresh chart, so colour, pen and class are the defaults that kCommon
    // spells out. A fill that changes one of them needs its own expected lines.
    TCustomXYChart c(nullptr);
    fill(c);
    const std::string path = TempPath("dump.txt");
    c.SaveDataASC(path.c_str());
    return ReadFile(path);
}

// These four lines follow the start point for every kind dumped here. Spaces before the names line
// up the colons and are part of the comparison.
const char kCommon[] = "    color: 00000000\n penstyle: 00\nlinewidth: 1\n classnum: 0\n";

TEST(ChartItemDump, EachKindWritesItsLines) {
    struct Case {
        const char* what;
        std::function<void(TCustomXYChart&)> fill;
        std::string expected;
    };
    // The whole dump is compared, so the order of the lines and any extra line count too.
    // Coordinates have four decimals, so 1/3 appears as 0.3333, and colours have eight hex digits.
    // A move has nothing beyond the common lines.
    const Case cases[] = {
        {"text", [](TCustomXYChart& c) { c.Text(1, 2, 12, "abc"); },
         "\n------ item 0 ------\n elemtype: tkText\n startpnt: [1.0000/2.0000]\n" + std::string(kCommon) +
             "     text: 'abc'\n     size: 12\n"},
        {"mark", [](TCustomXYChart& c) { c.MarkAt(1.0 / 3, -12.5, 9); },
         "\n------ item 0 ------\n elemtype: tkMarkAt\n startpnt: [0.3333/-12.5000]\n" + std::string(kCommon) +
             " marktype: 9\n"},
        {"line", [](TCustomXYChart& c) { c.Line(0, 0, 2, -3); },
         "\n------ item 0 ------\n elemtype: tkLine\n startpnt: [0.0000/0.0000]\n" + std::string(kCommon) +
             " endpoint: [2.0000/-3.0000]\n"},
        {"ellipse", [](TCustomXYChart& c) { c.Ellipse(1, 1, 0.5, 0.25); },
         "\n------ item 0 ------\n elemtype: tkEllipse\n startpnt: [1.0000/1.0000]\n" + std::string(kCommon) +
             " halfaxes: 0.5000 0.2500\nfillcolor: 00C0C0C0\n  transp.: FALSE\n"},
        {"arrow", [](TCustomXYChart& c) { c.Arrow(0, 0, 1, 1, 8); },
         "\n------ item 0 ------\n elemtype: tkArrow\n startpnt: [0.0000/0.0000]\n" + std::string(kCommon) +
             "    arrow: [1.0000/1.0000]\nfillcolor: 00C0C0C0\n  transp.: FALSE\n headsize: 8\n"},
        {"3-D bar", [](TCustomXYChart& c) { c.Bar3D(0, 0, 1, 2, 6, 45); },
         "\n------ item 0 ------\n elemtype: tk3DBar\n startpnt: [0.0000/0.0000]\n" + std::string(kCommon) +
             " endpoint: [1.0000/2.0000]\nfillcolor: 00C0C0C0\n    depth: 6\n    angle: 45\n"},
        {"move", [](TCustomXYChart& c) { c.MoveTo(3, 4); },
         "\n------ item 0 ------\n elemtype: tkMoveTo\n startpnt: [3.0000/4.0000]\n" + std::string(kCommon)},
    };
    for (const Case& k : cases) EXPECT_EQ(Dump(k.fill), k.expected) << k.what;
}

TEST(ChartItemDump, FramesNameOnlyTheKnownFrameStyles) {
    const std::string dump = Dump([](TCustomXYChart& c) {
        c.RectFrame(0, 0, 1, 1, fsRaised, 0x808080, clWhite);
        c.RectFrame(0, 0, 1, 1, fsSimple, 0x808080, clWhite);
    });
    // The searched text runs straight from the fill colour into what comes next. For fsRaised that
    // is the frame type; for fsSimple it is the shadow colour, so a frametype line in between
    // would break the match.
    const std::string tail = "   corner: [1.0000/1.0000]\nfillcolor: 00C0C0C0\n";
    EXPECT_NE(dump.find(tail + "frametype: rbRaised\nshadowcol: 00808080\nhilitecol: 00FFFFFF\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("------ item 1 ------\n elemtype: tkRectFrame\n startpnt: [0.0000/0.0000]\n" +
                        std::string(kCommon) + tail + "shadowcol: 00808080\n"),
              std::string::npos)
        << dump;
}

TEST(ChartItemDump, KindsWithoutANameAndOddFieldsKeepToTheCommonLines) {
    const std::string dump = Dump([](TCustomXYChart& c) {
        c.MoveTo(0, 0);
        TrcChartItem item = c.GetChartItem(0);
        // With this kind the dump leaves out the elemtype line and adds none of the lines that
        // belong to a kind. The other fields are printed without a range check: a width of -4
        // appears as it is, and colour 255 as 000000FF.
        item.ElemType = tkEverything;
        item.Color = 255;
        item.PenStyle = psInsideFrame;
        item.LineWidth = -4;
        item.ClassNumber = 255;
        c.SetChartItem(0, item);
    });
    EXPECT_EQ(dump, "\n------ item 0 ------\n startpnt: [0.0000/0.0000]\n    color: 000000FF\n penstyle: 06\n"
                    "linewidth: -4\n classnum: 255\n");
}

TEST(ChartItemDump, HexDigitsComeFromTheLowEndWithTheCountHeldToOneToEight) {
    struct Case {
        unsigned value;
        int digits;
        const char* text;
    } const cases[] = {{0xABCDEF12u, 8, "ABCDEF12"}, {0xABCDEF12u, 2, "12"},  {0xABCDEF12u, 0, "2"},
                       {0xABCDEF12u, 12, "ABCDEF12"}, {0x5u, 4, "0005"},        {0x80000005u, -3, "5"}};
    for (const Case& k : cases) EXPECT_EQ(zel::HexDigits(k.value, k.digits), k.text) << k.value << " " << k.digits;
}

}  // namespace
