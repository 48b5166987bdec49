// The "Analog" page after a recorded main test, as the operator uses it: the chosen
// run's channels over its power curve with each channel's delay, smoothing, factor,
// offset and invert; zoom, each slot's shift, the scroll bar and "Reset tests"; the
// right scale of each quantity. Checked by probes on the page's paint boxes. Its
// "Print " prints the page to a PDF whose labels, legend and curves are checked where
// the page fractions put them.
#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <functional>
#include <span>

#include "support/PdfProbe.h"
#include "StartupFixture.h"
#include "evaluation/AnalogPrintout.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/core/PrintLayout.h"
#include "evaluation/core/RunEvaluation.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/ScrollBar.h"
#include "platform/framework/UpDown.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Printer.h"
#include "state/AnalogWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "widgets/SpinEdit.h"

using namespace apptest;
using pdfprobe::ExpectWordAt;
using pdfprobe::FindAll;

namespace {

constexpr TColor kSlotZeroRed = 0x0000FF;
constexpr TColor kScaleOrange = 0x0080FF;

class AnalogPage : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        StartProgram();
        RunMainTest();
        // The shipped settings tick "Print header"; the test's folder has no header picture.
        Form1->printheaderbox->SetChecked(false);
        QTest::keyClick(Form1->Widget(), Qt::Key_F2);
        Form1->PageControl1->SetActivePage(Form1->analog);
        // The power curve lies on the bottom row, out of the channels' way.
        graph_hp_max = 100000;
        Form1->dana1->SetChecked(false);
        Form1->dana2->SetChecked(true);
        Fill(1, [](int) { return 1490; });  // channel 2: 200 rows up
        // Channels 1 and 2 as the raw value shows them.
        for (int channel : {1, 2}) ShowRaw(state::ConversionSlotsOf(*state::Window(Form8Controls), channel));
    }
    static void ShowRaw(const state::ConversionSlots& conversion) {
        (*conversion.factor)->SetText("1");
        (*conversion.factorUse)->SetItemIndex(0);
        (*conversion.offset)->SetText("0");
        (*conversion.offsetUse)->SetItemIndex(0);
        (*conversion.delay)->SetText("0");
        (*conversion.invert)->SetChecked(false);
    }
    void TearDown() override {
        Printer()->SetOutputFileName("");
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }
    // Raw values of a channel (0-based) of slot 0's run 0 by sample.
    static void Fill(int channel, const std::function<int(int)>& raw) {
        for (int j = 0; j < 1600; ++j) slot_analog[channel][0][0][j] = static_cast<std::uint16_t>(raw(j));
    }
    static void Update() { Form1->update_analogbutton->Click(); }
    // The samples slot 0's run 0 recorded, up to its first zero count.
    static int RecordedSamples() {
        return evaluation::RecordedSamples(std::span<const std::uint32_t>(slot_speed_counts[0], state::kRunSamples));
    }
    static TColor Plot(int x, int y) { return Form1->analogdisplay->Canvas()->Pixels(x, y); }
    // The red rows of a column above the power curve.
    static std::vector<int> RedRows(int x) {
        std::vector<int> rows;
        for (int y = 0; y < 545; ++y)
            if (Plot(x, y) == kSlotZeroRed) rows.push_back(y);
        return rows;
    }
    // The first column where the channel stands on `row`.
    static int FirstAt(int row) {
        for (int x = 0; x < 900; ++x)
            if (Plot(x, row) == kSlotZeroRed) return x;
        return -1;
    }
    static bool StripText(TPaintBox* strip, int fromY, int toY) {
        for (int x = 0; x < strip->Width(); ++x)
            for (int y = fromY; y < toY; ++y)
                if (strip->Canvas()->Pixels(x, y) == kScaleOrange) return true;
        return false;
    }
};

TEST_F(AnalogPage, ChannelFactorOffsetAndInvert) {
    const struct {
        const char* factor;
        int multiply;
        const char* offset;
        int add;
        bool invert;
        int row;  // -1: not drawn
    } cases[] = {
        {"1", 0, "0", 0, false, 349},    {"2", 1, "0", 0, false, 449},  {"1", 0, "10", 1, false, 359},
        {"1.5", 0, "20", 0, false, 229}, {"1", 0, "0", 0, true, 200},   {"0", 1, "0", 0, false, -1},
    };
    for (const auto& c : cases) {
        state::Window(Form8Controls)->mul2edit->SetText(c.factor);
        state::Window(Form8Controls)->mulch2group->SetItemIndex(c.multiply);
        state::Window(Form8Controls)->plus2edit->SetText(c.offset);
        state::Window(Form8Controls)->plusch2group->SetItemIndex(c.add);
        state::Window(Form8Controls)->invert2->SetChecked(c.invert);
        Update();
        const std::vector<int> rows = RedRows(300);
        if (c.row < 0) {
            EXPECT_TRUE(rows.empty()) << "divided by 0: not drawn";
        } else {
            ASSERT_EQ(rows.size(), 1u) << c.factor << " " << c.offset;
            EXPECT_EQ(rows[0], c.row) << c.factor << " " << c.offset;
        }
    }
}

