// The numerical table window as the operator uses it: F7 opens it, "Update" fills the
// four tables from the curves the last evaluation left, the choices of quantity,
// division and axis change rows and captions, "Print" prints the tables to a PDF whose
// words are checked where the page's columns and lines put them (and a table longer
// than a page goes on over further pages). A fixture of hand-made curves gives texts
// known byte for byte; a real main test gives a table of the evaluated run.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>

#include "support/PdfProbe.h"
#include "StartupFixture.h"
#include "evaluation/GraphicReport.h"
#include "evaluation/NumericalTableWindow.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Label.h"
#include "platform/framework/Memo.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Printer.h"
#include "support/SmallDisk.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

using namespace apptest;
using pdfprobe::ExpectWordAt;
using pdfprobe::FindAll;

namespace {

constexpr const char* kCaption = "Numerical graph representation";

class NumericalTableTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        StartProgram();
        Form1->companylabel->SetCaption("Acme");
        Form1->tlflabel->SetCaption("5551234");
        // The shipped settings tick "Print header"; the test's folder has no header picture.
        Form1->printheaderbox->SetChecked(false);
    }
    void TearDown() override {
        Printer()->SetOutputFileName("", TPrinter::kForNextJob);  // no choice left for later tests
        Printer()->SetOutputFileName("");
        graph_x_is_speed = 0;
        speed_in_mph = 0;
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }
    // Slot `slot` evaluated (or not) with curves whose samples `first` .. `first + count
    // - 1` have power 10 + i and torque 100 + i at speeds from 57.4 km/h rising 2 km/h per
    // sample, for run `run` of ratio `ratio` rpm per km/h.
    static void Curves(int slot, int run, double ratio, bool evaluated, int first = 10, int count = 20) {
        for (int i = 0; i < state::kRunSamples; ++i) {
            const bool on = i >= first && i < first + count;
            slot_result_curves[rcSpeed][slot][i] = on ? 57.4 + 2.0 * (i - first) : 0.0;
            slot_result_curves[rcPower][slot][i] = on ? 10.0 + i : 0.0;
            slot_result_curves[rcTorque][slot][i] = on ? 100.0 + i : 0.0;
        }
        slot_run_index[slot] = run;
        slot_header_values[slot][run] = ratio;
        slot_evaluated[slot] = evaluated ? 1 : 0;
    }
    void FixtureSlots() {
        Curves(0, 1, 50.0, true);
        Curves(1, 0, 50.0, false);
        Curves(2, 0, 40.0, true);
        Curves(3, 0, 50.0, false);
        graph_x_is_speed = 0;
        speed_in_mph = 0;
        show_power_kw = 0;
        Form1->endrpmedit->SetText("3300");
        Form1->torquebox->SetChecked(false);
    }
    // F7, then `work` in the window, then "Close".
    static void InWindow(std::function<void(TForm3*)> work) {
        InModalWindow<TForm3>(Qt::Key_F7, kCaption, work, [](TForm3* w) { return w->Button1; });
    }
    static void Click(TButton* button) { QTest::mouseClick(button->Widget(), Qt::LeftButton); }
    static std::string Text(TMemo* memo) { return memo->Text().c_str(); }
    static void ExpectCaptions(TForm3* w, const char* x, const char* value) {
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(w->XCaption(s)->Caption(), AnsiString(x)) << s;
            EXPECT_EQ(w->ValueCaption(s)->Caption(), AnsiString(value)) << s;
        }
    }
    std::string Pdf() const { return (folder_ / "table.pdf").string(); }
};

const std::string kSlot0Power250 = "2750\t   10.00\r\n3000\t   21.50\r\n3250\t   23.50\r\n";
const std::string kSlot2Power250 =
    "2250\t   10.00\r\n2500\t   22.50\r\n2750\t   25.50\r\n3000\t   28.50\r\n3250\t   31.50\r\n";

