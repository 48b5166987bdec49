// Start-up against the simulated bench: the windows and their order, the access path
// by the system's version and the card opened on it, the brake output set to 0 at
// the end, a refused driver, a virtual device that cannot be opened, and the close.
#include "StartupFixture.h"

#include <cstdlib>

#include <QCursor>
#include <QPixmap>

#include "bench/CardLibrary.h"
#include "bench/CardPorts.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Image.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Screen.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/Label.h"
#include "platform/framework/PageControl.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/kernel/Devices.h"
#include "platform/kernel/Version.h"
#include "platform/ports/DriverToolkitRecords.h"
#include "state/AnalogWindowControls.h"
#include "state/LambdaTable.h"
#include "state/SharedBuffers.h"
#include "state/Settings.h"

using namespace apptest;

namespace {

// The names of the windows the application holds, in the order they were built.
std::vector<AnsiString> BuiltWindows() {
    std::vector<AnsiString> built;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TCustomForm*>(Application->Components(i))) built.push_back(form->Name());
    return built;
}

TEST_F(StartupTest, OnlyTheMainWindowIsBuiltAtStart) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    Form1->Show();
    EXPECT_TRUE(fw::ShownBoxes().empty());
    EXPECT_EQ(BuiltWindows(), std::vector<AnsiString>{"Form1"});
    const void* notBuilt[] = {Form3,  Form4,  Form5,  Form6,  Form8,  Form9,  Form10, Form11,
                              Form12, Form13, Form14, Form15, Form16, Form17, Form6Controls,
                              Form8Controls, Form10Controls, Form11Controls};
    for (const void* window : notBuilt) EXPECT_EQ(window, nullptr);
    // The pages keep 1016 x 741; the gradient title bar above them adds its height.
    EXPECT_EQ(Form1->ClientWidth(), 1016);
    EXPECT_EQ(Form1->PageControl1->Width(), 1016);
    EXPECT_EQ(Form1->PageControl1->Height(), 741);
    EXPECT_TRUE(Form1->KeyPreview());
}

// Each other window is built by its first use, once, hidden, and owned by the
// application like the main window; the four calibration windows come together.
TEST_F(StartupTest, EachOtherWindowIsBuiltOnItsFirstUse) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    struct Case {
        std::function<TCustomForm*()> use;
        const char* name;
        const char* caption;
        std::vector<AnsiString> built;  // by this use
    };
    const Case cases[] = {
        {[] { return state::Window(Form3); }, "Form3", "Numerical graph representation", {"Form3"}},
        {[] { return state::Window(Form4); }, "Form4", "Race", {"Form4"}},
        {[] { return state::Window(Form5); }, "Form5", "Choose number of remarklines to print", {"Form5"}},
        {[] { return state::Window(Form9); }, "Form9", "Advanced setup", {"Form9"}},
        {[] { return state::Window(Form12); }, "Form12", "", {"Form12"}},
        {[] { return state::Window(Form13); }, "Form13", "Setup for 1024 Speedo screen", {"Form13"}},
        {[] { return state::Window(Form14); }, "Form14", "Lambda look-up table", {"Form14"}},
        {[] { return state::Window(Form15); }, "Form15", " Kelmiq Injection Link   Ver. 1.1", {"Form15"}},
        {[] { return state::Window(Form16); }, "Form16", "3D Injection Map", {"Form16"}},
        {[] { return state::Window(Form17); }, "Form17", "", {"Form17"}},
        {[] { return state::Window(Form8); }, "Form8", "Analog channels 1-5 conversion values",
         {"Form6", "Form8", "Form10", "Form11"}},
        {[] { return state::Window(Form6); }, "Form6", "Set left scale values", {}},
        {[] { return state::Window(Form10); }, "Form10", "Analog channels 6-10 conversion values", {}},
        {[] { return state::Window(Form11); }, "Form11", "Set left scale values 6-10", {}},
    };
    for (const Case& c : cases) {
        std::vector<AnsiString> expected = BuiltWindows();
        expected.insert(expected.end(), c.built.begin(), c.built.end());
        TCustomForm* window = c.use();
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(window->Name(), AnsiString(c.name));
        EXPECT_EQ(window->Caption(), AnsiString(c.caption)) << c.name;
        EXPECT_FALSE(window->Visible()) << c.name;
        EXPECT_GT(window->ComponentCount(), 1) << c.name;
        EXPECT_EQ(c.use(), window) << c.name << " is built once";
        EXPECT_EQ(BuiltWindows(), expected) << c.name;
    }
    EXPECT_TRUE(fw::ShownBoxes().empty());
}

