#pragma once
// Sizes of the shared buffers: four test slots, each with up to four runs of 1600
// samples from a main test or one run of up to 10000 samples from a brake test, and
// ten analog channels.
namespace state {

inline constexpr int kSlots = 4;
inline constexpr int kRunsPerSlot = 4;
inline constexpr int kRunSamples = 1600;
inline constexpr int kSlotSamples = kRunsPerSlot * kRunSamples;  // 6400 per slot
inline constexpr int kBrakeSamples = 10000;
inline constexpr int kAnalogChannels = 10;
inline constexpr int kHeaderEntries = 10;
inline constexpr int kPlotColumns = 910;
inline constexpr int kSplinePoints = 10100;
inline constexpr int kLambdaFileValues = 101;
inline constexpr int kLambdaEntries = 201;
inline constexpr int kDisplayValues = 76;
inline constexpr int kDisplayNames = 8;
inline constexpr int kDisplayNameLength = 10;
inline constexpr int kBrakePresets = 52;

}  // namespace state
