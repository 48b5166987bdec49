// The printed reports as the operator makes them after a main test: F9 (the Graphs
// page's "Print ") asks the print settings window and the print dialog and prints the
// graphic report; the Analog page's "Print " prints the analog graph page. Both go to
// a PDF whose words (pdftotext) and drawn lines (pdftoppm) are checked where the page
// fractions put them: division labels, frame widths, legends, remark lines, footer,
// the standard's name and the correction factor.
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <functional>

#include "support/FakePrintQueues.h"
#include "support/PdfProbe.h"
#include "StartupFixture.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/GraphicReport.h"
#include "evaluation/core/PrintLayout.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FontDialog.h"
#include "platform/framework/Label.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/UpDown.h"
#include "platform/framework/Image.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Printer.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

using namespace apptest;
using pdfprobe::ExpectWordAt;
using pdfprobe::FindAll;
using pdfprobe::Word;

namespace {

constexpr const char* kSettingsCaption = "Choose number of remarklines to print";

class PrintedReports : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        StartProgram();
        RunMainTest();
        Form1->makebox1->SetText("Fireblade");
        Form1->modelbox1->SetText("CBR900");
        Form1->ownerbox1->SetText("Jensen");
        Form1->remarklinebox1a->SetText("Firstremark");
        Form1->remarklinebox1b->SetText("Secondremark");
        Form1->remarklinebox1c->SetText("Thirdremark");
        Form1->companylabel->SetCaption("Acme");
        Form1->tlflabel->SetCaption("5551234");
        // The shipped settings tick "Print header"; the test's folder has no header picture.
        Form1->printheaderbox->SetChecked(false);
        QTest::keyClick(Form1->Widget(), Qt::Key_F2);
        ASSERT_EQ(slot_evaluated[0], 1);
        Printer()->SetOutputFileName(Pdf().c_str());
        W = Printer()->PageWidth();
        H = Printer()->PageHeight();
        f = evaluation::FrameOf(W, H);
    }
    void TearDown() override {
        Printer()->SetOutputFileName("");
        Printer()->SetPrinterName("");  // no queue of a test left for the tests after
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }
    std::string Pdf(int k = 0) const { return (folder_ / ("report" + std::to_string(k) + ".pdf")).string(); }
    // The print settings window as the user fills it: the choice, then "OK".
    static void AnswerSettings(std::function<void(TForm5*)> choose = {}) {
        fw::QueueAnswer(fw::BoxAnswer::Form(
            mrCancel,
            [choose](TCustomForm* form) {
                auto* window = static_cast<TForm5*>(form);
                if (choose) choose(window);
                window->Button1->Click();
            },
            kSettingsCaption));
    }
    static void PressF9() { QTest::keyClick(Form1->Widget(), Qt::Key_F9); }
    // Dark pixels along a row of a picture.
    static int DarkRun(const QImage& image, int y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 100;
        return count;
    }
    static bool IsColoured(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 80; }
    static bool IsRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }

    int W = 0, H = 0;
    evaluation::PageFrame f;
};