// The calibration windows, built after start-up, hold what the analog settings file
// held at start-up, even when the file has changed or gone since; a save writes them.
TEST_F(StartupTest, TheCalibrationWindowsHoldTheAnalogSettingsReadAtStart) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    const std::vector<std::uint8_t> atStart = Read("vandor_zovi.ana");
    ASSERT_EQ(atStart.size(), 1020u);
    fs::remove(folder_ / "vandor_zovi.ana");
    ASSERT_NE(state::Window(Form8Controls), nullptr) << "a reader of the settings builds the windows";
    EXPECT_EQ(Form8->mul1edit->Text(), AnsiString("5.000"));
    EXPECT_EQ(Form6->lmbedit10->Text(), AnsiString("11.8"));
    EXPECT_TRUE(fw::ShownBoxes().empty()) << "the file is not read again";
    Form11->Button1->Click();
    EXPECT_EQ(Read("vandor_zovi.ana"), atStart);
}

// The link window, built by its first opening from the main window, opens its large
// map window, built in turn by that first use; the map window asks the link window
// for its map (none is open yet, which it says).
TEST_F(StartupTest, TheLinkWindowAndItsMapOpenOnTheirFirstUse) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    Form1->Show();
    Form1->injectionlink_button->Click();
    ASSERT_NE(Form15, nullptr);
    EXPECT_TRUE(Form15->Visible());
    EXPECT_EQ(Form16, nullptr);
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Injection link"));
    Form15->showchart->Click();
    ASSERT_NE(Form16, nullptr);
    EXPECT_TRUE(Form16->Visible());
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("There is no map to show: open a map file first."));
    Form16->close16->Click();
    EXPECT_FALSE(Form16->Visible());
    Form15->close_form15->Click();
    EXPECT_FALSE(Form15->Visible());
}

// The component library's hand and drag pointers are in Screen's table once the
// program has started, and a second start keeps the same ones.
TEST_F(StartupTest, LibraryPointersAreRegisteredAtStart) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    const QCursor hand = fw::detail::QtCursorOf(14000);
    const QCursor drag = fw::detail::QtCursorOf(14001);
    EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(hand.hotSpot(), QPoint(6, 1));
    EXPECT_EQ(drag.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(drag.hotSpot(), QPoint(0, 0));
    const HCURSOR first[2] = {Screen->Cursors(14000), Screen->Cursors(14001)};
    Stop();
    Start();
    EXPECT_EQ(Screen->Cursors(14000), first[0]);
    EXPECT_EQ(Screen->Cursors(14001), first[1]);
}

// The label on the line of a box, left of it, in the same group.
TLabel* LabelBeside(TControl* box) {
    TLabel* found = nullptr;
    TWinControl* parent = box->Parent();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* label = dynamic_cast<TLabel*>(parent->Controls(i));
        if (label == nullptr || label->Left() >= box->Left() || std::abs(label->Top() - box->Top()) > 4) continue;
        if (found == nullptr || label->Left() > found->Left()) found = label;
    }
    return found;
}

// The engine boxes and the rpm ratio boxes under the operator's short captions, each
// caption clear of its box.
TEST_F(StartupTest, EngineAndRpmBoxesCarryTheirCaptions) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    const struct {
        TEdit* box;
        const char* caption;
    } rows[] = {{Form1->cyl_box1, "Cyl.no."}, {Form1->crbox1, "C/R"}, {Form1->ivobox1, "IVO"},
                {Form1->evobox1, "EVO"},      {Form1->ivcbox1, "IVC"}, {Form1->evcbox1, "EVC"}};
    for (const auto& row : rows) {
        TLabel* label = LabelBeside(row.box);
        ASSERT_NE(label, nullptr) << row.box->Name().c_str();
        EXPECT_EQ(label->Caption(), AnsiString(row.caption)) << row.box->Name().c_str();
        EXPECT_LE(label->Left() + label->Width(), row.box->Left()) << row.box->Name().c_str();
    }
    TEdit* rpmBoxes[] = {Form1->rpm100kmtedit, Form1->rpm100kmtedit2, Form1->rpm100kmtedit3, Form1->rpm100kmtedit4};
    for (TEdit* box : rpmBoxes) {
        auto* group = dynamic_cast<TGroupBox*>(box->Parent());
        ASSERT_NE(group, nullptr) << box->Name().c_str();
        EXPECT_EQ(group->Caption(), AnsiString("Rpm recordings/manual input for test 1:"));
    }
}

