// The link window driven through its buttons and dialogs: a map file read into the
// grids and saved back, damaged files and cancelled dialogs that leave the map as it
// was, saves that are refused, and runs recorded on the simulated bench turned into
// A/F rows, corrections and the 3-D views.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchProgram.h"
#include "MapFixtures.h"
#include "gauges/GvEdits.h"
#include "gauges/GvSpinner.h"
#include "link/InjectionLinkWindow.h"
#include "link/InjectionMapWindow.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Label.h"
#include "platform/framework/Memo.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/StringGrid.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Cp1252.h"
#include "sim/BenchConnection.h"
#include "sim/SimulatedBench.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/WindowPointers.h"
#include "widgets/SpinEdit.h"
#include "charts/Plot3D.h"

using namespace linktest;

namespace {

// Drives the window as an operator would. Dialogs and message boxes are modal, so their answers
// are queued before the click that brings them up, in the order in which they appear; Open and
// Save below do this for a single file.
class LinkWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder. The
        // letter outside ASCII sends each path through the conversion to Cp1252.
        dir_ = std::filesystem::temp_directory_path() / ("dyno-link-" + std::to_string(::getpid()) + "-wörk");
        std::filesystem::create_directories(dir_);
        state::AllocateSharedBuffers();
        // Entry i stands for i * 0.025 V and an A/F of 10.0 + i * 0.1, so entry 34 is 0.85 V and
        // 13.4. The bench test below relies on these numbers.
        for (int i = 0; i < state::kLambdaEntries; ++i) lambda_volts[i] = i * 0.025, lambda_afr[i] = 10.0 + i * 0.1;
        Application->CreateForm(Form16);
        Application->CreateForm(Form15);
        // The tests count the boxes shown and read the last one, so each starts with an empty
        // list.
        fw::ClearShownBoxes();
    }
    void TearDown() override {
        // The windows go before the shared buffers are released, the reverse of SetUp. The
        // pointers are cleared so that nothing finds a deleted window through them.
        delete Form15;
        Form15 = nullptr;
        delete Form16;
        Form16 = nullptr;
        state::ReleaseSharedBuffers();
        sim::DisconnectBench();
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed fails
        // no test.
        std::filesystem::remove_all(dir_, error);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const Bytes& bytes) const {
        // The stream is a temporary and closes at the end of the statement, so the whole file is
        // on disk before the window opens it.
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Read(const std::string& path) const {
        // A file that does not exist gives no bytes, so a save that wrote nothing shows up as a
        // failed comparison.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Chooses the file in the dialog; refused: a "File error" box is expected after it.
    void Open(int kind, const std::string& name, bool refused = false) {
        // The selected type decides which codec reads the file; 0 is .djm and 1 is .mpp, as in
        // HostileCase.
        Form15->ecu_type_select->SetItemIndex(kind);
        // The paths here are UTF-8, while the window's strings hold Cp1252.
        fw::QueueAnswer(fw::BoxAnswer::OpenFile(AnsiString(Utf8ToCp1252(Path(name)))));
        if (refused) fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
        Form15->openlinkfile->Click();
    }
    void Save(const std::string& name, bool refused = false) {
        // The type selection is left alone, so the save uses the kind chosen last.
        fw::QueueAnswer(fw::BoxAnswer::SaveFile(AnsiString(Utf8ToCp1252(Path(name)))));
        if (refused) fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
        Form15->savelinkfile->Click();
    }
    std::string Cell(TStringGrid* grid, int c, int r) const { return grid->Cells(c, r).c_str(); }
    std::vector<std::string> Texts(TStringGrid* grid) const {
        std::vector<std::string> out;
        // The cells are listed row by row: cell (c, r) is at r * ColCount() + c, which the bench
        // test uses to look up old values.
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c) out.push_back(Cell(grid, c, r));
        return out;
    }
    std::string LastMessage() const { return fw::ShownBoxes().empty() ? "" : fw::ShownBoxes().back().Text.c_str(); }

    // Four runs of the shipped main-test scenario recorded into slot 0, with the lambda
    // sensor on channel 1 (0.15 V closed .. 0.85 V at full throttle).
    void RecordRuns() {
        auto bench = std::make_shared<sim::SimulatedBench>(sim::ParseBenchConfig("", "test settings"),
                                                           sim::LoadScenario("main-test", "/nonexistent"));
        sim::ConnectSimulatedBench(bench);
        benchtest::ProgramPorts ports(benchtest::AccessPath::VirtualDevice);
        benchtest::MainTestOptions options;
        // The lambda sensor is an analog channel, so the runs would hold no A/F readings with
        // these switched off.
        options.analogChannels = true;
        benchtest::RunMainTest(ports, options);
        slot_header_words[0][0] = 0;
        for (int r = 0; r < 4; ++r) slot_header_values[0][r] = bench->Config().rpmPerKmh;
    }

    std::filesystem::path dir_;
};

