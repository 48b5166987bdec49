#pragma once
// Inside of the framework: the length limit of the controls that hold a line edit
// (edit, combo box field, grid cell editor). The line edit's own limit (32,767
// characters) would cut a text set in code; here a limit stops only what the user
// types or pastes, and a text set in code is kept whole, however long.
class QLineEdit;

namespace fw::detail {

// Lifts the line edit's own limit and lets the user type or paste at most
// maxLength characters into it (0: no limit). May be called again to change it.
void LimitTyping(QLineEdit* edit, int maxLength);

}  // namespace fw::detail
