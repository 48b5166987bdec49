#pragma once
// The link's computation: the air/fuel ratio a recorded run had at each rpm column of
// a fuel map, and the corrections of the map row that belongs to the run's throttle
// position.
//
// A run gives its speed curve (one value a sample), its engine rpm per speed unit and
// the converter counts of the wide-band lambda sensor on analog channel 1. The rpm of
// sample k is speed x ratio (x 1.609344 with speeds in mph), truncated. The run starts
// at its first sample of 500 rpm or more, rounded down to 250 rpm. At an rpm R the run
// is read at its first sample (1..1598) of R or more: the mean of 3 (or, smoothed, 9)
// converter counts around it, in volts, looked up in the lambda table. Columns the run
// does not reach hold no value and are never corrected. A run whose channel 1 was not
// recorded (it reads 0 V in every sample) has no A/F at all.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "link/core/FuelMapFile.h"

namespace injection {

inline constexpr int kRunSamples = 1600;
inline constexpr double kVoltsPerCount = 0.001221;
inline constexpr double kKmPerMile = 1.609344;
// An A/F at or below this is no reading of a running engine and corrects nothing.
inline constexpr double kLowestUsableAfr = 10.3;

struct LinkRun {
    std::span<const double> speed;            // kRunSamples values
    std::span<const std::uint16_t> channel1;  // kRunSamples converter counts, taken as signed
    double ratio = 0.0;                       // engine rpm per speed unit
    bool speedInMph = false;
};

// The lambda look-up: volts[i] and afr[i] of the 201 entries.
struct LambdaLookup {
    std::span<const double> volts;
    std::span<const double> afr;
    double AfrOf(double volts) const;
};

// A/F per map column; no value where the run gives none.
using RunRow = std::array<std::optional<double>, kGridColumns>;

// Engine rpm of every sample.
std::vector<std::int32_t> SampleRpm(const LinkRun& run);
// The run's start rpm S (a multiple of 250), or none when the run never turns.
std::optional<std::int32_t> StartRpm(const std::vector<std::int32_t>& rpm);
// The first sample (1..1598) at rpm R or above, or none.
std::optional<int> SampleAt(const std::vector<std::int32_t>& rpm, std::int64_t R);
// Whether the run holds readings of the lambda sensor: channel 1 was recorded in it
// (a channel not recorded reads 0 in every sample; a sensor never reads 0 V a whole run).
bool LambdaRecorded(const LinkRun& run);
// A run that turned the engine (it has a start rpm) without lambda readings: it can
// give no A/F, and the link names it instead.
bool LacksLambda(const LinkRun& run);
// The lambda voltage around sample k (3 or 9 counts, held to the run's samples).
double VoltsAt(const LinkRun& run, int k, bool highSmoothing);

// The A/F row of a run over a map, with the run's rpm offset (empty without lambda readings).
RunRow LinkRunRow(const LinkRun& run, const FuelMap& map, std::int32_t offset, bool highSmoothing,
                  const LambdaLookup& lambda);

// What the link window gives for a run's correction.
struct CorrectionSettings {
    double throttle = 0.0;  // the run's throttle position (truncated to find its row)
    double percent = 0.0;   // change per 1.0 A/F of error
    std::int32_t lowCutoff = 0;
    std::int32_t highCutoff = 0;
    double optimumAfr = 0.0;
};

struct CellCorrection {
    int column = 0;
    int row = 0;  // screen row of the map
    std::int32_t change = 0;
    bool operator==(const CellCorrection&) const = default;
};

struct RunCorrection {
    std::optional<int> mapRow;          // none: the throttle position is no row of the map
    std::vector<CellCorrection> cells;  // in column order
};

// The corrections a run's row (from LinkRunRow) asks of the map.
RunCorrection LinkCorrections(const LinkRun& run, const FuelMap& map, const RunRow& row,
                              const CorrectionSettings& settings);

}  // namespace injection
