// The correction factor from the weather station's readings, by tables: the
// readings and their texts, the standards' reference values, the humidity table's
// row and column (no interpolation) and the limits of the factor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bench/WeatherCorrection.h"

namespace {

using bench::CorrectWeather;
using bench::WeatherInputs;

// Converter means that read back as T, p and h with the default offsets of 250.
WeatherInputs Station(double temperature, double pressure, double humidity, int standard = bench::csSaeStp) {
    // These are the inverses of the conversions under test: T = mean / 7.2 - 250, p = mean / 2.53
    // + 250 and h = mean / 4.7 - 250. For 20 degC the mean is 270 * 7.2 = 1944. The means are not
    // rounded to whole counts, so a table can name an exact pressure such as 1012.
    WeatherInputs in;
    in.means[0] = (temperature + 250.0) * 7.2;
    in.means[1] = (pressure - 250.0) * 2.53;
    in.means[2] = (humidity + 250.0) * 4.7;
    in.standard = standard;
    return in;
}

// The standard weather as the bench's converter gives it: 1944, 1930 and 1410 counts.
WeatherInputs StandardCounts(int standard) {
    // Whole counts cannot hit 1013 mbar exactly: 1930 / 2.53 + 250 is 1012.85, which is why the
    // tests allow for that value and still expect the text 1013.
    WeatherInputs in;
    in.means[0] = 1944;
    in.means[1] = 1930;
    in.means[2] = 1410;
    in.standard = standard;
    return in;
}

TEST(WeatherCorrection, TheStandardsOfTheCorrectionFactorType) {
    struct Case {
        int standard;
        const char* factor;
    };
    // 20 degC, 1012.85 mbar, 50 %: humidity factor 1.014 (the 50 % row, the 21 degC column).
    const Case cases[] = {{bench::csSaeStp, "1.019"},   {bench::csSaeJ1349, "0.977"}, {bench::csDin, "0.991"},
                          {bench::csEce, "0.977"},      {bench::csIso1585, "0.977"}};
    // The text shows the base factor times the humidity factor. For STP that is 1.0044907 * 1.014
    // = 1.01855, shown as 1.019; for SAE J1349 it is 0.9636777 * 1.014 = 0.97717, shown as 0.977.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        const bench::WeatherResult r = CorrectWeather(StandardCounts(c.standard));
        EXPECT_DOUBLE_EQ(r.temperatureC, 20.0);
        EXPECT_NEAR(r.pressureMbar, 1012.85, 0.01);
        EXPECT_DOUBLE_EQ(r.humidityPct, 50.0);
        EXPECT_EQ(r.temperatureText, "20");
        EXPECT_EQ(r.pressureText, "1013");
        EXPECT_EQ(r.humidityText, "50");
        EXPECT_EQ(r.factorText, c.factor);
        EXPECT_FALSE(r.outOfLimits);
    }
    // STP: sqrt(542 / 537) x 1012 / 1012.85 x 1.18 - 0.18.
    EXPECT_NEAR(CorrectWeather(StandardCounts(bench::csSaeStp)).baseFactor, 1.0044907, 1e-6);
    // "ECE" and "ISO 1585" take the constants of "SAE J1349" (492 and 990).
    const double j1349 = CorrectWeather(StandardCounts(bench::csSaeJ1349)).baseFactor;
    EXPECT_NEAR(j1349, 0.9636777, 1e-6);
    // Compared for exact equality, as the same constants and the same readings must give the same
    // number to the last bit.
    EXPECT_EQ(CorrectWeather(StandardCounts(bench::csEce)).baseFactor, j1349);
    EXPECT_EQ(CorrectWeather(StandardCounts(bench::csIso1585)).baseFactor, j1349);
}

