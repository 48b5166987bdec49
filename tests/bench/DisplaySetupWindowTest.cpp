// The live-screen set-up window: its panels and defaults, the copies between the
// window and the display settings (showing fills it, "Close" stores it, closing by
// the frame stores nothing), the reading of its boxes (whole numbers, or a refusal
// naming the box) and the names that fill their 10 bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/DisplaySetupWindow.h"
#include "platform/framework/Button.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/Edit.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"
#include "state/Settings.h"
#include "state/WindowPointers.h"

namespace {

// Each test drives a real set-up window against the global display settings and channel names:
// showing copies the globals into the boxes, the "Close" button parses the boxes and copies them
// back, and closing by the frame leaves the globals alone. The settings form one flat array with 8
// indicator choices first, then 4 values for each of four dials from index 8, then 13 for each of
// four bars from index 24. The tests check positions in that array through the boxes' names, so a
// shifted index shows up as a wrong number. The fixture must clear the globals afterwards, as they
// outlive the window.
class DisplaySetupWindowTest : public ::testing::Test {
protected:
    // The global pointer only borrows the window; the fixture owns it.
    void SetUp() override {
        window_ = std::make_unique<TForm13>(nullptr);
        Form13 = window_.get();
    }
    // The global pointer is cleared before the window is destroyed, so it never points at a dead
    // form. The settings are zeroed because the next test would otherwise start with this one's
    // values.
    void TearDown() override {
        Form13 = nullptr;
        window_.reset();
        std::memset(display_settings, 0, sizeof display_settings);
        std::memset(display_channel_names, 0, sizeof display_channel_names);
    }
    // Value k is 1000 + k except the indicator choices; names of 3, 9 and 10 characters.
    static void FillSettings() {
        // Since nearly every value encodes its own index, a wrong copy reveals which slot it came
        // from. The first eight alternate 1, 0, 1, 0, as an indicator choice is only dial (0) or
        // column (1).
        for (int k = 0; k < state::kDisplayValues; ++k) display_settings[k] = k < 8 ? (k + 1) % 2 : 1000 + k;
        // Index 8 + 3 is the blue limit of dial 1; a negative number there proves that the sign
        // survives both copies.
        display_settings[state::kDialsFirst + 3] = -7;
        std::memset(display_channel_names, 0, sizeof display_channel_names);
        std::memcpy(display_channel_names[0], "Oil", 3);
        std::memcpy(display_channel_names[3], "Oil temp.", 9);
        std::memcpy(display_channel_names[7], "Exhaust T2", 10);
    }
    // The cast is unchecked, so the name must belong to an edit box. A name that is not found
    // gives null, which only the defaults test checks for.
    TEdit* Edit(const char* name) { return static_cast<TEdit*>(window_->FindComponent(name)); }

