#pragma once
// Inside of the framework: what the controls that hold a line edit (edit, combo box
// field, grid cell editor, the input box) let the user type or paste. The text enters
// as the program will hold it (AsProgramText: a character Windows-1252 lacks shows as
// the '?' the program reads), and at most the length limit of the control. The line
// edit's own limit (32,767 characters) would cut a text set in code; here a limit
// stops only what the user types or pastes, and a text set in code is kept whole,
// however long.
class QLineEdit;

namespace fw::detail {

// Lifts the line edit's own limit and lets the user type or paste at most
// maxLength characters into it (0: no limit), each as the program holds it. May be
// called again to change the limit.
void LimitTyping(QLineEdit* edit, int maxLength);

}  // namespace fw::detail