TEST_F(NumericalTableTest, UpdateFillsTheEvaluatedSlotsTablesByteForByte) {
    FixtureSlots();
    InWindow([](TForm3* w) {
        EXPECT_TRUE(w->hpbox->Checked());
        EXPECT_EQ(w->rpmdivision->ItemIndex(), 2) << "250 rpm";
        ExpectCaptions(w, "Speed", "Power");
        EXPECT_EQ(Text(w->list1), "") << "nothing before Update";
        Click(w->update);
        EXPECT_EQ(Text(w->list1), kSlot0Power250);
        EXPECT_EQ(Text(w->list2), "") << "slot 1 was not evaluated";
        EXPECT_EQ(Text(w->list3), kSlot2Power250) << "its own ratio, 40 rpm per km/h";
        EXPECT_EQ(Text(w->list4), "");
        EXPECT_EQ(std::string(numeric_table_texts[0].c_str()), kSlot0Power250);
        EXPECT_EQ(std::string(numeric_table_texts[1].c_str()), kSlot0Power250) << "built, but not shown";
        ExpectCaptions(w, "Rpm", "Hp");
        EXPECT_TRUE(w->list1->ReadOnly());
        EXPECT_FALSE(w->list2->ReadOnly());

        // Torque in ft.lbs: the first row is half the first torque.
        Form1->torquebox->SetChecked(true);
        w->tqbox->SetChecked(true);
        Click(w->update);
        EXPECT_EQ(Text(w->list1), "2750\t   55.00\r\n3000\t   111.50\r\n3250\t   113.50\r\n");
        ExpectCaptions(w, "Rpm", "Tq Ft.lbs");
        Form1->torquebox->SetChecked(false);
        Click(w->update);
        ExpectCaptions(w, "Rpm", "Tq  Nm");

        // "0 rpm": every sample with its own rpm, beyond the end rpm, the last one left out.
        w->hpbox->SetChecked(true);
        w->rpmdivision->SetItemIndex(0);
        Click(w->update);
        std::string every;
        for (int k = 0; k < 19; ++k) every += std::to_string(2870 + 100 * k) + "\t   " + std::to_string(20 + k) + ".00\r\n";
        EXPECT_EQ(Text(w->list1), every);

        // "500 rpm" and kW.
        show_power_kw = 1;
        w->rpmdivision->SetItemIndex(3);
        Click(w->update);
        EXPECT_EQ(Text(w->list1), "2500\t   10.00\r\n3000\t   21.50\r\n");
        ExpectCaptions(w, "Rpm", "Kw");
        show_power_kw = 0;

        // The speed axis in mph: every sample with its speed, torque on the roller.
        graph_x_is_speed = 1;
        speed_in_mph = 1;
        w->tqbox->SetChecked(true);
        Click(w->update);
        EXPECT_EQ(Text(w->list3).substr(0, 32), "57.4\t   110.00\r\n59.4\t   111.00\r\n");
        ExpectCaptions(w, "Mph", "Tq Roller");
        speed_in_mph = 0;
        Click(w->update);
        ExpectCaptions(w, "Kph", "Tq Roller");
    });
    EXPECT_FALSE(state::Window(Form3)->Visible()) << "Close closed it";
}

TEST_F(NumericalTableTest, TablesStayUntilTheNextUpdate) {
    FixtureSlots();
    InWindow([](TForm3* w) { Click(w->update); });
    Curves(0, 1, 50.0, false);
    InWindow([](TForm3* w) {
        EXPECT_EQ(Text(w->list1), kSlot0Power250) << "not rebuilt when shown";
        Click(w->update);
        EXPECT_EQ(Text(w->list1), "");
    });
}

// Enter presses "Update", wherever the focus stands in the window (the text boxes
// of the tables too).
TEST_F(NumericalTableTest, EnterPressesUpdate) {
    FixtureSlots();
    InWindow([](TForm3* w) {
        for (TWinControl* focused : {static_cast<TWinControl*>(w->list1), static_cast<TWinControl*>(w->list3),
                                     static_cast<TWinControl*>(w->hpbox)}) {
            w->list1->SetText("");
            focused->SetFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(Text(w->list1), kSlot0Power250) << focused->Name().c_str();
        }
    });
}