// F9 with the defaults (speed axis 0-300, power 0-150): the settings window proposes
// one remark line for the evaluated slot, the user takes two, the report is a PDF.
TEST_F(PrintedReports, F9PrintsTheGraphicReportWithScalesLegendAndFooter) {
    AnswerSettings([](TForm5* window) {
        EXPECT_EQ(window->prt1->ItemIndex(), 1) << "an evaluated slot proposes one line";
        window->prt1->SetItemIndex(2);
    });
    fw::QueueAnswer(fw::BoxAnswer::Print());
    PressF9();
    ASSERT_EQ(fw::PendingAnswers(), 0);
    ASSERT_EQ(Printer()->LastDocument(), AnsiString(Pdf().c_str()));
    const auto words = pdfprobe::WordsOf(Pdf());

    // Power labels 0..140 every division of 10, 150 at the top; unit on the left edge.
    const double xp = f.left - W / 27.0, yu = f.top - 20, dy = f.height / 15;
    for (int k : {0, 3, 7, 14}) ExpectWordAt(words, std::to_string(10 * k), xp, yu + f.height - k * dy);
    ExpectWordAt(words, "150", xp, yu);
    ExpectWordAt(words, "Hp", 0, yu + 2.4 * f.height / 5);
    // Speed labels: 12 divisions of 25 on the row under the frame, the last at the right edge.
    const double xa = f.left - 30, dx = f.width / 12, row = f.bottom + f.unit;
    for (int k : {1, 4, 11}) ExpectWordAt(words, std::to_string(25 * k), xa + k * dx, row);
    ExpectWordAt(words, "300", f.right, row);
    ExpectWordAt(words, "Kph", f.width / 2, f.bottom + 3 * f.unit);
    // Footer with the company's name and telephone.
    ExpectWordAt(words, "Measured", xa, f.bottom + 6 * f.unit);
    EXPECT_EQ(FindAll(words, "tel.5551234").size(), 1u);
    EXPECT_EQ(FindAll(words, "Orvik").size(), 1u);
    // Slot 0's legend: header boxes, two remark lines, maxima, standard and factor.
    const double c = W / 48.0;
    ExpectWordAt(words, "Fireblade", xa, f.bottom + 10 * f.unit);
    ExpectWordAt(words, "CBR900", xa + 7 * c, f.bottom + 10 * f.unit);
    ExpectWordAt(words, "Jensen", xa + 14 * c, f.bottom + 10 * f.unit);
    ExpectWordAt(words, "Firstremark", xa, f.bottom + 12.5 * f.unit);
    ExpectWordAt(words, "Secondremark", xa, f.bottom + 15 * f.unit);
    EXPECT_TRUE(FindAll(words, "Thirdremark").empty());
    const auto maxhp = FindAll(words, "Maxhp");
    ASSERT_EQ(maxhp.size(), 4u) << "one legend band per slot with a chosen run";
    for (int s = 0; s < 4; ++s) {
        EXPECT_NEAR(maxhp[s].xMin, pdfprobe::Pt(xa + 33 * c), 3);
        EXPECT_NEAR(maxhp[s].yMin, pdfprobe::Pt(f.bottom + std::trunc(11 * s * f.unit) + 10 * f.unit), 4.5);
    }
    ExpectWordAt(words, max_power_text[0], xa + 40 * c, f.bottom + 10 * f.unit);
    EXPECT_EQ(FindAll(words, "Roll.tq").size(), 4u);
    EXPECT_EQ(FindAll(words, "Maxkph").size(), 4u);
    const auto stp = FindAll(words, "STP");
    ASSERT_FALSE(stp.empty());
    EXPECT_NEAR(stp[0].yMin, pdfprobe::Pt(f.bottom + 17.5 * f.unit), 4.5);
    char factor[16];
    std::snprintf(factor, sizeof factor, "%.3f", corr_factor[0]);
    EXPECT_FALSE(FindAll(words, factor).empty()) << factor;
}

// Frame width from the line-width text, and the power curve in red inside the frame;
// spline points left over from earlier curves draw nothing.
TEST_F(PrintedReports, FrameWidthFollowsTheLineWidthTextAndCurvesStayInTheFrame) {
    const struct {
        const char* text;
        int frame;
    } cases[] = {{"1", 5}, {"", 5}, {"4", 8}};
    int k = 0;
    for (const auto& c : cases) {
        ++k;
        Form1->printlinewidth_edit->SetText(c.text);
        std::fill(spline_points, spline_points + 10100, SplinePoint{0, 0});
        Printer()->SetOutputFileName(Pdf(k).c_str());
        AnswerSettings();
        fw::QueueAnswer(fw::BoxAnswer::Print());
        Form1->print_button->Click();
        const int mid = static_cast<int>(f.top + f.height / 2);
        const QImage edge = pdfprobe::Area(Pdf(k), Pdf(k) + "-edge", static_cast<int>(f.left) - 30, mid, 60, 1);
        ASSERT_FALSE(edge.isNull());
        EXPECT_NEAR(DarkRun(edge, 0), c.frame, 1) << "line width \"" << c.text << "\"";
    }
    // The curve: red in the frame's lower half, none in its top left corner.
    const QImage frame = pdfprobe::Area(Pdf(1), Pdf(1) + "-frame", static_cast<int>(f.left),
                                        static_cast<int>(f.top), static_cast<int>(f.width), static_cast<int>(f.height));
    ASSERT_FALSE(frame.isNull());
    int red = 0, corner = 0;
    for (int y = 0; y < frame.height(); y += 2)
        for (int x = 0; x < frame.width(); x += 2)
            if (IsRed(frame.pixel(x, y))) ++red;
    // The frame's left edge under the logo stays black.
    const QImage edge = pdfprobe::Area(Pdf(1), Pdf(1) + "-left", static_cast<int>(f.left) - 6,
                                       static_cast<int>(f.top) + 230, 12, static_cast<int>(f.height / 2));
    ASSERT_FALSE(edge.isNull());
    for (int y = 0; y < edge.height(); y += 2)
        for (int x = 0; x < edge.width(); ++x) corner += IsColoured(edge.pixel(x, y));
    EXPECT_GT(red, 200);
    EXPECT_EQ(corner, 0) << "no stroke up the frame's edge from left-over spline points";
}