TEST_F(AnalogPage, ZoomShiftScrollResetAndDelay) {
    Fill(1, [](int j) { return j < 500 ? 745 : 1490; });  // 449 before sample 500, 349 from it
    Update();
    EXPECT_EQ(FirstAt(349), -1) << "zoom 2 shows samples 0..449 only";
    QTest::mouseClick(Form1->zoomupdown->ArrowButton(btPrev), Qt::LeftButton);
    ASSERT_EQ(Form1->zoomupdown->Position(), 1);
    EXPECT_EQ(Form1->scrollbar1->PageSize(), 600);
    EXPECT_EQ(FirstAt(349), 499) << "sample 499 shows sample 500, the next one";
    Form1->move1->SetPosition(99);
    QTest::mouseClick(Form1->move1->ArrowButton(btNext), Qt::LeftButton);
    EXPECT_EQ(FirstAt(349), 399) << "slot 0 shifted by 100 samples";
    Form1->scrollbar1->SetPosition(50);
    EXPECT_EQ(analog_scroll_pos, 50);
    EXPECT_EQ(FirstAt(349), 349);
    Form1->reset_tester->Click();
    EXPECT_EQ(Form1->move1->Position(), 0);
    EXPECT_EQ(FirstAt(349), 449) << "the scroll stays, the shift is gone";

    const double* time = slot_result_curves[rcTime][0];
    const double period = time[500] - time[499];
    ASSERT_GT(period, 0.0);
    state::Window(Form8Controls)->delay2edit->SetText(std::to_string(10.5 * period).c_str());
    Update();
    EXPECT_NEAR(FirstAt(349), 439, 2) << "a delay of about ten samples shows the step ten samples earlier";
}

TEST_F(AnalogPage, SmoothingOfChannelOneStaysWithinTheRun) {
    Form1->dana2->SetChecked(false);
    Form1->dana1->SetChecked(true);
    Fill(0, [](int j) { return j % 2 == 0 ? 0 : 1490; });
    Update();
    EXPECT_FALSE(RedRows(300).empty());
    EXPECT_GT(RedRows(301).size(), 90u) << "unsmoothed: strokes between rows 349 and 549";
    Form1->analogsmooth->SetValue(1);
    Update();
    EXPECT_EQ(RedRows(300), std::vector<int>{449}) << "the mean of two samples";
    // At the run's end the window is cut off at the last sample, never the next run's:
    // a delay past the run's end draws every point from the last sample.
    state::Window(Form8Controls)->delay1edit->SetText("1000");
    Form1->analogsmooth->SetValue(5);
    Fill(0, [](int) { return 745; });
    for (int j = 0; j < 1600; ++j) slot_analog[0][0][1][j] = 4095;
    QTest::mouseClick(Form1->zoomupdown->ArrowButton(btPrev), Qt::LeftButton);
    for (int x = 10; x < std::min(900, RecordedSamples() - 10); x += 50) EXPECT_EQ(RedRows(x), std::vector<int>{449}) << x;
}

TEST_F(AnalogPage, RightScaleOfEachQuantity) {
    Update();
    EXPECT_TRUE(StripText(Form1->hskala, 0, 13)) << "150";
    EXPECT_FALSE(StripText(Form1->hskala, 45, 58)) << "no power label at 45";
    EXPECT_TRUE(StripText(Form1->hskala, 265, 278)) << "Hp";
    Form1->vskala->SetItemIndex(1);
    EXPECT_TRUE(StripText(Form1->hskala, 45, 58)) << "360";
    EXPECT_TRUE(StripText(Form1->hskala, 292, 305)) << "Kph";
    Form1->vskala->SetItemIndex(2);
    EXPECT_TRUE(StripText(Form1->hskala, 292, 305)) << "Rpm";
    EXPECT_TRUE(StripText(Form1->hskala, 535, 548)) << "the rpm minimum";
    Form1->left_scale->SetItemIndex(6);
    state::Window(Form11Controls)->textedit7->SetText("Lambda");
    Update();
    EXPECT_TRUE(StripText(Form1->lskala, 292, 305)) << "channel 7's caption";
}

