/*
 * Turns the text of a bench settings file into a BenchConfig and works out the roller figures that
 * depend on the type code. ParseBenchConfig starts from the defaults, cuts the text into lines and
 * hands each value to the setter that Keys() stores under its key. The setters parse, check the
 * range and write one setting, so a key given twice keeps its last value. A bad line ends the
 * parse with EBenchSetup, raised through a LineError that knows the origin and line number.
 * LoadBenchConfig puts ReadTextFile in front of the same path.
 */
#include "sim/BenchConfig.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "sim/BenchSetupError.h"
#include "platform/kernel/Names.h"

namespace sim {

namespace {

// Two-decimal roller figures by type code; the constant is the figure / 4780.
struct RollerRow {
    // The type code without its last digit; that digit, 0 to 3, picks the entry in figures. Code
    // 12 is base 10, entry 2: 138.66.
    int base;
    double figures[4];
};

// There is no row with base 40, so codes 40 to 43 name no roller and zovi_type_code refuses them.
constexpr RollerRow kRollerRows[] = {
    {0, {100.00, 100.74, 101.44, 102.18}},  {10, {136.70, 137.72, 138.66, 139.70}},
    {20, {125.12, 125.94, 126.72, 127.58}}, {30, {165.54, 166.96, 166.28, 167.72}},
    {50, {113.94, 114.78, 115.58, 116.42}}, {60, {156.60, 157.60, 158.54, 159.54}},
    {70, {138.44, 139.26, 140.02, 140.84}}, {80, {186.64, 188.06, 187.38, 188.82}},
};

// The evaluation takes two samples a pass, half a period apart on average, as one
// period apart; the roller mass that makes its power true is half K x 9664.3 kg.
constexpr double kMassPerRollerConstant = 3.6 * 3.6 * 745.7 / 2.0;

// Strips '\r' too, so files with CRLF line ends parse like those with plain LF.
std::string Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\r");
    // Blank text has to leave here: substr throws when its start is npos.
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}


// Carries the place of the current line down to the value parsers, which otherwise see only the
// value and its key.
class LineError {
public:
    LineError(std::string_view origin, int line) : origin_(origin), line_(line) {}
    // Being noreturn lets a function such as ParseSwitch end with a call to it instead of a
    // return.
    [[noreturn]] void Throw(const std::string& what) const {
        throw EBenchSetup((origin_ + " line " + std::to_string(line_) + ": " + what).c_str());
    }

private:
    // Holds a copy, so the error does not depend on the lifetime of the view it was made from.
    std::string origin_;
    int line_;
};

// The whole text must be one number: "12 km" is refused because the conversion stops before the
// end. The result is finite, and ParseInRange relies on that, since a NaN would pass both of its
// comparisons.
double ParseNumber(const std::string& text, const LineError& error, const std::string& key) {
    // The conversions set errno only on failure, so an ERANGE left over from earlier would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    // Addresses can be written in hexadecimal: "0x1B0" gives 432.
    double value = text.starts_with("0x") || text.starts_with("0X")
                       ? static_cast<double>(std::strtoul(text.c_str(), &end, 16))
                       : std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE ||
        !std::isfinite(value))
        error.Throw("'" + key + "' needs a number, not '" + text + "'");
    return value;
}

// Both bounds are allowed values. The message repeats the text as written, not the number it was
// read as.
double ParseInRange(const std::string& text, double low, double high, const LineError& error,
                    const std::string& key) {
    double value = ParseNumber(text, error, key);
    if (value < low || value > high) {
        std::ostringstream range;
        range << "'" << key << "' must lie within " << low << " .. " << high << ", not " << text;
        error.Throw(range.str());
    }
    return value;
}

// Upper and lower case are alike; a word outside the two lists, such as "true", is an error and
// not taken as off.
bool ParseSwitch(const std::string& text, const LineError& error, const std::string& key) {
    std::string lower = kernel::LowerCaseText(text);
    if (lower == "on" || lower == "yes" || lower == "1") return true;
    if (lower == "off" || lower == "no" || lower == "0") return false;
    error.Throw("'" + key + "' needs on or off, not '" + text + "'");
}