// A run's curve ends at its last computed point, as on the screen, and the frame lies
// over the curves: neither the zeros after the run's end nor the roll-out at 0 hp
// draw a red line along the frame's bottom edge.
TEST_F(PrintedReports, NoRedLineAlongZeroHp) {
    const int computed = slot_curve_points[0];
    ASSERT_GT(computed, 10);
    ASSERT_LT(computed, 1598) << "the run ends before the samples are full";
    AnswerSettings();
    fw::QueueAnswer(fw::BoxAnswer::Print());
    PressF9();
    ASSERT_EQ(fw::PendingAnswers(), 0);
    // The frame's bottom edge (5 pixels wide) along its whole length: black, no red.
    const int left = static_cast<int>(f.left) + 40, width = static_cast<int>(f.width) - 80;
    const QImage bottom = pdfprobe::Area(Pdf(), Pdf() + "-bottom", left, static_cast<int>(f.bottom) - 1, width, 3);
    ASSERT_FALSE(bottom.isNull());
    int red = 0;
    for (int y = 0; y < bottom.height(); ++y)
        for (int x = 0; x < bottom.width(); ++x) red += IsColoured(bottom.pixel(x, y));
    EXPECT_EQ(red, 0) << "a red line along 0 hp";
    // The curve itself is there, above the bottom.
    const QImage above = pdfprobe::Area(Pdf(), Pdf() + "-curve", static_cast<int>(f.left), static_cast<int>(f.top),
                                        static_cast<int>(f.width), static_cast<int>(f.height) - 40);
    int curve = 0;
    for (int y = 0; y < above.height(); y += 2)
        for (int x = 0; x < above.width(); x += 2) curve += IsRed(above.pixel(x, y));
    EXPECT_GT(curve, 200);
}

// The rpm axis 1000-6000 with torque in Ft.lbs: 10 divisions of 500 labelled in
// hundreds, the closing label at the axis's end.
TEST_F(PrintedReports, RpmAxisWithTorqueInFootPounds) {
    Form1->scalegroup->SetItemIndex(1);
    Form1->startrpmedit->SetText("1000");
    Form1->endrpmedit->SetText("6000");
    Form1->test1tq->SetChecked(true);
    Form1->torquebox->SetChecked(true);
    QTest::keyClick(Form1->Widget(), Qt::Key_F2);
    ASSERT_EQ(graph_rpm_min, 1000);
    ASSERT_EQ(graph_rpm_max, 6000);
    AnswerSettings();
    fw::QueueAnswer(fw::BoxAnswer::Print());
    PressF9();
    const auto words = pdfprobe::WordsOf(Pdf());
    const double xa = f.left - 30, dx = f.width / 10, row = f.bottom + f.unit;
    ExpectWordAt(words, "10", xa, row);
    ExpectWordAt(words, "15", xa + dx, row);
    ExpectWordAt(words, "35", xa + 5 * dx, row);
    ExpectWordAt(words, "60", xa + 10 * dx, row);
    ExpectWordAt(words, "Rpm", f.width / 2, f.bottom + 3 * f.unit);
    ExpectWordAt(words, "Lbs", 0, f.top - 20 + 2.6 * f.height / 5);
    EXPECT_EQ(FindAll(words, "Ft.lbs").size(), 4u);
    EXPECT_EQ(FindAll(words, "Maxrpm").size(), 4u);
    ExpectWordAt(words, max_rpm_text[0], xa + 40 * (W / 48.0), f.bottom + 15 * f.unit);
}

