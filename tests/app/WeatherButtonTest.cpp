// The Weather page's "Get data from Weatherstation": the station's readings and the
// factor of test 1, from the simulated bench's weather; "Use correction factor" from
// the weather typed on the page, "Set Factor to = 1.00", the rpm ratios typed for
// test 1's runs; and the load-cell check of the Test settings page.
#include <QTest>

#include "StartupFixture.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/RadioGroup.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

#include <cmath>

#include "platform/runtime/Format.h"

using namespace apptest;

namespace {

// The click runs the whole path: station counts to readings, readings to the page's boxes, and the
// factor to both the box and test 1's slot. The second half clicks again with the station switched
// off, on the same window.
TEST_F(StartupTest, GetDataFromWeatherstationFillsThePageAndTheFactorOfTest1) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    Form1->Show();
    Form1->weathercheckbox->SetChecked(true);
    // Set after Start, which reads the settings, so that the test's own choice is the one in force
    // at the click.
    weather_station = 1;
    Form1->getweatherst_button->SetEnabled(true);
    Form1->corrchoice->SetItemIndex(2);  // "DIN"
    // 0.0 is a value neither click gives, so the factor checked below must come from the button.
    corr_factor[0] = 0.0;
    QTest::mouseClick(Form1->getweatherst_button->Widget(), Qt::LeftButton);
    // The bench's standard weather, 20 degC, 1013 mbar and 50 %, through the type 2
    // station of the default settings (3662 counts: 1012.92 mbar).
    EXPECT_EQ(Form1->tempedit->Text(), AnsiString("20"));
    EXPECT_EQ(Form1->baroedit->Text(), AnsiString("1013"));
    EXPECT_EQ(Form1->fugtbox1->Text(), AnsiString("50"));
    EXPECT_EQ(Form1->correctionedit->Text(), AnsiString("0.990"));
    // The tolerance tells the measured pressure from the rounded one on the page: by the DIN
    // formula used further down, 1012.92 mbar gives 0.99047, while 1013 would give 0.99038, more
    // than 1e-4 away from 0.9905.
    EXPECT_NEAR(corr_factor[0], 0.9905, 1e-4);
    // Word 5 of the slot's header keeps the index of the chosen standard, here 2 for DIN.
    EXPECT_EQ(slot_header_words[0][5], 2);

    // Without a station the button gives test 1 the factor 1.0 and shows nothing new.
    weather_station = 0;
    // Emptied first, so that a reading written by the second click would show up.
    Form1->tempedit->SetText("");
    QTest::mouseClick(Form1->getweatherst_button->Widget(), Qt::LeftButton);
    EXPECT_EQ(corr_factor[0], 1.0);
    EXPECT_EQ(Form1->tempedit->Text(), AnsiString(""));
    Form1->Hide();
}

// Gives each test a started, visible main window. The bench and the settings files must be in
// place before Start, and the window is shown before any button is clicked.
class WeatherPage : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        ConnectBench();
        CopyShippedDefaults();
        Start();
        Form1->Show();
    }
    void TearDown() override {
        // TearDown also runs after a set-up that failed, when there may be no main window to hide.
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }
    // All three arguments are strings, so the compiler does not notice a swap: the order is
    // humidity, temperature, pressure.
    static void Type(const char* humidity, const char* temperature, const char* pressure) {
        Form1->fugtedit->SetText(humidity);
        Form1->tempedit->SetText(temperature);
        Form1->baroedit->SetText(pressure);
    }
};

