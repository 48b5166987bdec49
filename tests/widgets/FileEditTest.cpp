// The file and directory edits: the name a text stands for and its quoting, the
// dialogs they open (answered through the layer), and files dropped onto them.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/PictureDialogs.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/SysUtils.h"
#include "widgets/FileEdit.h"

namespace file_edit_test {

namespace fs = std::filesystem;

// A folder with "plain.txt", "with blank.txt", "third.txt" and the folders "A" and "B".
class FileEditOnForm : public ::testing::Test {
protected:
    // The folder name carries the process id, so test processes running at the same time don't
    // share files. Within one process the path is the same for each test, so it is emptied first:
    // a leftover folder would make the checks for made and missing folders wrong.
    void SetUp() override {
        root = fs::temp_directory_path() / ("dates-fileedit-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "A");
        fs::create_directories(root / "B");
        // Each stream is a temporary that closes at the end of its statement, so the one-byte
        // files are on disk before any edit looks for them.
        for (const char* name : {"plain.txt", "with blank.txt", "third.txt"}) std::ofstream(root / name) << "x";
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(200, 200, 400, 200);
        files = new TFilenameEdit(form.get());
        files->SetParent(form.get());
        files->SetBounds(10, 10, 300, 21);
        dirs = new TDirectoryEdit(form.get());
        dirs->SetParent(form.get());
        dirs->SetBounds(10, 50, 300, 21);
        form->Show();
        files->SetFocus();
    }
    // Runs while the form still lives; the form goes afterwards, when the fixture's members are
    // destroyed.
    void TearDown() override { fs::remove_all(root); }
    // Gives the absolute path below root. The name may hold several levels, such as "made/deeper",
    // and need not exist.
    AnsiString At(const char* name) const { return AnsiString((root / name).string().c_str()); }
    // Presses the middle of the button, in the panel's own coordinates. The dialog runs inside
    // this call, so its answer has to be queued, or WhenDialogShows called, beforehand.
    void Click(TCustomComboEdit* edit) {
        QTest::mouseClick(edit->ButtonPanel()->Widget(), Qt::LeftButton, {},
                          QPoint(edit->ButtonWidth() / 2, edit->ButtonPanel()->Height() / 2));
    }
    // Drops the files on the edit's text field as a file manager does.
    static bool Drop(TCustomComboEdit* edit, const std::vector<AnsiString>& names) {
        QList<QUrl> urls;
        for (const AnsiString& n : names) urls << QUrl::fromLocalFile(QString::fromUtf8(n.c_str()));
        // The mime data has no parent and the events don't take it over, so it is deleted below,
        // once both events have been delivered.
        auto* data = new QMimeData;
        data->setUrls(urls);
        QWidget* target = edit->Widget()->findChild<QLineEdit*>();
        if (!target) target = edit->Widget();
        // A drop follows a drag that has entered the widget, so the enter event goes first. The
        // drop is sent even when the enter was refused; the result is true only if both were
        // accepted.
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
    // Both edits are created with the form as their owner and are not deleted here; the pointers
    // are of no use once the form is gone.
    TFilenameEdit* files = nullptr;
    TDirectoryEdit* dirs = nullptr;
};

TEST_F(FileEditOnForm, NamesAndQuoting) {
    struct Case {
        AnsiString text;
        AnsiString name;
    };
    // A quoted name ends at its closing quote and the arguments after it are dropped. Without
    // quotes, "prog.exe /s" is cut at the blank, yet the first case, the path of a file that SetUp
    // made, keeps its blank and comes back whole.
    for (const Case& c : std::vector<Case>{{At("with blank.txt"), At("with blank.txt")},
                                          {"\"" + At("with blank.txt") + "\" -x 5", At("with blank.txt")},
                                          {"prog.exe /s", "prog.exe"},
                                          {"plain.txt", "plain.txt"},
                                          {"", ""}}) {
        EXPECT_EQ(FileNamePart(c.text), c.name) << c.text;
    }
    // Quotes are added only for a blank, and a name already in quotes does not get a second pair.
    EXPECT_EQ(QuotedFileName("a b.txt"), "\"a b.txt\"");
    EXPECT_EQ(QuotedFileName("\"a b.txt\""), "\"a b.txt\"");
    EXPECT_EQ(QuotedFileName("ab.txt"), "ab.txt");
    // The text holds the quoted form and FileName takes the quotes off again, so a name with a
    // blank survives the round trip.
    files->SetFileName(At("with blank.txt"));
    EXPECT_EQ(files->Text(), "\"" + At("with blank.txt") + "\"");
    EXPECT_EQ(files->FileName(), At("with blank.txt"));
    EXPECT_THROW(files->SetFileName("bad|name.txt"), EComboEditError);
    EXPECT_EQ(files->FileName(), At("with blank.txt")) << "a refused name keeps the text";
}

TEST_F(FileEditOnForm, FileDialogFlow) {
    EXPECT_EQ(files->DialogTitle(), "Browse");
    EXPECT_EQ(files->Filter(), "All files (*.*)|*.*");
    files->SetText("\"" + At("with blank.txt") + "\" -x");
    AnsiString preset;
    // The callback receives the dialog as a plain component, hence the cast. It records the name
    // the dialog was given, which the edit's text no longer shows after the choice replaces it.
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
    files->OnBeforeDialog = [](TObject*, AnsiString&, bool& action) { action = false; };
    Click(files);
    // The text alone could not tell a dialog that was cancelled from one that never opened, so the
    // number of shown boxes is compared.
    EXPECT_EQ(fw::ShownBoxes().size(), shown);
    files->OnBeforeDialog = nullptr;

    // OnAfterDialog rejects: the old text stays.
    files->OnAfterDialog = [](TObject*, AnsiString&, bool& action) { action = false; };
    fw::QueueAnswer(fw::BoxAnswer::OpenFile(At("plain.txt")));
    Click(files);
    EXPECT_EQ(files->Text(), At("third.txt"));
    // ... or changes the name; a name with a blank comes back quoted.
    files->OnAfterDialog = [this](TObject*, AnsiString& name, bool&) { name = At("with blank.txt"); };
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
    // Set on the inner dialog and not through the edit, to see that a name known only to the
    // dialog also survives the change of kind.
    files->Dialog()->SetFileName("last.z8p");
    EXPECT_TRUE(files->IsCustomTitle());
    EXPECT_TRUE(files->IsCustomFilter());
    // The edit now has a dialog of another class. Everything read below was set before this call,
    // so it has to have been carried over.
    files->SetDialogKind(dkSave);
    ASSERT_NE(dynamic_cast<TSaveDialog*>(files->Dialog()), nullptr);
    EXPECT_EQ(files->DialogTitle(), "Pick a run");
    EXPECT_EQ(files->Filter(), "Runs (*.z8p)|*.z8p");
    EXPECT_EQ(files->InitialDir(), At("A"));
    EXPECT_EQ(files->DefaultExt(), "z8p");
    EXPECT_EQ(files->HistoryList()->Strings(0), "one.txt");
    EXPECT_TRUE(files->DialogOptions().Contains(ofFileMustExist));
    EXPECT_EQ(files->Dialog()->FileName(), "last.z8p");
    // The answer has to be of the save kind now. "new.z8p" is not on disk, and the scripted save
    // takes it although ofFileMustExist is set.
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
    // Of the three names only the first goes into the text, quoted for its blank. The event fires
    // once for the drop, not once for each file.
    ASSERT_TRUE(Drop(files, {At("with blank.txt"), At("plain.txt"), At("third.txt")}));
    EXPECT_EQ(files->Text(), "\"" + At("with blank.txt") + "\"") << "one name without the multiple flag";
    EXPECT_TRUE(files->DialogFiles().empty());
    EXPECT_EQ(drops, 1);
    files->SetDialogOptions({ofHideReadOnly, ofAllowMultiSelect});
    // With the multiple flag the text still shows the first name only, while DialogFiles lists all
    // three in the order they were dropped.
    ASSERT_TRUE(Drop(files, {At("plain.txt"), At("third.txt"), At("with blank.txt")}));
    EXPECT_EQ(files->Text(), At("plain.txt"));
    EXPECT_EQ(files->DialogFiles(), (std::vector<AnsiString>{At("plain.txt"), At("third.txt"), At("with blank.txt")}));
    EXPECT_EQ(drops, 2);
    files->SetAcceptFiles(false);
    EXPECT_FALSE(Drop(files, {At("third.txt")}));
    EXPECT_EQ(files->Text(), At("plain.txt"));

    dirs->SetAcceptFiles(true);
    ASSERT_TRUE(Drop(dirs, {At("A")}));
    EXPECT_EQ(dirs->Text(), At("A"));
    ASSERT_TRUE(Drop(dirs, {At("plain.txt")}));
    EXPECT_EQ(dirs->Text(), AnsiString(root.string().c_str()) + "/") << "a file gives its folder";
    // In this mode a dropped folder is appended after a semicolon instead of replacing the text:
    // "A" and then a drop of "B" gives "A;B".
    dirs->SetMultipleDirs(true);
    dirs->SetText(At("A"));
    ASSERT_TRUE(Drop(dirs, {At("B")}));
    EXPECT_EQ(dirs->Text(), At("A") + ";" + At("B"));
    EXPECT_EQ(dirs->GetShortName(), At("A") + ";" + At("B"));
    dirs->SetText(At("A") + ";;" + At("B"));
    EXPECT_EQ(dirs->GetLongName(), At("A") + ";" + At("B")) << "an empty item adds no separator";
}

TEST_F(FileEditOnForm, FolderDialogFlow) {
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At("A")));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("A"));
    // The chosen folder itself is remembered, without the trailing slash that a file's folder
    // gets.
    EXPECT_EQ(dirs->InitialDir(), At("A"));
    dirs->SetMultipleDirs(true);
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At("B")));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("A") + ";" + At("B"));
    // Switching the mode off leaves the list in the text as it is; only the next accepted choice
    // replaces it. The rejected "A" therefore leaves "A;B", and the later "B" stands alone.
    dirs->SetMultipleDirs(false);
    dirs->OnAfterDialog = [](TObject*, AnsiString&, bool& action) { action = false; };
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At("A")));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("A") + ";" + At("B"));
    dirs->OnAfterDialog = nullptr;
    dirs->SetDialogKind(dkWin32);
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At("B")));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("B"));
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::FolderDialog));
    Click(dirs);
    EXPECT_EQ(dirs->Text(), At("B"));
}

