// Message boxes: the application's MessageBox, MessageDlg, ShowMessage and the input
// box, all through the modal layer; real Qt message boxes in the interactive program.
#include <vector>

#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "platform/framework/Application.h"
#include "platform/framework/ModalLayer.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/TypingLimit.h"
#include "platform/runtime/SystemText.h"

using namespace fw::detail;
using fw::BoxKind;

namespace {

// Asks the user something in a modal box, or takes a scripted reply in its place. A box is first
// announced to AskBox with its kind, caption and text; if the returned ticket carries an answer,
// that is used, otherwise a real Qt dialog runs. Answered then gets the same ticket with the final
// result, so the two calls must stay paired around the box. For message boxes one ButtonSpec list,
// tying a result code to a label and a Qt role, both builds the real box and checks the scripted
// result, which keeps the two paths in step.
struct ButtonSpec {
    int result;
    const char* text;
    QMessageBox::ButtonRole role;
};

// Buttons of a message box by the low four bits of its flags, in screen order.
std::vector<ButtonSpec> BoxButtons(int flags) {
    // The mask drops the icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24, and
    // 0x24 & 0x0F leaves 4, MB_YESNO.
    switch (flags & 0x0F) {
        case MB_OKCANCEL: return {{IDOK, "OK", QMessageBox::AcceptRole}, {IDCANCEL, "Cancel", QMessageBox::RejectRole}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "&Abort", QMessageBox::RejectRole},
                    {IDRETRY, "&Retry", QMessageBox::AcceptRole},
                    {IDIGNORE, "&Ignore", QMessageBox::AcceptRole}};
        case MB_YESNOCANCEL:
            return {{IDYES, "&Yes", QMessageBox::YesRole},
                    {IDNO, "&No", QMessageBox::NoRole},
                    {IDCANCEL, "Cancel", QMessageBox::RejectRole}};
        case MB_YESNO: return {{IDYES, "&Yes", QMessageBox::YesRole}, {IDNO, "&No", QMessageBox::NoRole}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "&Retry", QMessageBox::AcceptRole}, {IDCANCEL, "Cancel", QMessageBox::RejectRole}};
        // Takes MB_OK and any value not listed, so the list is never empty.
        default: return {{IDOK, "OK", QMessageBox::AcceptRole}};
    }
}

// The icon sits in the second four bits, apart from the buttons: 0x24 & 0xF0 gives 0x20, the
// question mark. MB_ICONERROR, used by HeldName, is the same value as MB_ICONHAND.
QMessageBox::Icon BoxIcon(int flags) {
    switch (flags & 0xF0) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// The answer Escape or the window's close button gives, or 0 when the box has none.
int EscapeResult(const std::vector<ButtonSpec>& buttons) {
    // Cancel wins wherever it stands in the list; only without it does a lone button, such as a
    // plain OK, answer for Escape.
    for (const ButtonSpec& b : buttons)
        if (b.result == IDCANCEL) return IDCANCEL;
    if (buttons.size() == 1) return buttons.front().result;
    // 0 is no button's id, so RunQtBox finds no match and sets no escape button for a Yes/No box.
    return 0;
}

// Room the title bar takes beside the caption: the window's icon and its buttons.
constexpr int kTitleBarExtras = 120;

// A box as wide as its caption needs: a short text would make it narrower than its
// title, which the window manager then cuts ("Ini file saved" under "...").
void MakeRoomForCaption(QMessageBox& box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    const int width = box.fontMetrics().horizontalAdvance(caption) + kTitleBarExtras;
    // An empty item of zero height in a new last row, spanning all columns: it adds no height but
    // holds the grid to the width. A caption 200 pixels wide asks for 320.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Shows a real box with the buttons; returns the result of the one pressed.
int RunQtBox(QMessageBox::Icon icon, const AnsiString& caption, const AnsiString& text,
             const std::vector<ButtonSpec>& buttons, int defaultIndex, int escapeResult) {
    QMessageBox box(icon, QText(caption), QText(text), QMessageBox::NoButton, DialogParent());
    MakeRoomForCaption(box, QText(caption));
    PrepareDialog(&box);
    std::vector<QPushButton*> made;
    // made runs parallel to buttons, so an index found in one is valid in the other; the loops
    // below rely on it.
    for (const ButtonSpec& b : buttons) made.push_back(box.addButton(QText(b.text), b.role));
    // An index past the end is ignored: MB_OK with MB_DEFBUTTON2 asks for index 1 of a single
    // button.
    if (defaultIndex >= 0 && defaultIndex < static_cast<int>(made.size()))
        box.setDefaultButton(made[static_cast<std::size_t>(defaultIndex)]);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].result == escapeResult) box.setEscapeButton(made[i]);
    box.exec();
    // The pressed button is found by pointer and mapped back to its result code; if none of them
    // was clicked, the escape result stands in.
    for (std::size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i].result;
    return escapeResult;
}

