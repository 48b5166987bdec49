#pragma once
// Value types the standard controls share: text alignment and layout, scroll bar
// choices, the letter case of an edit, the three states of a check box and the state
// of an owner-drawn item.
#include "platform/runtime/Set.h"

// Horizontal placement of a control's text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// The side a check box or radio button puts its text on (taLeftJustify or
// taRightJustify; the box goes on the other side).
using TLeftRight = TAlignment;

// The alignment a control shows: left and right swapped where its alignment is mirrored
// (reading right to left), centred text stays.
constexpr TAlignment ShownAlignment(TAlignment alignment, bool mirrored) {
    if (!mirrored || alignment == taCenter) return alignment;
    return alignment == taLeftJustify ? taRightJustify : taLeftJustify;
}

// Vertical placement of a label's text.
enum TTextLayout { tlTop, tlCenter, tlBottom };

// Scroll bars a memo shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Letter case an edit forces on its text.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Direction of a scroll bar or up-down.
enum TScrollBarKind { sbHorizontal, sbVertical };

// What an owner-drawn item is showing: selected, focused, disabled, or the edit
// field of a combo box rather than a line of its list.
enum TOwnerDrawStateFlag {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odReserved1,
    odReserved2,
    odComboBoxEdit
};
using TOwnerDrawState = Set<TOwnerDrawStateFlag>;
