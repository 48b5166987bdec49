#pragma once
// Moving a test between a slot's shared buffers and a test-file record. The save
// takes slot 0 (red); a load fills the slot the operator chose (0..3: red, blue,
// green, lilla) and first empties it, so that nothing of the slot's previous test
// stays beside the loaded one.
#include "files/TestFileRecord.h"

namespace files {

// The slot's roller and brake tests, weather, correction factor and texts (each
// text cut to its record field), with the header of the layout's test: the brake
// header for .z8e, else the roller header. Raises ERangeError for a slot outside 0..3.
void RecordFromSlot(int slot, TestFileLayout layout, TestFileRecord& record);

// Empties the slot: every sample of its roller runs (counts, analog channels,
// throttle) and of its brake test, both headers, the weather, the texts, and the
// correction factor back to 1.0.
void ClearTestSlot(int slot);

// Decodes a member of the layout straight into the slot, which holds nothing of its
// previous test afterwards:
// - .z8p and .z6p: correction factor, counts, roller header, weather, the analog
//   elements 0..799 of each run (800..1599 are 0) and the texts;
// - .z8e: the brake values of samples 0..4999 (5000 on are 0), flags and analog
//   values of all samples, brake header, weather and texts; the correction factor
//   is 1.0.
// Every text is held whole, also one that fills its record field. A member that is
// not a record of its layout raises ETestFileError (as DecodeTestRecord) and leaves
// the slot as it was; ERangeError for a slot outside 0..3.
void DecodeIntoSlot(std::span<const std::uint8_t> member, TestFileLayout layout, int slot);

}  // namespace files