// The print font chosen in the settings window prints the report; the Prenda series
// names its footer; zero ranges print without fault.
TEST_F(PrintedReports, ChosenFontSeriesAndZeroRanges) {
    Form1->zovi_series_group->SetItemIndex(1);
    AnswerSettings([](TForm5* window) {
        EXPECT_EQ(window->fontdialogudprint->Font()->Name(), "Times New Roman");
        EXPECT_EQ(window->fontdialogudprint->Font()->Size(), 10);
        window->fontbutton->Click();
    });
    fw::QueueAnswer(fw::BoxAnswer::ChooseFont([](TFont* font) { font->SetSize(20); }));
    fw::QueueAnswer(fw::BoxAnswer::Print());
    PressF9();
    auto words = pdfprobe::WordsOf(Pdf());
    EXPECT_EQ(FindAll(words, "Prenda").size(), 1u);
    const auto big = FindAll(words, "Maxhp");
    ASSERT_FALSE(big.empty());
    EXPECT_NEAR(big[0].yMax - big[0].yMin, 20 * 1.15, 4) << "20 point print font";

    graph_hp_min = graph_hp_max = 40;
    graph_speed_min = graph_speed_max = 100;
    Printer()->SetOutputFileName(Pdf(1).c_str());
    fw::QueueAnswer(fw::BoxAnswer::Print());
    print_graphic_report();
    words = pdfprobe::WordsOf(Pdf(1));
    EXPECT_FALSE(FindAll(words, "Measured").empty());
    graph_x_is_speed = 0;
    graph_rpm_min = graph_rpm_max = 3000;
    Printer()->SetOutputFileName(Pdf(2).c_str());
    fw::QueueAnswer(fw::BoxAnswer::Print());
    print_graphic_report();
    EXPECT_FALSE(FindAll(pdfprobe::WordsOf(Pdf(2)), "Measured").empty());
}

// "Print header" without "vandorprint.bmp" in the working folder prints the report
// without it (and says so); with a header picture loaded it stands centred at the top
// of the page.
TEST_F(PrintedReports, HeaderPictureOnlyWhereOneWasLoaded) {
    Form1->printheaderbox->SetChecked(true);
    AnswerSettings();
    fw::QueueAnswer(fw::BoxAnswer::Print());
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrOk, "Warning"));
    PressF9();
    ASSERT_TRUE(fs::exists(Pdf()));
    const QImage none = pdfprobe::Area(Pdf(), Pdf() + "-none", W / 2 - 10, 270, 20, 10);
    ASSERT_FALSE(none.isNull());
    EXPECT_EQ(qGray(none.pixel(10, 5)), 255) << "nothing where the header would be";

    TBitmap* header = Form1->prtimage2->Picture()->Bitmap();
    header->SetSize(1600, 450);
    header->Canvas()->Brush()->SetColor(clBlue);
    header->Canvas()->FillRect(TRect(0, 0, 1600, 450));
    Printer()->SetOutputFileName(Pdf(1).c_str());
    AnswerSettings();
    fw::QueueAnswer(fw::BoxAnswer::Print());
    PressF9();
    const QImage blue = pdfprobe::Area(Pdf(1), Pdf(1) + "-header", W / 2 - 10, 270, 20, 10);
    ASSERT_FALSE(blue.isNull());
    EXPECT_GT(qBlue(blue.pixel(10, 5)), 200);
    EXPECT_LT(qRed(blue.pixel(10, 5)), 60);
    const QImage below = pdfprobe::Area(Pdf(1), Pdf(1) + "-below", W / 2 - 10, 520, 20, 10);
    EXPECT_EQ(qGray(below.pixel(10, 5)), 255) << "the header ends at 500";
}