TEST_F(LinkWindowTest, DjmMapFillsTheGridsAndSavesBackByteForByte) {
    const Bytes file = BuildDjm();
    Write("pc.djm", file);
    Open(0, "pc.djm");
    // The open dialog itself is the one box; an error box would make it two.
    EXPECT_TRUE(fw::ShownBoxes().size() == 1) << LastMessage();
    const struct {
        TStringGrid* grid;
        int c, r;
        std::string text;
    } cells[] = {{Form15->af_grid, 0, 8, "100"}, {Form15->af_grid, 9, 0, "909"}, {Form15->af_grid, 3, 4, "503"},
                 {Form15->af_grid, 0, 9, "0"},   {Form15->af_grid, 10, 0, "0"}, {Form15->rp_grid, 0, 0, "1000"},
                 {Form15->rp_grid, 9, 0, "10000"}, {Form15->rp_grid, 10, 0, "0"}, {Form15->tpa, 0, 0, "100"},
                 {Form15->tpa, 0, 8, "2"},       {Form15->tpb, 0, 3, "30"},     {Form15->tpb, 0, 9, "0"}};
    // The grids take the column first, the reverse of the map's values[row][column]. Column 3, row
    // 4 shows map row 9 - 4 = 5, hence 503. Cells beyond the map show 0, not blanks.
    for (const auto& c : cells) EXPECT_EQ(Cell(c.grid, c.c, c.r), c.text) << c.grid->Name().c_str() << " " << c.c << "," << c.r;
    EXPECT_EQ(Form15->linkremarks_memo->Text(), AnsiString("R1"));
    EXPECT_EQ(Form15->remarklgdedit->Text(), AnsiString("3"));
    EXPECT_EQ(Form15->rpm_steps->Text(), AnsiString("10"));
    EXPECT_EQ(Form15->linkfilelength->Text(), AnsiString(static_cast<int>(file.size())));
    // After a .djm is opened, every run starts at the top throttle row with an offset of 50 rpm
    // and 8 per cent.
    for (int r = 0; r < kLinkRuns; ++r) {
        EXPECT_EQ(Form15->offsetrpm[r]->AsInteger(), 50);
        EXPECT_EQ(Form15->pct_chg[r]->Text(), AnsiString("8"));
        EXPECT_EQ(Form15->thrpos_run[r]->Text(), AnsiString("100"));
    }

    Save("same.djm");
    EXPECT_EQ(Read(Path("same.djm")), file);
    EXPECT_FALSE(std::filesystem::exists(Path("same.djm.djm")));

    Form15->af_grid->SetCells(4, 2, "-123456");  // map row 7, column 4
    // The name has no extension, so the file is looked for below as edited.djm; the save before
    // this one had its extension and must not get a second.
    Save("edited");
    const Bytes saved = Read(Path("edited.djm"));
    ExpectOnlyCellChanged(file, saved, DjmCellOffset(3, 10 * 7 + 4 + 1), -123456);
}