TEST_F(FileEditOnForm, FolderDialogStartsWhereItCan) {
    // shown is the text recorded for the box: a bar followed by the folder the dialog starts in.
    struct Start {
        AnsiString text, initialDir, shown;
    };
    // The edit's text wins over the initial folder, which counts only when the text is empty. A
    // text naming a missing folder leads to the root, not back to the initial folder "B".
    for (const Start& c : std::vector<Start>{{"", "", "|/"},  // nothing: the root
                                            {"", At("B"), "|" + At("B")},
                                            {At("A"), At("B"), "|" + At("A")},
                                            {At("missing"), At("B"), "|/"}}) {
        dirs->SetText(c.text);
        dirs->SetInitialDir(c.initialDir);
        fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::FolderDialog));
        Click(dirs);
        // The last recorded box is the one this click opened.
        EXPECT_EQ(fw::ShownBoxes().back().Text, c.shown) << c.text << " / " << c.initialDir;
        EXPECT_EQ(dirs->Text(), c.text);
    }
}

// The framework folder dialog and folders that do not exist yet: each case gives the
// options, the answer to the question before the folder is made (0: no question
// expected), whether the choice is taken, and whether the folder exists afterwards.
TEST_F(FileEditOnForm, DirectoryEditMakesFoldersAsItsOptionsSay) {
    struct Case {
        const char* what;
        TSelectDirOpts options;
        const char* chosen;
        int question;
        bool taken, exists;
    };
    // The folders made are not removed between cases, so each case that makes one uses a new name.
    // Below "plain.txt", a file, no folder can be made; the mrOk there answers a box that comes
    // although sdPrompt is not set.
    for (const Case& c : std::vector<Case>{
             {"allowed: taken as typed", {sdAllowCreate}, "new", 0, true, false},
             {"allowed and made", {sdAllowCreate, sdPerformCreate}, "made/deeper", 0, true, true},
             {"asked first, yes", {sdAllowCreate, sdPrompt, sdPerformCreate}, "asked", mrYes, true, true},
             {"asked first, no", {sdAllowCreate, sdPrompt, sdPerformCreate}, "refused", mrNo, false, false},
             {"cannot be made under a file", {sdAllowCreate, sdPerformCreate}, "plain.txt/sub", mrOk, false, false},
             {"an existing folder needs no question", {sdAllowCreate, sdPrompt}, "A", 0, true, true},
         }) {
        // A known text before each case shows a refused choice: "B" has to be still there.
        dirs->SetText(At("B"));
        dirs->SetDialogOptions(c.options);
        fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At(c.chosen)));
        // Queued after the folder's answer because the question comes up second.
        if (c.question) fw::QueueAnswer(fw::BoxAnswer::Dialog(c.question));
        Click(dirs);
        // An answer left over means that an expected question never came. It is then cleared, so
        // that it cannot answer a box of the next case.
        EXPECT_EQ(fw::PendingAnswers(), 0) << c.what;
        fw::ClearAnswers();
        EXPECT_EQ(dirs->Text(), c.taken ? At(c.chosen) : At("B")) << c.what;
        EXPECT_EQ(fs::is_directory(root / c.chosen), c.exists) << c.what;
    }
    dirs->SetDialogOptions({});
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(At("missing")));
    // Without sdAllowCreate the scripted layer itself reports a missing folder as a test failure.
    // The macro catches it and passes only if exactly one nonfatal failure with this text occurs.
    EXPECT_NONFATAL_FAILURE(Click(dirs), "only accepts existing folders");
    fw::ClearAnswers();
}