bool Offers(const std::vector<ButtonSpec>& buttons, int result) {
    for (const ButtonSpec& b : buttons)
        if (b.result == result) return true;
    return false;
}

// A scripted answer must be one of the box's buttons.
int CheckedAnswer(BoxKind kind, const AnsiString& caption, const AnsiString& text,
                  const std::vector<ButtonSpec>& buttons, int result) {
    if (Offers(buttons, result)) return result;
    AnsiString offered;
    // Builds the list for the error text, with a comma before every entry but the first: a Yes/No
    // box gives "6, 7".
    for (const ButtonSpec& b : buttons) offered += AnsiString(offered.IsEmpty() ? "" : ", ") + AnsiString(b.result);
    const AnsiString message = AnsiString("The ") + BoxKindName(kind) + " \"" + caption + "\" (" + text +
                               ") has no button " + AnsiString(result) + " (it offers " + offered + ")";
    // FailBox must not return, as no result follows it here.
    FailBox(message);
}

}  // namespace

namespace fw::detail {

int ShowMessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    const std::vector<ButtonSpec> buttons = BoxButtons(flags);
    const BoxTicket ticket = AskBox(BoxKind::MessageBox, caption, text);
    int result;
    if (ticket.answer) {
        // Runs before the result is checked, at the point where a real box would be open.
        if (ticket.answer->Action) ticket.answer->Action(nullptr);  // what the user does meanwhile
        result = CheckedAnswer(BoxKind::MessageBox, caption, text, buttons, ticket.answer->Result);
    } else {
        // The third button is tested before the second, and neither bit means the first. MB_YESNO
        // | MB_DEFBUTTON2 gives index 1, the No button.
        const int defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
        result = RunQtBox(BoxIcon(flags), caption, text, buttons, defaultIndex, EscapeResult(buttons));
    }
    Answered(ticket, result);
    return result;
}

