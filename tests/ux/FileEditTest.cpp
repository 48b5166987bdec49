// The file and directory edits: the name a text stands for and its quoting, the
// dialogs they open (answered through the layer), and files dropped onto them.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/SysUtils.h"
#include "ux/FileEdit.h"

namespace file_edit_test {

namespace fs = std::filesystem;

// A folder with "plain.txt", "with blank.txt", "third.txt" and the folders "A" and "B".
class FileEditOnForm : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        root = fs::temp_directory_path() / ("dates-fileedit-" + std::to_string(getpid()));
        // An earlier process with the same id may have left its folder behind, and its files would
        // change what the tests find.
        fs::remove_all(root);
        fs::create_directories(root / "A");
        fs::create_directories(root / "B");
        for (const char* name : {"plain.txt", "with blank.txt", "third.txt"}) std::ofstream(root / name) << "x";
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(200, 200, 400, 200);
        // Both edits are owned by the form, which frees them, so the raw pointers stay valid as
        // long as the form does.
        files = new TFilenameEdit(form.get());
        files->SetParent(form.get());
        files->SetBounds(10, 10, 300, 21);
        dirs = new TDirectoryEdit(form.get());
        dirs->SetParent(form.get());
        dirs->SetBounds(10, 50, 300, 21);
        form->Show();
        files->SetFocus();
    }
    void TearDown() override { fs::remove_all(root); }
    AnsiString At(const char* name) const { return AnsiString((root / name).string().c_str()); }
    void Click(TCustomComboEdit* edit) {
        // Aims at the middle of the first button on the panel. Any dialog opens inside this call,
        // so its answer has to be queued before Click is called.
        QTest::mouseClick(edit->ButtonPanel()->Widget(), Qt::LeftButton, {},
                          QPoint(edit->ButtonWidth() / 2, edit->ButtonPanel()->Height() / 2));
    }
    // Drops the files on the edit's text field as a file manager does.
    static bool Drop(TCustomComboEdit* edit, const std::vector<AnsiString>& names) {
        QList<QUrl> urls;
        for (const AnsiString& n : names) urls << QUrl::fromLocalFile(QString::fromUtf8(n.c_str()));
        // Sending an event does not hand over the mime data, so it stays owned here and must
        // outlive both events.
        auto* data = new QMimeData;
        data->setUrls(urls);
        // The inner line edit covers the text area and is where a real drop would land. The edit's
        // own widget is the fallback when there is none.
        QWidget* target = edit->Widget()->findChild<QLineEdit*>();
        if (!target) target = edit->Widget();
        // A drag has to enter a widget before it can be dropped there, so the enter event goes
        // first. Both must be accepted for the drop to count.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        const bool accepted = enter.isAccepted() && drop.isAccepted();
        delete data;
        return accepted;
    }

    fs::path root;
    std::unique_ptr<TForm> form;
    TFilenameEdit* files = nullptr;
    TDirectoryEdit* dirs = nullptr;
};

TEST_F(FileEditOnForm, NamesAndQuoting) {
    struct Case {
        AnsiString text;
        AnsiString name;
    };
    // Covers a path with a blank that exists on disk and is returned whole, a quoted path that
    // ends at its closing quote, and a command line cut at its first blank. Empty text gives an
    // empty name.
    for (const Case& c : std::vector<Case>{{At("with blank.txt"), At("with blank.txt")},
                                          {"\"" + At("with blank.txt") + "\" -x 5", At("with blank.txt")},
                                          {"prog.exe /s", "prog.exe"},
                                          {"plain.txt", "plain.txt"},
                                          {"", ""}}) {
        EXPECT_EQ(FileNamePart(c.text), c.name) << c.text;
    }
    // Quotes are added when the name holds a blank and not a second time when they are already
    // there, so quoting twice does no harm.
    EXPECT_EQ(QuotedFileName("a b.txt"), "\"a b.txt\"");
    EXPECT_EQ(QuotedFileName("\"a b.txt\""), "\"a b.txt\"");
    EXPECT_EQ(QuotedFileName("ab.txt"), "ab.txt");
    // The name goes in bare, is stored quoted in the text, and comes back bare from FileName.
    files->SetFileName(At("with blank.txt"));
    EXPECT_EQ(files->Text(), "\"" + At("with blank.txt") + "\"");
    EXPECT_EQ(files->FileName(), At("with blank.txt"));
    // The bad character must be found before the text is replaced, or the check after this one
    // would see the new name.
    EXPECT_THROW(files->SetFileName("bad|name.txt"), EComboEditError);
    EXPECT_EQ(files->FileName(), At("with blank.txt")) << "a refused name keeps the text";
}

