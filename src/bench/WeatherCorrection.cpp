/*
 * Derives the correction factor of measured power from temperature, pressure and humidity, either
 * sampled from the station or typed in. weather_correction gathers converter means, offsets and
 * window choices into WeatherInputs, lets CorrectWeather compute readings, texts and factor
 * without touching hardware or controls, then shows the result. TypedWeatherFactor converts typed
 * units and shares BaseFactor, HumidityFactor and LimitFactor with that path. A factor computed on
 * either path has passed LimitFactor, so callers get 1.0 in place of an unusable value.
 */
#include "bench/WeatherCorrection.h"

#include <cmath>
#include <cstdio>

#include "bench/CardPorts.h"
#include "platform/framework/Application.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/RadioGroup.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

namespace bench {

// States the 1.0 that LimitFactor substitutes, so text and value must change together.
const char* const kCorrectionLimitText = "The correctionfactor is out of limits, changed to 1.00";
const char* const kCorrectionLimitCaption = "Vandor zovi";

// Both break lists must stay in ascending order: FirstAtOrAbove returns the first break that is
// not below the value.
const float humidity_breaks[kHumidityRows] = {0,  5,  10, 15, 20, 25, 30, 35, 40, 45,
                                              50, 55, 60, 65, 70, 75, 80, 85, 90, 95};
const float temperature_breaks[kTemperatureColumns] = {1, 4, 7, 10, 13, 15, 18, 21, 24, 26, 29, 32, 34};

// One row a humidity break point, one column a temperature break point.
const float humidity_factor_table[kHumidityRows * kTemperatureColumns] = {
    1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f,
    1.000f, 1.000f, 1.000f, 1.000f, 1.001f, 1.001f, 1.001f, 1.001f, 1.002f, 1.002f, 1.003f, 1.003f, 1.004f,
    1.000f, 1.001f, 1.001f, 1.002f, 1.002f, 1.002f, 1.003f, 1.003f, 1.004f, 1.004f, 1.005f, 1.006f, 1.007f,
    1.001f, 1.002f, 1.002f, 1.003f, 1.003f, 1.004f, 1.004f, 1.005f, 1.006f, 1.007f, 1.008f, 1.009f, 1.010f,
    1.002f, 1.002f, 1.003f, 1.003f, 1.004f, 1.005f, 1.006f, 1.007f, 1.008f, 1.009f, 1.010f, 1.011f, 1.012f,
    1.002f, 1.003f, 1.003f, 1.004f, 1.005f, 1.006f, 1.007f, 1.008f, 1.009f, 1.010f, 1.011f, 1.014f, 1.016f,
    1.002f, 1.003f, 1.004f, 1.005f, 1.006f, 1.007f, 1.008f, 1.009f, 1.010f, 1.012f, 1.014f, 1.016f, 1.018f,
    1.003f, 1.004f, 1.005f, 1.006f, 1.007f, 1.008f, 1.009f, 1.010f, 1.011f, 1.014f, 1.016f, 1.018f, 1.020f,
    1.003f, 1.004f, 1.005f, 1.007f, 1.008f, 1.009f, 1.010f, 1.011f, 1.013f, 1.016f, 1.018f, 1.020f, 1.022f,
    1.004f, 1.005f, 1.006f, 1.008f, 1.009f, 1.010f, 1.011f, 1.013f, 1.015f, 1.017f, 1.019f, 1.022f, 1.025f,
    1.004f, 1.005f, 1.006f, 1.008f, 1.009f, 1.010f, 1.012f, 1.014f, 1.016f, 1.019f, 1.021f, 1.025f, 1.029f,
    1.004f, 1.006f, 1.007f, 1.009f, 1.010f, 1.011f, 1.013f, 1.015f, 1.018f, 1.020f, 1.024f, 1.028f, 1.032f,
    1.005f, 1.006f, 1.008f, 1.009f, 1.010f, 1.012f, 1.015f, 1.017f, 1.019f, 1.021f, 1.026f, 1.031f, 1.036f,
    1.005f, 1.007f, 1.008f, 1.010f, 1.011f, 1.013f, 1.016f, 1.018f, 1.020f, 1.023f, 1.029f, 1.034f, 1.039f,
    1.006f, 1.007f, 1.009f, 1.010f, 1.012f, 1.014f, 1.017f, 1.019f, 1.022f, 1.026f, 1.032f, 1.036f, 1.042f,
    1.006f, 1.008f, 1.009f, 1.011f, 1.013f, 1.015f, 1.018f, 1.020f, 1.024f, 1.028f, 1.034f, 1.038f, 1.044f,
    1.007f, 1.008f, 1.010f, 1.012f, 1.014f, 1.016f, 1.018f, 1.021f, 1.025f, 1.030f, 1.036f, 1.040f, 1.046f,
    1.007f, 1.009f, 1.010f, 1.012f, 1.015f, 1.017f, 1.019f, 1.022f, 1.026f, 1.032f, 1.037f, 1.042f, 1.048f,
    1.008f, 1.009f, 1.011f, 1.014f, 1.016f, 1.018f, 1.020f, 1.024f, 1.029f, 1.033f, 1.039f, 1.045f, 1.052f,
    1.008f, 1.010f, 1.011f, 1.014f, 1.017f, 1.019f, 1.021f, 1.025f, 1.030f, 1.035f, 1.041f, 1.048f, 1.056f,
};

namespace {

constexpr double kMinFactor = 0.5;
constexpr double kMaxFactor = 1.5;
constexpr double kInchHgPerMbar = 29.44 * 0.001;  // as the read-out has it (not 0.02953)
// Equals the last humidity break, so a reading held to it still finds a row; kMaxTableTemperature
// does the same for the columns.
constexpr double kMaxTableHumidity = 95.0;
constexpr double kMinTableTemperature = 2.0;
constexpr double kMaxTableTemperature = 34.0;

struct Reference {
    double a;     // added to the temperature in degrees Fahrenheit
    double pRef;  // mbar
};

Reference ReferenceOf(int standard) {
    switch (standard) {
    case csSaeStp: return {506.0, 1012.0};
    case csDin: return {501.0, 993.0};
    default: return {492.0, 990.0};
    }
}

double Fahrenheit(double celsius) { return celsius * 9 * 0.2 + 32; }

std::string Printed(const char* format, double value) {
    char text[64];
    // snprintf cuts the text at 63 characters, so a huge value printed with "%.0f" is shortened
    // and does not overrun the buffer.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The first break point at or above the value; the last where none is (a value that
// is not a number).
int FirstAtOrAbove(double value, const float* breaks, int count) {
    for (int i = 0; i < count; ++i)
        if (value <= breaks[i]) return i;
    return count - 1;
}

}  // namespace

double WeatherMean(std::span<const std::uint16_t> conversions) {
    // With a single conversion nothing is left after the drop, and the division would be by zero.
    if (conversions.size() < 2) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 1; i < conversions.size(); ++i) sum += conversions[i];
    return sum / static_cast<double>(conversions.size() - 1);
}

int HumidityRow(double humidityPct) {
    double h = humidityPct > kMaxTableHumidity ? kMaxTableHumidity : humidityPct < 0 ? 0.0 : humidityPct;
    return FirstAtOrAbove(h, humidity_breaks, kHumidityRows);
}

int TemperatureColumn(double temperatureC) {
    // A reading of -5 is held at 2 and takes the break 4, column 1. A value that is not a number
    // fails both comparisons and passes through unchanged.
    double t = temperatureC > kMaxTableTemperature   ? kMaxTableTemperature
               : temperatureC < kMinTableTemperature ? kMinTableTemperature
                                                     : temperatureC;
    return FirstAtOrAbove(t, temperature_breaks, kTemperatureColumns);
}

LimitedFactor LimitFactor(double factor) {
    // Written as a test for acceptance because comparisons with a NaN are false: a missing factor
    // falls through to the replacement, where a test for "below or above" would let it pass.
    if (factor >= kMinFactor && factor <= kMaxFactor) return {factor, false};
    return {1.0, true};
}

namespace {

// The standard's factor before the humidity factor; a pressure of 0 gives an
// infinite one and a temperature below the formula's range none (not a number).
double BaseFactor(double temperatureC, double pressureMbar, int standard) {
    const Reference ref = ReferenceOf(standard);
    // For SAE STP at 25 degrees Celsius and 1012 mbar, sqrt((45 + 506) / 537) is about 1.013 and
    // the pressure ratio 1, so the factor is 1.013 x 1.18 - 0.18, about 1.015. Lower pressure
    // raises it.
    return std::sqrt((temperatureC * 9 * 0.2 + ref.a) * (1.0 / 537)) * (ref.pRef / pressureMbar) * 1.18 - 0.18;
}

double HumidityFactor(double humidityPct, double temperatureC) {
    // The table is stored row by row: 52 % and 20 degrees give row 11 and column 7, so index 11 *
    // 13 + 7 = 150 and the factor 1.015.
    return humidity_factor_table[HumidityRow(humidityPct) * kTemperatureColumns + TemperatureColumn(temperatureC)];
}

}  // namespace

LimitedFactor TypedWeatherFactor(const TypedWeather& typed) {
    // BaseFactor and the table expect mbar and degrees Celsius: 29.44 typed as inches becomes 1000
    // mbar, 77 degrees Fahrenheit becomes 25. A pressure of 0 needs no test here, since
    // LimitFactor rejects the result.
    const double pressure = typed.inchHg ? typed.pressure * 1000 / 29.44 : typed.pressure;
    const double temperature = typed.fahrenheit ? (typed.temperature - 32) * 5 / 9 : typed.temperature;
    return LimitFactor(BaseFactor(temperature, pressure, typed.standard) * HumidityFactor(typed.humidityPct, temperature));
}

WeatherResult CorrectWeather(const WeatherInputs& in) {
    WeatherResult r;
    r.temperatureC = std::abs(in.means[0] / 7.2 - in.offsets[0]);
    // Means follow the converter inputs but offsets run temperature, humidity, pressure, so mean 1
    // goes with offset 2 and mean 2 with offset 1. The pressure offset is added, the other two are
    // subtracted.
    r.pressureMbar = std::abs(in.means[1] / (in.type2 ? 4.8 : 2.53) + in.offsets[2]);
    r.humidityPct = std::abs(in.means[2] / 4.7 - in.offsets[1]);

    r.temperatureText = Printed("%.0f", in.fahrenheit ? Fahrenheit(r.temperatureC) : r.temperatureC);
    r.pressureText = in.inchHg ? Printed("%.2f", r.pressureMbar * kInchHgPerMbar) : Printed("%.0f", r.pressureMbar);
    r.humidityText = Printed("%.0f", r.humidityPct);

    r.humidityRow = HumidityRow(r.humidityPct);
    r.temperatureColumn = TemperatureColumn(r.temperatureC);
    // A pressure of 0 gives no factor, out of limits as an infinite one would be; so
    // does a reading that is no number (offsets of a damaged settings file).
    double factor = std::nan("");
    const bool readable =
        std::isfinite(r.temperatureC) && std::isfinite(r.pressureMbar) && std::isfinite(r.humidityPct);
    // std::abs has made the pressure non-negative, so among readable values only 0 fails here.
    // baseFactor then stays 0 and factor stays not a number, which LimitFactor turns into 1.0.
    if (readable && r.pressureMbar > 0.0) {
        r.baseFactor = BaseFactor(r.temperatureC, r.pressureMbar, in.standard);
        factor = HumidityFactor(r.humidityPct, r.temperatureC) * r.baseFactor;
    }
    const LimitedFactor limited = LimitFactor(factor);
    r.factor = limited.factor;
    r.outOfLimits = limited.outOfLimits;
    r.factorText = Printed("%.3f", r.factor);
    return r;
}

}  // namespace bench