// Start-up leaves the print header picture to the first page that prints it. A
// picture the page cannot print (none, a damaged one, one too large to read) is told
// to the operator with the reason, and the page printed without it; the shipped
// picture is then read (white paper, the rule across its foot) and printed, and a
// picture put in its place while the program runs is printed from the next page on.
TEST_F(PrintedReports, ThePrintHeaderIsReadWhenFirstPrintedAndAgainWhenReplaced) {
    TImage* header = Form1->prtimage2;
    EXPECT_EQ(header->Picture()->Width(), 0) << "decoded at start-up";
    Form1->printheaderbox->SetChecked(true);
    // The rule of the shipped picture and a corner of it, on the page.
    const int ruleX = W / 2, ruleY = 50 + 419, cornerX = W / 2 - 800 + 20, cornerY = 50 + 20;
    const auto shipped = [this] {
        fs::copy_file(fs::path(DYNO_SHIPPED_DEFAULTS) / "vandorprint.bmp", folder_ / "vandorprint.bmp",
                      fs::copy_options::overwrite_existing);
    };
    // A 24-bit picture header claiming 40000 x 450 pixels.
    std::vector<std::uint8_t> oversized = {'B', 'M', 54, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                           0x40, 0x9C, 0, 0, 0xC2, 0x01, 0, 0, 1, 0, 24, 0};
    oversized.resize(54, 0);
    const struct {
        const char* what;
        std::function<void()> put;
        const char* told;  // in the warning; "" when none
        bool rule, darkCorner;
    } cases[] = {
        {"missing", [] {}, "is missing: the page is printed without it", false, false},
        {"damaged", [this] { Write("vandorprint.bmp", {'B', 'M', 1, 2, 3}); }, "cannot be printed:", false, false},
        {"too large", [&] { Write("vandorprint.bmp", oversized); }, "too large (40000 x 450)", false, false},
        {"shipped", shipped, "", true, false},
        {"shipped again", [] {}, "", true, false},
        {"replaced", [this] {
             TBitmap black;
             black.SetSize(1600, 450);
             black.Canvas()->Brush()->SetColor(clBlack);
             black.Canvas()->FillRect(TRect(0, 0, 1600, 450));
             black.SaveToFile((folder_ / "vandorprint.bmp").c_str());
         }, "", true, true},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.put();
        Printer()->SetOutputFileName(Pdf(++k).c_str());
        AnswerSettings();
        fw::QueueAnswer(fw::BoxAnswer::Print());
        if (*c.told != '\0') fw::QueueAnswer(fw::BoxAnswer::Dialog(mrOk, "Warning"));
        fw::ClearShownBoxes();
        PressF9();
        ASSERT_EQ(fw::PendingAnswers(), 0);
        if (*c.told != '\0') {
            const fw::ShownBox& told = fw::ShownBoxes().at(2);
            EXPECT_NE(told.Text.Pos("The print header"), 0) << told.Text;
            EXPECT_NE(told.Text.Pos(c.told), 0) << told.Text;
        } else {
            EXPECT_EQ(fw::ShownBoxes().size(), 2u) << "the settings and the print dialog only";
        }
        ASSERT_TRUE(fs::exists(Pdf(k)));
        const auto darkIn = [&](int x, int y, const char* stem) {
            const QImage area = pdfprobe::Area(Pdf(k), Pdf(k) + stem, x - 10, y - 3, 20, 7);
            int dark = 0;
            for (int row = 0; row < area.height(); ++row) dark += DarkRun(area, row);
            return dark;
        };
        EXPECT_EQ(darkIn(ruleX, ruleY, "-rule") > 0, c.rule) << "the header's rule";
        EXPECT_EQ(darkIn(cornerX, cornerY, "-corner") > 0, c.darkCorner) << "the header's paper";
        EXPECT_EQ(header->Picture()->Width(), c.rule ? 1600 : 0);
    }
}