// Without a printer chosen the table goes to a PDF file, and a message names it.
TEST_F(NumericalTableTest, PrintPutsEachSlotUnderItsTestrunWithTheFooter) {
    FixtureSlots();
    Printer()->SetOutputFileName(Pdf().c_str());
    fw::ClearShownBoxes();
    InWindow([](TForm3* w) {
        fw::QueueAnswer(fw::BoxAnswer::Message());
        Click(w->printtext);
    });
    ASSERT_EQ(Printer()->LastDocument(), AnsiString(Pdf().c_str()));
    ASSERT_FALSE(fw::ShownBoxes().empty());
    const fw::ShownBox& told = fw::ShownBoxes().back();
    EXPECT_EQ(told.Kind, fw::BoxKind::ShowMessage);
    EXPECT_NE(std::string(told.Text.c_str()).find(Pdf()), std::string::npos) << told.Text.c_str();
    const double c = Printer()->PageWidth() / 9.0, u = Printer()->PageHeight() / 167.0;
    const auto words = pdfprobe::WordsOf(Pdf());
    ExpectWordAt(words, "Measured", c, 50);
    EXPECT_EQ(FindAll(words, "tel.5551234").size(), 1u);
    EXPECT_EQ(FindAll(words, "Tarsel").size(), 1u);
    EXPECT_EQ(FindAll(words, "Testrun").size(), 4u);
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        ExpectWordAt(words, "Testrun", (1.5 + 2 * s) * c, 50 + 5 * u);
        ExpectWordAt(words, "Rpm", (2 * s + 1) * c, 50 + 8 * u);
        ExpectWordAt(words, "Hp", (2 * s + 2) * c, 50 + 8 * u);
    }
    // Slot 0 under "Testrun 1", slot 2 under "Testrun 3"; rows 2.5 lines apart.
    ExpectWordAt(words, "2750", c, 50 + 13 * u);
    ExpectWordAt(words, "10.00", 2 * c, 50 + 13 * u);
    ExpectWordAt(words, "3250", c, 50 + 18 * u);
    ExpectWordAt(words, "23.50", 2 * c, 50 + 18 * u);
    ExpectWordAt(words, "2250", 5 * c, 50 + 13 * u);
    ExpectWordAt(words, "31.50", 6 * c, 50 + 23 * u);
    // Slots 1 and 3 were not evaluated: their columns hold no rows.
    int rowsUnderSlots1And3 = 0;
    for (const auto& word : words)
        if (word.yMin > pdfprobe::Pt(50 + 12 * u) &&
            (std::abs(word.xMin - pdfprobe::Pt(3 * c)) < 10 || std::abs(word.xMin - pdfprobe::Pt(7 * c)) < 10))
            ++rowsUnderSlots1And3;
    EXPECT_EQ(rowsUnderSlots1And3, 0);
    EXPECT_EQ(FindAll(words, "2750").size(), 2u) << "slot 0 and slot 2 once each";
}

// The operator printed the graphic report to a file of a folder of their own: the
// table's Print (which asks no dialog) goes into that folder too, beside the report,
// and the next print dialog offers the report's file again.
TEST_F(NumericalTableTest, PrintGoesWhereTheOperatorLastChoseToPrint) {
    FixtureSlots();
    Printer()->SetOutputFileName("");
    const std::string chosen = (folder_ / "prints" / "power.pdf").string();
    fs::create_directories(folder_ / "prints");
    fw::QueueAnswer(fw::BoxAnswer::PrintToFile(chosen.c_str()));
    print_graphic_report();
    ASSERT_EQ(Printer()->LastDocument(), AnsiString(chosen.c_str()));
    InWindow([](TForm3* w) {
        fw::QueueAnswer(fw::BoxAnswer::Message());
        Click(w->printtext);
    });
    const std::string table = (folder_ / "prints" / "vandor hpprint.pdf").string();
    EXPECT_EQ(Printer()->LastDocument(), AnsiString(table.c_str()));
    EXPECT_EQ(FindAll(pdfprobe::WordsOf(table), "Tarsel").size(), 1u);
    EXPECT_FALSE(FindAll(pdfprobe::WordsOf(chosen), "Measured").empty()) << "the report is kept";
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::PrintDialog));
    print_graphic_report();
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString(chosen.c_str())) << "the dialog offers the last choice";
}

// A table printed to a file on a full disk: the operator is told that the document
// could not be written and why, not that the tables were printed to the file, and no
// part of it is left on the disk.
TEST_F(NumericalTableTest, APrintToAFullDiskSaysSoAndLeavesNoFile) {
    testing_support::SmallDisk disk((folder_ / "small").string(), "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here (it needs root): " << disk.Why();
    {
        std::ofstream filler(folder_ / "small" / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int k = 0; k < 64 && filler; ++k) filler << block;
    }
    FixtureSlots();
    const std::string pdf = (folder_ / "small" / "table.pdf").string();
    Printer()->SetOutputFileName(pdf.c_str());
    fw::ClearShownBoxes();
    InWindow([](TForm3* w) {
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
        Click(w->printtext);
    });
    const fw::ShownBox& told = fw::ShownBoxes().back();
    EXPECT_EQ(told.Kind, fw::BoxKind::MessageBox);
    EXPECT_NE(told.Text.Pos(("Cannot write the document \"" + pdf + "\": No space left on device").c_str()), 0)
        << told.Text;
    for (const fw::ShownBox& box : fw::ShownBoxes()) EXPECT_EQ(box.Text.Pos("printed to the file"), 0) << box.Text;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_ / "small")) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"filler"});
}