// Reads pairs parted by white space, each with an optional comma behind it: "1000:4, 3000:18"
// gives two points. Points come out in strictly rising rpm order and there are at least two.
std::vector<PowerPoint> ParsePowerCurve(const std::string& text, const LineError& error) {
    std::vector<PowerPoint> curve;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        // Only a comma at the end of a word is dropped. "1000:4,3000:18" without a space stays one
        // word, and its power "4,3000:18" then fails as a number.
        if (!word.empty() && word.back() == ',') word.pop_back();
        std::size_t colon = word.find(':');
        if (colon == std::string::npos) error.Throw("engine_power needs rpm:hp pairs, not '" + word + "'");
        double rpm = ParseInRange(word.substr(0, colon), 0, 30000, error, "engine_power rpm");
        double hp = ParseInRange(word.substr(colon + 1), 0, 2000, error, "engine_power hp");
        // An equal rpm is refused as well as a lower one, so no two neighbouring points share an
        // rpm.
        if (!curve.empty() && rpm <= curve.back().rpm)
            error.Throw("engine_power rpm values must rise from pair to pair");
        curve.push_back({rpm, hp});
    }
    if (curve.size() < 2) error.Throw("engine_power needs at least two rpm:hp pairs");
    return curve;
}

using Setter = std::function<void(BenchConfig&, const std::string&, const LineError&)>;

// Builds a setter for one field. The closure copies the member pointer, the bounds and the key
// pointer, so key must point to text that lives as long as the table, as the literals in Keys()
// do.
Setter Number(double BenchConfig::*field, double low, double high, const char* key) {
    return [=](BenchConfig& config, const std::string& value, const LineError& error) {
        config.*field = ParseInRange(value, low, high, error, key);
    };
}

Setter Switch(bool BenchConfig::*field, const char* key) {
    return [=](BenchConfig& config, const std::string& value, const LineError& error) {
        config.*field = ParseSwitch(value, error, key);
    };
}

// The upper bound leaves room for span ports from the base. With a span of 12 the highest base is
// 65536 - 12 = 65524, whose last port is 65535, the top of the 16-bit range.
Setter Port(std::uint16_t BenchConfig::*field, double span, const char* key) {
    return [=](BenchConfig& config, const std::string& value, const LineError& error) {
        config.*field = static_cast<std::uint16_t>(ParseInRange(value, 0, 0x10000 - span, error, key));
    };
}

// "rising:<from>:<to>:<seconds>": volts at the test start, volts at the end of the
// rise, and its length.
ChannelRise ParseRise(const std::string& value, const LineError& error, const std::string& key) {
    // "rising:1:4:60" splits into four parts. The loop stores what stands before each colon, and
    // the push after it stores the rest, so there is at least one part to look at.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t colon; (colon = value.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(Trim(value.substr(start, colon - start)));
    parts.push_back(Trim(value.substr(start)));
    if (parts.size() != 4 || parts[0] != "rising")
        error.Throw("'" + key + "' = rising needs rising:<from volts>:<to volts>:<seconds>, not '" + value + "'");
    // The shortest rise is 0.001 s because 0 seconds marks a channel that does not rise. The start
    // may lie above the end, which makes the voltage fall.
    return {ParseInRange(parts[1], 0, 5, error, key + " from"), ParseInRange(parts[2], 0, 5, error, key + " to"),
            ParseInRange(parts[3], 0.001, 86400, error, key + " seconds")};
}

