// The analog settings file with the four calibration windows: a file built byte by
// byte from its layout loads into the windows' controls and saves back unchanged;
// short, long and damaged files are refused with their message and every control
// keeps what it held; the edits' texts become fields as the operator would expect
// them (numbers with either decimal mark, 5-character texts), and a number box that
// holds no number refuses the save; a save that cannot complete leaves the old file
// whole.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include <signal.h>
#include <sys/resource.h>

#include "LayoutBuilder.h"
#include "files/AnalogSettingsControls.h"
#include "files/AnalogSettingsFile.h"
#include "files/ConversionWindow.h"
#include "files/ConversionWindow2.h"
#include "files/LeftScaleWindow.h"
#include "files/LeftScaleWindow2.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Strings.h"
#include "state/WindowPointers.h"

using namespace filestest;

namespace {

constexpr std::size_t kSize = 1020;

std::size_t FactorAt(int channel) { return 4 * static_cast<std::size_t>(channel - 1); }
std::size_t LeftTextAt(int channel, int text) { return 160 + 60 * static_cast<std::size_t>(channel - 1) + 5 * text; }

// A file with a value of its own in every field. The unit texts fill their 5 bytes.
LayoutBuilder AnalogFile() {
    LayoutBuilder f(kSize);
    for (int c = 1; c <= 10; ++c) {
        f.F32(FactorAt(c), 1.5f * c - 0.125f);
        f.F32(40 + FactorAt(c), -0.25f * c);
        f.F32(80 + FactorAt(c), 0.5f * c);
        f.I16(120 + 2 * (c - 1), c % 2 == 0 ? 1 : 0);
        f.I16(140 + 2 * (c - 1), c == 3 || c == 7 ? 1 : 0);
        const std::string letter(1, static_cast<char>('A' + c - 1));
        for (int t = 0; t < 11; ++t) f.Text(LeftTextAt(c, t), letter + std::to_string(t));
        f.Text(LeftTextAt(c, 11), c < 10 ? "Amp0" + std::to_string(c) : std::string("Amp10"));
        f.I16(760 + 2 * (c - 1), c == 2 || c == 9 ? 1 : 0);
    }
    for (int r = 0; r <= 10; ++r) {
        f.Text(780 + 5 * r, std::to_string(r) + ".5");
        f.Text(835 + 5 * r, std::to_string(120 + 70 * r));
        f.Text(900 + 5 * r, "l" + std::to_string(r));
        f.Text(955 + 5 * r, std::to_string(94 + 50 * r));
    }
    f.Text(890, "462").Text(895, "12345").Text(1010, "361").Text(1015, "568");
    return f;
}

// The four windows as the program creates them (TForm11 last, loading the file).
class AnalogWindowsTest : public ::testing::Test {
protected:
    void Create() {
        Application->CreateForm(Form6);
        Application->CreateForm(Form8);
        Application->CreateForm(Form10);
        Application->CreateForm(Form11);
    }
    void TearDown() override {
        delete Form11;
        delete Form10;
        delete Form8;
        delete Form6;
        Form6 = nullptr;
        Form8 = nullptr;
        Form10 = nullptr;
        Form11 = nullptr;
    }
    // The windows with no file at start-up: they hold the shipped settings.
    void CreateWithoutFile() {
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
        Create();
        const AnsiString path(folder_.Path(kAnalogSettingsFileName).c_str());
        ASSERT_EQ(fw::ShownBoxes().back().Text,
                  "Cannot read .ana file\nCannot open file \"" + path + "\". No such file or directory.\n"
                  "The program is shipped with a set of settings files (share/defaults), which scripts/run.sh copies "
                  "into a new working folder.\n"
                  "The analog channels keep the settings the program is shipped with.");
    }
    std::vector<std::uint8_t> Saved() const { return folder_.Read(kAnalogSettingsFileName); }
    ProgramFolder folder_;
};

TEST_F(AnalogWindowsTest, AFileBuiltFromTheLayoutLoadsIntoTheControlsAndSavesBackUnchanged) {
    folder_.Write(kAnalogSettingsFileName, AnalogFile().Bytes());
    Create();
    EXPECT_TRUE(fw::ShownBoxes().empty());

    EXPECT_EQ(Form8->mul1edit->Text(), AnsiString("1.375"));
    EXPECT_EQ(Form10->mul10edit->Text(), AnsiString("14.875"));
    EXPECT_EQ(Form10->plus7edit->Text(), AnsiString("-1.750"));
    EXPECT_EQ(Form8->delay4edit->Text(), AnsiString("2.000"));
    EXPECT_EQ(Form8->mulch1group->ItemIndex(), 0);
    EXPECT_EQ(Form8->mulch2group->ItemIndex(), 1);
    EXPECT_EQ(Form10->plusch7group->ItemIndex(), 1);
    EXPECT_EQ(Form10->plusch8group->ItemIndex(), 0);
    EXPECT_FALSE(Form8->invert1->Checked());
    EXPECT_TRUE(Form8->invert2->Checked());
    EXPECT_TRUE(Form10->invert9->Checked());

    // The intermediate edits are numbered with gaps (no Edit28, no Edit38).
    EXPECT_EQ(Form6->slutvalueedit1->Text(), AnsiString("A0"));
    EXPECT_EQ(Form6->Edit27->Text(), AnsiString("C9"));
    EXPECT_EQ(Form6->Edit29->Text(), AnsiString("D1"));
    EXPECT_EQ(Form6->Edit37->Text(), AnsiString("D9"));
    EXPECT_EQ(Form6->Edit39->Text(), AnsiString("E1"));
    EXPECT_EQ(Form6->startvalueedit5->Text(), AnsiString("E10"));
    EXPECT_EQ(Form6->textedit5->Text(), AnsiString("Amp05"));  // a full field, read no further
    EXPECT_EQ(Form11->Edit48->Text(), AnsiString("F1"));
    EXPECT_EQ(Form11->Edit92->Text(), AnsiString("J9"));
    EXPECT_EQ(Form11->textedit10->Text(), AnsiString("Amp10"));

    EXPECT_EQ(Form6->lmbedit0->Text(), AnsiString("0.5"));
    EXPECT_EQ(Form6->lmbedit10->Text(), AnsiString("10.5"));
    EXPECT_EQ(Form6->lmbpos10edit->Text(), AnsiString("820"));
    EXPECT_EQ(Form6->lo_lmbedit3->Text(), AnsiString("l3"));
    EXPECT_EQ(Form6->lo_lmbpos10edit->Text(), AnsiString("594"));
    EXPECT_EQ(Form8->yellow_sw_edit->Text(), AnsiString("462"));
    EXPECT_EQ(Form8->blue_sw_edit->Text(), AnsiString("12345"));
    EXPECT_EQ(Form8->lo_yellow_sw_edit->Text(), AnsiString("361"));
    EXPECT_EQ(Form8->lo_blue_sw_edit->Text(), AnsiString("568"));

    // Each window's "Save settings" writes all four windows.
    for (TButton* save : {Form8->saveanasettingsbutton, Form10->Button1, Form6->Button1, Form11->Button1}) {
        std::filesystem::remove(folder_.Path(kAnalogSettingsFileName));
        save->Click();
        EXPECT_EQ(Saved(), AnalogFile().Bytes()) << save->Owner()->Name().c_str();
    }
    EXPECT_TRUE(fw::ShownBoxes().empty());
}

// A refused file leaves the windows with the settings the program is shipped with, so
// that a test runs (the form defaults leave the lambda scale's positions empty).
TEST_F(AnalogWindowsTest, AFileThatIsNotWholeIsRefusedAndTheControlsHoldTheShippedSettings) {
    CreateWithoutFile();
    const state::Bytes defaults = files::EncodeAnalogSettings(files::ShippedAnalogSettings());
    ASSERT_EQ(files::EncodeAnalogSettings(files::AnalogSettingsFromControls()), defaults);
    LayoutBuilder nanFactor = AnalogFile();
    nanFactor.F32(FactorAt(3), std::nanf(""));
    ExpectEachRefused(folder_, kAnalogSettingsFileName,
                      {{"missing", std::nullopt, "Cannot read .ana file"},
                       {"empty", LayoutBuilder(0), "vandor_zovi.ana: the file holds 0 bytes"},
                       {"short by one", LayoutBuilder(kSize - 1),
                        "the file holds 1019 bytes, an analog settings file holds 1020"},
                       {"long by one", LayoutBuilder(kSize + 1), "the file holds 1021 bytes"},
                       {"factor not a number", nanFactor, "the factor of channel 3 is not a number"},
                       {"divide flag 2", AnalogFile().I16(120 + 6, 2), "the factor use of channel 4 is 2"},
                       {"damaged, says what is used", nanFactor,
                        "is not a number\nThe analog channels keep the settings the program is shipped with."}},
                      load_ana_file, [&](const char* what) {
                          EXPECT_EQ(files::EncodeAnalogSettings(files::AnalogSettingsFromControls()), defaults) << what;
                      });
    EXPECT_NE(files::EncodeAnalogSettings(files::AnalogSettingsFromControls()),
              files::EncodeAnalogSettings(files::DefaultAnalogSettings()));
}

float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST_F(AnalogWindowsTest, EditsBecomeFieldsAndComeBackAfterARestart) {
    CreateWithoutFile();
    struct Number {
        TEdit* TForm8Controls::*edit;
        std::size_t offset;
        const char* typed;
        float stored;
        const char* shown;
    };
    const Number numbers[] = {
        {&TForm8Controls::mul1edit, FactorAt(1), "2,5", 2.5f, "2.500"},  // the program's own decimal comma
        {&TForm8Controls::mul2edit, FactorAt(2), "0", 0.0f, "0.000"},
        {&TForm8Controls::mul3edit, FactorAt(3), "2", 2.0f, "2.000"},
        {&TForm8Controls::mul4edit, FactorAt(4), "1.5", 1.5f, "1.500"},
        {&TForm8Controls::mul5edit, FactorAt(5), "  -3.5e1 ", -35.0f, "-35.000"},
        {&TForm8Controls::plus1edit, 40 + FactorAt(1), "0.1", 0.1f, "0.100"},
        {&TForm8Controls::plus2edit, 40 + FactorAt(2), "-0,68", -0.68f, "-0.680"},
        {&TForm8Controls::plus3edit, 40 + FactorAt(3), "3e38", 3e38f, "300000000549775575777803994281145270272.000"},
        {&TForm8Controls::delay4edit, 80 + FactorAt(4), "1e3", 1000.0f, "1000.000"},
    };
    for (const Number& n : numbers) (Form8->*n.edit)->SetText(n.typed);
    struct Text {
        TEdit* edit;
        const char* typed;
        std::size_t offset;
        std::string stored;  // all 5 bytes
        const char* back;
    };
    const Text texts[] = {
        {Form6->textedit1, "Volt", LeftTextAt(1, 11), std::string("Volt\0", 5), "Volt"},
        {Form6->slutvalueedit2, "Volts", LeftTextAt(2, 0), "Volts", "Volts"},
        {Form6->Edit10, "Lambda", LeftTextAt(2, 1), "Lambd", "Lambd"},
        {Form11->textedit6, "", LeftTextAt(6, 11), std::string(5, '\0'), ""},
        {Form6->lo_lmbedit5, "13.5", 900 + 25, std::string("13.5\0", 5), "13.5"},
        {Form8->lo_blue_sw_edit, "600", 1015, std::string("600\0\0", 5), "600"},
    };
    for (const Text& t : texts) t.edit->SetText(t.typed);
    Form6->Edit11->SetText("xx");  // follows "Lambd" in the file
    Form8->mulch3group->SetItemIndex(1);
    Form10->plusch6group->SetItemIndex(1);
    Form10->invert10->SetChecked(true);

    Form6->Button1->Click();
    const std::vector<std::uint8_t> file = Saved();
    ASSERT_EQ(file.size(), kSize);
    for (const Number& n : numbers) EXPECT_EQ(FloatAt(file, n.offset), n.stored) << n.typed;
    for (const Text& t : texts)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[t.offset]), 5), t.stored) << t.typed;
    EXPECT_EQ(file[124], 1);  // "Divide" of channel 3
    EXPECT_EQ(file[140 + 10], 1);  // "Subtract" of channel 6
    EXPECT_EQ(file[760 + 18], 1);  // channel 10 inverted

    // A restart: fresh windows read the file.
    TearDown();
    const std::size_t shown = fw::ShownBoxes().size();
    Create();
    EXPECT_EQ(fw::ShownBoxes().size(), shown) << fw::ShownBoxes().back().Text.c_str();
    for (const Number& n : numbers) EXPECT_EQ((Form8->*n.edit)->Text(), AnsiString(n.shown)) << n.typed;
    const Text after[] = {
        {Form6->textedit1, "", 0, "", "Volt"},   {Form6->slutvalueedit2, "", 0, "", "Volts"},
        {Form6->Edit10, "", 0, "", "Lambd"},     {Form11->textedit6, "", 0, "", ""},
        {Form6->lo_lmbedit5, "", 0, "", "13.5"}, {Form8->lo_blue_sw_edit, "", 0, "", "600"},
    };
    for (const Text& t : after) EXPECT_EQ(t.edit->Text(), AnsiString(t.back)) << t.edit->Name().c_str();
    EXPECT_EQ(Form6->Edit11->Text(), AnsiString("xx"));
    EXPECT_EQ(Form8->mulch3group->ItemIndex(), 1);
    EXPECT_EQ(Form8->mulch3group->Items()->Strings(1), AnsiString("Divide"));
    EXPECT_EQ(Form10->plusch6group->ItemIndex(), 1);
    EXPECT_TRUE(Form10->invert10->Checked());
}

