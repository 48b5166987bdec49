// The calibration windows in the running program: the Analog page's four buttons
// show them modally; the shipped analog settings fill them at start-up; a factor
// changed and saved in one window is there again after a restart, and so is what
// the other windows held.
#include <QTest>
#include <QWidget>

#include "StartupFixture.h"

#include "app/DefaultSettings.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/RadioGroup.h"

using namespace apptest;

namespace {

// Drives the calibration windows through the real main window with scripted answers. An answer is
// queued before the click that opens a modal window, because the click returns only once the
// window is closed; its callback does the operator's work while the window is open. Boxes shown
// are then read back from the recorded list. Text goes in as key strokes, so a field's own length
// limit applies to it. The restart test stops and starts the program in the same folder, so what
// survives must have come through the settings files.
void Type(TEdit* edit, const char* text) {
    edit->SetFocus();
    // With the old text selected, the first key replaces it; otherwise "2.5" would be mixed into
    // the "1.000" already there.
    edit->SelectAll();
    QTest::keyClicks(edit->Widget(), text);
}

TEST_F(StartupTest, AnalogPageButtonsShowTheCalibrationWindowsModally) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    EXPECT_TRUE(fw::ShownBoxes().empty());
    struct Case {
        TButton* button;
        const char* caption;
    };
    const Case cases[] = {
        {Form1->convertval_1_5, "Analog channels 1-5 conversion values"},
        {Form1->convertval_6_10, "Analog channels 6-10 conversion values"},
        {Form1->leftscalebutton_1, "Set left scale values"},
        {Form1->leftscalebutton_2, "Set left scale values 6-10"},
    };
    for (const Case& c : cases) {
        // The caption ties the answer to one window, so a button wired to the wrong window does
        // not pass.
        fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, {}, c.caption));
        c.button->Click();
        ASSERT_FALSE(fw::ShownBoxes().empty()) << c.caption;
        EXPECT_EQ(fw::ShownBoxes().back().Kind, fw::BoxKind::Form);
        EXPECT_EQ(fw::ShownBoxes().back().Caption, AnsiString(c.caption));
    }
    // The list was empty after the start, so four entries mean one window for each click and no
    // message box besides.
    EXPECT_EQ(fw::ShownBoxes().size(), 4u);
}

TEST_F(StartupTest, TheShippedAnalogSettingsFillTheWindows) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    // The factors come back with three decimals, the lambda values below with one.
    EXPECT_EQ(state::Window(Form8)->mul1edit->Text(), AnsiString("5.000"));
    EXPECT_EQ(state::Window(Form8)->mul2edit->Text(), AnsiString("1.000"));
    EXPECT_EQ(state::Window(Form10)->mul6edit->Text(), AnsiString("5.000"));
    EXPECT_EQ(state::Window(Form6)->slutvalueedit1->Text(), AnsiString("1"));
    EXPECT_EQ(state::Window(Form6)->slutvalueedit2->Text(), AnsiString("5"));
    EXPECT_EQ(state::Window(Form6)->lmbedit0->Text(), AnsiString("16.0"));
    EXPECT_EQ(state::Window(Form6)->lmbpos0edit->Text(), AnsiString("120"));
    EXPECT_EQ(state::Window(Form6)->lmbedit10->Text(), AnsiString("11.8"));
    EXPECT_EQ(state::Window(Form8)->yellow_sw_edit->Text(), AnsiString("462"));
}

TEST_F(StartupTest, AFactorSavedInTheConversionWindowIsThereAfterARestart) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    Form1->Show();
    Form1->PageControl1->SetActivePage(Form1->analog);
    fw::QueueAnswer(fw::BoxAnswer::Form(
        mrOk,
        [](TCustomForm*) {
            Type(state::Window(Form8)->mul2edit, "2.5");
            state::Window(Form8)->mulch2group->SetItemIndex(1);
            // The save happens inside this window's callback, before the second window is opened,
            // so the file gets the 2.5 but not the text typed later.
            QTest::mouseClick(state::Window(Form8)->saveanasettingsbutton->Widget(), Qt::LeftButton);
        },
        "Analog channels 1-5 conversion values"));
    QTest::mouseClick(Form1->convertval_1_5->Widget(), Qt::LeftButton);
    fw::QueueAnswer(fw::BoxAnswer::Form(
        mrOk, [](TCustomForm*) { Type(state::Window(Form11)->textedit7, "Lambda"); }, "Set left scale values 6-10"));
    QTest::mouseClick(Form1->leftscalebutton_2->Widget(), Qt::LeftButton);
    EXPECT_EQ(state::Window(Form8)->mul2edit->Text(), AnsiString("2.5"));  // the live value, as typed
    // Not saved yet; the box takes the five characters its field in the file keeps.
    EXPECT_EQ(state::Window(Form11)->textedit7->Text(), AnsiString("Lambd"));

    Stop();
    // The list of boxes outlives the stop, so the restart is judged by its growth: an equal count
    // means that no settings file raised a message.
    const std::size_t shown = fw::ShownBoxes().size();
    Start();
    EXPECT_EQ(fw::ShownBoxes().size(), shown) << fw::ShownBoxes().back().Text.c_str();
    // The typed "2.5" returns as "2.500", which shows that the field was filled from the file and
    // does not merely still hold the typed text.
    EXPECT_EQ(state::Window(Form8)->mul2edit->Text(), AnsiString("2.500"));
    EXPECT_EQ(state::Window(Form8)->mulch2group->ItemIndex(), 1);
    EXPECT_EQ(state::Window(Form8)->mul1edit->Text(), AnsiString("5.000"));
    EXPECT_EQ(state::Window(Form11)->textedit7->Text(), AnsiString("Volt"));  // typed after the save, so lost
}

}  // namespace