// Takes "auto", a fixed voltage or a rise. The channel number is the index into both arrays, so it
// must lie within 1 to 10.
Setter ChannelVolts(int channel) {
    return [=](BenchConfig& config, const std::string& value, const LineError& error) {
        std::string key = "channel_" + std::to_string(channel) + "_volts";
        std::string lower = kernel::LowerCaseText(value);
        // Both settings go back to "none" first, so the new line fully replaces an earlier one or
        // a default. Without this, "channel_2_volts = 2.5" would leave the default rise of channel
        // 2 in force. "auto" needs nothing more than this reset.
        config.channelRise[channel] = ChannelRise{};
        config.channelVolts[channel] = -1.0;
        if (lower.starts_with("rising"))
            config.channelRise[channel] = ParseRise(lower, error, key);
        else if (lower != "auto")
            config.channelVolts[channel] = ParseInRange(value, 0, 5, error, key);
    };
}

// The table is built once, on the first call, and shared by later parses. The setters keep no
// state of their own between calls; they write only to the config they are given.
const std::vector<std::pair<std::string, Setter>>& Keys() {
    static const std::vector<std::pair<std::string, Setter>> keys = [] {
        std::vector<std::pair<std::string, Setter>> table = {
            {"zovi_port", Port(&BenchConfig::zoviBase, 12, "zovi_port")},
            {"converter_port", Port(&BenchConfig::converterBase, 8, "converter_port")},
            {"io_step_us", Number(&BenchConfig::ioStepUs, 0.01, 1000, "io_step_us")},
            {"clock_read_step_us", Number(&BenchConfig::clockReadStepUs, 0.001, 1000, "clock_read_step_us")},
            {"physics_step_us", Number(&BenchConfig::physicsStepUs, 10, 500, "physics_step_us")},
            {"loops_per_second", Number(&BenchConfig::loopsPerSecond, 1e5, 1e12, "loops_per_second")},
            {"zovi_type_code",
             [](BenchConfig& config, const std::string& value, const LineError& error) {
                 // 83 is the highest code in kRollerRows: base 80 with last digit 3.
                 double code = ParseInRange(value, 0, 83, error, "zovi_type_code");
                 // Fractions and gaps in the table are refused here: 34 has a last digit above 3
                 // and 40 has no row. Comparing with exactly 0.0 works because RollerConstant
                 // returns that literal for a code it does not find.
                 if (code != std::floor(code) || RollerConstant(static_cast<int>(code)) == 0.0)
                     error.Throw("zovi_type_code " + value + " names no roller");
                 config.zoviTypeCode = static_cast<int>(code);
             }},
            {"roller_mass_kg", Number(&BenchConfig::rollerMassKg, 1, 10000, "roller_mass_kg")},
            {"roller_speed_const", Number(&BenchConfig::rollerSpeedConst, 0.1, 100, "roller_speed_const")},
            {"roller_duty", Number(&BenchConfig::rollerDuty, 0.5, 0.98, "roller_duty")},
            {"roller_loss_n", Number(&BenchConfig::rollerLossN, 0, 5000, "roller_loss_n")},
            {"roller_air_loss_n", Number(&BenchConfig::rollerAirLossN, 0, 1, "roller_air_loss_n")},
            {"rpm_per_kmh", Number(&BenchConfig::rpmPerKmh, 1, 1000, "rpm_per_kmh")},
            {"idle_rpm", Number(&BenchConfig::idleRpm, 100, 10000, "idle_rpm")},
            {"limiter_rpm", Number(&BenchConfig::limiterRpm, 1000, 20000, "limiter_rpm")},
            {"engine_power",
             [](BenchConfig& config, const std::string& value, const LineError& error) {
                 // The given curve replaces the default one as a whole; the points are not merged.
                 config.powerCurve = ParsePowerCurve(value, error);
             }},
            {"engine_drag_hp", Number(&BenchConfig::engineDragHp, 0, 500, "engine_drag_hp")},
            {"traction_limit_n", Number(&BenchConfig::tractionLimitN, 10, 100000, "traction_limit_n")},
            {"ignition", Switch(&BenchConfig::ignition, "ignition")},
            {"ignition_degrees", Number(&BenchConfig::ignitionDegrees, 90, 7200, "ignition_degrees")},
            {"ignition_pulse_us", Number(&BenchConfig::ignitionPulseUs, 10, 5000, "ignition_pulse_us")},
            {"brake_max_n", Number(&BenchConfig::brakeMaxN, 0, 100000, "brake_max_n")},
            {"brake_v0_kmh", Number(&BenchConfig::brakeV0Kmh, 0.1, 1000, "brake_v0_kmh")},
            {"brake_lag_ms", Number(&BenchConfig::brakeLagMs, 0, 10000, "brake_lag_ms")},
            {"load_cell_counts_per_n", Number(&BenchConfig::loadCellCountsPerN, 0, 1000, "load_cell_counts_per_n")},
            {"temperature_c", Number(&BenchConfig::temperatureC, -50, 80, "temperature_c")},
            {"pressure_mbar", Number(&BenchConfig::pressureMbar, 250, 1100, "pressure_mbar")},
            {"humidity_pct", Number(&BenchConfig::humidityPct, 0, 100, "humidity_pct")},
            {"weather_type2", Switch(&BenchConfig::weatherType2, "weather_type2")},
            {"lambda_closed_volts", Number(&BenchConfig::lambdaClosedV, 0, 5, "lambda_closed_volts")},
            {"lambda_open_volts", Number(&BenchConfig::lambdaOpenV, 0, 5, "lambda_open_volts")},
            {"throttle_closed_volts", Number(&BenchConfig::throttleClosedV, 0, 5, "throttle_closed_volts")},
            {"throttle_open_volts", Number(&BenchConfig::throttleOpenV, 0, 5, "throttle_open_volts")},
            {"analog_noise",
             [](BenchConfig& config, const std::string& value, const LineError& error) {
                 // A fraction is cut off, so 2.7 becomes 2 counts.
                 config.analogNoise = static_cast<int>(ParseInRange(value, 0, 100, error, "analog_noise"));
             }},
            {"seed",
             [](BenchConfig& config, const std::string& value, const LineError& error) {
                 // The upper bound is the largest 32-bit unsigned value, which a double holds
                 // exactly, so the cast cannot overflow.
                 config.seed = static_cast<std::uint32_t>(ParseInRange(value, 0, 4294967295.0, error, "seed"));
             }},
            {"converter_settle", Switch(&BenchConfig::converterSettle, "converter_settle")},
            {"mux_settle_us", Number(&BenchConfig::muxSettleUs, 0, 10000, "mux_settle_us")},
            {"conversion_us", Number(&BenchConfig::conversionUs, 0, 10000, "conversion_us")},
            {"stall_timeout_s", Number(&BenchConfig::stallTimeoutS, 0.1, 3600, "stall_timeout_s")},
            {"operator_timeout_s", Number(&BenchConfig::operatorTimeoutS, 0.1, 86400, "operator_timeout_s")},
            {"script_wait_limit_s", Number(&BenchConfig::scriptWaitLimitS, 0.1, 86400, "script_wait_limit_s")},
            {"press_align_limit_s", Number(&BenchConfig::pressAlignLimitS, 0, 60, "press_align_limit_s")},
            {"press_release_limit_s", Number(&BenchConfig::pressReleaseLimitS, 0.01, 60, "press_release_limit_s")},
            {"reaction_pause_ms", Number(&BenchConfig::reactionPauseMs, 0.1, 10000, "reaction_pause_ms")},
            {"cruise_gain", Number(&BenchConfig::cruiseGain, 0, 10, "cruise_gain")},
            {"cruise_integral", Number(&BenchConfig::cruiseIntegral, 0, 10, "cruise_integral")},
            {"scenario",
             [](BenchConfig& config, const std::string& value, const LineError& error) {
                 // Only an empty value is refused here. Whether the scenario exists shows when it
                 // is loaded.
                 if (value.empty()) error.Throw("'scenario' needs a name or a file");
                 config.scenario = value;
             }},
        };
        // Channels count from 1, so entry 0 of the channel arrays has no key.
        for (int channel = 1; channel <= 10; ++channel)
            table.emplace_back("channel_" + std::to_string(channel) + "_volts", ChannelVolts(channel));
        return table;
    }();
    return keys;
}

}  // namespace