TEST_F(FileEditOnForm, FileDialogFlow) {
    EXPECT_EQ(files->DialogTitle(), "Browse");
    EXPECT_EQ(files->Filter(), "All files (*.*)|*.*");
    files->SetText("\"" + At("with blank.txt") + "\" -x");
    AnsiString preset;
    // The callback runs while the dialog is up and notes the name it was opened with. The answer
    // then picks third.txt, so the preset and the result can be told apart.
    fw::QueueAnswer(fw::BoxAnswer{fw::BoxKind::OpenDialog, "", 1, At("third.txt"), [&](TComponent* d) {
                                      preset = dynamic_cast<TOpenDialog*>(d)->FileName();
                                  }});
    Click(files);
    EXPECT_EQ(preset, At("with blank.txt")) << "the dialog opens on the bare name";
    EXPECT_EQ(files->Text(), At("third.txt"));
    // The folder of the chosen file becomes the next starting folder, with its trailing slash.
    EXPECT_EQ(files->InitialDir(), AnsiString(root.string().c_str()) + "/");

    // OnBeforeDialog cancels before any dialog is shown.
    const std::size_t shown = fw::ShownBoxes().size();
    // No answer is queued for this click, because the handler must stop it before a dialog needs
    // one. An unchanged count of shown boxes proves that.
    files->OnBeforeDialog = [](TObject*, AnsiString&, bool& action) { action = false; };
    Click(files);
    EXPECT_EQ(fw::ShownBoxes().size(), shown);
    files->OnBeforeDialog = nullptr;

    // OnAfterDialog rejects: the old text stays.
    files->OnAfterDialog = [](TObject*, AnsiString&, bool& action) { action = false; };
    // The dialog does open this time and uses up its answer. The handler refuses the result
    // afterwards, so plain.txt never reaches the text.
    fw::QueueAnswer(fw::BoxAnswer::OpenFile(At("plain.txt")));
    Click(files);
    EXPECT_EQ(files->Text(), At("third.txt"));
    // ... or changes the name; a name with a blank comes back quoted.
    files->OnAfterDialog = [this](TObject*, AnsiString& name, bool&) { name = At("with blank.txt"); };
    // The dialog returns plain.txt, but the handler has the last word on the name, and quoting is
    // applied after it.
    fw::QueueAnswer(fw::BoxAnswer::OpenFile(At("plain.txt")));
    Click(files);
    EXPECT_EQ(files->Text(), "\"" + At("with blank.txt") + "\"");
    files->OnAfterDialog = nullptr;

    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::OpenDialog));
    Click(files);
    EXPECT_EQ(files->Text(), "\"" + At("with blank.txt") + "\"") << "Cancel changes nothing";
}

TEST_F(FileEditOnForm, DialogKindKeepsTheSettings) {
    TStringList history;
    history.Add("one.txt");
    files->SetDialogTitle("Pick a run");
    files->SetFilter("Runs (*.z8p)|*.z8p");
    files->SetFilterIndex(1);
    files->SetInitialDir(At("A"));
    files->SetDefaultExt("z8p");
    files->SetHistoryList(&history);
    files->SetDialogOptions({ofHideReadOnly, ofFileMustExist});
    // Set on the dialog itself and not through the edit, to check that a name held by the dialog
    // is carried over too.
    files->Dialog()->SetFileName("last.z8p");
    EXPECT_TRUE(files->IsCustomTitle());
    EXPECT_TRUE(files->IsCustomFilter());
    // Changing the kind puts a dialog of another class behind the edit, so the settings have to be
    // copied across. Dialog() is asked again below because a pointer taken earlier may not be the
    // current one.
    files->SetDialogKind(dkSave);
    ASSERT_NE(dynamic_cast<TSaveDialog*>(files->Dialog()), nullptr);
    EXPECT_EQ(files->DialogTitle(), "Pick a run");
    EXPECT_EQ(files->Filter(), "Runs (*.z8p)|*.z8p");
    EXPECT_EQ(files->InitialDir(), At("A"));
    EXPECT_EQ(files->DefaultExt(), "z8p");
    EXPECT_EQ(files->HistoryList()->Strings(0), "one.txt");
    EXPECT_TRUE(files->DialogOptions().Contains(ofFileMustExist));
    EXPECT_EQ(files->Dialog()->FileName(), "last.z8p");
    // A save answer is queued, so this click also shows that the button now opens the new dialog.
    fw::QueueAnswer(fw::BoxAnswer::SaveFile(At("new.z8p")));
    Click(files);
    EXPECT_EQ(files->Text(), At("new.z8p"));
}

