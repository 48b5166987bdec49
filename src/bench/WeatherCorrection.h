#pragma once
// The weather station and the correction factor of measured power.
//
// The station sits on converter inputs 0 (temperature), 1 (pressure) and 2 (relative
// humidity). Each is converted 60 times; the first conversion of each is dropped and
// the other 59 averaged. With the station's offsets (temperature, humidity, pressure):
//
//     T = |A0 / 7.2 - temperature offset|                        degrees Celsius
//     p = |A1 / 2.53 + pressure offset|  (4.8 for the type 2 station)   mbar
//     h = |A2 / 4.7 - humidity offset|                           percent
//
// The factor corrects to the chosen standard's conditions:
//
//     cf0 = sqrt((1.8 T + a) / 537) x p_ref / p x 1.18 - 0.18
//     "SAE STP" a 506, p_ref 1012; "DIN" 501, 993; the others 492, 990
//
// times a humidity factor from a 20 x 13 table (the first humidity and temperature
// break points at or above h, held within 0..95 %, and T, held within 2..34 degC; no
// interpolation). A factor below 0.5 or above 1.5 (or none at all: a pressure of 0, a
// reading that is not a number) becomes 1.0, with a message. The read-outs show the
// readings before any limit: temperature "%.0f" (degrees Fahrenheit on request),
// pressure "%.0f" mbar or "%.2f" inches of mercury (0.02944 inHg per mbar), humidity
// "%.0f"; the factor "%.3f".
#include <cstdint>
#include <span>
#include <string>

namespace bench {

// The items of the main window's "Correction Factor type".
enum CorrectionStandard { csSaeStp = 0, csSaeJ1349 = 1, csDin = 2, csEce = 3, csIso1585 = 4 };

inline constexpr int kWeatherSamples = 60;
inline constexpr int kHumidityRows = 20;
inline constexpr int kTemperatureColumns = 13;
extern const float humidity_breaks[kHumidityRows];
extern const float temperature_breaks[kTemperatureColumns];
extern const float humidity_factor_table[kHumidityRows * kTemperatureColumns];

struct WeatherInputs {
    double means[3] = {0, 0, 0};     // converter counts of inputs 0, 1, 2
    double offsets[3] = {250, 250, 250};  // temperature, humidity, pressure (weather_offsets order)
    bool type2 = false;              // "Type 2 weatherstation"
    int standard = csSaeStp;         // the item index of "Correction Factor type"
    bool fahrenheit = false;         // "Use Fahrenheit"
    bool inchHg = false;             // "Use Inch - HG"
};

struct WeatherResult {
    double temperatureC = 0, pressureMbar = 0, humidityPct = 0;  // as read, before any limit
    std::string temperatureText, pressureText, humidityText, factorText;
    int humidityRow = 0, temperatureColumn = 0;
    double baseFactor = 0;    // cf0
    double factor = 1.0;      // within 0.5..1.5
    bool outOfLimits = false; // the factor was replaced by 1.0: the message is due
};

// The mean of conversions 2..n of one input (the first is dropped); 0 for fewer than 2.
double WeatherMean(std::span<const std::uint16_t> conversions);

WeatherResult CorrectWeather(const WeatherInputs& inputs);

// Where the humidity factor of a reading is looked up: its row and column.
int HumidityRow(double humidityPct);
int TemperatureColumn(double temperatureC);

// A factor within 0.5..1.5 (both accepted) stays; any other, or none (not a number),
// becomes 1.0 and is out of limits.
struct LimitedFactor {
    double factor;
    bool outOfLimits;
};
LimitedFactor LimitFactor(double factor);

// The factor from weather the operator typed on the Weather page: humidity in
// percent, temperature in degrees Celsius (Fahrenheit on request) and pressure in
// mbar (inches of mercury on request, 29.44 per 1000 mbar), by the same formula and
// humidity table as the station's; within the limits or 1.0.
struct TypedWeather {
    double humidityPct = 0, temperature = 0, pressure = 0;
    int standard = csSaeStp;
    bool fahrenheit = false;
    bool inchHg = false;
};
LimitedFactor TypedWeatherFactor(const TypedWeather& typed);

extern const char* const kCorrectionLimitText;     // "The correctionfactor is out of limits, changed to 1.00"
extern const char* const kCorrectionLimitCaption;  // "Vandor zovi"

}  // namespace bench

// With a weather station (weather_station = 1): samples the station through the
// converter card, shows the readings and the factor on the main window (tempedit,
// tempbox1, baroedit, barobox1, fugtedit, fugtbox1, correctionedit), puts the
// standard's item index into header word 5 of slot 0, shows the message on a factor
// out of limits and returns the factor. Without one it returns 1.0 and touches
// nothing.
double weather_correction();