struct VersionRow {
    const char* what;
    DWORD platform, major, minor;
    const char* servicePack;
    bool toolkit;
    const char* text;
};

class StartupPathTest : public StartupTest, public ::testing::WithParamInterface<VersionRow> {};

// Each row of the version table leads to its access path and text; the card is then
// opened on that path and answers.
TEST_P(StartupPathTest, VersionChoosesThePathAndTheCardOpensOnIt) {
    const VersionRow& row = GetParam();
    sim::SimulatedBench& bench = ConnectBench();
    bench.RecordDacWrites(true);
    CopyShippedDefaults();
    if (row.platform != VER_PLATFORM_LINUX) kernel::SetReportedVersion(row.platform, row.major, row.minor, 0, row.servicePack);
    Start();
    EXPECT_TRUE(fw::ShownBoxes().empty()) << fw::ShownBoxes().front().Text.c_str();
    EXPECT_EQ(use_driver_toolkit, row.toolkit ? 1 : 0);
    if (row.text != nullptr)
        EXPECT_EQ(Form1->op_system_edit->Text(), AnsiString(row.text));
    else
        EXPECT_EQ(Form1->op_system_edit->Text(), AnsiString(kernel::SystemDescription().c_str()));
    EXPECT_EQ(Form1->op_system_edit->SelStart(), 0);  // the box shows the text's start
    if (row.toolkit) {
        ASSERT_NE(card_handle, nullptr);
        EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 1u);
        EXPECT_EQ(port_index[piSpeedAHigh], 9);  // offsets on this path
        EXPECT_EQ(card_item, 0);
    } else {
        EXPECT_NE(vxd_handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(card_handle, nullptr);
        EXPECT_EQ(port_index[piStatus], 0x1B0);  // absolute ports on this path
    }
    // The bench answers through the path: the status port reads its idle bits.
    EXPECT_EQ(read_port(port_index[piStatus]) & 0xC8, 0xC8);
    ASSERT_FALSE(bench.DacHistory().empty());
    EXPECT_EQ(bench.DacHistory().back().value, 0u);
    Stop();
    EXPECT_EQ(card_handle, nullptr);
    EXPECT_EQ(ports::Drivers()->toolkit.RegisteredCards(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    VersionTable, StartupPathTest,
    ::testing::Values(VersionRow{"Xp", 2, 5, 1, "Service Pack 2", true, "Windows XP Service Pack 2"},
                      VersionRow{"W2000", 2, 5, 0, "Service Pack 4", true, "Windows 2000 With Service Pack 4"},
                      VersionRow{"Nt4", 2, 4, 0, "Service Pack 6", true, "Windows NT 4.0 with Service Pack 6"},
                      VersionRow{"Nt61", 2, 6, 1, "", false, "Windows 6.1 "},
                      VersionRow{"W98", 1, 4, 10, "", false, "Windows 98"},
                      VersionRow{"W95", 1, 4, 0, "", false, "Windows 95"},
                      VersionRow{"W9xOther", 1, 4, 50, "", false, nullptr},
                      VersionRow{"LinuxHost", VER_PLATFORM_LINUX, 0, 0, "", false, nullptr}),
    [](const ::testing::TestParamInfo<VersionRow>& info) { return std::string(info.param.what); });

// Start-up ends with the brake output at 0, after the settings chose the converter
// card: its last bench access is that write, on the card the settings name.
TEST_F(StartupTest, BrakeOutputIsSetToZeroAfterTheSettingsAreRead) {
    sim::SimulatedBench& bench = ConnectBench();
    bench.EnableTrace(true);
    CopyShippedDefaults();
    std::vector<std::uint8_t> settings = Read("vandor_ruva8.ini");
    settings[148] = 2;  // converter card at 0x2A0
    Write("vandor_ruva8.ini", settings);
    Start();
    ASSERT_GE(bench.Trace().size(), 2u);
    const sim::PortAccess& last = bench.Trace().back();
    const sim::PortAccess& before = bench.Trace()[bench.Trace().size() - 2];
    EXPECT_EQ(before, (sim::PortAccess{before.timeNs, 0x2A6, 0, true}));
    EXPECT_EQ(last, (sim::PortAccess{last.timeNs, 0x2A5, 0, true}));
    EXPECT_EQ(bench.BrakeOutput(), 0u);
    EXPECT_EQ(lambda_volts[200], 5.0);  // and the lambda table was read after it
}

// A refused driver: the box, then start-up goes on without a card and the program
// closes cleanly.
TEST_F(StartupTest, RefusedDriverGivesXpDriverErrorAndTheProgramStillStarts) {
    ConnectBench();
    ports::Drivers()->toolkit.SetVersion(622);
    CopyShippedDefaults();
    kernel::SetReportedVersion(VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 3");
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Vandor zovi"));
    Start();
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_EQ(fw::ShownBoxes()[0].Text, AnsiString("XP driver error"));
    EXPECT_EQ(card_handle, nullptr);
    EXPECT_STREQ(settings_text20, "Your company");  // the settings were read after it
    EXPECT_EQ(lambda_afr[0], 16.0);
    EXPECT_THROW(read_port(0), ECardNotOpen);
    Stop();
    EXPECT_FALSE(state::SharedBuffersAllocated());
}

// Without the virtual device the system's text is shown and the program ends with
// exit code 1 before any settings are read.
TEST_F(StartupTest, VirtualDeviceMissingEndsTheProgramWithItsError) {
    CopyShippedDefaults();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "GetLastError"));
    settings_text20[0] = '\0';
    Start();
    ASSERT_EQ(exitCode_, std::optional<int>(1));
    EXPECT_FALSE(fw::ShownBoxes()[0].Text.IsEmpty());
    EXPECT_EQ(settings_text20[0], '\0');
}

// The print header picture is optional: without it, or with one that cannot be
// read, start-up goes on to the end (brake output 0, settings read).
TEST_F(StartupTest, MissingOrDamagedPrintHeaderDoesNotStopStartUp) {
    for (bool damaged : {false, true}) {
        sim::SimulatedBench& bench = ConnectBench();
        bench.RecordDacWrites(true);
        CopyShippedDefaults();
        if (damaged) Write("vandorprint.bmp", {'B', 'M', 1, 2, 3});
        Start();
        EXPECT_TRUE(fw::ShownBoxes().empty());
        EXPECT_EQ(bench.DacHistory().size(), 1u);
        EXPECT_EQ(bench.DacHistory().back().value, 0u);
        EXPECT_STREQ(settings_text20, "Your company");
        EXPECT_EQ(lambda_afr[0], 16.0);
        Stop();
        sim::DisconnectBench();
    }
}

// The print header shipped with the default settings is a picture the printouts
// can copy their 1600 x 450 area from: white paper, the rule across its foot.
TEST_F(StartupTest, TheShippedPrintHeaderIsLoaded) {
    ConnectBench();
    CopyShippedDefaults();
    fs::copy_file(fs::path(DYNO_SHIPPED_DEFAULTS) / "vandorprint.bmp", folder_ / "vandorprint.bmp");
    Start();
    TCanvas* header = Form1->prtimage2->Picture()->Bitmap()->Canvas();
    EXPECT_EQ(Form1->prtimage2->Picture()->Width(), 1600);
    EXPECT_EQ(Form1->prtimage2->Picture()->Height(), 450);
    EXPECT_EQ(header->Pixels(5, 5), clWhite);
    EXPECT_EQ(header->Pixels(1590, 445), clWhite);
    EXPECT_NE(header->Pixels(800, 419), clWhite) << "the rule";
    Stop();
}

TEST_F(StartupTest, BuffersAndDefaultsAreInPlaceAfterStartUp) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    ASSERT_TRUE(state::SharedBuffersAllocated());
    EXPECT_EQ(slot_analog[0][3][3][1599], 1000);
    EXPECT_EQ(brake_analog[9][3][9999], 0);
    EXPECT_EQ(speed_count_numerator, 11354400.0);
    EXPECT_GT(delay_100us, 0);
    EXPECT_EQ(delay_100us, delay_100us_auto);
    EXPECT_EQ(std::filesystem::path(program_dir), folder_);
    Stop();
    EXPECT_EQ(slot_analog[0], nullptr);
}

}  // namespace