TEST_F(NumericalTableTest, ATableLongerThanThePageGoesOnOverFurtherPages) {
    FixtureSlots();
    Curves(3, 0, 50.0, true, 0, 150);  // 149 rows listed with "0 rpm"
    Printer()->SetOutputFileName(Pdf().c_str());
    InWindow([](TForm3* w) {
        w->rpmdivision->SetItemIndex(0);
        fw::QueueAnswer(fw::BoxAnswer::Message());
        Click(w->printtext);
    });
    const double c = Printer()->PageWidth() / 9.0, u = Printer()->PageHeight() / 167.0;
    const auto first = pdfprobe::WordsOf(Pdf(), 1), second = pdfprobe::WordsOf(Pdf(), 2), third = pdfprobe::WordsOf(Pdf(), 3);
    int onFirst = 0;
    for (const auto& w : first) onFirst += std::abs(w.xMin - pdfprobe::Pt(8 * c)) < 10 && w.yMin > pdfprobe::Pt(50 + 12 * u);
    ASSERT_GT(onFirst, 40);
    ASSERT_LT(onFirst, 149);
    for (const auto* page : {&second, &third}) {
        EXPECT_EQ(FindAll(*page, "Testrun").size(), 4u) << "each page has its headings";
        EXPECT_EQ(FindAll(*page, "Tarsel").size(), 1u);
    }
    // Sample k of slot 3 has power 10 + k and speed 57.4 + 2k: the first row of page 2 is
    // row `onFirst`, at the top of the table.
    char value[16];
    std::snprintf(value, sizeof value, "%.2f", 10.0 + onFirst);
    ExpectWordAt(second, value, 8 * c, 50 + 13 * u);
    ExpectWordAt(third, "158.00", 8 * c, 50 + 13 * u + (148 - 2 * onFirst) * 2.5 * u);  // the last row, sample 148
}

TEST_F(NumericalTableTest, TheTableOfAnEvaluatedMainTestRun) {
    RunMainTest();
    // The runs of a test with the ignition pick-up: 55 rpm per km/h.
    for (int r = 0; r < state::kRunsPerSlot; ++r) slot_header_values[0][r] = 55.0;
    Form1->scalegroup->SetItemIndex(1);  // rpm axis
    QTest::keyClick(Form1->Widget(), Qt::Key_F2);
    ASSERT_EQ(slot_evaluated[0], 1);
    Form1->endrpmedit->SetText("9000");
    InWindow([](TForm3* w) {
        Click(w->update);
        const std::string text = Text(w->list1);
        ASSERT_FALSE(text.empty());
        // Rows on multiples of 250 rising by 250, each "rpm\t   power\r\n", none above 9000.
        int previous = -1, rows = 0;
        for (std::size_t at = 0; at < text.size(); ++rows) {
            const std::size_t end = text.find("\r\n", at);
            ASSERT_NE(end, std::string::npos);
            int rpm = 0;
            double power = 0;
            char tail = 0;
            ASSERT_EQ(std::sscanf(text.substr(at, end - at).c_str(), "%d\t   %lf%c", &rpm, &power, &tail), 2) << text.substr(at, end - at);
            EXPECT_EQ(text.substr(at, end - at).find("\t   "), std::to_string(rpm).size());
            EXPECT_EQ(rpm % 250, 0);
            if (previous >= 0) {
                EXPECT_EQ(rpm, previous + 250);
            }
            EXPECT_LE(rpm, 9000);
            EXPECT_GE(power, 0.0);
            previous = rpm;
            at = end + 2;
        }
        EXPECT_GT(rows, 5) << text << " ratio " << slot_header_values[0][slot_run_index[0]];
        const double ratio = slot_header_values[0][slot_run_index[0]];
        int a = 0;
        while (slot_result_curves[rcPower][0][a] == 0.0) ++a;
        EXPECT_EQ(std::stoi(text), static_cast<int>(ratio * slot_result_curves[rcSpeed][0][a] / 250) * 250)
            << "the first row: the start rpm rounded down to 250";
    });
}

}  // namespace
