// The fuel-map codecs against files built from the layouts: what lands in which grid
// cell, a save that changes nothing gives the same bytes, one edited cell changes just
// its bytes, and every damaged file is refused with its reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MapFixtures.h"
#include "link/core/FuelMapFile.h"

using namespace linktest;
using injection::FuelMap;
using injection::MapKind;

namespace {

TEST(DjmFile, ReadsTheLayoutIntoTheGridsRowsTurnedUpsideDown) {
    const Bytes file = BuildDjm();
    const FuelMap map = injection::ReadDjm(file);
    EXPECT_EQ(map.kind, MapKind::Djm);
    // The file has 10 rpm points and 9 map rows, but the grids are larger, so whatever lies beyond
    // these counts must read as 0.
    EXPECT_EQ(map.columns, 10);
    EXPECT_EQ(map.rows, 9);
    EXPECT_EQ(map.remarksLength, 3);
    EXPECT_EQ(map.remarks, "R1") << "the remarks up to their first zero byte";
    EXPECT_EQ(map.fileSize, static_cast<std::int32_t>(file.size()));
    // Screen row 9 - k holds map row k; throttle entry i sits in screen row 8 - i.
    const MapCell cells[] = {{8, 0, DjmValue(1, 0)}, {8, 9, DjmValue(1, 9)}, {0, 0, DjmValue(9, 0)},
                          {0, 9, DjmValue(9, 9)}, {4, 3, DjmValue(5, 3)}, {9, 0, 0},
                          {3, 10, 0},             {0, 79, 0}};
    // Screen row 4 holds map row 9 - 4 = 5. The last three cells of the table lie below or to the
    // right of the map and check that the rest of the grid is zero.
    for (const MapCell& c : cells)
        EXPECT_EQ(map.values[static_cast<std::size_t>(c.screenRow)][static_cast<std::size_t>(c.column)], c.value)
            << "row " << c.screenRow << " column " << c.column;
    // The file lists throttle from low to high and the screen from high to low: entry 0 (2) lands
    // in row 8 and entry 8 (100) in row 0. Row 9 has no entry and stays 0.
    const std::int32_t throttle[10] = {100, 75, 50, 30, 20, 15, 10, 5, 2, 0};
    for (int r = 0; r < 10; ++r) EXPECT_EQ(map.throttle[static_cast<std::size_t>(r)], throttle[r]) << r;
    EXPECT_EQ(map.rpm[0], 1000);
    EXPECT_EQ(map.rpm[9], 10000);
    EXPECT_EQ(map.rpm[10], 0);
    EXPECT_EQ(map.axis.first, 1000);
    EXPECT_EQ(map.axis.last, 10000);
    // The step is the span over the gaps between points: (10000 - 1000) / 9.
    EXPECT_EQ(map.axis.step, 1000);
}

TEST(DjmFile, RpmStepTruncatesAndARemarkBlockOfZeroBytesIsEmpty) {
    DjmLayout l;
    l.rpmStep = 1005;  // last 10045: (10045 - 1000) / 9 = 1005
    EXPECT_EQ(injection::ReadDjm(BuildDjm(l)).axis.step, 1005);
    Bytes file = BuildDjm();
    // Only the last point is patched and the points between keep their spacing, so this also shows
    // that the step comes from the first and last points alone.
    Put32(file, DjmCellOffset(3, 10), 10050);  // last rpm point 10050 -> 9050 / 9 = 1005.5
    EXPECT_EQ(injection::ReadDjm(file).axis.step, 1005);
    DjmLayout none;
    // Everything after the remarks moves with their length. Reading a map value correctly with 0
    // remark bytes shows that the offsets are not fixed to the usual 3.
    none.remarksLength = 0;
    none.remarks = "";
    const FuelMap map = injection::ReadDjm(BuildDjm(none));
    EXPECT_EQ(map.remarks, "");
    EXPECT_EQ(map.values[8][0], DjmValue(1, 0));
}

TEST(DjmFile, UnchangedSaveGivesTheSameBytesAndOneEditChangesOnlyItsCell) {
    const Bytes file = BuildDjm();
    const FuelMap map = injection::ReadDjm(file);
    // The values are a separate argument, so a caller can save edited grids without touching the
    // map that was read.
    EXPECT_EQ(injection::WriteDjm(map, map.values), file) << "header, remarks, axis, dims, cell 0, extra cells and "
                                                             "stray bytes all carried";
    // This is a copy; map keeps the values as they were read.
    auto edited = map.values;
    edited[2][4] = -123456;  // screen row 2 = map row 7
    edited[9][0] = 999;      // off the map: not written
    edited[0][10] = 999;     // beyond the map's columns: not written
    const Bytes saved = injection::WriteDjm(map, edited);
    // Cell 0 comes first, then the 10 rpm points, then the map rows of 10 cells each. Map row 7,
    // column 4 is therefore cell 10 * 7 + 4 + 1 = 75.
    ExpectOnlyCellChanged(file, saved, DjmCellOffset(3, 10 * 7 + 4 + 1), -123456);
}

TEST(MppFile, ReadsTheLandmarksIntoTheGrids) {
    const Bytes file = BuildMpp();
    const FuelMap map = injection::ReadMpp(file);
    EXPECT_EQ(map.kind, MapKind::Mpp);
    EXPECT_EQ(map.columns, 30);
    EXPECT_EQ(map.rows, 8);
    EXPECT_EQ(map.remarks, "Track map, 2nd gear");
    // The first value starts right after the head; this offset divides the text a save keeps from
    // the lines it writes anew.
    EXPECT_EQ(map.valuesOffset, MppHead().size());
    const MapCell cells[] = {{7, 0, MppValue(0, 0)},   {7, 29, MppValue(0, 29)}, {0, 0, MppValue(7, 0)},
                          {0, 29, MppValue(7, 29)}, {3, 11, MppValue(4, 11)}, {8, 0, 0},
                          {0, 30, 0}};
    for (const MapCell& c : cells)
        EXPECT_EQ(map.values[static_cast<std::size_t>(c.screenRow)][static_cast<std::size_t>(c.column)], c.value)
            << "row " << c.screenRow << " column " << c.column;
    const std::int32_t throttle[8] = {95, 80, 60, 40, 20, 10, 5, 0};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(map.throttle[static_cast<std::size_t>(r)], throttle[r]) << r;
    EXPECT_EQ(map.rpm[0], 2000);
    // The last of the 30 points is 2000 + 29 * 250 = 9250, and (9250 - 2000) / 29 gives the step
    // of 250 back.
    EXPECT_EQ(map.rpm[29], 2000 + 29 * 250);
    EXPECT_EQ(map.axis.step, 250);
}

TEST(MppFile, LinesAreReadAsAtoiReadsThem) {
    std::string head = MppHead();
    // The nested find below skips the first two value lines, so two odd lines replace two sound
    // ones and the line count stays right. Leading blanks and a plus sign are accepted, and
    // reading stops at the first character that is no digit.
    const std::string values = MppValues();
    // First value line " +42x" and a negative one.
    std::string odd = " +42x\r\n-17\r\n" + values.substr(values.find("\r\n", values.find("\r\n") + 2) + 2);
    const FuelMap map = injection::ReadMpp(BytesOf(head + odd));
    EXPECT_EQ(map.values[7][0], 42);
    EXPECT_EQ(map.values[7][1], -17);
}

TEST(MppFile, SaveKeepsHeadAndTailAndWritesTheValuesAsLines) {
    const Bytes file = BuildMpp();
    const FuelMap map = injection::ReadMpp(file);
    EXPECT_EQ(injection::WriteMpp(map, map.values), file);
    // The new numbers have other lengths than the old ones, so the bytes after them move. The test
    // therefore compares the whole text and not single cells.
    auto edited = map.values;
    edited[7][0] = 77;    // block 0, line 0
    edited[0][29] = -5;   // block 7, line 29
    edited[8][0] = 999;   // not a map row
    MppLayout l;
    std::string values = MppValues();
    const Bytes saved = injection::WriteMpp(map, edited);
    std::string expected = MppHead() + "77\r\n" + values.substr(values.find("\r\n") + 2);
    // The search runs from the end because the digits of the last value may also end an earlier
    // line. The tail is added only afterwards, so a match in it cannot be taken for the value.
    expected.replace(expected.rfind(std::to_string(MppValue(7, 29)) + "\r\n"),
                     std::to_string(MppValue(7, 29)).size(), "-5");
    expected += l.tail;
    EXPECT_EQ(std::string(saved.begin(), saved.end()), expected);
    // A second save of the same map writes the same layout again.
    EXPECT_EQ(injection::WriteMpp(map, edited), saved);
}

TEST(MapFileName, TheExtensionIsAddedOnlyWhenMissing) {
    const struct {
        std::string name;
        MapKind kind;
        std::string expected;
    } cases[] = {{"/tmp/map", MapKind::Djm, "/tmp/map.djm"},
                 {"/tmp/map.djm", MapKind::Djm, "/tmp/map.djm"},
                 {"/tmp/MAP.DJM", MapKind::Djm, "/tmp/MAP.DJM"},
                 {"/tmp/map.mpp", MapKind::Djm, "/tmp/map.mpp.djm"},
                 {"/tmp/map.djm", MapKind::Mpp, "/tmp/map.djm.mpp"},
                 {"/tmp/kärta.mpp", MapKind::Mpp, "/tmp/kärta.mpp"},
                 {"m", MapKind::Mpp, "m.mpp"}};
    // Letter case does not matter in the comparison, and a name keeps its own spelling. The
    // extension of the other kind counts as part of the name, hence map.mpp.djm. The one-letter
    // name is shorter than an extension and must still be handled.
    for (const auto& c : cases) EXPECT_EQ(injection::WithMapExtension(c.name, c.kind), c.expected) << c.name;
}

// --- Damaged files ---

Bytes DjmWith(const std::function<void(Bytes&)>& change, const DjmLayout& l = {}) {
    // Starts from a sound file so that the change is what gets it refused. The change may patch
    // bytes or resize the file.
    Bytes b = BuildDjm(l);
    change(b);
    return b;
}

Bytes MppText(const std::string& s) { return BytesOf(s); }

// The text looked for must occur in s: otherwise find gives npos and replace throws
// std::out_of_range, so a case whose pattern no longer matches the fixture fails instead of
// passing a sound file on.
std::string ReplaceFirst(std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

// A whole sound .mpp text that the damaged cases cut or patch. It is built during static
// initialisation, so HostileMapFiles must not be called from another file's static initialiser.
const std::string kMpp = MppHead() + MppValues() + MppLayout{}.tail;

}  // namespace

// The cases serve both the codec test below and the link window's test. Each holds a label, the
// kind (0 for .djm, 1 for .mpp), a builder and a piece of the expected reason. The layouts are
// locals, so the builders capture them by value; a reference would dangle once the list is
// returned.
std::vector<HostileCase> linktest::HostileMapFiles() {
    DjmLayout wide;
    wide.columns = 81;
    DjmLayout one;
    one.columns = 1;
    DjmLayout flat;
    flat.rpmStep = 0;
    DjmLayout falling;
    falling.rpmStep = -100;
    DjmLayout farOut;  // 80 rpm points from 100,000,000 on, one rpm apart
    farOut.columns = 80;
    farOut.firstRpm = 100000000;
    farOut.rpmStep = 1;
    DjmLayout belowZero;
    belowZero.firstRpm = -3000;
    // The title has 600 characters where 499 are allowed; the text from the Lines entry on comes
    // from the sound file.
    std::string longTitle = "[RB]\r\n" + std::string(600, 'T') + "\r\n[Throt]" + kMpp.substr(kMpp.find("]\r\nLines"));
    // Some sizes sit right at a limit. 80 + 3 + 4 * 20001 bytes make one cell more than the 20000
    // allowed. Cutting at the start of cell 100 leaves 100 cells where the map needs 101: cell 0,
    // 10 rpm points and 90 values. A last rpm point of 1005 gives (1005 - 1000) / 9 = 0 as the
    // step.
    return {
        {"djm shorter than its fixed fields", 0, [] { return Bytes(79, 0); }, "at least 80"},
        {"djm remarks length -1", 0,
         [] { return DjmWith([](Bytes& b) { Put16(b, 12, -1); }); }, "remarks length"},
        {"djm remarks length 30000", 0,
         [] { return DjmWith([](Bytes& b) { Put16(b, 12, 30000); }); }, "remarks length"},
        {"djm remarks beyond the file", 0,
         [] { return DjmWith([](Bytes& b) { b.resize(200); Put16(b, 12, 150); }); }, "ends before"},
        {"djm of more than 20000 cells", 0,
         [] { return DjmWith([](Bytes& b) { b.resize(80 + 3 + 4 * 20001, 0); }); }, "20000"},
        {"djm with 0 rpm points", 0,
         [] { return DjmWith([](Bytes& b) { Put16(b, 66 + 3, 0); }); }, "rpm points"},
        {"djm with 1 rpm point", 0, [one] { return BuildDjm(one); }, "rpm points"},
        {"djm with 81 rpm points", 0, [wide] { return BuildDjm(wide); }, "rpm points"},
        {"djm with fewer cells than its map", 0,
         [] { return DjmWith([](Bytes& b) { b.resize(DjmCellOffset(3, 100)); }); }, "needs 101"},
        {"djm whose rpm points do not rise", 0, [flat] { return BuildDjm(flat); }, "rpm step"},
        {"djm whose rpm points fall", 0, [falling] { return BuildDjm(falling); }, "rpm step"},
        {"djm whose rpm step truncates to 0", 0, [] { return DjmWith([](Bytes& b) { Put32(b, DjmCellOffset(3, 10), 1005); }); },
         "rpm step"},
        {"mpp of 25000 bytes", 1, [] { return MppText(kMpp + std::string(25000, ' ')); },
         "at most 20000"},
        {"mpp without brackets", 1, [] { return MppText("no title here\r\n"); }, "no title"},
        {"mpp with one bracket", 1, [] { return MppText("[x]\r\n1\r\n"); }, "no title"},
        {"mpp with the brackets too close", 1, [] { return MppText("[a]b]\r\n" + kMpp); },
         "too close"},
        {"mpp with a 600-byte title", 1, [longTitle] { return MppText(longTitle); }, "at most 499"},
        {"mpp with a throttle line of 40 characters", 1,
         [] { return MppText(ReplaceFirst(kMpp, "Lines=08\r\n0\r\n", "Lines=08\r\n" + std::string(40, '1') + "\r\n")); },
         "longer than 19"},
        {"mpp with an empty rpm line", 1,
         [] { return MppText(ReplaceFirst(kMpp, "\r\n2250\r\n", "\r\n\r\n2250\r\n")); }, "empty"},
        {"mpp without the value landmark", 1,
         [] { return MppText(ReplaceFirst(kMpp, "Iniezione", "Injection")); }, "zione"},
        {"mpp that ends inside its values", 1,
         [] { return MppText(kMpp.substr(0, MppHead().size() + 100)); }, "ends inside value line"},
        {"mpp that ends at its throttle lines", 1,
         [] { return MppText(kMpp.substr(0, kMpp.find("Lines=08") + 10)); }, "ends inside throttle line 1"},
        {"mpp with a value out of range", 1,
         [] { return MppText(ReplaceFirst(kMpp, "[Iniezione\r\n0\r\n", "[Iniezione\r\n99999999999\r\n")); },
         "out of range"},
        {"djm whose rpm points run from 100,000,000", 0, [farOut] { return BuildDjm(farOut); }, "from 0 to 50000"},
        {"djm whose rpm points start below 0", 0, [belowZero] { return BuildDjm(belowZero); }, "from 0 to 50000"},
        {"mpp whose rpm points reach 60,000", 1,
         [] {
             MppLayout l;
             // Points run 2000, 4000 and so on: point 25 is exactly 50000 and still allowed, point
             // 26 is 52000 and is the one named. The last, point 30, would be 60000.
             l.rpmStep = 2000;
             return BuildMpp(l);
         },
         "Rpm point 26 of the map is 52000"},
        {"mpp whose rpm points do not rise", 1,
         [] {
             MppLayout l;
             // All 30 points are then equal, so the step between the first and the last is 0.
             l.rpmStep = 0;
             return BuildMpp(l);
         },
         "rpm step"},
    };
}

TEST(FuelMapFile, DamagedFilesAreRefusedWithTheirReason) {
    for (const HostileCase& c : HostileMapFiles()) {
        SCOPED_TRACE(c.what);
        // Just the codec's own exception is caught; another type escapes the loop and fails the
        // test. A file that is read without complaint is reported, and the loop goes on to the
        // next case.
        try {
            (void)injection::ReadFuelMap(static_cast<MapKind>(c.kind), c.build());
            ADD_FAILURE() << "read";
        } catch (const injection::EFuelMapFile& e) {
            // A part of the message is enough, so several cases can share a reason such as the rpm
            // step.
            EXPECT_NE(std::string(e.Message.c_str()).find(c.reason), std::string::npos) << e.Message.c_str();
        }
    }
}

// The damaged files are made from these two. If the sound ones were refused as well, the refusals
// above would prove nothing.
TEST(FuelMapFile, TheFixturesThemselvesAreSound) {
    EXPECT_NO_THROW((void)injection::ReadFuelMap(MapKind::Djm, BuildDjm()));
    EXPECT_NO_THROW((void)injection::ReadFuelMap(MapKind::Mpp, BytesOf(kMpp)));
}
