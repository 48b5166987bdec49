// The live-screen set-up window reached from the main window's "Tacho screen setup"
// with the real windows: it shows the display settings file read at start-up, "Save"
// writes what it shows byte for byte (without putting it into use), "Close" puts it
// into use, and "Lambda Table" opens the lambda table window beside it.
#include <QTest>

#include "DisplaySettingsFixture.h"
#include "StartupFixture.h"
#include "files/DisplaySettingsFile.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/RadioGroup.h"
#include "state/Settings.h"

using namespace apptest;
using filestest::LayoutBuilder;

namespace {

// The same file after the edits of the tests below.
LayoutBuilder EditedDisplayFile() {
    LayoutBuilder f = DisplaySettingsFixture();
    f.I32(4 * 2, 1);                                  // channel 4 on column 3
    f.I32(68, 250);                                   // dial 3 maximum
    f.I32(300, -15);                                  // column 4 blue
    f.I32(148 + 4 * 5, 0);                            // column 2, mark 5
    f.Text(304 + 60, std::string("Turbo boos", 10));  // channel 9: cut to 10
    return f;
}

void Edit(TForm13* w, const char* name, const char* text) {
    auto* edit = static_cast<TEdit*>(w->FindComponent(name));
    edit->SetText("");
    QTest::keyClicks(edit->Widget(), text);
}

void MakeTheEdits(TForm13* w) {
    w->channels[2].indicator->SetItemIndex(1);
    Edit(w, "d3_10", "250");
    Edit(w, "bar4_blue", "-15");
    Edit(w, "b2_5", "0,0");  // a whole number written with a decimal comma
    Edit(w, "db_name9", "Turbo boost");
}

class DisplaySetupTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        ConnectBench();
        CopyShippedDefaults();
        Write("vandor_display.ini", DisplaySettingsFixture().Bytes());
        Start();
    }
    // Clicks "Tacho screen setup" and works in the window it opens; the window is then
    // closed by its frame unless the work closed it.
    void InSetUpWindow(std::function<void(TForm13*)> work) {
        fw::QueueAnswer(fw::BoxAnswer::Form(mrCancel, [work](TCustomForm* f) { work(static_cast<TForm13*>(f)); },
                                            "Setup for 1024 Speedo screen"));
        Form1->setup1024_button->Click();
        EXPECT_EQ(fw::PendingAnswers(), 0);
    }
};

TEST_F(DisplaySetupTest, SaveWritesWhatTheWindowShowsAndLeavesTheSettingsInUse) {
    InSetUpWindow([](TForm13* w) {
        EXPECT_EQ(static_cast<TEdit*>(w->FindComponent("d3_10"))->Text(), AnsiString("-30"));
        EXPECT_EQ(static_cast<TEdit*>(w->FindComponent("db_name10"))->Text(), AnsiString("Exhaust T2"));
        EXPECT_EQ(w->channels[0].indicator->ItemIndex(), 1);
        MakeTheEdits(w);
        std::filesystem::remove("vandor_display.ini");
        w->setup1024save->Click();
    });
    EXPECT_EQ(Read("vandor_display.ini"), EditedDisplayFile().Bytes());
    EXPECT_EQ(display_settings[17], -30);  // dial 3 maximum as it was
    EXPECT_EQ(display_settings[2], 1);

    // Read back, the saved file is shown again and saves to the same bytes.
    read_display_file();
    EXPECT_EQ(display_settings[17], 250);
    EXPECT_EQ(std::string(display_channel_names[6], 10), "Turbo boos");
    InSetUpWindow([](TForm13* w) {
        EXPECT_EQ(static_cast<TEdit*>(w->FindComponent("d3_10"))->Text(), AnsiString("250"));
        EXPECT_EQ(static_cast<TEdit*>(w->FindComponent("b2_5"))->Text(), AnsiString("0"));
        EXPECT_EQ(static_cast<TEdit*>(w->FindComponent("db_name9"))->Text(), AnsiString("Turbo boos"));
        w->setup1024save->Click();
    });
    EXPECT_EQ(Read("vandor_display.ini"), EditedDisplayFile().Bytes());
    for (const auto& box : fw::ShownBoxes())
        EXPECT_EQ(box.Kind, fw::BoxKind::Form) << box.Caption.c_str() << ": " << box.Text.c_str();
}

TEST_F(DisplaySetupTest, CloseStoresTheWindowAndLambdaTableOpensBesideIt) {
    InSetUpWindow([](TForm13* w) {
        MakeTheEdits(w);
        w->lmb_table_button->Click();
        EXPECT_TRUE(state::Window(Form14)->Visible());
        EXPECT_FALSE(state::Window(Form14)->Modal());
        w->setup1024ok->Click();
    });
    EXPECT_FALSE(state::Window(Form13)->Visible());
    TDisplaySettings inUse = files::CurrentDisplaySettings();
    EXPECT_EQ(files::EncodeDisplaySettings(inUse), EditedDisplayFile().Bytes());
    EXPECT_EQ(Read("vandor_display.ini"), DisplaySettingsFixture().Bytes());  // nothing saved
    state::Window(Form14)->Close();
}

}  // namespace