// A unit text as wide as its field allows ("WWWWW") is drawn whole in the 45 pixels of
// the left scale, in a smaller size, instead of cut at the strip's edge ("Lambda" read
// "Lambc"): nothing reaches the strip's last column.
TEST_F(AnalogPage, ALeftScaleTextIsDrawnWholeInItsStrip) {
    Form1->left_scale->SetItemIndex(6);
    Form11Controls->textedit7->SetText("WWWWW");
    Update();
    TCanvas* strip = Form1->lskala->Canvas();
    const int last = Form1->lskala->Width() - 1;
    const TColor background = strip->Pixels(last, 285);
    EXPECT_TRUE(StripText(Form1->lskala, 292, 305));
    for (int y = 288; y < 310; ++y) EXPECT_EQ(strip->Pixels(last, y), background) << y;
}

// The run's traces end at its last sample: the zeros after it draw no red line along
// the bottom (the power curve) nor on at the channel's height past the run's end.
TEST_F(AnalogPage, TracesStopAtTheRunsLastSample) {
    graph_hp_max = 150;
    QTest::mouseClick(Form1->zoomupdown->ArrowButton(btPrev), Qt::LeftButton);
    Update();
    const int end = RecordedSamples();
    ASSERT_GT(end, 100);
    ASSERT_LT(end, 1500) << "the run ends before the samples are full";
    Form1->scrollbar1->SetPosition(std::max(0, end - 450));
    const int lastColumn = end - 1 - analog_scroll_pos;  // zoom 1: a column per sample
    ASSERT_LT(lastColumn + 20, 900);
    EXPECT_FALSE(RedRows(lastColumn - 5).empty()) << "the channel before the run's end";
    int past = 0;
    for (int x = lastColumn + 2; x < 900; ++x)
        for (int y = 0; y < 550; ++y) past += Plot(x, y) == kSlotZeroRed;
    EXPECT_EQ(past, 0) << "red past the run's end (column " << lastColumn << ")";
}

// The conversion and left-scale windows: what the operator changes there is on the
// page when the window closes, without "Update" or F8.
TEST_F(AnalogPage, ConversionAndLeftScaleWindowsRedrawThePageWhenTheyClose) {
    Form1->dana7->SetChecked(true);
    Fill(6, [](int) { return 1490; });  // channel 7: 200 rows up, like channel 2
    ShowRaw(state::ConversionSlotsOf(*state::Window(Form10Controls), 7));
    const struct {
        const char* what;
        TButton* button;
        int leftScale;                 // item of "Left scale"
        std::function<void()> change;  // typed into the window while it is open
        std::function<bool()> shown;   // the change seen on the page
    } cases[] = {
        {"Convert values 1-5", Form1->convertval_1_5, 0,
         [] {
             state::Window(Form8Controls)->mul2edit->SetText("2");
             state::Window(Form8Controls)->mulch2group->SetItemIndex(1);
         },
         [] { return RedRows(300) == std::vector<int>{349, 449}; }},
        {"Convert values 6-10", Form1->convertval_6_10, 0,
         [] {
             state::Window(Form10Controls)->mul7edit->SetText("2");
             state::Window(Form10Controls)->mulch7group->SetItemIndex(1);
         },
         [] { return RedRows(300) == std::vector<int>{449}; }},
        {"Left scale 1-5", Form1->leftscalebutton_1, 0, [] { state::Window(Form6Controls)->textedit1->SetText(""); },
         [] { return !StripText(Form1->lskala, 292, 305); }},
        {"Left scale 6-10", Form1->leftscalebutton_2, 6, [] { state::Window(Form11Controls)->textedit7->SetText(""); },
         [] { return !StripText(Form1->lskala, 292, 305); }},
    };
    for (const auto& c : cases) {
        Form1->left_scale->SetItemIndex(c.leftScale);
        Update();
        ASSERT_FALSE(c.shown()) << c.what << ": the change is not there before";
        fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [&c](TCustomForm*) { c.change(); }));
        c.button->Click();
        ASSERT_EQ(fw::PendingAnswers(), 0) << c.what;
        EXPECT_TRUE(c.shown()) << c.what << ": the page shows the window's values once it closes";
    }
}