double RollerConstant(int typeCode) {
    // A negative code must not reach the table: -7 % 10 is -7 in C++, which would match base 0 and
    // index before the start of figures.
    if (typeCode < 0) return 0.0;
    int extras = typeCode % 10;
    // Code 13 splits into base 10 and last digit 3, giving 139.70 / 4780 = 0.02923.
    for (const RollerRow& row : kRollerRows)
        if (typeCode - extras == row.base && extras <= 3) return row.figures[extras] / 4780.0;
    return 0.0;
}

// A mass given in the settings wins; 0 means it follows the type code. Code 0 gives 100 / 4780 x
// 4832.1, about 101.1 kg.
double BenchConfig::RollerMassKg() const {
    return rollerMassKg > 0 ? rollerMassKg : RollerConstant(zoviTypeCode) * kMassPerRollerConstant;
}

// As with the mass, a given value wins. Otherwise the code alone decides: 33 gives 5.6772 and 53
// gives 5.6556.
double BenchConfig::RollerSpeedConst() const {
    if (rollerSpeedConst > 0) return rollerSpeedConst;
    return zoviTypeCode >= 50 ? 5.6556 : 5.6772;
}

bool BenchConfig::FollowsTests() const { return kernel::LowerCaseText(scenario) == "auto"; }