// Both views draw once the whole map is in their grids: the last frame each draws
// saw every cell the window filled in, so neither shows a map half filled or stale.
TEST_F(LinkWindowTest, BothViewsDrawTheMapOnceItIsWhollyInTheirGrids) {
    Write("pc.djm", BuildDjm());
    Open(0, "pc.djm");
    // Matrix indices start at 1. The values are copied out, so a frame's grid can be compared
    // after the grid itself may have changed.
    const auto values = [](const TMatrix& grid) {
        std::vector<double> v;
        for (int c = 1; c <= grid.NrOfColumns(); ++c)
            for (int r = 1; r <= grid.NrOfRows(); ++r) v.push_back(grid.GetVal(c, r));
        return v;
    };
    for (TPlot3D* plot : {Form15->plot3d1, Form16->plot3d2}) {
        SCOPED_TRACE(plot->Name().c_str());
        int frames = 0;
        std::vector<double> drawn;
        // Runs after each frame and overwrites the copy, so what remains is the grid as the last
        // frame saw it. If the window filled in more cells after that frame, the copy would differ
        // from the grid.
        plot->OnDataRendered = [&](TObject*, TCanvas*&) {
            ++frames;
            drawn = values(*plot->GridMat());
        };
        if (plot == Form15->plot3d1) Form15->update_graph->Click();
        else Form15->showchart->Click();
        EXPECT_GE(frames, 1);
        // The view is turned against the map: its 9 columns are the throttle rows and its 10 rows
        // are the rpm points.
        EXPECT_EQ(plot->GridMat()->NrOfColumns(), 9);
        EXPECT_EQ(plot->GridMat()->NrOfRows(), 10);
        EXPECT_EQ(drawn, values(*plot->GridMat()));
        // The largest cell is map row 9, column 9, one of the map's corners, so a grid filled only
        // in part would give a lower maximum.
        EXPECT_DOUBLE_EQ(plot->GridMax(), 909.0);
        // The handler holds references to locals of this loop pass, and the plot outlives them; it
        // has to be taken off before the pass ends.
        plot->OnDataRendered = nullptr;
    }
    Form16->close16->Click();
}

TEST_F(LinkWindowTest, MppMapKeepsItsTextAndPresetsTheRunsByThrottle) {
    const Bytes file = BuildMpp();
    Write("rb.mpp", file);
    Open(1, "rb.mpp");
    // Block 0 is the lowest throttle row and so appears at the bottom, in screen row 8 - 1 = 7.
    EXPECT_EQ(Cell(Form15->af_grid, 0, 7), std::to_string(MppValue(0, 0)));
    EXPECT_EQ(Cell(Form15->af_grid, 29, 0), std::to_string(MppValue(7, 29)));
    EXPECT_EQ(Cell(Form15->af_grid, 30, 0), "0");
    EXPECT_EQ(Cell(Form15->rp_grid, 29, 0), "9250");
    EXPECT_EQ(Cell(Form15->tpa, 0, 0), "95");
    EXPECT_EQ(Form15->linkremarks_memo->Text(), AnsiString("Track map, 2nd gear"));
    // Throttle 95 presets 600 rpm and 12 per cent.
    for (int r = 0; r < kLinkRuns; ++r) {
        EXPECT_EQ(Form15->offsetrpm[r]->AsInteger(), 600);
        EXPECT_EQ(Form15->pct_chg[r]->Text(), AnsiString("12"));
    }
    const struct {
        double throttle;
        int offset;
        const char* percent;
    } presets[] = {{29, 300, "8"}, {30, 500, "8"}, {84, 500, "8"}, {85, 600, "12"}};
    // The values sit on either side of each limit: below 30 the offset is 300 rpm, from 30 it is
    // 500, and from 85 it is 600 with 12 per cent instead of 8. The .djm test finds 50 rpm at
    // throttle 100, so these presets do not hold for that kind.
    for (const auto& p : presets) {
        Form15->thrpos_run[1]->SetValue(p.throttle);
        EXPECT_EQ(Form15->offsetrpm[1]->AsInteger(), p.offset) << p.throttle;
        EXPECT_EQ(Form15->pct_chg[1]->Text(), AnsiString(p.percent)) << p.throttle;
    }
    Save("rb.mpp");
    EXPECT_EQ(Read(Path("rb.mpp")), file) << "the text after the values is carried";
}