TEST_F(WeatherPage, UseCorrectionFactorTakesTheTypedWeather) {
    // The expected factors at 20 degC and 1013 mbar: about 1.0184 for SAE STP and 0.9904 for DIN,
    // whose temperature term is exactly 1 here.
    const double stp = (std::sqrt(542.0 / 537) * (1012.0 / 1013) * 1.18 - 0.18) * 1.014;
    const double din = (std::sqrt(537.0 / 537) * (993.0 / 1013) * 1.18 - 0.18) * 1.014;
    struct Case {
        const char* what;
        const char *humidity, *temperature, *pressure;
        int standard;
        bool fahrenheit, inchHg;
        double factor;
        bool message;
    };
    const Case cases[] = {
        {"SAE STP, 1013 mbar, 20 degC, 50 %", "50", "20", "1013", 0, false, false, stp, false},
        {"DIN", "50", "20", "1013", 2, false, false, din, false},
        {"68 degF and 29.82 inHg", "50", "68", "29.8223", 0, true, true, stp, false},
        {"decimal commas", "50,0", "20,0", "1013,0", 0, false, false, stp, false},
        {"-300 degC: no number", "50", "-300", "1013", 0, false, false, 1.0, true},
        {"500 mbar: above 1.5", "50", "20", "500", 4, false, false, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type(c.humidity, c.temperature, c.pressure);
        Form1->corrchoice->SetItemIndex(c.standard);
        Form1->fahrenheitcheck->SetChecked(c.fahrenheit);
        Form1->inchhgcheck->SetChecked(c.inchHg);
        corr_factor[0] = 0.0;
        // The answer is queued before the click because the box opens during it. An answer still
        // pending afterwards means that no box took it.
        if (c.message) fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Vandor zovi"));
        QTest::mouseClick(Form1->usecorrection_button->Widget(), Qt::LeftButton);
        EXPECT_EQ(fw::PendingAnswers(), 0) << "the out-of-limits message was shown";
        EXPECT_NEAR(corr_factor[0], c.factor, 1e-4);
        EXPECT_EQ(Form1->correctionedit->Text(), Format("%.3f", c.factor));
        // The standard is recorded even when the factor was out of limits and fell back to 1.0.
        EXPECT_EQ(slot_header_words[0][5], c.standard);
    }
    // A box that holds no number (or nothing) is refused by name; the factor stays.
    const struct {
        const char *humidity, *temperature, *pressure, *said;
    } refused[] = {
        {"50", "20", "", "Pressure holds \"\", which is no number."},
        {"50", "20", "mbar", "Pressure holds \"mbar\", which is no number."},
        {"50", "2,0,1", "1013", "Temperature holds \"2,0,1\", which is no number."},
        {"50 %", "20", "1013", "Humidity holds \"50 %\", which is no number."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.said);
        Type(r.humidity, r.temperature, r.pressure);
        // 0.5 is neither a factor from the table above nor the fallback 1.0, so a refusal that
        // still wrote something would be seen.
        corr_factor[0] = 0.5;
        Form1->correctionedit->SetText("0.500");
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
        QTest::mouseClick(Form1->usecorrection_button->Widget(), Qt::LeftButton);
        // Stops here on failure, since the last box shown would otherwise belong to an earlier
        // case.
        ASSERT_EQ(fw::PendingAnswers(), 0) << "the refusal was shown";
        EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString(r.said));
        EXPECT_EQ(corr_factor[0], 0.5);
        EXPECT_EQ(Form1->correctionedit->Text(), AnsiString("0.500"));
    }
    // The refusals left 0.5 in place, so the 1.0 below is this button's work.
    QTest::mouseClick(Form1->factor1_button->Widget(), Qt::LeftButton);
    EXPECT_EQ(corr_factor[0], 1.0);
    EXPECT_EQ(Form1->correctionedit->Text(), AnsiString("1"));
}

// A ratio is the typed rpm divided by 100: 4500 gives 45.0 and 5512,5 gives 55.125. Run n is
// stored at index n - 1 of test 1's header values.
TEST_F(WeatherPage, UseRpmDataSetsTheRatiosOfTheCheckedRuns) {
    slot_header_values[0][0] = 0;
    slot_header_values[0][1] = 60;
    Form1->rpm100kmtedit->SetText("4500");
    Form1->run1box->SetChecked(true);
    Form1->rpm100kmtedit2->SetText("6000");
    Form1->run2box->SetChecked(false);
    Form1->rpm100kmtedit3->SetText("5512,5");
    Form1->run3box->SetChecked(true);
    QTest::mouseClick(Form1->userpmdata_button->Widget(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(slot_header_values[0][0], 45.0);
    EXPECT_EQ(slot_header_values[0][1], 60) << "run 2 not checked";
    EXPECT_DOUBLE_EQ(slot_header_values[0][2], 55.125) << "the decimal comma";

    // A checked run whose box holds no number changes no ratio, and the box says which.
    Form1->rpm100kmtedit->SetText("4800");
    // Run 1 now holds a good number that would give 48.0. It must stay at 45.0, so the checked
    // boxes have to be converted before any ratio is stored.
    Form1->rpm100kmtedit3->SetText("no rpm");
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
    QTest::mouseClick(Form1->userpmdata_button->Widget(), Qt::LeftButton);
    ASSERT_EQ(fw::PendingAnswers(), 0) << "the refusal was shown";
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("The rpm of run 3 holds \"no rpm\", which is no number."));
    EXPECT_DOUBLE_EQ(slot_header_values[0][0], 45.0);
    EXPECT_DOUBLE_EQ(slot_header_values[0][2], 55.125);
}

TEST_F(WeatherPage, TheLoadCellCheckDividesByTheWeighingCellConstant) {
    // The decimal comma is accepted here too; the same box with a word in it fails further down.
    Form1->moment_edit->SetText("14,3");
    QTest::mouseClick(Form1->vcelle_Check->Widget(), Qt::LeftButton);
    EXPECT_EQ(Form1->wcelledit->Text(), AnsiString("0.000")) << "no brake force on a standing roller";
    // A marker that no calculation gives: it survives only if the failed conversion leaves the
    // result box alone.
    Form1->wcelledit->SetText("before");
    Form1->moment_edit->SetText("cell");
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK));
    QTest::mouseClick(Form1->vcelle_Check->Widget(), Qt::LeftButton);
    EXPECT_EQ(fw::PendingAnswers(), 0) << "the conversion error was shown";
    EXPECT_EQ(Form1->wcelledit->Text(), AnsiString("before"));
}

}  // namespace