TEST_F(FileEditOnForm, DroppedFiles) {
    EXPECT_FALSE(Drop(files, {At("plain.txt")})) << "no drops before AcceptFiles";
    EXPECT_EQ(files->Text(), "");
    int drops = 0;
    files->OnDropFiles = [&](TObject*) { ++drops; };
    files->SetAcceptFiles(true);
    // Three files arrive in one drop. Without ofAllowMultiSelect the first is taken, the file list
    // stays empty, and the event fires once for the drop, not once per file.
    ASSERT_TRUE(Drop(files, {At("with blank.txt"), At("plain.txt"), At("third.txt")}));
    EXPECT_EQ(files->Text(), "\"" + At("with blank.txt") + "\"") << "one name without the multiple flag";
    EXPECT_TRUE(files->DialogFiles().empty());
    EXPECT_EQ(drops, 1);
    files->SetDialogOptions({ofHideReadOnly, ofAllowMultiSelect});
    // With the flag set the text still holds just the first name, while DialogFiles has all three
    // in the order they were dropped.
    ASSERT_TRUE(Drop(files, {At("plain.txt"), At("third.txt"), At("with blank.txt")}));
    EXPECT_EQ(files->Text(), At("plain.txt"));
    EXPECT_EQ(files->DialogFiles(), (std::vector<AnsiString>{At("plain.txt"), At("third.txt"), At("with blank.txt")}));
    EXPECT_EQ(drops, 2);
    // Switching the setting off must refuse drops again and leave the text from the last accepted
    // one.
    files->SetAcceptFiles(false);
    EXPECT_FALSE(Drop(files, {At("third.txt")}));
    EXPECT_EQ(files->Text(), At("plain.txt"));

    dirs->SetAcceptFiles(true);
    ASSERT_TRUE(Drop(dirs, {At("A")}));
    EXPECT_EQ(dirs->Text(), At("A"));
    // A directory edit can't hold a file name, so it takes the folder the file lies in, here root
    // with a trailing slash.
    ASSERT_TRUE(Drop(dirs, {At("plain.txt")}));
    EXPECT_EQ(dirs->Text(), AnsiString(root.string().c_str()) + "/") << "a file gives its folder";
    dirs->SetMultipleDirs(true);
    dirs->SetText(At("A"));
    // In multiple mode a drop is added behind a semicolon. In single mode, as in the two drops
    // above, it replaces the text.
    ASSERT_TRUE(Drop(dirs, {At("B")}));
    EXPECT_EQ(dirs->Text(), At("A") + ";" + At("B"));
    EXPECT_EQ(dirs->GetShortName(), At("A") + ";" + At("B"));
    // The doubled semicolon makes an empty item between A and B. It is dropped together with its
    // separator, leaving "A;B".
    dirs->SetText(At("A") + ";;" + At("B"));
    EXPECT_EQ(dirs->GetLongName(), At("A") + ";" + At("B")) << "an empty item adds no separator";
}

TEST_F(FileEditOnForm, FolderDialogFlow) {
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At("A")));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("A"));
    // The chosen folder is also where the next dialog starts.
    EXPECT_EQ(dirs->InitialDir(), At("A"));
    dirs->SetMultipleDirs(true);
    // With several folders allowed the choice is appended, so A stays in front of B.
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At("B")));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("A") + ";" + At("B"));
    // Going back to single mode does not shorten a list already in the text. The refused dialog
    // after it must leave that list alone as well.
    dirs->SetMultipleDirs(false);
    dirs->OnAfterDialog = [](TObject*, AnsiString&, bool& action) { action = false; };
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At("A")));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("A") + ";" + At("B"));
    dirs->OnAfterDialog = nullptr;
    dirs->SetDialogKind(dkWin32);
    // The other dialog kind takes the same folder answer. In single mode its result replaces the
    // whole "A;B" list with B.
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At("B")));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("B"));
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::FolderDialog));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("B"));
}

TEST_F(FileEditOnForm, FolderDialogStartsWhereItCan) {
    struct Start {
        AnsiString text, initialDir, shown;
    };
    // The last column is the box's recorded text: a bar, then the starting folder. The edit's own
    // text wins over InitialDir, which is used when the text is empty. A missing folder falls back
    // to the root and not to InitialDir.
    for (const Start& c : std::vector<Start>{{"", "", "|/"},  // nothing: the root
                                            {"", At("B"), "|" + At("B")},
                                            {At("A"), At("B"), "|" + At("A")},
                                            {At("missing"), At("B"), "|/"}}) {
        dirs->SetText(c.text);
        dirs->SetInitialDir(c.initialDir);
        // Cancelling leaves the text as it was, so the pass observes just where the dialog
        // started.
        fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::FolderDialog));
        Click(dirs);
        EXPECT_EQ(fw::ShownBoxes().back().Text, c.shown) << c.text << " / " << c.initialDir;
        EXPECT_EQ(dirs->Text(), c.text);
    }
}

}  // namespace file_edit_test