// Each printout to a print queue tells the operator what the queue did with it: a
// queue that refuses the document gives its reason, a paused queue holds it, and the
// operator hears that it waits.
TEST_F(PrintedReports, EveryPrintoutSaysWhatTheQueueDidWithIt) {
    testing_support::FakePrintQueues queues((folder_ / "taken").string());
    testing_support::FakePrintQueues::Queue& office = queues.Add("Office");
    office.state.message = "Out of paper";
    const auto chooseOffice = [] { fw::QueueAnswer(fw::BoxAnswer::Print("Office")); };
    const struct {
        const char* what;
        std::function<void(const fw::BoxAnswer&)> print;
    } printouts[] = {
        {"graphic report",
         [&](const fw::BoxAnswer& told) {
             AnswerSettings();
             chooseOffice();
             fw::QueueAnswer(told);
             PressF9();
         }},
        {"analog page",
         [&](const fw::BoxAnswer& told) {
             AnswerSettings();
             chooseOffice();
             fw::QueueAnswer(told);
             Form1->PageControl1->SetActivePage(Form1->analog);
             QTest::mouseClick(Form1->analog_print_button->Widget(), Qt::LeftButton);
         }},
        {"numerical table",
         [](const fw::BoxAnswer& told) {
             ASSERT_EQ(Printer()->PrinterName(), "Office") << "the choice of the printouts before";
             InModalWindow<TForm3>(
                 Qt::Key_F7, "Numerical graph representation",
                 [told](TForm3* w) {
                     fw::QueueAnswer(told);
                     QTest::mouseClick(w->printtext->Widget(), Qt::LeftButton);
                 },
                 [](TForm3* w) { return w->Button1; });
         }},
    };
    const struct {
        const char* what;
        bool accepting, paused;
        fw::BoxAnswer told;
        const char* said;
    } answers[] = {
        {"refused", false, false, fw::BoxAnswer::Button(IDOK),
         "The printer \"Office\" did not take the document: Destination \"Office\" is not accepting jobs. (Out of "
         "paper)"},
        {"paused", true, true, fw::BoxAnswer::Dialog(mrOk, "Information"),
         "The printer \"Office\" is paused (Out of paper): the document waits in its queue"},
    };
    for (const auto& a : answers) {
        for (const auto& p : printouts) {
            SCOPED_TRACE(std::string(p.what) + ", " + a.what);
            office.state.accepting = a.accepting;
            office.state.paused = a.paused;
            office.jobs.clear();
            fw::ClearShownBoxes();
            p.print(a.told);
            ASSERT_EQ(fw::PendingAnswers(), 0);
            const auto& boxes = fw::ShownBoxes();
            const bool told = std::any_of(boxes.begin(), boxes.end(), [&](const fw::ShownBox& box) {
                return box.Kind == a.told.Kind && box.Text.Pos(a.said) != 0;
            });
            EXPECT_TRUE(told) << boxes.back().Text;
            EXPECT_EQ(office.jobs.size(), a.paused ? 1u : 0u);
        }
    }
}

// The graph page showed a brake run in slot 0; "Show Test 1" unchecked without
// "Update", the report prints the main test's curve, and beside it its own maxima.
TEST_F(PrintedReports, AReportAfterTheBrakePlotNamesTheMaximaOfThePrintedCurve) {
    const std::string power = max_power_text[0], speed = max_speed_text[0];
    ASSERT_GT(std::atof(power.c_str()), 30.0);
    SweptBrakeRun(0, 139);
    Form1->showtest1->SetChecked(true);
    QTest::keyClick(Form1->Widget(), Qt::Key_F2);
    Form1->showtest1->SetChecked(false);
    AnswerSettings();
    fw::QueueAnswer(fw::BoxAnswer::Print());
    PressF9();
    const auto words = pdfprobe::WordsOf(Pdf());
    const double xa = f.left - 30, c = W / 48.0;
    EXPECT_EQ(pdfprobe::WordAt(words, xa + 40 * c, f.bottom + 10 * f.unit), power);
    EXPECT_EQ(pdfprobe::WordAt(words, xa + 40 * c, f.bottom + 15 * f.unit), speed);
}

TEST_F(PrintedReports, CancellingThePrintDialogPrintsNothing) {
    AnswerSettings();
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::PrintDialog));
    PressF9();
    EXPECT_FALSE(fs::exists(Pdf()));
    EXPECT_FALSE(Printer()->Printing());
}

}  // namespace
