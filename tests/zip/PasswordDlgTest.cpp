// The password dialog: its layout, its buttons and what each one answers.
#include "ZipComponentFixture.h"
#include "zip/PasswordDlg.h"
#include "zip/ZipMessages.h"

namespace ziptest {
namespace {

// Checks the password dialog in two ways: built directly, for its sizes and buttons, and opened
// through the component's password calls, for what they return. The calls need a scripted answer
// queued beforehand; its callback receives the form and may type into it or close it before the
// call returns. The layout check expects an OK button although the set passed in does not name
// one, and null in Btn for a button left out.
TEST_F(ZipComponent, PasswordDialogLayoutFollowsItsButtons) {
    TPasswordDlg two(zip.get(), 0, TPasswordButtons{pwbCancel});
    EXPECT_EQ(two.Width(), 283);
    EXPECT_EQ(two.Height(), 137);
    EXPECT_NE(two.Btn[pwbOk], nullptr);
    EXPECT_NE(two.Btn[pwbCancel], nullptr);
    EXPECT_EQ(two.Btn[pwbCancelAll], nullptr);
    EXPECT_EQ(two.Btn[pwbAbort], nullptr);
    EXPECT_EQ(two.PwdEdit->PasswordChar(), '*');
    EXPECT_EQ(two.PwdEdit->MaxLength(), 80);
    EXPECT_EQ(two.PwdEdit->Width(), 238);

    TPasswordDlg four(zip.get(), 0, TPasswordButtons{pwbCancel, pwbCancelAll, pwbAbort});
    EXPECT_EQ(four.Width(), 531);
    // Buttons stand 124 apart, 114 wide plus a gap of 10, and the window ends 25 past the last
    // one: 392 + 114 + 25 = 531 for four, 144 + 114 + 25 = 283 for two.
    const int lefts[] = {20, 144, 268, 392};
    const TModalResult results[] = {mrOk, mrCancel, mrNoToAll, mrAbort};
    const int captions[] = {10152, 10153, 10157, 10158};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(four.Btn[i], nullptr);
        EXPECT_EQ(four.Btn[i]->Left(), lefts[i]);
        EXPECT_EQ(four.Btn[i]->Top(), 72);
        EXPECT_EQ(four.Btn[i]->Width(), 114);
        EXPECT_EQ(four.Btn[i]->Height(), 28);
        EXPECT_EQ(four.Btn[i]->ModalResult(), results[i]);
        EXPECT_EQ(four.Btn[i]->Caption(), LoadZipStr(captions[i], ""));
        EXPECT_FALSE(four.Btn[i]->Caption().IsEmpty());
    }
}

TEST_F(ZipComponent, PasswordDialogAnswers) {
    struct Case {
        const char* what;
        TModalResult closedWith;
        TPasswordButton expect;
        const char* text;
    } cases[] = {
        {"OK", mrOk, pwbOk, "typed"},
        {"Cancel", mrCancel, pwbCancel, ""},
        {"Cancel all", mrNoToAll, pwbCancelAll, ""},
        {"Abort", mrAbort, pwbAbort, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::QueueAnswer(fw::BoxAnswer::Form(c.closedWith, [&](TCustomForm* form) {
            auto* dialog = dynamic_cast<TPasswordDlg*>(form);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Caption(), "Unlock");
            EXPECT_EQ(dialog->PwdTxt->Caption(), "Password for run.z8p:");
            dialog->PwdEdit->SetText("typed");
        }));
        // A value no case expects, so a call that leaves the text untouched fails; the three
        // refusals must empty it although the callback typed something.
        AnsiString result = "before";
        EXPECT_EQ(zip->GetPassword("Unlock", "Password for run.z8p:", {pwbCancel, pwbCancelAll, pwbAbort}, result),
                  c.expect);
        EXPECT_EQ(result, c.text);
    }
    ASSERT_EQ(fw::ShownBoxes().size(), 4u);
    EXPECT_EQ(fw::ShownBoxes()[0].Kind, fw::BoxKind::Form);
}

TEST_F(ZipComponent, ClosingThePasswordDialogCountsAsCancel) {
    zip->SetUnattended(false);
    // Close inside the callback must win over the queued mrOk, so the half typed text is dropped
    // and the caller gets an empty password.
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [](TCustomForm* form) {
        dynamic_cast<TPasswordDlg*>(form)->PwdEdit->SetText("half typed");
        form->Close();  // the window's close box
    }));
    EXPECT_EQ(zip->GetExtrPassword(), "");
    fw::QueueAnswer(fw::BoxAnswer::Form(mrOk, [](TCustomForm* form) { form->Close(); }));
    EXPECT_EQ(zip->GetAddPassword(), "");
}

}  // namespace
}  // namespace ziptest
