// The weather station read through the card as the main window asks for it: what
// the read-outs, the factor box and the header show, the conversions the card makes,
// and, against the simulated bench, that its weather comes back for each standard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ScriptedPorts.h"
#include "bench/WeatherCorrection.h"
#include "platform/framework/Application.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"
#include "sim/BenchConnection.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

using namespace benchtest;

namespace {

// The weather controls of the main window on a form of the test's own.
class WeatherControls {
public:
    WeatherControls() {
        form_ = new TForm(Application);
        TEdit** edits[] = {&c_.tempedit, &c_.tempbox1, &c_.baroedit, &c_.barobox1,
                           &c_.fugtedit, &c_.fugtbox1, &c_.correctionedit};
        // Each box starts with a text that no reading produces, so a test can tell a box that was
        // written from one left alone.
        for (TEdit** edit : edits) {
            *edit = new TEdit(form_);
            (*edit)->SetParent(form_);
            (*edit)->SetText("old");
        }
        c_.corrchoice = new TRadioGroup(form_);
        c_.corrchoice->SetParent(form_);
        // The order of the items matters: the index of the chosen item is used as the standard's
        // number, both for the constants and for the header word. Index 0 is SAE STP.
        for (const char* item : {"SAE STP", "SAE J1349", "DIN", "ECE", "ISO 1585"}) c_.corrchoice->Items()->Add(item);
        c_.corrchoice->SetItemIndex(0);
        c_.fahrenheitcheck = new TCheckBox(form_);
        c_.fahrenheitcheck->SetParent(form_);
        c_.inchhgcheck = new TCheckBox(form_);
        c_.inchhgcheck->SetParent(form_);
        Form1Controls = &c_;
        // The header words can be written only after the buffers are allocated. The -7 is a marker
        // that is no standard's number, so an unchanged word shows.
        state::AllocateSharedBuffers();
        slot_header_words[0][5] = -7;
        weather_station = 1;
        weather_type2 = 0;
        // The offsets are globals that a test may change, so each set of controls starts again
        // from 250.
        for (double& offset : weather_offsets) offset = 250.0;
        delay_17us = static_cast<std::int32_t>(sim::BenchConfig{}.LoopsFor(17e-6));
    }
    ~WeatherControls() {
        // The global pointer is cleared before the form deletes the controls it leads to. The
        // station is switched off again, as the flag outlives the test.
        Form1Controls = nullptr;
        state::ReleaseSharedBuffers();
        delete form_;
        weather_station = 0;
    }
    TForm1Controls& operator*() { return c_; }
    TForm1Controls* operator->() { return &c_; }

private:
    TForm* form_ = nullptr;
    TForm1Controls c_;
};

std::string Text(TEdit* edit) { return edit->Text().c_str(); }

// The TEST_P tests take their path from GetParam. The TEST_F tests on the same fixture have no
// parameter and must name a path themselves.
class WeatherStationTest : public PortsTest, public ::testing::WithParamInterface<Path> {
protected:
    // One 12-bit value a conversion on the converter's two ports.
    void Queue(std::uint16_t first, std::uint16_t rest) {
        for (int i = 0; i < 60; ++i) {
            const std::uint16_t value = i == 0 ? first : rest;
            // The upper eight bits go to the first port and the lower four to the top half of the
            // second: 1944 is 0x798 and is queued as 0x79 and 0x80.
            ports_->reads[0x280].push_back(static_cast<std::uint8_t>(value >> 4));
            ports_->reads[0x281].push_back(static_cast<std::uint8_t>((value & 0x0F) << 4));
        }
    }
    void QueueStandardWeather() {
        // The first conversion of each input is far off on purpose. If it were counted, the
        // temperature mean would be 118791 / 60 = 1979.85 and the read-out 25 instead of 20.
        Queue(4095, 1944);
        Queue(0, 1930);
        Queue(4095, 1410);
    }
    WeatherControls controls_;
};

TEST_P(WeatherStationTest, ReadOutsFactorAndHeaderWordFromSixtyConversionsEach) {
    // Open comes first in these tests: it creates the scripted ports that the queues belong to,
    // and it sets card_item to 0, so the 1 below has to follow it.
    Open(GetParam());
    card_item = 1;
    QueueStandardWeather();
    controls_->corrchoice->SetItemIndex(bench::csEce);
    // The base factor 0.9636777 times the humidity factor 1.014.
    EXPECT_NEAR(weather_correction(), 0.97717, 1e-4);
    EXPECT_EQ(Text(controls_->tempedit), "20");
    EXPECT_EQ(Text(controls_->tempbox1), "20");
    EXPECT_EQ(Text(controls_->baroedit), "1013");
    EXPECT_EQ(Text(controls_->barobox1), "1013");
    EXPECT_EQ(Text(controls_->fugtedit), "50");
    EXPECT_EQ(Text(controls_->fugtbox1), "50");
    EXPECT_EQ(Text(controls_->correctionedit), "0.977");
    EXPECT_EQ(slot_header_words[0][5], bench::csEce);
    EXPECT_EQ(card_item, 1) << "the card item is put back";

    // Each conversion selects its input, then starts: 60 of input 0, of 1, of 2.
    std::vector<int> selected;
    // Port 0x281 has two uses: a read returns the low bits of a conversion, and the value written
    // is the number of the input.
    for (const benchtest::PortAccess& access : ports_->Writes())
        if (access.port == 0x281) selected.push_back(access.value);
    // Three inputs of 60 conversions. The check stops the test before the loop indexes a shorter
    // list.
    ASSERT_EQ(selected.size(), 180u);
    for (int i = 0; i < 180; ++i) ASSERT_EQ(selected[i], i / 60) << i;
    // Nothing is left over, so the dropped first conversions were read from the card as well.
    EXPECT_TRUE(ports_->reads[0x280].empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, WeatherStationTest, ::testing::Values(Path::VirtualDevice, Path::DriverToolkit),
                         PathName);

TEST_F(WeatherStationTest, FahrenheitAndInchesOfMercury) {
    Open(Path::VirtualDevice);
    QueueStandardWeather();
    // The boxes change only the units of the texts: 1012.85 mbar is shown as 29.82, while the
    // factor stays that of SAE STP in degC and mbar, 1.0044907 * 1.014.
    controls_->fahrenheitcheck->SetChecked(true);
    controls_->inchhgcheck->SetChecked(true);
    EXPECT_NEAR(weather_correction(), 1.01855, 1e-4);
    EXPECT_EQ(Text(controls_->tempedit), "68");
    EXPECT_EQ(Text(controls_->barobox1), "29.82");
    EXPECT_EQ(Text(controls_->correctionedit), "1.019");
    EXPECT_EQ(slot_header_words[0][5], bench::csSaeStp);
}

TEST_F(WeatherStationTest, AFactorOutOfLimitsIsShownAndBecomesOne) {
    Open(Path::VirtualDevice);
    Queue(1944, 1944);
    Queue(0, 0);  // no pressure
    Queue(1410, 1410);
    // With the offset at 0 as well, zero counts read as 0 mbar. With the usual 250 they would read
    // as 250 mbar, and the box would not show 0.
    weather_offsets[woPressure] = 0.0;
    // The answer has to be waiting before the call, since the message box comes up inside
    // weather_correction.
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, bench::kCorrectionLimitCaption));
    EXPECT_EQ(weather_correction(), 1.0);
    ASSERT_FALSE(fw::ShownBoxes().empty());
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString(bench::kCorrectionLimitText));
    // The reading is still shown as measured; only the factor is replaced, in the box and in the
    // return value alike.
    EXPECT_EQ(Text(controls_->baroedit), "0");
    EXPECT_EQ(Text(controls_->correctionedit), "1.000");
}

