#pragma once
// Inside of the framework: how a box or dialog asks the modal layer for its answer.
#include <optional>

#include "platform/framework/ModalAnswers.h"

class QWidget;

class QFileDialog;

namespace fw::detail {

struct BoxTicket {
    int logIndex = -1;  // the box's entry in the log; -1 in interactive mode, which keeps none
    // Set in scripted mode (the queued answer); empty in interactive mode, where the
    // caller shows the real dialog.
    std::optional<BoxAnswer> answer;
};

// In scripted mode logs the box and takes the next queued answer. A missing or
// unfitting answer is reported and raises EUnansweredBox. Before the box, pending
// drawing goes to the screen.
BoxTicket AskBox(BoxKind kind, const AnsiString& caption, const AnsiString& text);
// Reports a scripted box that cannot be answered as the test meant, and raises
// EUnansweredBox with the description.
[[noreturn]] void FailBox(const AnsiString& description);

// Records the answer given (in the log entry of the box).
void Answered(const BoxTicket& ticket, int result);

// The window a real dialog belongs to: the window shown or activated last while it
// shows, else the active window, else the main form (or null).
QWidget* DialogParent();
// Forms report here when they show or become active.
void NoteFrontWindow(QWidget* window);
// A dialog about to show while a stay-on-top window of the program shows stays on top
// too: the window manager would otherwise keep it under that window.
void KeepAboveStayOnTop(QWidget* window);
// Shows a window the window manager minimised again (a window whose frame has no
// minimise button, where the window manager draws one all the same).
void ShowAgain(QWidget* window);
// A dialog of the layer about to show: it stays above stay-on-top windows and cannot be
// minimised (a minimised modal dialog would leave the program waiting unseen).
void PrepareDialog(QWidget* dialog);
// A file dialog of the layer about to show: large enough, and its detail columns
// (size, type, date) as wide as their texts, so that no text of a row is cut.
void FitFileDialog(QFileDialog* dialog);

}  // namespace fw::detail
