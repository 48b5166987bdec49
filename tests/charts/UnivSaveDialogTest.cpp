// The save-dialog component answered as a user would: through the framework's
// answer queue for the save dialog and for the overwrite question.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/framework/Dialogs.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SystemText.h"
#include "charts/UnivSaveDialog.h"
#include "numerics/ZelError.h"

namespace fs = std::filesystem;

namespace {

// Runs the save-dialog component without a user. Answers are queued before Execute and used up in
// order by the boxes it opens, while the real files in a scratch folder decide whether the
// overwrite question comes up. Later tests switch the standard dialog off, so that event handlers
// supply the selection, the existence test and the overwrite reply. Errors are compared by their
// full message, which contains the component's name.
class UnivSaveDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::path(::testing::TempDir()) / ("zelsave-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        folder_ = fw::ProgramText(dir_.string(), "scratch");
        // The error texts expected below begin with this name.
        dialog.SetName("SaveDlg");
        // The overwrite question as a program would ask it.
        dialog.OnOverwrite = [](TUnivSaveDialog*, const AnsiString& name, int& reply) {
            reply = MessageDlg("Replace " + name + "?", mtConfirmation, mbYesNoCancel);
        };
    }
    void TearDown() override { fs::remove_all(dir_); }
    AnsiString At(const char* name) const { return folder_ + "/" + name; }
    // The temporary stream is closed at the end of the statement, so the file is on disk when
    // Touch returns.
    void Touch(const char* name) const { std::ofstream(fs::path(fw::SystemFileName(At(name)))) << "old"; }
    // Only EZelFileSysError is turned into text; another exception passes through and fails the
    // test. The text for a normal return keeps a missing error from looking like an empty message.
    static std::string MessageOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const EZelFileSysError& e) {
            return e.Message.str();
        }
        return "(no error)";
    }

    fs::path dir_;
    AnsiString folder_;
    TUnivSaveDialog dialog{nullptr};
};

TEST_F(UnivSaveDialog, StandardDialogForcesTheExtensionOntoTheChosenName) {
    dialog.SetParameters("caption=\"Export table\" ext=\"txt\" filter=\"Text|*.txt\" initialdir=\"" + folder_ + "\"");
    dialog.SetFileName("start.txt");
    fw::QueueAnswer(fw::BoxAnswer::SaveFile(At("report.dat")));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName().str(), At("report.txt").str());
    ASSERT_FALSE(fw::ShownBoxes().empty());
    EXPECT_EQ(fw::ShownBoxes().back().Caption.str(), "Export table");
    // The box records the starting folder and the proposed name, joined by a bar.
    EXPECT_EQ(fw::ShownBoxes().back().Text.str(), (folder_ + "|start.txt").str());

    fw::QueueAnswer(fw::BoxAnswer::SaveFile(At("my.report.dat")));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName().str(), At("my.report.txt").str()) << "only the last extension is replaced";
}

TEST_F(UnivSaveDialog, ExistingFileIsAskedAboutUntilYesOrCancel) {
    Touch("a.dat");
    Touch("b.dat");
    // One Execute uses four answers: a.dat exists, No reopens the save dialog, b.dat exists too,
    // and Yes accepts it. The order of the queue must follow this exchange.
    fw::QueueAnswer(fw::BoxAnswer::SaveFile(At("a.dat")));
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrNo));  // not this one: asked again
    fw::QueueAnswer(fw::BoxAnswer::SaveFile(At("b.dat")));
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrYes));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName().str(), At("b.dat").str());

    fw::QueueAnswer(fw::BoxAnswer::SaveFile(At("a.dat")));
    // Unlike No, Cancel at the overwrite question ends Execute at once, without another save
    // dialog.
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrCancel));
    EXPECT_FALSE(dialog.Execute());

    fw::QueueAnswer(fw::BoxAnswer::SaveFile(At("new.dat")));
    EXPECT_TRUE(dialog.Execute()) << "a new file needs no question";
}

TEST_F(UnivSaveDialog, CancelledDialogKeepsTheName) {
    dialog.SetFileName(At("last.dat"));
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::SaveDialog));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName().str(), At("last.dat").str());
}

TEST_F(UnivSaveDialog, ProgramsOwnSelectionAndExistenceTest) {
    Touch("there.dat");
    // With the standard dialog off, OnFileSelect becomes compulsory, and Execute raises an error
    // while it is unassigned.
    dialog.SetUseStandardDialog(false);
    EXPECT_EQ(MessageOf([&] { dialog.Execute(); }), "Component \"SaveDlg\": File select dialog is not assigned");
    // The handler receives the Parameters text unchanged and answers through its two reference
    // arguments. The name is used as given: there.dat stays as it is although ext says txt.
    dialog.OnFileSelect = [&](TUnivSaveDialog*, const AnsiString& params, int& action, AnsiString& name) {
        EXPECT_EQ(params.str(), "ext=\"txt\"");
        action = mrOk;
        name = At("there.dat");
    };
    dialog.SetParameters("ext=\"txt\"");
    // Clearing the handler shows that no question is asked: there.dat is on disk, but without the
    // standard dialog the component relies on OnFileCheck alone.
    dialog.OnOverwrite = nullptr;
    EXPECT_TRUE(dialog.Execute()) << "without OnFileCheck the file counts as new";
    EXPECT_EQ(dialog.FileName().str(), At("there.dat").str()) << "the extension is the program's business";

    // Once a file is reported as existing, OnOverwrite is needed as well. The selection handler
    // set earlier stays in force for these calls.
    dialog.OnFileCheck = [](TUnivSaveDialog*, const AnsiString&, bool& exists) { exists = true; };
    EXPECT_EQ(MessageOf([&] { dialog.Execute(); }), "Component \"SaveDlg\": Overwrite dialog is not assigned");
    dialog.OnOverwrite = [](TUnivSaveDialog*, const AnsiString&, int& reply) { reply = 5; };
    EXPECT_EQ(MessageOf([&] { dialog.Execute(); }),
              "Component \"SaveDlg\": Invalid reply argument from overwrite dialog");
    // The reply arrives preset to 7, and 6 lets Execute succeed, whereas the 5 above was rejected
    // as invalid.
    dialog.OnOverwrite = [](TUnivSaveDialog*, const AnsiString&, int& reply) { EXPECT_EQ(reply, 7); reply = 6; };
    EXPECT_TRUE(dialog.Execute());
}

TEST_F(UnivSaveDialog, ParametersAsNumbers) {
    // An integer is read up to the first character that doesn't fit, so -12abc gives -12. A comma
    // counts as the decimal sign, so 2,5e1 is 2.5 times 10, or 25. Parameter names are matched
    // without regard to case.
    dialog.SetParameters("count=\"-12abc\" Scale=\"2,5e1\" empty=\"\"");
    EXPECT_EQ(dialog.ExtractParamAsInt("count"), -12);
    EXPECT_DOUBLE_EQ(dialog.ExtractParamAsDouble("scale"), 25.0);
    EXPECT_EQ(dialog.ExtractParamAsString("missing").str(), "");
    // A missing parameter reads as an empty string but raises an error when a number is asked for;
    // an empty value is treated like a missing one there.
    EXPECT_EQ(MessageOf([&] { dialog.ExtractParamAsInt("missing"); }),
              "Component \"SaveDlg\": missing is not specified in property Parameters");
    EXPECT_EQ(MessageOf([&] { dialog.ExtractParamAsDouble("empty"); }),
              "Component \"SaveDlg\": empty is not specified in property Parameters");
}

}  // namespace
