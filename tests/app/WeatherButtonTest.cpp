// The Weather page's "Get data from Weatherstation": the station's readings and the
// factor of test 1, from the simulated bench's weather.
#include <QTest>

#include "StartupFixture.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/RadioGroup.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

using namespace apptest;

namespace {

TEST_F(StartupTest, GetDataFromWeatherstationFillsThePageAndTheFactorOfTest1) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    Form1->Show();
    Form1->weathercheckbox->SetChecked(true);
    weather_station = 1;
    Form1->getweatherst_button->SetEnabled(true);
    Form1->corrchoice->SetItemIndex(2);  // "DIN"
    corr_factor[0] = 0.0;
    QTest::mouseClick(Form1->getweatherst_button->Widget(), Qt::LeftButton);
    // The bench's standard weather, 20 degC, 1013 mbar and 50 %, through the type 2
    // station of the default settings (3662 counts: 1012.92 mbar).
    EXPECT_EQ(Form1->tempedit->Text(), AnsiString("20"));
    EXPECT_EQ(Form1->baroedit->Text(), AnsiString("1013"));
    EXPECT_EQ(Form1->fugtbox1->Text(), AnsiString("50"));
    EXPECT_EQ(Form1->correctionedit->Text(), AnsiString("0.990"));
    EXPECT_NEAR(corr_factor[0], 0.9905, 1e-4);
    EXPECT_EQ(slot_header_words[0][5], 2);

    // Without a station the button gives test 1 the factor 1.0 and shows nothing new.
    weather_station = 0;
    Form1->tempedit->SetText("");
    QTest::mouseClick(Form1->getweatherst_button->Widget(), Qt::LeftButton);
    EXPECT_EQ(corr_factor[0], 1.0);
    EXPECT_EQ(Form1->tempedit->Text(), AnsiString(""));
    Form1->Hide();
}

}  // namespace