// A number box whose text is not wholly a number, or one beyond the file's single
// precision, refuses the save with a box naming the channel's box and its text; no
// part of the number is kept and the file stays as it was.
TEST_F(AnalogWindowsTest, ANumberBoxThatHoldsNoNumberRefusesTheSaveNamingTheBox) {
    folder_.Write(kAnalogSettingsFileName, AnalogFile().Bytes());
    Create();
    struct Case {
        TEdit* edit;
        const char* typed;
        const char* named;
    } const cases[] = {
        {Form8->mul2edit, "2,5,1", "\"* / factor\" of channel 2 holds \"2,5,1\", which is no number"},
        {Form8->mul3edit, "", "\"* / factor\" of channel 3 holds \"\", which is no number"},
        {Form10->mul7edit, "abc", "\"* / factor\" of channel 7 holds \"abc\""},
        {Form8->plus1edit, "1.5 V", "\"+ - factor\" of channel 1 holds \"1.5 V\""},
        {Form10->plus9edit, "nan", "\"+ - factor\" of channel 9 holds \"nan\""},
        {Form8->delay4edit, "-1e39", "\"Time delay\" of channel 4 holds \"-1e39\", a number too large"},
        {Form10->delay10edit, "1e400", "\"Time delay\" of channel 10 holds \"1e400\", a number too large"},
        // The Hi Res. boxes a test start reads as whole numbers: refused as it refuses them.
        {Form8->blue_sw_edit, "2,5", "Hi Res. \"Blue\" switch point holds \"2,5\", which is no whole number"},
        {Form6->lmbpos3edit, "x", "\"Position\" of row 3 of the Hi.Res. lambda scale holds \"x\", which is no whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const AnsiString before = c.edit->Text();
        c.edit->SetText(c.typed);
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
        Form8->saveanasettingsbutton->Click();
        ASSERT_FALSE(fw::ShownBoxes().empty());
        const std::string said = fw::ShownBoxes().back().Text.c_str();
        EXPECT_EQ(said.rfind("Cannot save .ana file: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        EXPECT_EQ(Saved(), AnalogFile().Bytes());
        c.edit->SetText(before);
    }
}

// A save that fails half-way (the file size limit stops the write) is reported, and
// the old file stays as it was, with no stray file beside it.
TEST_F(AnalogWindowsTest, ASaveThatCannotCompleteKeepsTheOldFile) {
    folder_.Write(kAnalogSettingsFileName, AnalogFile().Bytes());
    Create();
    Form8->mul1edit->SetText("7");
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 600;
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    Form8->saveanasettingsbutton->Click();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    // The box names the file and the system's reason.
    const AnsiString said = fw::ShownBoxes().back().Text;
    EXPECT_EQ(said, "Cannot save .ana file\n" + AnsiString(folder_.Path(kAnalogSettingsFileName).c_str()) +
                        ": Stream write error. File too large.");
    EXPECT_EQ(Saved(), AnalogFile().Bytes());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path(""))) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(AnalogWindowsTest, WindowsShowTheirCaptionsAndDefaults) {
    CreateWithoutFile();
    EXPECT_EQ(Form8->Caption(), AnsiString("Analog channels 1-5 conversion values"));
    EXPECT_EQ(Form10->Caption(), AnsiString("Analog channels 6-10 conversion values"));
    EXPECT_EQ(Form6->Caption(), AnsiString("Set left scale values"));
    EXPECT_EQ(Form11->Caption(), AnsiString("Set left scale values 6-10"));
    for (TButton* save : {Form8->saveanasettingsbutton, Form10->Button1, Form6->Button1, Form11->Button1})
        EXPECT_EQ(save->Caption(), AnsiString("Save settings"));
    EXPECT_EQ(Form8->mulch5group->Items()->Strings(0), AnsiString("Multiply"));
    EXPECT_EQ(Form10->plusch6group->Items()->Strings(1), AnsiString("Subtract"));
    EXPECT_EQ(Form10->invert8->Caption(), AnsiString("Invert"));
    EXPECT_EQ(static_cast<TGroupBox*>(Form10->mul6edit->Parent())->Caption(), AnsiString("Channel 6"));
    EXPECT_EQ(static_cast<TGroupBox*>(Form11->Edit84->Parent())->Caption(), AnsiString("Channel 10"));
    // Without a file the windows hold the shipped settings: the lambda scale has its
    // positions, every 0 - 5 V channel its volt scale.
    EXPECT_EQ(files::EncodeAnalogSettings(files::AnalogSettingsFromControls()),
              files::EncodeAnalogSettings(files::ShippedAnalogSettings()));
    EXPECT_NE(Form6->lo_lmbpos0edit->Text(), AnsiString(""));
    EXPECT_EQ(Form6->lo_lmbpos0edit->Name(), AnsiString("lo_lmbpos0edit"));
}

}  // namespace