    std::unique_ptr<TForm13> window_;
};

TEST_F(DisplaySetupWindowTest, PanelsCarryTheirCaptionsNamesAndDefaults) {
    EXPECT_EQ(window_->Caption(), AnsiString("Setup for 1024 Speedo screen"));
    struct Box {
        const char* name;
        const char* text;
    };
    const Box boxes[] = {{"db_name2", "A/D2"},   {"db_name10", "A/D10"}, {"d1_0", "0"},         {"d2_0", "00"},
                         {"d4_10", "100"},       {"dial1_green", "50"},  {"dial1_blue", "25"},  {"dial3_blue", "30"},
                         {"b1_0", "100"},        {"b1_1", "90"},         {"b4_9", "10"},        {"b4_10", "0"},
                         {"bar2_green", "50"},   {"bar4_blue", "30"}};
    // The assertion ends the test on a missing box, before the next line would use a null pointer.
    for (const Box& b : boxes) {
        ASSERT_NE(Edit(b.name), nullptr) << b.name;
        EXPECT_EQ(Edit(b.name)->Text(), AnsiString(b.text)) << b.name;
    }
    // The first four channels default to a dial and the last four to a column. Both halves count
    // slots from 1 to 4, so k = 0 and k = 4 are both offered "Dial 1" and "Column 1".
    for (int k = 0; k < 8; ++k) {
        const int channel = state::kDisplayChannels[k];
        const TForm13::ChannelControls& c = window_->channels[k];
        EXPECT_EQ(c.panel->Caption(), AnsiString(("Channel " + std::to_string(channel)).c_str()));
        EXPECT_EQ(c.indicator->Name(), AnsiString(("indicator" + std::to_string(channel)).c_str()));
        EXPECT_EQ(c.indicator->Caption(), AnsiString("Indicator"));
        EXPECT_EQ(c.indicator->ItemIndex(), k < 4 ? 0 : 1) << channel;
        const std::string slot = std::to_string(k % 4 + 1);
        EXPECT_EQ(c.indicator->Items()->Strings(0), AnsiString(("Use Dial " + slot).c_str()));
        EXPECT_EQ(c.indicator->Items()->Strings(1), AnsiString(("Use Column " + slot).c_str()));
    }
    EXPECT_EQ(window_->dials[2].panel->Caption(), AnsiString("Dial 3"));
    EXPECT_EQ(window_->bars[0].panel->Caption(), AnsiString("Bar 1"));
    EXPECT_EQ(window_->setup1024save->Caption(), AnsiString("Save"));
    EXPECT_EQ(window_->setup1024ok->Caption(), AnsiString("Close"));
    EXPECT_EQ(window_->lmb_table_button->Caption(), AnsiString("Lambda Table"));
}

// The expected texts follow from the layout: the second value of dial 4 is 8 + 4 * 3 + 1 = 21 and
// shows 1021, and entry 5 of bar 2 is 24 + 13 + 5 = 42 and shows 1042.
TEST_F(DisplaySetupWindowTest, ShowingFillsTheWindowAndCloseStoresItBack) {
    FillSettings();
    window_->Show();
    EXPECT_EQ(window_->channels[0].indicator->ItemIndex(), 1);
    EXPECT_EQ(window_->channels[1].indicator->ItemIndex(), 0);
    EXPECT_EQ(Edit("d1_0")->Text(), AnsiString("1008"));
    EXPECT_EQ(Edit("dial1_blue")->Text(), AnsiString("-7"));
    EXPECT_EQ(Edit("d4_10")->Text(), AnsiString("1021"));
    EXPECT_EQ(Edit("b1_0")->Text(), AnsiString("1024"));
    EXPECT_EQ(Edit("b2_5")->Text(), AnsiString("1042"));
    EXPECT_EQ(Edit("bar4_blue")->Text(), AnsiString("1075"));
    EXPECT_EQ(Edit("db_name2")->Text(), AnsiString("Oil"));
    EXPECT_EQ(Edit("db_name5")->Text(), AnsiString("Oil temp."));
    EXPECT_EQ(Edit("db_name10")->Text(), AnsiString("Exhaust T2"));
    // Untouched, the window stores the settings as they were.
    std::int32_t before[state::kDisplayValues];
    char namesBefore[state::kDisplayNames][state::kDisplayNameLength];
    std::memcpy(before, display_settings, sizeof before);
    std::memcpy(namesBefore, display_channel_names, sizeof namesBefore);
    // The globals are overwritten so that a "Close" that stored nothing would fail the comparison.
    // The names get 0x55 instead of zero to prove that the padding is written too: "Oil" must come
    // back followed by seven zero bytes.
    std::memset(display_settings, 0, sizeof display_settings);
    std::memset(display_channel_names, 0x55, sizeof display_channel_names);
    window_->setup1024ok->Click();
    EXPECT_FALSE(window_->Visible());
    EXPECT_EQ(std::memcmp(before, display_settings, sizeof before), 0);
    EXPECT_EQ(std::memcmp(namesBefore, display_channel_names, sizeof namesBefore), 0);
}

TEST_F(DisplaySetupWindowTest, BoxesReadAsWholeNumbersAndNamesAreCutToTenBytes) {
    struct Case {
        const char* text;
        std::int32_t value;
        const char* shownAgain;
    };
    const Case cases[] = {{" 42 ", 42, "42"}, {"-7", -7, "-7"}, {"+5", 5, "5"}, {"1e2", 100, "100"}, {"60,0", 60, "60"}};
    window_->Show();
    for (const Case& c : cases) {
        // The same text goes through one dial box and one bar box, landing at indices 18 and 70,
        // so both groups are tested.
        Edit("dial3_green")->SetText(c.text);
        Edit("b4_7")->SetText(c.text);
        window_->setup1024ok->Click();
        EXPECT_EQ(display_settings[state::kDialsFirst + 4 * 2 + 2], c.value) << c.text;
        EXPECT_EQ(display_settings[state::kColumnsFirst + 13 * 3 + 7], c.value) << c.text;
        // "Close" hid the window, and showing it again rewrites the boxes from the stored numbers;
        // "1e2" therefore returns as "100".
        window_->Show();
        EXPECT_EQ(Edit("dial3_green")->Text(), AnsiString(c.shownAgain)) << c.text;
    }
    // A box that holds no whole number keeps the window open, names the box, and no
    // setting changes (the boxes before it neither).
    const std::vector<std::int32_t> before(display_settings, display_settings + state::kDisplayValues);
    // This valid change sits in a box read before the faulty one. If values were stored as they
    // are read, 70 would reach the settings and the comparison with the snapshot would fail.
    Edit("dial1_green")->SetText("70");
    for (const char* text : {"42abc", "abc", "", "2,5"}) {
        SCOPED_TRACE(text);
        Edit("b4_7")->SetText(text);
        // The answer has to be queued before the click, because the refusal opens a message box
        // during it. An empty queue afterwards shows that the box took the answer.
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
        QTest::mouseClick(window_->setup1024ok->Widget(), Qt::LeftButton);  // as the operator clicks
        ASSERT_EQ(fw::PendingAnswers(), 0) << "the refusal was shown";
        EXPECT_EQ(fw::ShownBoxes().back().Text,
                  AnsiString("Bar 4 \"3\" holds \"") + text + "\", which is no whole number.");
        EXPECT_TRUE(window_->Visible());
        EXPECT_EQ(std::vector<std::int32_t>(display_settings, display_settings + state::kDisplayValues), before);
    }
    // The last refused text is still in this box; unless it holds a number again, "Close" would
    // refuse and none of the names below would be stored.
    Edit("b4_7")->SetText("0");
    Edit("db_name3")->SetText("Boost 1234");   // 10 characters: no zero byte
    Edit("db_name4")->SetText("Exhaust temp");  // 12: cut to 10
    Edit("db_name7")->SetText("Lambda 2");     // shorter: zero-padded
    window_->setup1024ok->Click();
    // A full name has no terminating zero, so the length is given explicitly; reading it as a C
    // string would run on into the next name.
    EXPECT_EQ(std::string(display_channel_names[1], 10), "Boost 1234");
    EXPECT_EQ(std::string(display_channel_names[2], 10), "Exhaust te");
    EXPECT_EQ(std::string(display_channel_names[4], 10), std::string("Lambda 2\0\0", 10));
    window_->Show();
    EXPECT_EQ(Edit("db_name4")->Text(), AnsiString("Exhaust te"));
    EXPECT_EQ(Edit("db_name3")->Text(), AnsiString("Boost 1234"));
}

TEST_F(DisplaySetupWindowTest, ClosingByTheFrameStoresNothing) {
    FillSettings();
    window_->Show();
    Edit("d2_10")->SetText("555");
    window_->channels[0].indicator->SetItemIndex(0);
    // Unlike a click on "Close", this call only closes the form, so the typed 555 and the changed
    // indicator stay in the controls and do not reach the settings.
    window_->Close();
    EXPECT_EQ(display_settings[state::kDialsFirst + 4 + 1], 1000 + state::kDialsFirst + 5);
    EXPECT_EQ(display_settings[0], 1);
    // Showing refills every control from the settings, which also discards the abandoned edits:
    // index 13 reads 1013 again.
    window_->Show();
    EXPECT_EQ(Edit("d2_10")->Text(), AnsiString("1013"));
    EXPECT_EQ(window_->channels[0].indicator->ItemIndex(), 1);
}

}  // namespace