TEST_F(LinkWindowTest, DamagedFilesAreRefusedAndTheMapShownStays) {
    Write("good.djm", BuildDjm());
    Open(0, "good.djm");
    Form15->af_grid->SetCells(1, 1, "4242");  // an edit not yet saved
    // Taken after the edit, so a refused file must leave the unsaved 4242 in place too, not just
    // the map as it was read.
    const auto before = Texts(Form15->af_grid);
    const auto rpmBefore = Texts(Form15->rp_grid);
    // A copy of the bytes the map was read from. A refused file must not replace them either, as
    // the next save has to carry them over.
    const Bytes mapFile = Form15->fuelMap->file;
    int n = 0;
    for (const HostileCase& c : HostileMapFiles()) {
        SCOPED_TRACE(c.what);
        const std::string name = "bad" + std::to_string(++n) + (c.kind == 0 ? ".djm" : ".mpp");
        Write(name, c.build());
        // Leaves just this case's boxes, so that LastMessage cannot return the refusal of the case
        // before.
        fw::ClearShownBoxes();
        // The edit stays unsaved after each refusal, so the question comes up every time. Its
        // answer is queued first; Open then adds the chosen file and the OK for the error box.
        fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, "Injection link"));  // open over the edit
        Open(c.kind, name, true);
        EXPECT_NE(LastMessage().find(c.reason), std::string::npos) << LastMessage();
        EXPECT_NE(LastMessage().find("unchanged"), std::string::npos) << LastMessage();
        EXPECT_EQ(Texts(Form15->af_grid), before);
        EXPECT_EQ(Texts(Form15->rp_grid), rpmBefore);
        // The next line reads through fuelMap, so a lost map has to stop the test here.
        ASSERT_TRUE(Form15->fuelMap);
        EXPECT_EQ(Form15->fuelMap->file, mapFile);
    }
    fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, "Injection link"));
    // No file of this name was written, so the refusal comes from reading the file and not from a
    // codec.
    Open(0, "missing.djm", true);
    EXPECT_NE(LastMessage().find("Cannot read"), std::string::npos) << LastMessage();
    EXPECT_EQ(Texts(Form15->af_grid), before);
}

TEST_F(LinkWindowTest, CancelAtOpenKeepsTheEditedMap) {
    Write("good.mpp", BuildMpp());
    Open(1, "good.mpp");
    Form15->af_grid->SetCells(2, 3, "77");
    // No to the question over the edit opens no dialog; Yes, then Cancel in the dialog.
    fw::QueueAnswer(fw::BoxAnswer::Button(IDNO, "Injection link"));
    // Just one answer is queued; a file dialog opened after the No would find none.
    Form15->openlinkfile->Click();
    EXPECT_EQ(Cell(Form15->af_grid, 2, 3), "77");
    fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, "Injection link"));
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::OpenDialog));
    Form15->openlinkfile->Click();
    EXPECT_EQ(Cell(Form15->af_grid, 2, 3), "77");
    EXPECT_EQ(Cell(Form15->rp_grid, 0, 0), "2000");
}

TEST_F(LinkWindowTest, ASaveNeedsAMapOfItsKindWholeNumbersAndAPlaceToWrite) {
    // Nothing read: refused before any dialog (an unanswered dialog fails the test).
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    // The message names .mpp although nothing has been chosen, so that is the kind the window
    // starts with.
    Form15->savelinkfile->Click();
    EXPECT_NE(LastMessage().find("No .mpp map has been read"), std::string::npos) << LastMessage();

    Write("pc.djm", BuildDjm());
    Open(0, "pc.djm");
    // A .djm map is loaded, but the selection now asks for .mpp. A map is saved only as the kind
    // it was read as.
    Form15->ecu_type_select->SetItemIndex(1);
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    Form15->savelinkfile->Click();
    EXPECT_NE(LastMessage().find("No .mpp map"), std::string::npos) << LastMessage();

    Form15->ecu_type_select->SetItemIndex(0);
    Write("keep.djm", BytesOf("old contents"));
    struct Refused {
        const char* cell;
        const char* says;
    };
    // The second value is 3 below the smallest 32-bit integer, -2147483648. The third has blanks
    // round it and is still judged as a number, so it is refused for its size and not for its
    // form.
    for (const Refused& c : {Refused{"12.5", "\"12.5\", which is no whole number"},
                             Refused{"-2147483651", "\"-2147483651\", a whole number outside the map's range"},
                             Refused{" 99999999999 ", "a whole number outside the map's range"}}) {
        Form15->af_grid->SetCells(5, 5, c.cell);
        Save("keep.djm", true);
        EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
        // The cells must be checked before the target is opened for writing; opening it first
        // would already have emptied the old file.
        EXPECT_EQ(Read(Path("keep.djm")), BytesOf("old contents"));
    }

    // A sound cell again, so that the missing folder is the only reason left for the refusal.
    Form15->af_grid->SetCells(5, 5, "12");
    Save("no such folder/map.djm", true);
    EXPECT_EQ(LastMessage(), "Cannot save file");
}