// Turns a name from Qt into the program's text. On failure the user has already been told through
// an error box, so a caller getting false need only give up.
bool HeldName(const QString& name, const AnsiString& what, const AnsiString& caption, AnsiString& text) {
    const std::string system = name.toStdString();
    if (fw::FromSystemText(system, text)) return true;
    ShowMessageBox(fw::UnusableNameText(what, system), caption, MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace fw::detail

namespace {

// Null for mtCustom, which makes MessageDlg fall back to the application's title.
const char* DialogCaption(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return "Warning";
        case mtError: return "Error";
        case mtInformation: return "Information";
        case mtConfirmation: return "Confirmation";
        case mtCustom: break;
    }
    return nullptr;
}

QMessageBox::Icon DialogIcon(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return QMessageBox::Warning;
        case mtError: return QMessageBox::Critical;
        case mtInformation: return QMessageBox::Information;
        case mtConfirmation: return QMessageBox::Question;
        case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// The table's order, not the set's, fixes the order of the list, and with it the default, since
// MessageDlg passes index 0: mbNo with mbYes gives Yes first.
std::vector<ButtonSpec> DialogButtons(TMsgDlgButtons set) {
    static const struct {
        TMsgDlgBtn button;
        ButtonSpec spec;
    } table[] = {
        {mbYes, {mrYes, "&Yes", QMessageBox::YesRole}},
        {mbNo, {mrNo, "&No", QMessageBox::NoRole}},
        {mbOK, {mrOk, "OK", QMessageBox::AcceptRole}},
        {mbCancel, {mrCancel, "Cancel", QMessageBox::RejectRole}},
        {mbAbort, {mrAbort, "&Abort", QMessageBox::RejectRole}},
        {mbRetry, {mrRetry, "&Retry", QMessageBox::AcceptRole}},
        {mbIgnore, {mrIgnore, "&Ignore", QMessageBox::AcceptRole}},
        {mbAll, {mrAll, "&All", QMessageBox::AcceptRole}},
        {mbNoToAll, {mrNoToAll, "N&o to All", QMessageBox::NoRole}},
        {mbYesToAll, {mrYesToAll, "Yes to &All", QMessageBox::YesRole}},
        {mbHelp, {mrNone, "&Help", QMessageBox::HelpRole}},
    };
    std::vector<ButtonSpec> buttons;
    // mbHelp is passed over, so a set holding nothing else ends up with the lone OK below.
    for (const auto& entry : table)
        if (set.Contains(entry.button) && entry.button != mbHelp) buttons.push_back(entry.spec);
    if (buttons.empty()) buttons.push_back({mrOk, "OK", QMessageBox::AcceptRole});
    return buttons;
}

}  // namespace

// The unnamed last argument is ignored.
int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
    const char* typed = DialogCaption(DlgType);
    const AnsiString caption = typed ? AnsiString(typed) : Application->Title();
    const std::vector<ButtonSpec> buttons = DialogButtons(Buttons);
    const BoxTicket ticket = AskBox(BoxKind::MessageDlg, caption, Msg);
    int result;
    if (ticket.answer) {
        result = CheckedAnswer(BoxKind::MessageDlg, caption, Msg, buttons, ticket.answer->Result);
    } else {
        int escape = mrCancel;
        // Without Cancel, Escape means No if offered, then the only button. Yes/No gives mrNo and
        // a lone OK gives mrOk; Abort/Retry keeps mrCancel, which matches no button.
        if (!Offers(buttons, mrCancel)) escape = Offers(buttons, mrNo) ? mrNo : buttons.size() == 1 ? buttons[0].result : mrCancel;
        result = RunQtBox(DialogIcon(DlgType), caption, Msg, buttons, 0, escape);
    }
    Answered(ticket, result);
    return result;
}

void ShowMessage(const AnsiString& Msg) {
    const AnsiString caption = Application->Title();
    const BoxTicket ticket = AskBox(BoxKind::ShowMessage, caption, Msg);
    // OK is both the default and the escape button, so closing the box in any way counts as OK. A
    // scripted answer's result is not looked at.
    if (!ticket.answer) RunQtBox(QMessageBox::NoIcon, caption, Msg, {{mrOk, "OK", QMessageBox::AcceptRole}}, 0, mrOk);
    Answered(ticket, mrOk);
}

// Value is the starting text and receives the entry only on acceptance; after a cancel it is
// unchanged, which InputBox depends on.
bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value) {
    const BoxTicket ticket = AskBox(BoxKind::InputQuery, ACaption, APrompt);
    bool ok;
    AnsiString entered;
    if (ticket.answer) {
        // Any nonzero scripted result counts as OK; there is no button list to check it against.
        ok = ticket.answer->Result != 0;
        entered = ticket.answer->Value;
    } else {
        QInputDialog dialog(DialogParent());
        dialog.setWindowTitle(QText(ACaption));
        dialog.setLabelText(QText(APrompt));
        dialog.setTextValue(QText(Value));
        if (auto* line = dialog.findChild<QLineEdit*>()) LimitTyping(line, 0);  // takes what the program holds
        PrepareDialog(&dialog);
        ok = dialog.exec() == QDialog::Accepted;
        entered = AnsiText(dialog.textValue());
    }
    if (ok) Value = entered;
    Answered(ticket, ok ? 1 : 0);
    return ok;
}

// The result of InputQuery can be dropped because a cancel leaves value at the default. The caller
// cannot tell a cancel from accepting the default.
AnsiString InputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault) {
    AnsiString value = ADefault;
    InputQuery(ACaption, APrompt, value);
    return value;
}
