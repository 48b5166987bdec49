/*
 * Stores the header texts as one character block per field, with the slots side by side at the
 * field's fixed width. Reads and writes go through SlotText, which checks the indices and finds
 * the slot's place. The storage array owns the blocks and slot_texts exposes them, so both change
 * together in the allocate and release functions.
 */
#include "state/SlotTexts.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "state/Dimensions.h"

char* slot_texts[kSlotTextFields] = {};

namespace state {
namespace {

std::unique_ptr<char[]> storage[kSlotTextFields];

// Refuses a bad index before slot_texts is read with it, and separately reports use before
// allocation or after release.
void CheckIndex(SlotTextField field, int slot) {
    if (field < 0 || field >= kSlotTextFields || slot < 0 || slot >= kSlots)
        throw std::out_of_range("slot text field or slot out of range");
    if (slot_texts[field] == nullptr) throw std::logic_error("slot texts are not allocated");
}

}  // namespace

int SlotTextWidth(SlotTextField field) { return kSlotTextWidths[field]; }

char* SlotText(SlotTextField field, int slot) {
    CheckIndex(field, slot);
    // For stMake, 30 bytes wide, slot 2 begins at byte 60.
    return slot_texts[field] + static_cast<std::size_t>(slot) * kSlotTextWidths[field];
}

AnsiString GetSlotText(SlotTextField field, int slot) {
    const char* text = SlotText(field, slot);
    // Counts to width - 1 at most, so the scan stays inside this slot's field even if no zero byte
    // is found.
    std::size_t length = 0;
    while (length + 1 < static_cast<std::size_t>(kSlotTextWidths[field]) && text[length] != '\0') ++length;
    return AnsiString(text, length);
}

void SetSlotText(SlotTextField field, int slot, const AnsiString& text) {
    char* target = SlotText(field, slot);
    const int width = kSlotTextWidths[field];
    // Leaves room for the terminating zero: a make of 35 characters is cut to 29.
    const int count = std::min(text.Length(), width - 1);
    std::memset(target, 0, static_cast<std::size_t>(width));
    if (count > 0) std::memcpy(target, text.c_str(), static_cast<std::size_t>(count));
}

namespace detail {

void AllocateSlotTexts() {
    // Filled completely before anything is published, so a failed allocation leaves the present
    // texts untouched.
    std::unique_ptr<char[]> made[kSlotTextFields];
    for (int f = 0; f < kSlotTextFields; ++f)
        made[f] = std::make_unique<char[]>(static_cast<std::size_t>(kSlots) * kSlotTextWidths[f]);  // zeroed
    for (int f = 0; f < kSlotTextFields; ++f) {
        storage[f] = std::move(made[f]);
        slot_texts[f] = storage[f].get();
    }
}

void ReleaseSlotTexts() {
    for (int f = 0; f < kSlotTextFields; ++f) {
        slot_texts[f] = nullptr;
        storage[f].reset();
    }
}

}  // namespace detail
}  // namespace state
