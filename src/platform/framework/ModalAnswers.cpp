// The modal layer: queue of scripted answers, log of the boxes they answer, and the
// failure of a box nobody answered in scripted mode.
#include "platform/framework/ModalAnswers.h"

#include <deque>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/framework/Application.h"
#include "platform/framework/Flush.h"
#include "platform/framework/ModalLayer.h"
#include "platform/framework/FontDialog.h"

namespace fw {

namespace {

// Runs modal boxes either from a script or as real dialogs, with one program-wide state behind all
// of it. AskBox is the entry: in scripted mode it logs the box, takes the front answer of the
// queue and checks that it fits, and Answered later writes the result into the same log entry
// through the ticket. A box without a fitting answer ends in FailBox, which reports and throws. In
// interactive mode the ticket comes back empty, and the window helpers serve the real dialog:
// DialogParent picks its parent, PrepareDialog keeps it above other windows and brings it back
// when minimised.
struct LayerState {
    ModalMode mode = ModalMode::Interactive;
    std::deque<BoxAnswer> queue;
    std::vector<ShownBox> log;
    std::function<void(const AnsiString&)> reporter;
};

// A local static is built on first use, so a call from another file's static initialiser finds it
// ready.
LayerState& ModalLayers() {
    static LayerState state;
    return state;
}

// A MessageDlg with caption Save and text Overwrite? gives: message dialog "Save": Overwrite? An
// empty text drops the colon part; an empty caption still shows its quotes.
AnsiString Describe(BoxKind kind, const AnsiString& caption, const AnsiString& text) {
    AnsiString d = AnsiString(BoxKindName(kind)) + " \"" + caption + "\"";
    if (!text.IsEmpty()) d += ": " + text;
    return d;
}

// Being noreturn matters to AskBox: after a failure it does not go on to read the front of an
// empty queue.
[[noreturn]] void Fail(const AnsiString& description) { detail::FailBox(description); }

}  // namespace

const char* BoxKindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::MessageBox: return "message box";
        case BoxKind::MessageDlg: return "message dialog";
        case BoxKind::ShowMessage: return "message";
        case BoxKind::InputQuery: return "input box";
        case BoxKind::Form: return "modal form";
        case BoxKind::OpenDialog: return "open dialog";
        case BoxKind::SaveDialog: return "save dialog";
        case BoxKind::PrintDialog: return "print dialog";
        case BoxKind::FontDialog: return "font dialog";
        case BoxKind::ColorDialog: return "colour dialog";
        case BoxKind::FolderDialog: return "folder dialog";
    }
    // Reached only by a value outside the enumeration. Without a default label the compiler can
    // warn when a new kind has no name here.
    return "box";
}

BoxAnswer BoxAnswer::Button(int id, const AnsiString& caption) {
    // These braces fill the fields by position: Kind, Caption, Result, Value, Action. Reordering
    // BoxAnswer's fields means changing all these makers.
    return {BoxKind::MessageBox, caption, id, {}, {}};
}
BoxAnswer BoxAnswer::Dialog(int modalResult, const AnsiString& caption) {
    return {BoxKind::MessageDlg, caption, modalResult, {}, {}};
}
BoxAnswer BoxAnswer::Message(const AnsiString& caption) { return {BoxKind::ShowMessage, caption, 1, {}, {}}; }
BoxAnswer BoxAnswer::Input(const AnsiString& text) { return {BoxKind::InputQuery, {}, 1, text, {}}; }
BoxAnswer BoxAnswer::CancelInput() { return {BoxKind::InputQuery, {}, 0, {}, {}}; }

BoxAnswer BoxAnswer::Form(int modalResult, std::function<void(TCustomForm*)> action, const AnsiString& caption) {
    BoxAnswer a{BoxKind::Form, caption, modalResult, {}, {}};
    // An empty action stays unwrapped, since a wrapper would test as set and then throw when it
    // called the empty function inside.
    if (action)
        a.Action = [action = std::move(action)](TComponent* c) { action(dynamic_cast<TCustomForm*>(c)); };
    return a;
}

BoxAnswer BoxAnswer::OpenFile(const AnsiString& fileName) { return {BoxKind::OpenDialog, {}, 1, fileName, {}}; }
BoxAnswer BoxAnswer::SaveFile(const AnsiString& fileName) { return {BoxKind::SaveDialog, {}, 1, fileName, {}}; }
BoxAnswer BoxAnswer::Print(const AnsiString& printerName) { return {BoxKind::PrintDialog, {}, 1, printerName, {}}; }

BoxAnswer BoxAnswer::PrintToFile(const AnsiString& fileName) {
    return {BoxKind::PrintDialog, {}, kPrintToFileResult, fileName, {}};
}

BoxAnswer BoxAnswer::ChooseFont(std::function<void(TFont*)> change) {
    BoxAnswer a{BoxKind::FontDialog, {}, 1, {}, {}};
    if (change)
        a.Action = [change = std::move(change)](TComponent* c) {
            // Another kind of component leaves the change unapplied.
            if (auto* dialog = dynamic_cast<TFontDialog*>(c)) change(dialog->Font());
        };
    return a;
}

