/*
 * Turns a recorded run into air/fuel ratios per map column, then into changes for one map row.
 * LinkRunRow converts speed to rpm, finds the start rpm, reads the sensor voltage where the run
 * first reaches each rpm point and looks it up. LinkCorrections takes that row, works out the
 * column range again from the run, narrows it by the cutoffs and returns the changes without
 * touching the map. The two must agree on how columns are numbered.
 */
#include "link/core/LinkGrid.h"

#include <algorithm>

#include "platform/runtime/Numbers.h"

namespace injection {
namespace {

constexpr std::int32_t kStartRpmThreshold = 500;
constexpr std::int32_t kStartRpmRounding = 250;
constexpr int kFirstSample = 1;
constexpr int kLastSample = kRunSamples - 2;  // 1598

std::int64_t Div(std::int64_t a, std::int64_t b) { return a / b; }

// The highest rpm SampleAt can find: every R above it gives none.
std::int64_t TopRpm(const std::vector<std::int32_t>& rpm) {
    return *std::max_element(rpm.begin() + kFirstSample, rpm.begin() + kLastSample + 1);
}

}  // namespace

// Takes the first entry at or above v without interpolating, so volts must rise: between entries
// 1.0 and 1.1, a voltage of 1.04 gives the A/F of 1.1. Voltages past the end get the last entry,
// and an empty table gives 0.
double LambdaLookup::AfrOf(double v) const {
    const std::size_t entries = std::min(volts.size(), afr.size());
    if (entries == 0) return 0.0;
    for (std::size_t i = 0; i < entries; ++i)
        if (v <= volts[i]) return afr[i];
    return afr[entries - 1];
}

std::vector<std::int32_t> SampleRpm(const LinkRun& run) {
    // Always 1600 long, since the searches index it unchecked; samples the run lacks stay 0.
    std::vector<std::int32_t> rpm(kRunSamples, 0);
    const std::size_t n = std::min<std::size_t>(run.speed.size(), kRunSamples);
    for (std::size_t k = 0; k < n; ++k) {
        double value = run.speed[k] * run.ratio;
        if (run.speedInMph) value *= kKmPerMile;
        rpm[k] = TruncToInt(value);
    }
    return rpm;
}

std::optional<std::int32_t> StartRpm(const std::vector<std::int32_t>& rpm) {
    int k = 0;
    while (k < kLastSample && rpm[static_cast<std::size_t>(k)] < kStartRpmThreshold) ++k;
    // If no sample reaches 500, the search ends at sample 1598 and its rpm counts instead: 300
    // gives 250. A first hit of 1130 gives 1000.
    const std::int32_t at = rpm[static_cast<std::size_t>(k)];
    if (at <= 0) return std::nullopt;
    return at / kStartRpmRounding * kStartRpmRounding;
}

std::optional<int> SampleAt(const std::vector<std::int32_t>& rpm, std::int64_t R) {
    for (int k = kFirstSample; k <= kLastSample; ++k)
        if (rpm[static_cast<std::size_t>(k)] >= R) return k;
    return std::nullopt;
}

bool LambdaRecorded(const LinkRun& run) {
    return std::any_of(run.channel1.begin(), run.channel1.end(), [](std::uint16_t count) { return count != 0; });
}

bool LacksLambda(const LinkRun& run) { return !LambdaRecorded(run) && StartRpm(SampleRpm(run)).has_value(); }

double VoltsAt(const LinkRun& run, int k, bool highSmoothing) {
    const int reach = highSmoothing ? 4 : 1;
    const int count = 2 * reach + 1;
    const int last = static_cast<int>(run.channel1.size()) - 1;
    if (last < 0) return 0.0;
    std::int32_t sum = 0;
    // Indexes past either end repeat the edge sample, so the divisor stays 3 or 9.
    for (int i = k - reach; i <= k + reach; ++i)
        sum += static_cast<std::int16_t>(run.channel1[static_cast<std::size_t>(std::clamp(i, 0, last))]);
    // The mean is cut to a whole count before scaling: 1000, 1001 and 1001 give 1000, or 1.221 V.
    return (sum / count) * kVoltsPerCount;
}

RunRow LinkRunRow(const LinkRun& run, const FuelMap& map, std::int32_t offset, bool highSmoothing,
                  const LambdaLookup& lambda) {
    RunRow row{};
    if (map.axis.step <= 0 || !LambdaRecorded(run)) return row;
    const std::vector<std::int32_t> rpm = SampleRpm(run);
    const std::optional<std::int32_t> start = StartRpm(rpm);
    if (!start) return row;
    const std::int64_t S = *start;
    std::vector<double> list;  // voltages of the rpm points the run reaches, in order
    list.reserve(kGridColumns);
    const auto keep = [&](std::int64_t R) {
        if (list.size() >= static_cast<std::size_t>(kGridColumns)) return;
        if (const auto k = SampleAt(rpm, R)) list.push_back(VoltsAt(run, *k, highSmoothing));
    };
    std::int64_t firstColumn = 0;
    if (map.kind == MapKind::Djm) {
        const std::int64_t step = map.axis.step;
        // Past the run's top rpm nothing more is found: the loop ends there (a map's
        // axis may run far beyond any run).
        const std::int64_t top = TopRpm(rpm);
        // The offset moves both ends of the loop, so it changes where the run is read but not the
        // column: with 100, the column of 1500 rpm is read at 1600.
        for (std::int64_t R = S + offset; R < std::int64_t{map.axis.last} + offset && R <= top; R += step) {
            keep(R);
            if (list.size() >= static_cast<std::size_t>(kGridColumns)) break;
        }
        // Each quotient is cut on its own: S 1500, first 1000 and step 250 give 6 - 4 = column 2.
        // A run starting below the axis can give a negative column, and the entries left of column
        // 0 are dropped.
        firstColumn = Div(S, step) - Div(map.axis.first, step);
        for (std::size_t j = 0; j < list.size(); ++j) {
            const std::int64_t c = firstColumn + static_cast<std::int64_t>(j);
            if (c >= 0 && c < kGridColumns) row[static_cast<std::size_t>(c)] = lambda.AfrOf(list[j]);
        }
        return row;
    }
    for (int c = 0; c < kMppColumns; ++c) keep(std::int64_t{map.rpm[static_cast<std::size_t>(c)]} + offset);
    // Points below the start rpm can also find a sample in keep, so their columns have to be left
    // out here.
    int c0 = 0;
    while (c0 < kMppColumns && std::int64_t{map.rpm[static_cast<std::size_t>(c0)]} + offset < S) ++c0;
    // Entry c of the list belongs to column c; columns past the entries the run filled
    // are beyond its data.
    for (int c = c0; c < kMppColumns && c < static_cast<int>(list.size()); ++c)
        row[static_cast<std::size_t>(c)] = lambda.AfrOf(list[static_cast<std::size_t>(c)]);
    return row;
}

RunCorrection LinkCorrections(const LinkRun& run, const FuelMap& map, const RunRow& row,
                              const CorrectionSettings& settings) {
    RunCorrection result;
    const std::int32_t T = TruncToInt(settings.throttle);
    // Only the map's own rows are compared, as the unused rows hold 0 and would match a throttle
    // of 0.
    for (int i = 0; i < map.rows && i < kGridRows; ++i)
        if (map.throttle[static_cast<std::size_t>(i)] == T) {
            result.mapRow = i;
            break;
        }
    if (!result.mapRow || map.axis.step <= 0) return result;
    const std::vector<std::int32_t> rpm = SampleRpm(run);
    const std::optional<std::int32_t> start = StartRpm(rpm);
    if (!start) return result;
    const std::int64_t S = *start;
    std::int64_t first = 0;
    std::int64_t last = -1;
    if (map.kind == MapKind::Djm) {
        const std::int64_t st = map.axis.step;
        const std::int64_t F = map.axis.first;
        // The rpm points S, S + st, ... below the axis' end that the run reaches (those
        // up to its top rpm), counted without visiting each.
        const std::int64_t reached = std::min<std::int64_t>(std::int64_t{map.axis.last} - 1, TopRpm(rpm));
        // With S 1500, step 250, axis end 3000 and top rpm 2800, this counts 6 points, 1500 to
        // 2750.
        const std::int64_t n = reached < S ? 0 : (reached - S) / st + 1;
        first = Div(S, st) - Div(F, st);
        const double lowest = static_cast<double>(settings.lowCutoff) / static_cast<double>(st) - static_cast<double>(Div(F, st));
        if (static_cast<double>(first) < lowest) first = TruncToInt64(lowest);
        last = first + n - 1;
        // The cutoff is expressed in columns: with step 250 and first 1000, 2600 rpm gives 10.4 -
        // 4 = 6.4, so column 6 (2500 rpm) is the last.
        const double highest = static_cast<double>(settings.highCutoff) / static_cast<double>(st) - static_cast<double>(Div(F, st));
        if (static_cast<double>(last) > highest) last = TruncToInt64(highest);
    } else {
        const auto rpmAt = [&](std::int64_t c) { return map.rpm[static_cast<std::size_t>(c)]; };
        first = 0;
        while (first < kMppColumns && (rpmAt(first) < S || rpmAt(first) < settings.lowCutoff)) ++first;
        std::int64_t end = first;
        while (end < kMppColumns && rpmAt(end) <= settings.highCutoff) ++end;
        last = end - 1;
    }
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, map.columns - 1);
    for (std::int64_t c = first; c <= last; ++c) {
        const std::optional<double>& afr = row[static_cast<std::size_t>(c)];
        if (!afr || *afr <= kLowestUsableAfr) continue;
        // Adding 0.5 before the cut rounds a positive change: 14.0 against an optimum of 12.8 at 4
        // percent gives 4.8, so 5.
        const std::int32_t change = TruncToInt((*afr - settings.optimumAfr) * settings.percent + 0.5);
        result.cells.push_back({static_cast<int>(c), *result.mapRow, change});
    }
    return result;
}

}  // namespace injection