// Real dialogs driven as a user would: the dialog window is found once it shows.
class RealDialogs : public FileEditOnForm {
protected:
    void SetUp() override {
        FileEditOnForm::SetUp();
        fw::SetModalMode(fw::ModalMode::Interactive);
    }
    // The modal mode and the help handler outlive the fixture, so both are put back. The handler
    // refers to locals of the test body, which are gone by now.
    void TearDown() override {
        fw::SetModalMode(fw::ModalMode::Scripted);
        Application->OnHelp = nullptr;
        FileEditOnForm::TearDown();
    }
    // Runs act on the dialog as soon as it shows; a dialog still open afterwards is
    // cancelled, so that no test hangs.
    void WhenDialogShows(std::function<void(QDialog*)> act) {
        // The timer fires only once an event loop runs, which is the dialog's own, inside Click.
        // Call this before Click, and keep whatever act refers to alive until Click returns.
        QTimer::singleShot(0, [this, act] { Poll(act, 0); });
    }

private:
    // Looks again every 10 ms, up to 500 times, so it gives up after about five seconds. A modal
    // window that is no QDialog, or is not visible yet, counts as not there.
    void Poll(std::function<void(QDialog*)> act, int tries) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            act(dialog);
            // A failed ASSERT inside act leaves only act, so this still closes the dialog and lets
            // Click return.
            if (dialog->isVisible()) dialog->reject();
        } else if (tries < 500) {
            QTimer::singleShot(10, [this, act, tries] { Poll(act, tries + 1); });
        } else {
            ADD_FAILURE() << "no dialog showed";
        }
    }
};