TEST(WeatherCorrection, ReadingsAndTheirTexts) {
    struct Case {
        const char* what;
        WeatherInputs in;
        const char *temperature, *pressure, *humidity;
    };
    // Takes the inputs by value and returns the changed copy, so a table row can alter a single
    // member in place.
    auto with = [](WeatherInputs in, auto change) {
        change(in);
        return in;
    };
    // The offsets are not in the order of the means: offsets[0] belongs to the temperature,
    // offsets[1] to the humidity and offsets[2] to the pressure. In the last row 300 - 240 gives
    // 60 % and 762.85 + 260 gives 1023 mbar. The type 2 scale divides by 4.8 counts a mbar, so
    // 1930 counts read 402.08 + 250, shown as 652.
    const Case cases[] = {
        {"degrees Fahrenheit", with(Station(20, 1013, 50), [](auto& in) { in.fahrenheit = true; }), "68", "1013",
         "50"},
        {"inches of mercury at 0.02944 a mbar", with(Station(20, 1013, 50), [](auto& in) { in.inchHg = true; }),
         "20", "29.82", "50"},
        {"the type 2 station's pressure scale", with(StandardCounts(0), [](auto& in) { in.type2 = true; }), "20",
         "652", "50"},
        {"a humidity of 97 % shows as 97", Station(20, 1013, 97), "20", "1013", "97"},
        {"a negative humidity after the offset shows as its size",
         with(StandardCounts(0), [](auto& in) { in.means[2] = 240 * 4.7; }), "20", "1013", "10"},
        {"the offsets of the settings",
         with(StandardCounts(0), [](auto& in) { in.offsets[0] = 245, in.offsets[1] = 240, in.offsets[2] = 260; }),
         "25", "1023", "60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bench::WeatherResult r = CorrectWeather(c.in);
        EXPECT_EQ(r.temperatureText, c.temperature);
        EXPECT_EQ(r.pressureText, c.pressure);
        EXPECT_EQ(r.humidityText, c.humidity);
    }
}

TEST(WeatherCorrection, HumidityTableRowAndColumnWithoutInterpolation) {
    struct Case {
        const char* what;
        double temperature, humidity;
        int row, column;
        double factor;  // the table's entry
    };
    // Both look-ups go up to the next break point and stay on the last one beyond it. Rows are 5 %
    // apart, so 12 % gives row 3 (15 %) and 97 % gives row 19 (95 %); 20 degC takes the 21 degC
    // column and 40 degC the 34 degC one.
    const Case cases[] = {
        {"on the break points", 21, 50, 10, 7, 1.014},
        {"h 0 uses row 0", 20, 0, 0, 7, 1.000},
        {"h 0.1 uses the 5 % row", 20, 0.1, 1, 7, 1.001},
        {"h 12 uses the 15 % row", 20, 12, 3, 7, 1.005},
        {"h 97 uses the 95 % row", 20, 97, 19, 7, 1.025},
        {"T 16 uses the 18 degC column", 16, 50, 10, 6, 1.012},
        {"T 1.5 uses the 4 degC column", 1.5, 50, 10, 1, 1.005},
        {"T 2 uses the 4 degC column too", 2, 50, 10, 1, 1.005},
        {"T 40 uses the 34 degC column", 40, 95, 19, 12, 1.056},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bench::HumidityRow(c.humidity), c.row);
        EXPECT_EQ(bench::TemperatureColumn(c.temperature), c.column);
        // At 1012 mbar the pressure ratio of SAE STP is 1, so the base factor depends on the
        // temperature alone.
        const bench::WeatherResult r = CorrectWeather(Station(c.temperature, 1012, c.humidity));
        EXPECT_EQ(r.humidityRow, c.row);
        EXPECT_EQ(r.temperatureColumn, c.column);
        // Dividing the base factor out leaves the table's entry. This works only while the product
        // is within the limits, since the factor is otherwise replaced by 1.
        EXPECT_NEAR(r.factor / r.baseFactor, c.factor, 1e-6);
    }
    // The base factor takes the temperature as read: 1.5 degC, not the table's 4.
    const double expected = std::sqrt((1.5 * 1.8 + 506) / 537) * 1.18 - 0.18;
    EXPECT_NEAR(CorrectWeather(Station(1.5, 1012, 50)).baseFactor, expected, 1e-9);
}