TEST_F(LinkWindowTest, RunsRecordedOnTheBenchGiveTheirAfrAndCorrectTheMap) {
    Write("pc.djm", BuildDjm());
    Open(0, "pc.djm");  // rpm points 1000 .. 10000; runs offset by 50 rpm
    EXPECT_EQ(Cell(Form15->fuel_grid, 5, 0), "-") << "no runs recorded yet";
    RecordRuns();
    Form15->Show();  // showing the window reads the runs recorded since
    // Full throttle holds the sensor at 0.85 V: 696 counts, 0.8498 V, table entry 34.
    const std::string fullThrottle = FloatToStr(lambda_afr[34]).c_str();
    int full = 0;
    for (int c = 0; c < 10; ++c) {
        const std::string text = Cell(Form15->fuel_grid, c, 0);
        if (text == fullThrottle) ++full;
        // A column the run never reached holds no value and shows a dash; text and stored value
        // must agree.
        if (Form15->runRows[0][static_cast<std::size_t>(c)]) {
            EXPECT_NE(text, "-");
        } else {
            EXPECT_EQ(text, "-");

        }
    }
    EXPECT_GE(full, 6) << "columns read at full throttle";
    for (int c = 10; c < 80; ++c) EXPECT_EQ(Cell(Form15->fuel_grid, c, 0), "-") << "off the map, column " << c;

    // Run 1 at throttle 100 (screen row 0): (13.4 - 13.1) x 8 + 0.5 -> +2 where the run
    // read full throttle between 5000 and 16000 rpm.
    const auto before = Texts(Form15->af_grid);
    // A click on the label ticks the run's box, which selects the run for the calculation.
    Form15->run_label[0]->Click();
    EXPECT_TRUE(Form15->userundata[0]->Checked());
    EXPECT_EQ(Form15->run_label[0]->Font()->Color(), clRed);
    Form15->calc_table->Click();
    int changed = 0;
    for (int c = 0; c < 10; ++c) {
        const int was = std::stoi(before[static_cast<std::size_t>(c)]);
        const int now = std::stoi(Cell(Form15->af_grid, c, 0));
        const auto& afr = Form15->runRows[0][static_cast<std::size_t>(c)];
        // The correction 0.3 x 8 + 0.5 = 2.9 is cut to 2. It applies from 5000 rpm up; columns
        // below that, or without a reading, must stay as they were. Columns from 5000 rpm up with
        // another A/F are left out, as their correction is not worked out here.
        if (Form15->fuelMap->rpm[static_cast<std::size_t>(c)] >= 5000 && afr && *afr == lambda_afr[34]) {
            EXPECT_EQ(now, was + 2) << "column " << c;
            ++changed;
        } else if (Form15->fuelMap->rpm[static_cast<std::size_t>(c)] < 5000 || !afr) {
            EXPECT_EQ(now, was) << "column " << c;
        }
    }
    // Guards against a loop that met no full-throttle column and so compared nothing.
    EXPECT_GE(changed, 3);
    // The run is set to throttle 100, which is screen row 0, so no other row may change. The grid
    // is 80 columns wide, hence r * 80 + c.
    for (int r = 1; r < 10; ++r)
        for (int c = 0; c < 80; ++c)
            EXPECT_EQ(Cell(Form15->af_grid, c, r), before[static_cast<std::size_t>(r * 80 + c)]) << r << "," << c;

    // The small view shows the corrected map; the large window fills on showing.
    EXPECT_DOUBLE_EQ(Form15->plot3d1->GridMat()->GetVal(1, 10), std::stod(Cell(Form15->af_grid, 9, 0)));
    Form15->showchart->Click();
    TMatrix* large = Form16->plot3d2->GridMat();
    EXPECT_EQ(large->NrOfColumns(), 9);
    EXPECT_EQ(large->NrOfRows(), 10);
    // View column and row are the screen row and map column plus 1: grid cell (0, 8) is view cell
    // (9, 1), as (9, 0) was (1, 10) in the small view.
    EXPECT_DOUBLE_EQ(large->GetVal(9, 1), std::stod(Cell(Form15->af_grid, 0, 8)));
    Form16->close16->Click();

    // The offset spinner moves every run by 50 rpm and recomputes their rows.
    Form15->offsetrpm_all->OnUpClick(Form15->offsetrpm_all);
    // The offset was 50 after opening the map, so one click brings each run to 100.
    for (int r = 0; r < kLinkRuns; ++r) EXPECT_EQ(Form15->offsetrpm[r]->AsInteger(), 100);
}