// Finds the button by its role, not its caption. Null means that the dialog has no such button or
// no button box of that name.
QPushButton* HelpButton(QDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    if (!buttons) return nullptr;
    for (QAbstractButton* b : buttons->buttons())
        if (buttons->buttonRole(b) == QDialogButtonBox::HelpRole) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

TEST_F(RealDialogs, HelpButtonAsksTheApplicationForTheTopic) {
    std::vector<int> topics;
    Application->OnHelp = [&](WORD command, int data, bool&) {
        EXPECT_EQ(command, HELP_CONTEXT);
        topics.push_back(data);
        return true;
    };
    for (const TDirDialogKind kind : {dkFramework, dkWin32}) {
        dirs->SetDialogKind(kind);
        dirs->SetHelpContext(0);
        // Starts at the failing value, so that a callback that never ran cannot pass for a missing
        // button.
        bool hadHelp = true;
        WhenDialogShows([&](QDialog* dialog) { hadHelp = HelpButton(dialog) != nullptr; });
        Click(dirs);
        EXPECT_FALSE(hadHelp) << "no topic, no Help button (kind " << kind << ")";
        // A topic of its own for each kind, 4711 and 4712, lets the final comparison show that
        // each dialog asked once, in order, and that the runs with topic 0 asked for nothing.
        dirs->SetHelpContext(4711 + kind);
        bool stayedOpen = false;
        WhenDialogShows([&](QDialog* dialog) {
            QPushButton* help = HelpButton(dialog);
            ASSERT_NE(help, nullptr);
            EXPECT_EQ(help->text(), "Help");
            QTest::mouseClick(help, Qt::LeftButton);
            // Has to be read here, since Poll cancels the dialog as soon as this returns.
            stayedOpen = dialog->isVisible();
        });
        Click(dirs);
        EXPECT_TRUE(stayedOpen) << kind;
    }
    EXPECT_EQ(topics, (std::vector<int>{4711, 4712}));
}

TEST_F(RealDialogs, TypedFolderIsMadeWhenTheOptionsSaySo) {
    dirs->SetText(At("A"));
    dirs->SetDialogOptions({sdAllowCreate, sdPerformCreate});
    WhenDialogShows([&](QDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString((root / "typed" / "deeper").string()));
        // Lets the events that follow from the new text be handled before Return accepts it.
        QTest::qWait(50);
        QTest::keyClick(name, Qt::Key_Return);
    });
    Click(dirs);
    EXPECT_TRUE(fs::is_directory(root / "typed" / "deeper"));
    EXPECT_EQ(dirs->Text(), At("typed/deeper"));
}