TEST(WeatherCorrection, LimitsOfTheFactor) {
    struct Case {
        double factor;
        double limited;
        bool out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The limits 0.5 and 1.5 themselves still pass. NaN needs its own row because it compares
    // false with every number: a plain check for below 0.5 or above 1.5 would let it through.
    const Case cases[] = {{0.5, 0.5, false}, {1.5, 1.5, false}, {1.0185, 1.0185, false},
                          {0.4999, 1.0, true}, {1.5001, 1.0, true}, {-2.0, 1.0, true},
                          {inf, 1.0, true},  {std::nan(""), 1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        const bench::LimitedFactor limited = bench::LimitFactor(c.factor);
        EXPECT_EQ(limited.factor, c.limited);
        EXPECT_EQ(limited.outOfLimits, c.out);
    }
}

TEST(WeatherCorrection, ReadingsWithoutAFactorFallToOne) {
    struct Case {
        const char* what;
        WeatherInputs in;
    };
    auto with = [](WeatherInputs in, auto change) {
        change(in);
        return in;
    };
    // Pressure 0 divides by zero and gives infinity. At 600 mbar the factor is about 1.85. A
    // pressure offset of 2500 makes 3262.85 mbar and a factor of about 0.19.
    const Case cases[] = {
        {"pressure 0", with(StandardCounts(0), [](auto& in) { in.means[1] = 0, in.offsets[2] = 0; })},
        {"a low pressure: factor above 1.5", Station(20, 600, 50)},
        {"a high pressure: factor below 0.5", with(StandardCounts(0), [](auto& in) { in.offsets[2] = 2500; })},
        // A settings file can hold offsets that are not numbers: the table look-up
        // stays inside the table and the factor falls to 1.
        {"an offset that is not a number", with(StandardCounts(0), [](auto& in) { in.offsets[0] = std::nan(""); })},
        {"an infinite humidity offset",
         with(StandardCounts(0), [](auto& in) { in.offsets[1] = std::numeric_limits<double>::infinity(); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bench::WeatherResult r = CorrectWeather(c.in);
        EXPECT_TRUE(r.outOfLimits);
        EXPECT_EQ(r.factor, 1.0);
        EXPECT_EQ(r.factorText, "1.000");
        // The indices are checked even though the factor is rejected, because the table is indexed
        // by them. Converting NaN or infinity to an integer is undefined in C++, so the look-up
        // has to settle such readings before it has an index.
        EXPECT_GE(r.humidityRow, 0);
        EXPECT_LT(r.humidityRow, bench::kHumidityRows);
        EXPECT_GE(r.temperatureColumn, 0);
        EXPECT_LT(r.temperatureColumn, bench::kTemperatureColumns);
    }
}

TEST(WeatherCorrection, TheMeanDropsTheFirstConversion) {
    std::vector<std::uint16_t> conversions(60, 1944);
    conversions[0] = 4095;
    EXPECT_DOUBLE_EQ(bench::WeatherMean(conversions), 1944.0);
    // Adding 59 to one of the 59 values that count raises their mean by exactly 1. A division by
    // 60 would not give 1945.
    conversions[59] = 1944 + 59;
    EXPECT_DOUBLE_EQ(bench::WeatherMean(conversions), 1945.0);
    // With only the dropped conversion there is nothing to average, and the result is 0 instead of
    // 0 / 0.
    EXPECT_EQ(bench::WeatherMean(std::vector<std::uint16_t>{4095}), 0.0);
}

TEST(WeatherCorrection, TheTableHoldsItsCorners) {
    // The table is stored row by row with 13 columns, so an entry is at row * 13 + column; 5 * 13
    // + 11 is the 25 % row, column 11. The entries are floats, hence the f suffix: the double
    // 1.008 would not equal the stored value.
    EXPECT_EQ(bench::humidity_factor_table[0], 1.000f);
    EXPECT_EQ(bench::humidity_factor_table[12], 1.000f);
    EXPECT_EQ(bench::humidity_factor_table[19 * 13], 1.008f);
    EXPECT_EQ(bench::humidity_factor_table[19 * 13 + 12], 1.056f);
    EXPECT_EQ(bench::humidity_factor_table[5 * 13 + 11], 1.014f);
}

}  // namespace

namespace {

// The factor of the weather the operator types on the Weather page ("Use correction
// factor"): the units the page's boxes choose, the standard, the humidity table and
// the limits, a factor that is no number or infinite included.
TEST(WeatherCorrection, TypedWeatherOfTheWeatherPage) {
    // The typed pressure is 1013 itself and not the station's 1012.85, so this base factor differs
    // slightly from the one of the converter counts.
    const double stp20 = std::sqrt(542.0 / 537) * (1012.0 / 1013) * 1.18 - 0.18;
    struct Case {
        const char* what;
        bench::TypedWeather typed;
        double factor;
        bool outOfLimits;
    };
    // The typed members are humidity, temperature and pressure, then the standard, the Fahrenheit
    // flag and the inHg flag; a row that leaves out the rest gets SAE STP in degC and mbar. At
    // -300 degC the root is taken of (506 - 540) / 537, which is negative, so the result is NaN. A
    // negative pressure gives a factor of about -1.4, below the lower limit.
    const Case cases[] = {
        {"SAE STP at 1013 mbar, 20 degC, 50 %: the 50 % row, 21 degC column", {50, 20, 1013}, stp20 * 1.014, false},
        {"the same in degF and inHg", {50, 68, 1013 * 29.44 / 1000, bench::csSaeStp, true, true}, stp20 * 1.014,
         false},
        {"DIN", {50, 20, 1013, bench::csDin}, (std::sqrt(537.0 / 537) * (993.0 / 1013) * 1.18 - 0.18) * 1.014, false},
        {"SAE J1349 uses the last pair", {50, 20, 1013, bench::csSaeJ1349},
         (std::sqrt(528.0 / 537) * (990.0 / 1013) * 1.18 - 0.18) * 1.014, false},
        {"humidity above 95 uses the 95 row", {120, 20, 1013}, stp20 * 1.025, false},
        {"temperature above 34 uses the 34 column", {0, 40, 1013},
         std::sqrt((1.8 * 40 + 506) / 537) * (1012.0 / 1013) * 1.18 - 0.18, false},
        {"pressure 0 (a box left empty): infinite", {50, 20, 0}, 1.0, true},
        {"below -281 degC: no number", {50, -300, 1013}, 1.0, true},
        {"500 mbar: above 1.5", {50, 20, 500}, 1.0, true},
        {"negative pressure", {50, 20, -1013}, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bench::LimitedFactor got = bench::TypedWeatherFactor(c.typed);
        EXPECT_NEAR(got.factor, c.factor, 1e-6);
        EXPECT_EQ(got.outOfLimits, c.outOfLimits);
    }
}

}  // namespace
