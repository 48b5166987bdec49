#pragma once
// The one point every modal box and dialog passes through: message boxes,
// MessageDlg, ShowMessage, the input box, the open/save/print/font/colour dialogs
// and TCustomForm::ShowModal.
//
// In the real program (ModalMode::Interactive) the box is a real Qt dialog, and
// nothing is kept of it. In tests (ModalMode::Scripted, set by the test programs)
// every box asked for is logged (kind, caption, text, answer; ShownBoxes) and nothing
// is shown: each box takes
// the next queued answer, and a box without one - or with one meant for another
// kind of box or caption - is a test failure: the reporter is told (the test
// programs make it a GoogleTest failure) and EUnansweredBox is thrown so the code
// does not go on as if the user had answered. At the boundary to Qt the framework
// drops EUnansweredBox after it was reported, and it is never shown as an error box.
//
//     fw::QueueAnswer(fw::BoxAnswer::Button(IDYES));
//     fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [](TCustomForm* f) { ...type into f... }));
//     fw::QueueAnswer(fw::BoxAnswer::SaveFile("/tmp/run1.z8p"));
//     ... run the code ...
//     EXPECT_EQ(fw::ShownBoxes().back().Text, "Start new test");
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/runtime/AnsiString.h"

class TComponent;
class TCustomForm;
class TFont;

namespace fw {

enum class BoxKind {
    MessageBox,   // TApplication::MessageBox; Result is IDOK, IDYES, ...
    MessageDlg,   // MessageDlg; Result is mrYes, mrOk, ...
    ShowMessage,  // ShowMessage; Result is ignored
    InputQuery,   // InputQuery/InputBox; Result 1 = OK with Value, 0 = cancel
    Form,         // TCustomForm::ShowModal; Result is the ModalResult
    OpenDialog,   // TOpenDialog::Execute; Result 1 = OK with Value as file name
    SaveDialog,   // TSaveDialog::Execute; likewise
    PrintDialog,  // TPrintDialog::Execute; Result 1 = print (Value: a printer name, empty = PDF),
                  // kPrintToFileResult = print to the PDF file Value
    FontDialog,   // TFontDialog::Execute; Result 1 = OK (Action may change the font)
    ColorDialog,  // TColorDialog::Execute; Result 1 = OK with Value as the colour ("clRed", "$00FF00")
    FolderDialog  // a folder browser; Result 1 = OK with Value as the folder chosen
};
const char* BoxKindName(BoxKind kind);

// One box as the user would have seen it.
struct ShownBox {
    BoxKind Kind = BoxKind::MessageBox;
    AnsiString Caption;
    AnsiString Text;
    int Result = 0;         // the answer given (0 when unanswered)
    bool Answered = false;
};

// The result of a print dialog answered with a file to print to.
inline constexpr int kPrintToFileResult = 2;

// A queued answer for the next box.
struct BoxAnswer {
    BoxKind Kind = BoxKind::MessageBox;
    AnsiString Caption;  // when not empty, the box must carry this caption
    int Result = 0;
    AnsiString Value;
    // Runs with the shown form (Form) or the dialog component (dialogs) before the answer
    // is taken; for a form it may type, click and set ModalResult itself. For a message
    // box it runs with no component, for what the user does while the box is shown
    // (insert another disk, say).
    std::function<void(TComponent*)> Action;

    static BoxAnswer Button(int id, const AnsiString& caption = AnsiString());
    static BoxAnswer Dialog(int modalResult, const AnsiString& caption = AnsiString());
    static BoxAnswer Message(const AnsiString& caption = AnsiString());
    static BoxAnswer Input(const AnsiString& text);
    static BoxAnswer CancelInput();
    // A modal form: action runs with the form shown; then the form's own ModalResult
    // counts when the action set one, else modalResult.
    static BoxAnswer Form(int modalResult, std::function<void(TCustomForm*)> action = {},
                          const AnsiString& caption = AnsiString());
    static BoxAnswer OpenFile(const AnsiString& fileName);
    static BoxAnswer SaveFile(const AnsiString& fileName);
    static BoxAnswer Print(const AnsiString& printerName = AnsiString());
    // The print dialog's "Print to File (PDF)" with this file chosen.
    static BoxAnswer PrintToFile(const AnsiString& fileName);
    static BoxAnswer ChooseFont(std::function<void(TFont*)> change);
    static BoxAnswer ChooseColor(const AnsiString& color);
    // The folder browser: the user picks this folder and presses OK (Action may look
    // at the dialog component first).
    static BoxAnswer ChooseFolder(const AnsiString& folder, std::function<void(TComponent*)> action = {});
    // The user cancels the dialog of this kind.
    static BoxAnswer Cancel(BoxKind kind);
};

enum class ModalMode { Interactive, Scripted };
void SetModalMode(ModalMode mode);
ModalMode CurrentModalMode();

void QueueAnswer(BoxAnswer answer);
int PendingAnswers();
void ClearAnswers();

// The boxes asked for in scripted mode, in order (none of interactive mode).
const std::vector<ShownBox>& ShownBoxes();
void ClearShownBoxes();

// Told about every box that had no fitting answer in scripted mode (and about
// nothing else); the test programs turn it into a test failure.
void SetUnansweredBoxReporter(std::function<void(const AnsiString& description)> reporter);

// Thrown by a box nobody answered in scripted mode; its text names the box.
class EUnansweredBox : public std::runtime_error {
public:
    explicit EUnansweredBox(const AnsiString& description)
        : std::runtime_error(description.str()) {}
};

}  // namespace fw