TEST_F(RealDialogs, FileNameBoxDropsDownTheHistory) {
    TStringList history;
    history.Add(At("plain.txt"));
    history.Add(At("third.txt"));
    files->SetHistoryList(&history);
    files->SetFileEditStyle(fsComboBox);
    files->SetDialogKind(dkSave);  // the style and the list go with the dialog
    // Not a possible count, so a callback that never ran differs from an empty list.
    int items = -1;
    WhenDialogShows([&](QDialog* dialog) {
        auto* box = dialog->findChild<QComboBox*>("fileNameHistory");
        ASSERT_NE(box, nullptr);
        items = box->count();
        // The focus is still in the file list, where the file the dialog opened on is
        // selected (on the X server it is nowhere in the dialog until the window manager
        // activates it), when another name is taken from the drop-down list.
        QAbstractItemView* list = dialog->findChild<QListView*>("listView");
        // The files may be listed in either of two views; the focus has to go to the visible one.
        if (list && !list->isVisible()) list = dialog->findChild<QAbstractItemView*>("treeView");
        ASSERT_NE(list, nullptr);
        list->setFocus();
        box->setCurrentIndex(1);
        // Entry 1 is "third.txt". Return in the name box has to take that name and not the file
        // selected in the list, which was given the focus just before.
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    });
    Click(files);
    EXPECT_EQ(items, 2);
    EXPECT_EQ(files->Text(), At("third.txt"));
    files->SetFileEditStyle(fsEdit);
    bool combo = true;
    WhenDialogShows([&](QDialog* dialog) { combo = dialog->findChild<QComboBox*>("fileNameHistory") != nullptr; });
    // The callback only looks, so Poll cancels this dialog.
    Click(files);
    EXPECT_FALSE(combo);
}

TEST_F(RealDialogs, PictureDialogPreviewsThePicture) {
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect({0, 0, 40, 30});
    bitmap.SaveToFile(At("red.bmp"));
    std::ofstream(root / "broken.bmp") << "not a bitmap";
    QLabel label;
    struct Preview {
        AnsiString file;
        const char* text;  // nullptr: any message, no picture
        bool picture;
    };
    // A missing file and an empty name both give "(None)", while a file that cannot be read as a
    // picture has to give some other message.
    for (const Preview& p : std::vector<Preview>{{At("red.bmp"), "40 x 30", true},
                                                 {At("broken.bmp"), nullptr, false},
                                                 {At("nothing.bmp"), "(None)", false},
                                                 {"", "(None)", false}}) {
        // The label is shared by all cases, so "broken.bmp", coming right after the red picture,
        // also shows that the old picture is removed.
        const AnsiString text = fw::detail::PreviewPicture(p.file, &label);
        if (p.text) EXPECT_EQ(text, p.text) << p.file;
        else EXPECT_FALSE(text.IsEmpty() || text == "(None)") << p.file << ": " << text;
        EXPECT_EQ(!label.pixmap().isNull(), p.picture) << p.file;
        if (p.picture) {
            // The middle of the 40 x 30 picture.
            EXPECT_EQ(label.pixmap().toImage().pixel(20, 15), qRgb(255, 0, 0)) << p.file;
        }
    }
    for (const TFileDialogKind kind : {dkOpenPicture, dkSavePicture}) {
        files->SetDialogKind(kind);
        files->SetText("");
        // The name typed below has no path, so the dialog has to start in the folder that holds
        // "red.bmp".
        files->SetInitialDir(AnsiString(root.string().c_str()));
        QString shown;
        WhenDialogShows([&](QDialog* dialog) {
            auto* size = dialog->findChild<QLabel*>("previewSize");
            auto* typed = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(size && typed);
            EXPECT_EQ(size->text(), "(None)");
            QTest::keyClicks(typed, "red.bmp");  // the user types the name
            // Read straight after the last key, so the preview has to follow the typing without
            // Return or a click.
            shown = size->text();
        });
        Click(files);
        EXPECT_EQ(shown, "40 x 30") << kind;
    }
    EXPECT_NE(dynamic_cast<TSavePictureDialog*>(files->Dialog()), nullptr);
    // SubString counts from 1, so this is the first four characters.
    EXPECT_EQ(TOpenPictureDialog(nullptr).Filter().SubString(1, 4), "All ");
}

}  // namespace file_edit_test