// A run recorded without its lambda channel (channel 1 reads 0 V throughout) shows no
// made-up A/F, and a correction that would use it is refused naming the run and the
// channel, before any run changes the map.
TEST_F(LinkWindowTest, ARunWithoutTheLambdaChannelShowsNoAfrAndCorrectsNothing) {
    // Differs from every other entry, so a made-up reading would stand out in the row.
    lambda_afr[0] = 16.0;  // what 0 V would read
    Write("pc.djm", BuildDjm());
    Open(0, "pc.djm");
    RecordRuns();
    // The last index is the run, counted from 0: this empties the second run, which the window
    // calls Run 2 and shows in row 1.
    std::fill(slot_analog[0][0][1], slot_analog[0][0][1] + state::kRunSamples, std::uint16_t{0});
    Form15->Show();
    for (int c = 0; c < 80; ++c) {
        EXPECT_EQ(Cell(Form15->fuel_grid, c, 1), "no ch1") << "column " << c;
        EXPECT_FALSE(Form15->runRows[1][static_cast<std::size_t>(c)]) << "column " << c;
    }
    // Silencing one run must not mark its neighbour in the same slot.
    EXPECT_NE(Cell(Form15->fuel_grid, 5, 0), "no ch1") << "run 1 holds its lambda readings";

    const auto before = Texts(Form15->af_grid);
    // Run 1 could be used on its own. Choosing both shows that all chosen runs are checked before
    // the first cell is changed.
    for (const int run : {0, 1}) Form15->userundata[run]->SetChecked(true);
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Injection link"));
    Form15->calc_table->Click();
    EXPECT_EQ(LastMessage(),
              "Run 2 holds no lambda readings: analog channel 1 (the wide-band lambda sensor) was not recorded in "
              "it. The map was not changed.");
    EXPECT_EQ(Texts(Form15->af_grid), before) << "not even run 1 changed the map";
}

TEST_F(LinkWindowTest, RunLabelsAndBoxesShowWhichRunsAreUsed) {
    for (int r = 0; r < kLinkRuns; ++r) {
        EXPECT_EQ(Form15->run_label[r]->Caption(), AnsiString("Run ") + AnsiString(r + 1) + ":");
        EXPECT_EQ(Form15->run_label[r]->Font()->Color(), clAqua);
    }
    // Ticking the box from code has to recolour the label too, not just a click on the label.
    Form15->userundata[2]->SetChecked(true);
    EXPECT_EQ(Form15->run_label[2]->Font()->Color(), clRed);
    Form15->run_label[2]->Click();
    EXPECT_FALSE(Form15->userundata[2]->Checked());
    EXPECT_EQ(Form15->run_label[2]->Font()->Color(), clAqua);
    Form15->run_label[2]->Click();
    EXPECT_TRUE(Form15->userundata[2]->Checked());
    EXPECT_EQ(Form15->run_label[2]->Font()->Color(), clRed);
}

TEST_F(LinkWindowTest, CalculateAndUpdateWithoutAMapSayWhy) {
    // Without a map both buttons stop at a message, so one OK is queued for each click.
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
    Form15->update_graph->Click();
    EXPECT_NE(LastMessage().find("no map"), std::string::npos) << LastMessage();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
    Form15->calc_table->Click();
    EXPECT_NE(LastMessage().find("no map"), std::string::npos) << LastMessage();
}

// The operator's screen is 1024 x 768: with the window manager's title and frame round
// it the window keeps at most 1016 x 741 for its controls, and every control lies inside.
TEST_F(LinkWindowTest, TheWindowAndItsControlsFitTheOperatorsScreen) {
    EXPECT_LE(Form15->ClientWidth(), 1016);
    EXPECT_LE(Form15->ClientHeight(), 741);
    for (int i = 0; i < Form15->ControlCount(); ++i) {
        // A control's position is relative to the client area, so its far edges can be compared
        // with the client size directly. Controls lists the window's direct children; a control
        // inside a panel is not visited.
        const TControl* c = Form15->Controls(i);
        EXPECT_LE(c->Left() + c->Width(), Form15->ClientWidth()) << c->Name().c_str();
        EXPECT_LE(c->Top() + c->Height(), Form15->ClientHeight()) << c->Name().c_str();
    }
}

}  // namespace
