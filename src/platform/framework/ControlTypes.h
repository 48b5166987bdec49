#pragma once
// Value types the standard controls share: text alignment and layout, scroll bar
// choices, the letter case of an edit and the three states of a check box.

// Horizontal placement of a control's text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// The side a check box or radio button puts its text on (taLeftJustify or
// taRightJustify; the box goes on the other side).
using TLeftRight = TAlignment;

// Vertical placement of a label's text.
enum TTextLayout { tlTop, tlCenter, tlBottom };

// Scroll bars a memo shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Letter case an edit forces on its text.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Direction of a scroll bar or up-down.
enum TScrollBarKind { sbHorizontal, sbVertical };