// The page's "Print ": the settings window, the print dialog, then the page in a PDF.
class AnalogPrint : public AnalogPage {
protected:
    void Print(const std::string& pdf, int remarkLines) {
        Printer()->SetOutputFileName(pdf.c_str());
        fw::QueueAnswer(fw::BoxAnswer::Form(
            mrCancel,
            [remarkLines](TCustomForm* form) {
                auto* window = static_cast<TForm5*>(form);
                EXPECT_EQ(window->prt1->ItemIndex(), 1);
                window->prt1->SetItemIndex(remarkLines);
                window->Button1->Click();
            },
            "Choose number of remarklines to print"));
        fw::QueueAnswer(fw::BoxAnswer::Print());
        Form1->analog_print_button->Click();
        ASSERT_EQ(fw::PendingAnswers(), 0);
        ASSERT_EQ(Printer()->LastDocument(), AnsiString(pdf.c_str()));
    }
    std::string Pdf(int k) const { return (folder_ / ("analog" + std::to_string(k) + ".pdf")).string(); }
};

TEST_F(AnalogPrint, LabelsLegendAndFooterWhereThePageFractionsPutThem) {
    graph_hp_max = 150;
    Form1->remarklinebox1a->SetText("Firstremark");
    Form1->remarklinebox1b->SetText("Secondremark");
    Form1->remarklinebox1c->SetText("Thirdremark");
    Form1->left_scale->SetItemIndex(6);
    state::Window(Form11Controls)->textedit7->SetText("Lambda");
    state::Window(Form11Controls)->slutvalueedit7->SetText("19.5");
    Print(Pdf(0), 3);
    const double w = Printer()->PageWidth(), h = Printer()->PageHeight();
    const evaluation::PageFrame f = evaluation::FrameOf(w, h);
    const double g = f.height / 10;
    auto level = [&](double m) { return f.top - 20 + f.height - m * g; };
    const auto words = pdfprobe::WordsOf(Pdf(0));
    const struct {
        const char* text;
        double m;
    } right[] = {{"150", 10}, {"120", 8}, {"90", 6}, {"60", 4}, {"30", 2}, {"Hp", 5}};
    for (const auto& r : right) ExpectWordAt(words, r.text, f.right + 10, level(r.m));
    ExpectWordAt(words, "Lambda", f.left - w / 27, level(5.5));
    ExpectWordAt(words, "19.5", f.left - w / 27, level(10));
    const double xa = f.left - 30, c = w / 48;
    ExpectWordAt(words, "Measured", xa, f.bottom + 6 * f.unit);
    ExpectWordAt(words, "Maxhp", xa + 33 * c, f.bottom + 10 * f.unit);
    ExpectWordAt(words, "Thirdremark", xa, f.bottom + 17.5 * f.unit);  // the three lines chosen
    ExpectWordAt(words, "STP", xa + 33 * c, f.bottom + 17.5 * f.unit);
    EXPECT_EQ(FindAll(words, "Maxhp").size(), 1u) << "only slot 0 has a chosen run";

    Form1->vskala->SetItemIndex(1);
    Print(Pdf(1), 0);
    const auto speed = pdfprobe::WordsOf(Pdf(1));
    // The speed curve rises a tenth of the frame for 55 units of speed.
    for (int m : {10, 7, 1}) ExpectWordAt(speed, std::to_string(55 * m), f.right + 10, level(m));
    ExpectWordAt(speed, "Kph", f.right + 10, level(4.5));
    EXPECT_TRUE(FindAll(speed, "Firstremark").empty());
}

// Each legend band names the maxima of the run printed above it: an empty run none,
// whatever the graph page or an earlier run of the slot left.
TEST_F(AnalogPrint, EachBandNamesTheMaximaOfItsOwnRun) {
    const std::string power = max_power_text[0];
    ASSERT_GT(std::atof(power.c_str()), 30.0);
    // Slot 1 holds no main test; the graph page showed a brake run in it.
    SweptBrakeRun(1, 139);
    Form1->showtest2->SetChecked(true);
    QTest::keyClick(Form1->Widget(), Qt::Key_F2);
    Form1->showtest2->SetChecked(false);
    Form1->pgraphsel2->SetItemIndex(1);
    const double w = Printer()->PageWidth(), h = Printer()->PageHeight();
    const evaluation::PageFrame f = evaluation::FrameOf(w, h);
    const double x = f.left - 30 + 40 * w / 48;
    auto maxhpOfBand = [&](const std::string& pdf, int slot) {
        return pdfprobe::WordAt(pdfprobe::WordsOf(pdf), x, f.bottom + 11 * slot * f.unit + 10 * f.unit);
    };
    Print(Pdf(0), 0);
    EXPECT_EQ(maxhpOfBand(Pdf(0), 0), power);
    EXPECT_EQ(maxhpOfBand(Pdf(0), 1), "") << "slot 1's run is empty";
    // Slot 0's first run recorded into slot 1, printed, then emptied and printed again.
    std::copy_n(&slot_speed_counts[0][0], 1600, &slot_speed_counts[1][0]);
    std::copy_n(slot_header_words[0], state::kHeaderEntries, slot_header_words[1]);
    std::copy_n(slot_header_values[0], state::kHeaderEntries, slot_header_values[1]);
    corr_factor[1] = corr_factor[0];
    Print(Pdf(1), 0);
    EXPECT_EQ(maxhpOfBand(Pdf(1), 1), power);
    std::fill_n(&slot_speed_counts[1][0], 1600, 0u);
    Print(Pdf(2), 0);
    EXPECT_EQ(maxhpOfBand(Pdf(2), 1), "") << "the emptied run";
}

