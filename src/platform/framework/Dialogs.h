#pragma once
// Message boxes: the application's MessageBox flags and answers, MessageDlg,
// ShowMessage and the input box. Every box passes through the modal layer
// (platform/framework/ModalAnswers.h), which logs it and lets tests answer it.
#include "platform/framework/Forms.h"
#include "platform/runtime/AnsiString.h"
#include "platform/runtime/Set.h"

// Buttons of a message box (low four bits of the flags).
constexpr int MB_OK = 0x00000000;
constexpr int MB_OKCANCEL = 0x00000001;
constexpr int MB_ABORTRETRYIGNORE = 0x00000002;
constexpr int MB_YESNOCANCEL = 0x00000003;
constexpr int MB_YESNO = 0x00000004;
constexpr int MB_RETRYCANCEL = 0x00000005;
// Icon.
constexpr int MB_ICONHAND = 0x00000010;
constexpr int MB_ICONERROR = MB_ICONHAND;
constexpr int MB_ICONSTOP = MB_ICONHAND;
constexpr int MB_ICONQUESTION = 0x00000020;
constexpr int MB_ICONEXCLAMATION = 0x00000030;
constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr int MB_ICONASTERISK = 0x00000040;
constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
// Default button.
constexpr int MB_DEFBUTTON1 = 0x00000000;
constexpr int MB_DEFBUTTON2 = 0x00000100;
constexpr int MB_DEFBUTTON3 = 0x00000200;
// Modality and placement (accepted; every box is application-modal and on top).
constexpr int MB_APPLMODAL = 0x00000000;
constexpr int MB_SYSTEMMODAL = 0x00001000;
constexpr int MB_TASKMODAL = 0x00002000;
constexpr int MB_SETFOREGROUND = 0x00010000;
constexpr int MB_TOPMOST = 0x00040000;

// Answers of a message box.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                  mbYesToAll, mbHelp };
using TMsgDlgButtons = Set<TMsgDlgBtn>;
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// A box with the message, a caption by its type ("Warning", "Error", "Information",
// "Confirmation"; the application title for mtCustom) and the buttons; returns the
// pressed button as a modal result (mrYes, mrOk, ...), mrCancel when closed otherwise.
int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);

// The message with an OK button, captioned with the application title.
void ShowMessage(const AnsiString& Msg);

// Asks for one line of text: Value is changed and true returned on OK only.
bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value);
// The text entered, or ADefault when the box was cancelled.
AnsiString InputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault);
