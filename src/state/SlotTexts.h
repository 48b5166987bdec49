#pragma once
// The header texts of the four test slots: 25 text fields, each one block of four
// fixed-width, zero-padded character fields (one per slot). Every field keeps a
// terminating zero within its width, so a reader never runs into the next slot's
// field: a text is stored with at most width - 1 characters. Each field is at least
// one byte wider than the test files' field of its text, so a text that fills its
// file field is held whole.
#include <cstddef>

#include "platform/runtime/AnsiString.h"

// The fields in the order the main window's header boxes and the test files use.
enum SlotTextField {
    stRemark1,
    stRemark2,
    stRemark3,
    stMake,
    stModel,
    stOwner,
    stCylinders,
    stBore,
    stStroke,
    stCompression,
    stCylinderHead,
    stMaxRpm,
    stIntake,
    stExhaust,
    stInletValve,
    stExhaustValve,
    stInletLift,
    stExhaustLift,
    stInletCentre,
    stExhaustCentre,
    stInletOpens,
    stExhaustOpens,
    stInletCloses,
    stExhaustCloses,
    stAdditional,
    kSlotTextFields
};

namespace state {

// The width of each slot's field in bytes, terminating zero included.
inline constexpr int kSlotTextWidths[kSlotTextFields] = {
    70, 70, 70,      // remark lines
    30, 30, 30,      // make, model, owner
    21, 21, 21, 21,  // cylinders, bore, stroke, compression ratio
    41,              // cylinder head
    21,              // maximum rpm
    31, 31,          // intake, exhaust
    30,              // inlet valve diameter
    21, 21, 21, 21, 21, 21, 21, 21, 21,  // exhaust valve .. exhaust closes
    61,              // additional
};

}  // namespace state

// One block per field, kSlots x width bytes each; null while the buffers are not
// allocated (state::AllocateSharedBuffers).
extern char* slot_texts[kSlotTextFields];

namespace state {

// The width of each slot's field in bytes.
int SlotTextWidth(SlotTextField field);
// The field of one slot (width bytes).
char* SlotText(SlotTextField field, int slot);
// The text up to its first zero byte, at most width - 1 characters.
AnsiString GetSlotText(SlotTextField field, int slot);
// Stores at most width - 1 characters and zero-fills the rest of the field.
void SetSlotText(SlotTextField field, int slot, const AnsiString& text);

namespace detail {
void AllocateSlotTexts();
void ReleaseSlotTexts();
}  // namespace detail

}  // namespace state
