// The "Advanced setup" window against the simulated bench: opening it refreshes the
// delays and checks the temperature; the up-downs tune the delays in force (with
// counts beyond 16 bits on a fast machine); the temperature check shows a settle
// delay of 0 as a wrong temperature; the voltage check reads the chosen channel;
// "OK" closes the window.
#include <QAbstractButton>
#include <QTest>

#include <algorithm>

#include "StartupFixture.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/UpDown.h"
#include "platform/runtime/Conversions.h"
#include "state/HardwareState.h"
#include "state/Settings.h"

using namespace apptest;

namespace {

constexpr std::uint16_t kConverterSelect = 0x281;

class AdvancedSetup : public StartupTest {
protected:
    // A bench whose busy loop runs 4e9 times a second: 17 us are 68,000 counts, so
    // twice the analog delay passes 32767.
    void SetUp() override {
        StartupTest::SetUp();
        bench_ = std::make_shared<sim::SimulatedBench>(
            sim::ParseBenchConfig("loops_per_second = 4000000000\n"
                                  "channel_1_volts = 1\nchannel_2_volts = 2\nchannel_3_volts = 4\nchannel_10_volts = 5\n",
                                  "test settings"),
            sim::ParseOperatorScript("stop\n", "test script"));
        sim::ConnectSimulatedBench(bench_);
        CopyShippedDefaults();
        Start();
    }
    // Clicks "Advanced setup", works in the window it opens and closes it with "OK".
    static void InAdvancedSetup(std::function<void(TForm9*)> work) {
        InModalWindow<TForm9>([] { Form1->advance_button->Click(); }, "Advanced setup", std::move(work),
                              [](TForm9* w) -> TButton* { return w->form9ok_button; });
    }
    // Conversions of a converter input since the trace was cleared.
    int Selections(std::uint8_t input) const {
        const auto& trace = bench_->Trace();
        return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&](const sim::PortAccess& a) {
            return a.write && a.port == kConverterSelect && a.value == input;
        }));
    }
    static void ClickArrow(TUpDown* upDown, TUDBtnType arrow) {
        QTest::mouseClick(upDown->ArrowButton(arrow), Qt::LeftButton);
    }
};

TEST_F(AdvancedSetup, OpeningShowsTheDelaysAndChecksTheTemperature) {
    ASSERT_GT(delay_17us_auto, 60000);
    ASSERT_GT(delay_100us_auto, 350000);
    delay_17us = delay_17us_auto;
    delay_100us = 1000;
    bench_->EnableTrace(true);
    bench_->ClearTrace();
    InAdvancedSetup([this](TForm9* w) {
        EXPECT_EQ(Selections(0), 2) << "one temperature check: two conversions of input 0";
        EXPECT_EQ(w->startupdelay_edit->Text(), IntToStr(delay_17us_auto));
        EXPECT_EQ(w->wait_edit->Text(), IntToStr(delay_17us_auto));
        EXPECT_EQ(w->delay_updown->Max(), 2 * delay_17us_auto) << "no 16-bit wrap";
        EXPECT_EQ(w->delay_updown->Position(), delay_17us_auto);
        EXPECT_EQ(w->delaytemp_edit->Text(), AnsiString("20.0")) << "the bench's 20 degC";
        EXPECT_EQ(w->startupbuttondelay_edit->Text(), IntToStr(delay_100us_auto));
        EXPECT_EQ(w->waitbutton_edit->Text(), AnsiString("1000"));
        EXPECT_EQ(w->delaybutton_updown->Max(), delay_100us_auto / 10);
        EXPECT_EQ(w->delaybutton_updown->Position(), 20);
        // The settings file's choices as start-up read them.
        EXPECT_EQ(w->io_group->ItemIndex(), io_card_index);
        EXPECT_EQ(w->weathertypebox->Checked(), weather_type2 == 1);
    });
}

TEST_F(AdvancedSetup, TheUpDownsTuneTheDelaysInForce) {
    delay_17us = delay_17us_auto;
    delay_100us = 1000;
    InAdvancedSetup([](TForm9* w) {
        ClickArrow(w->delay_updown, btNext);
        EXPECT_EQ(delay_17us, delay_17us_auto + 10) << "a step of 10 counts above 32767";
        EXPECT_EQ(w->wait_edit->Text(), IntToStr(delay_17us_auto + 10));
        EXPECT_EQ(w->delaytemp_edit->Text(), AnsiString("20.0"));
        ClickArrow(w->delay_updown, btPrev);
        ClickArrow(w->delay_updown, btPrev);
        EXPECT_EQ(delay_17us, delay_17us_auto - 10);

        // One step of the test-button up-down is 50 counts; the arrows move it by 100.
        ClickArrow(w->delaybutton_updown, btNext);
        EXPECT_EQ(w->delaybutton_updown->Position(), 120);
        EXPECT_EQ(delay_100us, 6000);
        EXPECT_EQ(w->waitbutton_edit->Text(), AnsiString("6000"));
        w->delaybutton_updown->SetPosition(20);
        w->delaybutton_updownClick(w, btNext);
        EXPECT_EQ(delay_100us, 1000);
    });
}

TEST_F(AdvancedSetup, ASettleDelayOfZeroShowsAsAWrongTemperature) {
    InAdvancedSetup([](TForm9* w) {
        // The converter last read channel 1 (1 V, 819 counts).
        w->checkvoltagesgroup->SetItemIndex(0);
        w->checkvoltagesbutton->Click();
        w->delay_updown->SetPosition(0);
        QTest::mouseClick(w->checkwait_button->Widget(), Qt::LeftButton);
        EXPECT_EQ(delay_17us, 0);
        EXPECT_EQ(w->wait_edit->Text(), AnsiString("0"));
        EXPECT_EQ(w->delaytemp_edit->Text(), AnsiString("136.3")) << "channel 1's counts as a temperature";
        // Back to the calibrated delay: the right temperature again.
        w->delay_updown->SetPosition(delay_17us_auto);
        QTest::mouseClick(w->checkwait_button->Widget(), Qt::LeftButton);
        EXPECT_EQ(w->delaytemp_edit->Text(), AnsiString("20.0"));
        EXPECT_EQ(w->startupdelay_edit->Text(), IntToStr(delay_17us_auto));
    });
}

TEST_F(AdvancedSetup, TheVoltageCheckReadsTheChosenChannel) {
    struct Case {
        int item;
        const char *volts, *channel, *raw;
    };
    const Case cases[] = {
        {0, "1.00", "1", "819"},  {2, "4.00", "3", "3276"},  {9, "5.00", "10", "4095"},
        {1, "2.00", "2", "1638"},   {-1, "1.00", "1", "819"},
    };
    InAdvancedSetup([&](TForm9* w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.item);
            w->checkvoltagesgroup->SetItemIndex(c.item);
            QTest::mouseClick(w->checkvoltagesbutton->Widget(), Qt::LeftButton);
            EXPECT_EQ(w->checkvoltageedit->Text(), AnsiString(c.volts));
            EXPECT_EQ(w->advance_channel->Text(), AnsiString(c.channel));
            EXPECT_EQ(w->advance_digital->Text(), AnsiString(c.raw));
        }
        QTest::mouseClick(w->form9ok_button->Widget(), Qt::LeftButton);
        EXPECT_NE(w->ModalResult(), mrNone) << "OK closes the window";
    });
}

}  // namespace