BoxAnswer BoxAnswer::ChooseColor(const AnsiString& color) { return {BoxKind::ColorDialog, {}, 1, color, {}}; }
BoxAnswer BoxAnswer::ChooseFolder(const AnsiString& folder, std::function<void(TComponent*)> action) {
    return {BoxKind::FolderDialog, {}, 1, folder, std::move(action)};
}
BoxAnswer BoxAnswer::Cancel(BoxKind kind) {
    // The cancel value depends on the kind: IDCANCEL for a message box, mrCancel for MessageDlg
    // and forms, 0 for the rest. Cancel(BoxKind::SaveDialog) thus carries 0.
    return {kind, {}, kind == BoxKind::MessageBox ? IDCANCEL : (kind == BoxKind::MessageDlg || kind == BoxKind::Form) ? mrCancel : 0, {}, {}};
}

void SetModalMode(ModalMode mode) { ModalLayers().mode = mode; }
ModalMode CurrentModalMode() { return ModalLayers().mode; }
void QueueAnswer(BoxAnswer answer) { ModalLayers().queue.push_back(std::move(answer)); }
int PendingAnswers() { return static_cast<int>(ModalLayers().queue.size()); }
void ClearAnswers() { ModalLayers().queue.clear(); }
// This is the live log, not a copy: a later scripted box may move its entries, so don't hold a
// reference to one across a box.
const std::vector<ShownBox>& ShownBoxes() { return ModalLayers().log; }
void ClearShownBoxes() { ModalLayers().log.clear(); }

void SetUnansweredBoxReporter(std::function<void(const AnsiString&)> reporter) {
    ModalLayers().reporter = std::move(reporter);
}

}  // namespace fw

namespace fw::detail {

BoxTicket AskBox(BoxKind kind, const AnsiString& caption, const AnsiString& text) {
    // Stands before the mode check so that real dialogs get it too.
    FlushScreen();
    LayerState& s = ModalLayers();
    BoxTicket ticket;
    // The running program keeps no log: nothing would read it, and it would grow with
    // every box for as long as the program runs.
    if (s.mode == ModalMode::Interactive) return ticket;
    // Logged before the queue is looked at, so a box that fails still appears in the log, with
    // Answered false.
    s.log.push_back({kind, caption, text, 0, false});
    // An index stays good when boxes opened during this one make the log grow and move.
    ticket.logIndex = static_cast<int>(s.log.size()) - 1;
    if (s.queue.empty()) Fail("Unanswered " + Describe(kind, caption, text));
    // The answer leaves the queue before it is checked, so an unfitting one is used up as well.
    BoxAnswer answer = std::move(s.queue.front());
    s.queue.pop_front();
    if (answer.Kind != kind)
        Fail(Describe(kind, caption, text) + " got the answer meant for a " + BoxKindName(answer.Kind));
    // An answer without a caption fits any caption; otherwise the two must be equal.
    if (!answer.Caption.IsEmpty() && answer.Caption != caption)
        Fail(Describe(kind, caption, text) + " got the answer meant for the caption \"" + answer.Caption + "\"");
    ticket.answer = std::move(answer);
    return ticket;
}

void FailBox(const AnsiString& description) {
    // The reporter comes first because the throw ends the function. With none set, the exception
    // alone carries the description.
    if (ModalLayers().reporter) ModalLayers().reporter(description);
    throw EUnansweredBox(description);
}

void Answered(const BoxTicket& ticket, int result) {
    auto& log = ModalLayers().log;
    // Interactive tickets hold -1, and the log may have been cleared since the box was asked for;
    // both leave nothing to record.
    if (ticket.logIndex < 0 || ticket.logIndex >= static_cast<int>(log.size())) return;
    log[static_cast<std::size_t>(ticket.logIndex)].Result = result;
    log[static_cast<std::size_t>(ticket.logIndex)].Answered = true;
}

namespace {

// The window the user met last: the one shown or activated most recently. The window
// system tells of an activation a moment after the window shows, so a box asked for
// right after a window opened would go by the window active before.
QPointer<QWidget>& FrontWindow() {
    // QPointer turns null when the window is destroyed, so DialogParent does not meet a dangling
    // pointer.
    static QPointer<QWidget> front;
    return front;
}

}  // namespace

void NoteFrontWindow(QWidget* window) { FrontWindow() = window; }

QWidget* DialogParent() {
    if (QWidget* front = FrontWindow(); front && front->isVisible()) return front;
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (TCustomForm* main = Application->MainForm(); main && main->Visible()) return main->Widget();
    return nullptr;
}

void KeepAboveStayOnTop(QWidget* window) {
    // The window itself is left out, and one visible stay-on-top window is enough to decide.
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            // Qt hides a visible widget when its window flags change, so this belongs before the
            // dialog is shown.
            window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
}

void ShowAgain(QWidget* window) {
    // The zero timer waits until control is back in the event loop, after the state change now
    // being handled. With the window as context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, window, [window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
}

namespace {

class KeepShown : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast holds because PrepareDialog installs this filter on widgets only.
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowStateChange && window->isMinimized()) ShowAgain(window);
        // False lets the event go on to the dialog.
        return false;
    }
};

}  // namespace

void PrepareDialog(QWidget* dialog) {
    KeepAboveStayOnTop(dialog);
    // The dialog is the filter's parent and deletes it. A second call would add a second filter.
    dialog->installEventFilter(new KeepShown(dialog));
}

}  // namespace fw::detail