BenchConfig ParseBenchConfig(std::string_view text, std::string_view origin) {
    BenchConfig config;
    config.origin = std::string(origin);
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in a message matches the line an editor
        // shows.
        ++number;
        LineError error(origin, number);
        // A '#' starts a comment wherever it stands, also inside a value; there is no way to quote
        // it.
        std::size_t comment = line.find('#');
        if (comment != std::string::npos) line.resize(comment);
        std::string content = Trim(line);
        if (content.empty()) continue;
        // Only the first '=' divides the line, so a value may contain further ones.
        std::size_t equals = content.find('=');
        if (equals == std::string::npos) error.Throw("expected 'key = value', found '" + content + "'");
        // The key is matched in lower case, but the value keeps its case because a scenario may be
        // a path.
        std::string key = kernel::LowerCaseText(Trim(content.substr(0, equals)));
        std::string value = Trim(content.substr(equals + 1));
        bool known = false;
        for (const auto& [name, setter] : Keys()) {
            if (name == key) {
                setter(config, value, error);
                known = true;
                break;
            }
        }
        if (!known) error.Throw("unknown key '" + key + "'");
    }
    // Checked after the last line because the two keys may come in either order and either may be
    // left at its default. "limiter_rpm = 1200" alone fails against the default idle of 1500. The
    // message carries the number of the last line.
    if (config.idleRpm >= config.limiterRpm)
        LineError(origin, number).Throw("idle_rpm must lie below limiter_rpm");
    return config;
}

// The word in `what` names the kind of file in the messages. An empty file is no error and gives
// an empty string.
std::string ReadTextFile(const std::string& path, const char* what) {
    // Binary mode keeps the bytes as they are, so line ends are left for the parser to handle.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw EBenchSetup(("Cannot read the " + std::string(what) + " " + path).c_str());
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) throw EBenchSetup(("Cannot read the " + std::string(what) + " " + path).c_str());
    std::string content = text.str();
    // Exactly 1,000,000 bytes still pass.
    if (content.size() > 1'000'000)
        throw EBenchSetup(("The " + std::string(what) + " " + path + " is too large").c_str());
    return content;
}

// The path doubles as the origin, so messages and config.origin name the file.
BenchConfig LoadBenchConfig(const std::string& path) {
    return ParseBenchConfig(ReadTextFile(path, "bench settings file"), path);
}

}  // namespace sim