TEST_F(WeatherStationTest, WithoutAStationNothingIsTouched) {
    Open(Path::DriverToolkit);
    weather_station = 0;
    card_item = 1;
    EXPECT_EQ(weather_correction(), 1.0);
    // The log began with Open, so this also says that opening the card on this path touches no
    // port.
    EXPECT_TRUE(ports_->log.empty());
    EXPECT_EQ(Text(controls_->tempedit), "old");
    EXPECT_EQ(Text(controls_->correctionedit), "old");
    EXPECT_EQ(slot_header_words[0][5], -7);
    EXPECT_EQ(card_item, 1);
}

// The simulated bench's weather station, one weather and access path per standard:
// the read-outs give back the bench's weather within the texts' rounding (and the
// converter's, with noise the mean of 59 conversions), and the factor is the one of
// that weather.
struct BenchWeather {
    int standard;
    double temperature, pressure, humidity;
    bool type2;
    int noise;
    Path path;
};

class SimulatedStationTest : public PortsTest, public ::testing::WithParamInterface<BenchWeather> {
protected:
    // The card is closed and the ports are disconnected by the base class first, while the
    // simulated bench is still there; the bench goes last.
    void TearDown() override {
        PortsTest::TearDown();
        sim::DisconnectBench();
    }
    void Connect(const BenchWeather& w) {
        const std::string settings = "temperature_c = " + std::to_string(w.temperature) +
                                     "\npressure_mbar = " + std::to_string(w.pressure) +
                                     "\nhumidity_pct = " + std::to_string(w.humidity) +
                                     "\nweather_type2 = " + (w.type2 ? "on" : "off") +
                                     "\nanalog_noise = " + std::to_string(w.noise) + "\n";
        // The bench takes the place of the scripted ports, so the card is opened with OpenCard.
        // Open would connect new scripted ports over the bench, and ports_ stays null in these
        // tests.
        sim::ConnectSimulatedBench(std::make_shared<sim::SimulatedBench>(
            sim::ParseBenchConfig(settings, "test settings"), sim::ParseOperatorScript("stop", "test script")));
        OpenCard(w.path);
    }
    WeatherControls controls_;
};