namespace {

void Show(TEdit* edit, const std::string& text) {
    if (edit != nullptr) edit->SetText(text.c_str());
}

// Converter inputs 0, 1 and 2, all conversions of one input before the next.
void SampleStation(double means[3]) {
    for (std::uint8_t input = 0; input < 3; ++input) {
        std::uint16_t conversions[bench::kWeatherSamples];
        for (std::uint16_t& value : conversions) value = adc_read(input);
        means[input] = bench::WeatherMean(conversions);
    }
}

}  // namespace

double weather_correction() {
    if (weather_station != 1) return 1.0;
    TForm1Controls* c = Form1Controls;
    bench::WeatherInputs in;
    SampleStation(in.means);
    for (int k = 0; k < 3; ++k) in.offsets[k] = weather_offsets[k];
    in.type2 = weather_type2 != 0;
    // Without a main window the sampling and the calculation still run, with SAE STP, Celsius and
    // mbar.
    in.standard = c != nullptr ? fw::ItemIndexOr(c->corrchoice, bench::csSaeStp) : bench::csSaeStp;
    // The two unit flags change only the texts, not the factor.
    in.fahrenheit = c != nullptr && fw::CheckedOf(c->fahrenheitcheck);
    in.inchHg = c != nullptr && fw::CheckedOf(c->inchhgcheck);
    const bench::WeatherResult r = bench::CorrectWeather(in);
    if (c != nullptr) {
        Show(c->tempedit, r.temperatureText);
        Show(c->tempbox1, r.temperatureText);
        Show(c->baroedit, r.pressureText);
        Show(c->barobox1, r.pressureText);
        Show(c->fugtedit, r.humidityText);
        Show(c->fugtbox1, r.humidityText);
    }
    // The readings are on the window before the message appears; correctionedit is filled in after
    // the call returns and then shows the replaced 1.000.
    if (r.outOfLimits)
        Application->MessageBox(bench::kCorrectionLimitText, bench::kCorrectionLimitCaption,
                                MB_OK | MB_ICONEXCLAMATION);
    if (c != nullptr) Show(c->correctionedit, r.factorText);
    // Stored even without a main window, and whether or not the factor was replaced, so the header
    // names the standard that was used.
    if (slot_header_words != nullptr) slot_header_words[0][5] = static_cast<std::int16_t>(in.standard);
    return r.factor;
}