// On paper too the run's traces end at its last sample: nothing red to the right of
// it, where the zeros after the run's end lay along the frame's bottom edge.
TEST_F(AnalogPrint, TracesStopAtTheRunsLastSample) {
    graph_hp_max = 150;
    QTest::mouseClick(Form1->zoomupdown->ArrowButton(btPrev), Qt::LeftButton);
    Form1->scrollbar1->SetPosition(std::max(0, RecordedSamples() - 300));
    Print(Pdf(0), 0);
    const int end = RecordedSamples();
    const double w = Printer()->PageWidth(), h = Printer()->PageHeight();
    const evaluation::PageFrame f = evaluation::FrameOf(w, h);
    // Zoom 1: each sample one step of a six-hundredth of the frame, truncated as it goes.
    int lastX = static_cast<int>(f.left);
    for (int i = analog_scroll_pos; i < end - 1; ++i) lastX = static_cast<int>(static_cast<float>(lastX) + f.width / 600);
    ASSERT_LT(lastX + 100, f.right);
    const int from = lastX + 20, width = static_cast<int>(f.right) - 10 - from;
    const QImage past = pdfprobe::Area(Pdf(0), Pdf(0) + "-past", from, static_cast<int>(f.top), width,
                                       static_cast<int>(f.height) + 4);
    ASSERT_FALSE(past.isNull());
    int red = 0;
    for (int y = 0; y < past.height(); ++y)
        for (int x = 0; x < past.width(); x += 2) {
            const QRgb p = past.pixel(x, y);
            red += qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
        }
    EXPECT_EQ(red, 0) << "red past the run's end";
    const QImage before = pdfprobe::Area(Pdf(0), Pdf(0) + "-before", lastX - 200, static_cast<int>(f.top), 150,
                                         static_cast<int>(f.height));
    int curve = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb p = before.pixel(x, y);
            curve += qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
        }
    EXPECT_GT(curve, 0) << "the traces before the run's end";
}

TEST_F(AnalogPrint, ChannelCurvesOnPaper) {
    const struct {
        bool invert;
        double value;
    } cases[] = {{false, 200}, {true, 349}};
    int k = 0;
    for (const auto& c : cases) {
        state::Window(Form8Controls)->invert2->SetChecked(c.invert);
        Print(Pdf(k), 0);
        const double w = Printer()->PageWidth(), h = Printer()->PageHeight();
        const evaluation::PageFrame f = evaluation::FrameOf(w, h);
        const int x = static_cast<int>(f.left + f.width / 4);
        const QImage column =
            pdfprobe::Area(Pdf(k), Pdf(k) + "-column", x, static_cast<int>(f.top) + 10, 1, static_cast<int>(f.height) - 40);
        ASSERT_FALSE(column.isNull());
        std::vector<int> red;
        for (int y = 0; y < column.height(); ++y) {
            const QRgb p = column.pixel(0, y);
            if (qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90) red.push_back(y + static_cast<int>(f.top) + 10);
        }
        ASSERT_FALSE(red.empty());
        const double expected = f.bottom - f.height / 550 * c.value;
        EXPECT_NEAR((red.front() + red.back()) / 2.0, expected, 4) << "invert " << c.invert;
        ++k;
    }
    // No power axis and a channel divided by 0: the page prints without those curves.
    graph_hp_max = 0;
    state::Window(Form8Controls)->mul2edit->SetText("0");
    state::Window(Form8Controls)->mulch2group->SetItemIndex(1);
    Print(Pdf(9), 0);
    EXPECT_FALSE(FindAll(pdfprobe::WordsOf(Pdf(9)), "Maxhp").empty());
}

}  // namespace