TEST_P(SimulatedStationTest, TheBenchsWeatherComesBack) {
    const BenchWeather w = GetParam();
    Connect(w);
    // The program's setting must match the bench's, or the counts would be read on the wrong
    // pressure scale. It is set here because the controls' constructor resets it to 0.
    weather_type2 = w.type2 ? 1 : 0;
    controls_->corrchoice->SetItemIndex(w.standard);
    const double factor = weather_correction();

    // Half a unit of the text, the converter's half count, and the noise left in a mean.
    const double pressureScale = w.type2 ? 4.8 : 2.53;
    const double noiseCounts = w.noise > 0 ? w.noise / 2.0 : 0.0;
    // Counts become units through the scale of each input. With noise 3 the temperature may be off
    // by 0.5 + (0.5 + 1.5) / 7.2, about 0.78 degC; without noise by about 0.57.
    EXPECT_NEAR(std::atof(Text(controls_->tempedit).c_str()), w.temperature, 0.5 + (0.5 + noiseCounts) / 7.2);
    EXPECT_NEAR(std::atof(Text(controls_->baroedit).c_str()), w.pressure, 0.5 + (0.5 + noiseCounts) / pressureScale);
    EXPECT_NEAR(std::atof(Text(controls_->fugtedit).c_str()), w.humidity, 0.5 + (0.5 + noiseCounts) / 4.7);
    // The expected factor comes from means that are neither rounded to counts nor noisy, with the
    // default offsets of 250, so the tolerances below cover only what the converter adds.
    bench::WeatherInputs exact;
    exact.means[0] = (w.temperature + 250.0) * 7.2;
    exact.means[1] = (w.pressure - 250.0) * pressureScale;
    exact.means[2] = (w.humidity + 250.0) * 4.7;
    exact.type2 = w.type2;
    exact.standard = w.standard;
    const bench::WeatherResult expected = bench::CorrectWeather(exact);
    // If the weather were out of limits, both factors would be 1 and their comparison would prove
    // nothing.
    EXPECT_FALSE(expected.outOfLimits);
    EXPECT_NEAR(factor, expected.factor, 0.002);
    // The box shows three decimals, which adds half a thousandth to the 0.002 allowed for the
    // returned factor.
    EXPECT_NEAR(std::atof(Text(controls_->correctionedit).c_str()), expected.factor, 0.0025);
    EXPECT_EQ(slot_header_words[0][5], w.standard);
}

// The test names are built from the standard's number alone, so each row needs a standard of its
// own; GoogleTest does not accept duplicate names.
INSTANTIATE_TEST_SUITE_P(
    Standards, SimulatedStationTest,
    ::testing::Values(BenchWeather{bench::csSaeStp, 20, 1013, 50, false, 0, Path::VirtualDevice},
                      BenchWeather{bench::csSaeJ1349, 35.3, 985, 82.4, false, 0, Path::DriverToolkit},
                      BenchWeather{bench::csDin, 5.2, 1040, 12.3, false, 0, Path::VirtualDevice},
                      BenchWeather{bench::csEce, 28.7, 960, 67.2, true, 0, Path::DriverToolkit},
                      BenchWeather{bench::csIso1585, 12.6, 1001, 33.3, false, 3, Path::VirtualDevice}),
    [](const auto& info) { return std::string("Standard") + std::to_string(info.param.standard); });

}  // namespace
