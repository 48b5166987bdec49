// The file operator (answering its boxes through the layer) and the folder browser.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>
#include <QTimer>
#include <QWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "platform/framework/Screen.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/SysUtils.h"
#include "ScratchFolder.h"
#include "utilities/BrowseFolder.h"
#include "utilities/FileOperator.h"
#include "utilities/FileUtil.h"

namespace fs = std::filesystem;

namespace {

class FileOperatorTest : public ScratchFolderTest {
protected:
    bool Run(TFileOperation op, const AnsiString& source, const AnsiString& dest, TFileOperFlags options) {
        TUxFileOperator fo(nullptr);
        fo.SetOperation(op);
        fo.SetSource(source);
        fo.SetDestination(dest);
        fo.SetOptions(options);
        const bool ok = fo.Execute();
        aborted_ = fo.Aborted();
        return ok;
    }
    bool aborted_ = false;
};

TEST(FileOperatorCodes, NameListsOperationsAndFlags) {
    EXPECT_EQ(ux::FileNameList("a.bin;b.bin|c d.bin"), (std::vector<AnsiString>{"a.bin", "b.bin", "c d.bin"}));
    EXPECT_TRUE(ux::FileNameList("").empty());
    EXPECT_EQ(ux::FileNameList("a.bin;"), (std::vector<AnsiString>{"a.bin"}));
    EXPECT_EQ(ux::FileOperationCode(foCopy), 2);
    EXPECT_EQ(ux::FileOperationCode(foDelete), 3);
    EXPECT_EQ(ux::FileOperationCode(foMove), 1);
    EXPECT_EQ(ux::FileOperationCode(foRename), 4);
    EXPECT_EQ(ux::FileOperationFlagBits(TFileOperFlags{flAllowUndo, flNoConfirmMkDir}), 0x240u);
    EXPECT_EQ(ux::FileOperationFlagBits(TFileOperFlags{flMultiDest, flConfirmMouse, flSilent, flRenameOnCollision,
                                                       flNoConfirmation, flFilesOnly, flSimpleProgress,
                                                       flNoErrorUI}),
              0x59Fu);
}

TEST_F(FileOperatorTest, CopiesSeveralFilesAndAFolderIntoAFolder) {
    Write("a.bin", "a");
    Write("b\xC3\xA4.bin", "b");
    Write("tree/x/y.txt", "y");
    fs::create_symlink("y.txt", Sys("tree/x/link"));
    EXPECT_TRUE(Run(foCopy, Name("a.bin") + ";" + Name("b\xC3\xA4.bin") + "|" + Name("tree"), Name("out"),
                    TFileOperFlags{flNoConfirmMkDir}));
    EXPECT_EQ(Read("out/a.bin"), "a");
    EXPECT_EQ(Read("out/b\xC3\xA4.bin"), "b");
    EXPECT_EQ(Read("out/tree/x/y.txt"), "y");
    EXPECT_TRUE(fs::is_symlink(Sys("out/tree/x/link")));
    EXPECT_TRUE(fs::exists(Sys("a.bin")));
}

TEST_F(FileOperatorTest, AsksBeforeReplacingAndCancelIsAnAbort) {
    Write("a.bin", "new");
    Write("out/a.bin", "old");
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrNo));
    EXPECT_TRUE(Run(foCopy, Name("a.bin"), Name("out"), TFileOperFlags{}));
    EXPECT_EQ(Read("out/a.bin"), "old");
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrCancel));
    EXPECT_FALSE(Run(foCopy, Name("a.bin"), Name("out"), TFileOperFlags{}));
    EXPECT_TRUE(aborted_);
    EXPECT_EQ(Read("out/a.bin"), "old");
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrYes));
    EXPECT_TRUE(Run(foCopy, Name("a.bin"), Name("out"), TFileOperFlags{}));
    EXPECT_EQ(Read("out/a.bin"), "new");
    EXPECT_NE(fw::ShownBoxes().front().Text.Pos("exists already"), 0);

    // Renaming on a collision keeps both.
    EXPECT_TRUE(Run(foCopy, Name("a.bin"), Name("out"), TFileOperFlags{flRenameOnCollision}));
    EXPECT_EQ(Read("out/Copy of a.bin"), "new");
    // A missing destination folder is asked for.
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrNo));
    EXPECT_FALSE(Run(foCopy, Name("a.bin") + ";" + Name("out/a.bin"), Name("nowhere"), TFileOperFlags{}));
    EXPECT_FALSE(fs::exists(Sys("nowhere")));
}

TEST_F(FileOperatorTest, MovesRenamesAndDeletes) {
    Write("a.bin", "a");
    Write("b.bin", "b");
    fs::create_directory(Sys("moved"));
    EXPECT_TRUE(Run(foMove, Name("a.bin"), Name("moved"), TFileOperFlags{}));
    EXPECT_FALSE(fs::exists(Sys("a.bin")));
    EXPECT_EQ(Read("moved/a.bin"), "a");
    EXPECT_TRUE(Run(foRename, Name("b.bin"), Name("c\xC3\xA4.bin"), TFileOperFlags{}));
    EXPECT_EQ(Read("c\xC3\xA4.bin"), "b");
    EXPECT_FALSE(Run(foRename, Name("c\xC3\xA4.bin"), Name("moved/a.bin"), TFileOperFlags{flNoErrorUI}));
    EXPECT_EQ(Read("moved/a.bin"), "a");

    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrNo));
    EXPECT_TRUE(Run(foDelete, Name("c\xC3\xA4.bin"), "", TFileOperFlags{}));
    EXPECT_TRUE(fs::exists(Sys("c\xC3\xA4.bin")));
    EXPECT_TRUE(Run(foDelete, Name("c\xC3\xA4.bin") + ";" + Name("moved"), "", TFileOperFlags{flNoConfirmation}));
    EXPECT_FALSE(fs::exists(Sys("c\xC3\xA4.bin")));
    EXPECT_FALSE(fs::exists(Sys("moved")));
    // A file that is not there: an error box, and the result says so.
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrOk));
    EXPECT_FALSE(Run(foDelete, Name("none.bin"), "", TFileOperFlags{flNoConfirmation}));
}

TEST_F(FileOperatorTest, AMoveLeavesWhatItDidNotCarry) {
    // "dest/src/keep.txt" exists: the user keeps it, so "src/keep.txt" must stay too.
    Write("src/keep.txt", "source copy");
    Write("src/new.txt", "new");
    Write("src/deep/more.txt", "more");
    Write("dest/src/keep.txt", "kept in dest");
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrNo));
    EXPECT_TRUE(Run(foMove, Name("src"), Name("dest"), TFileOperFlags{}));
    EXPECT_EQ(Read("src/keep.txt"), "source copy");
    EXPECT_EQ(Read("dest/src/keep.txt"), "kept in dest");
    EXPECT_EQ(Read("dest/src/new.txt"), "new");
    EXPECT_EQ(Read("dest/src/deep/more.txt"), "more");
    EXPECT_FALSE(fs::exists(Sys("src/new.txt")));   // what was carried is gone from the source
    EXPECT_FALSE(fs::exists(Sys("src/deep")));

    // Answered "Yes": the move completes and the source folder goes.
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrYes));
    EXPECT_TRUE(Run(foMove, Name("src"), Name("dest"), TFileOperFlags{}));
    EXPECT_EQ(Read("dest/src/keep.txt"), "source copy");
    EXPECT_FALSE(fs::exists(Sys("src")));
}

TEST_F(FileOperatorTest, NamesTheProgramCannotSpellAreCarried) {
    // "日本.txt" has no spelling in Windows-1252; it must arrive, never be lost.
    const std::string unspellable = "\xE6\x97\xA5\xE6\x9C\xAC.txt";
    Write("run/" + unspellable, "kept");
    Write("run/sub/" + unspellable, "deep");
    Write("run/plain.txt", "plain");
    Write("dest/run/plain.txt", "old");  // a folder of that name exists: no rename, a copy
    EXPECT_TRUE(Run(foCopy, Name("run"), Name("copy"), TFileOperFlags{flNoConfirmMkDir}));
    EXPECT_EQ(Read("copy/" + unspellable), "kept");
    EXPECT_EQ(Read("copy/sub/" + unspellable), "deep");
    EXPECT_TRUE(Run(foMove, Name("run"), Name("dest"), TFileOperFlags{flNoConfirmation}));
    EXPECT_EQ(Read("dest/run/" + unspellable), "kept");
    EXPECT_EQ(Read("dest/run/sub/" + unspellable), "deep");
    EXPECT_EQ(Read("dest/run/plain.txt"), "plain");
    EXPECT_FALSE(fs::exists(Sys("run")));
}

TEST_F(FileOperatorTest, AFolderIsNeverCopiedIntoItself) {
    Write("tree/sub/x.txt", "x");
    for (TFileOperation op : {foCopy, foMove}) {
        SCOPED_TRACE(op == foCopy ? "copy" : "move");
        fw::QueueAnswer(fw::BoxAnswer::Dialog(mrOk));
        EXPECT_FALSE(Run(op, Name("tree"), Name("tree/sub"), TFileOperFlags{flNoConfirmation}));
        EXPECT_NE(fw::ShownBoxes().back().Text.Pos("into itself"), 0) << fw::ShownBoxes().back().Text.c_str();
        EXPECT_FALSE(fs::exists(Sys("tree/sub/tree")));
        EXPECT_EQ(Read("tree/sub/x.txt"), "x");
    }
    // through a link to the folder too
    fs::create_symlink(Sys("tree"), Sys("alias"));
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrOk));
    EXPECT_FALSE(Run(foCopy, Name("tree"), Name("alias/sub"), TFileOperFlags{flNoConfirmation}));
    EXPECT_FALSE(fs::exists(Sys("tree/sub/tree")));
    // a sibling whose name starts alike is no subfolder
    EXPECT_TRUE(Run(foCopy, Name("tree"), Name("tree2"), TFileOperFlags{flNoConfirmMkDir}));
    EXPECT_EQ(Read("tree2/sub/x.txt"), "x");
}

TEST_F(FileOperatorTest, ShellRouteOfTheCopyRaisesAbortWhenCancelled) {
    Write("a.bin", "new");
    Write("out/a.bin", "old");
    fw::QueueAnswer(fw::BoxAnswer::Dialog(mrCancel));
    EXPECT_THROW(ux::CopyFileEx(Name("a.bin"), Name("out"), false, true), EAbort);
    EXPECT_EQ(Read("out/a.bin"), "old");
    ux::CopyFileEx(Name("a.bin"), Name("out"), true, true);
    EXPECT_EQ(Read("out/a.bin"), "new");
    ux::MoveFileEx(Name("a.bin"), Name("sub/b.bin"), true);
    EXPECT_EQ(Read("sub/b.bin"), "new");
}

// The progress window as the user sees it when it first says what it works on.
struct SeenProgress {
    bool shown = false;
    AnsiString text;
    QObject watching;  // the user's watch ends with it
};

// The user watches for the operator's progress window. Once it shows, saying what it
// works on, the user notes what it says and presses Cancel. (On the X server the window
// is shown before it names the first file, and the event loop runs while the window
// system shows it; a user's click waits until the operator next looks for one.)
void CancelAtTheFirstFile(const AnsiString& title, SeenProgress& seen) {
    QTimer::singleShot(0, &seen.watching, [title, &seen] {
        for (int f = 0; f < Screen->FormCount(); ++f) {
            TCustomForm* form = Screen->Forms(f);
            if (form->Caption() != title || !form->Visible()) continue;
            TLabel* label = nullptr;
            TButton* cancel = nullptr;
            for (int i = 0; i < form->ComponentCount(); ++i) {
                if (auto* l = dynamic_cast<TLabel*>(form->Components(i))) label = l;
                if (auto* b = dynamic_cast<TButton*>(form->Components(i)); b && b->Caption() == "Cancel") cancel = b;
            }
            if (label == nullptr || label->Caption().IsEmpty()) break;
            seen.shown = true;
            seen.text = label->Caption();
            if (cancel != nullptr) cancel->Click();
            return;
        }
        CancelAtTheFirstFile(title, seen);
    });
}

// Cancel at the first file stops inside it: a copy leaves the file it was to replace
// as it was, and nothing half-made; files renamed or deleted before the look stay done.
TEST_F(FileOperatorTest, ProgressWindowNamesTheFileAndCancelStopsAtIt) {
    const std::string big(300 * 1024, 'b');
    struct Case {
        const char* what;
        TFileOperation op;
        TFileOperFlags options;
        const char* title;
        std::string text;                    // what the window says at the first file
        std::vector<std::string> there;      // done before the cancel took effect
        std::vector<std::string> notThere;   // left undone
        bool keptThere;                      // "out/one.bin" was there before and stays as it was
    } cases[] = {
        {"copy", foCopy, TFileOperFlags{flNoConfirmMkDir}, "Saving runs",
         "Copying \"one.bin\"\nto \"" + Name("out").str() + "\"", {"one.bin", "two.bin"},
         {"out/one.bin", "out/two.bin", "out/three.bin"}, false},
        {"copy over a file", foCopy, TFileOperFlags{flNoConfirmMkDir, flNoConfirmation}, "Saving runs",
         "Copying \"one.bin\"\nto \"" + Name("out").str() + "\"", {"one.bin", "two.bin"},
         {"out/two.bin", "out/three.bin"}, true},
        {"move", foMove, TFileOperFlags{flNoConfirmMkDir}, "", "Moving \"one.bin\"\nto \"" + Name("out").str() + "\"",
         {"out/one.bin", "two.bin", "three.bin"}, {"one.bin", "out/two.bin"}, false},
        {"delete, simple progress", foDelete, TFileOperFlags{flNoConfirmation, flSimpleProgress}, "Clearing",
         "Clearing", {"two.bin", "three.bin"}, {"one.bin"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"one.bin", "two.bin", "three.bin"}) Write(name, big);
        std::error_code ec;
        fs::remove_all(Sys("out"), ec);
        if (c.keptThere) Write("out/one.bin", "the old one");
        const AnsiString source = Name("one.bin") + ";" + Name("two.bin") + ";" + Name("three.bin");
        const AnsiString shownTitle = *c.title ? AnsiString(c.title) : AnsiString("Moving...");

        TUxFileOperator fo(nullptr);
        fo.SetOperation(c.op);
        fo.SetSource(source);
        fo.SetDestination(c.op == foDelete ? AnsiString() : Name("out"));
        fo.SetOptions(c.options);
        fo.SetProgressTitle(c.title);
        SeenProgress seen;
        CancelAtTheFirstFile(shownTitle, seen);
        EXPECT_FALSE(fo.Execute());
        EXPECT_TRUE(fo.Aborted());
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, c.text);
        for (const std::string& name : c.there) EXPECT_EQ(Read(name), big) << name;  // whole
        for (const std::string& name : c.notThere) EXPECT_FALSE(fs::exists(Sys(name))) << name;
        if (c.keptThere) EXPECT_EQ(Read("out/one.bin"), "the old one");
        if (fs::exists(Sys("out")))
            for (const auto& entry : fs::directory_iterator(Sys("out")))
                EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << "half a copy left";
        for (int f = 0; f < Screen->FormCount(); ++f) EXPECT_NE(Screen->Forms(f)->Caption(), shownTitle);  // gone
    }

    // Silent: no window, so nothing lets the user's Cancel in, and all is done.
    SeenProgress seen;
    CancelAtTheFirstFile("Copying...", seen);
    EXPECT_TRUE(Run(foCopy, Name("two.bin") + ";" + Name("three.bin"), Name("quiet"),
                    TFileOperFlags{flSilent, flNoConfirmMkDir}));
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(Read("quiet/three.bin"), big);
    Application->ProcessMessages();
    EXPECT_FALSE(seen.shown);
}

// A user on the X server clicks Cancel in the progress window while a large file is
// copied over one he has: the copy stops inside the file, the old file stays as it
// was, nothing half-made is left, and the result says the copy was cancelled.
TEST_F(FileOperatorTest, OnTheXServerCancelClickedInsideALargeCopyKeepsTheOldFile) {
    if (QGuiApplication::platformName() != "xcb" || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs the X server and xdotool";
    constexpr std::uintmax_t kSize = 384u << 20;  // long enough to copy that a click lands inside it
    Write("big.bin", "head");
    fs::resize_file(Sys("big.bin"), kSize);
    Write("out/big.bin", "the old one");

    struct Click : QObject {
        bool clicked = false;
    } user;
    std::function<void()> watch = [&] {
        for (int f = 0; f < Screen->FormCount() && !user.clicked; ++f) {
            TCustomForm* form = Screen->Forms(f);
            if (form->Caption() != "Copying..." || !form->Visible()) continue;
            for (int i = 0; i < form->ComponentCount(); ++i) {
                auto* cancel = dynamic_cast<TButton*>(form->Components(i));
                if (cancel == nullptr || cancel->Caption() != "Cancel" || !cancel->Widget()->isVisible()) continue;
                // The window as the X server shows it: a window manager may place it
                // after Qt maps it, so the click goes where the server has the window.
                QWidget* window = cancel->Widget()->window();
                if (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) continue;
                const QPoint at = cancel->Widget()->mapTo(window, cancel->Widget()->rect().center());
                // Waits for xdotool: the click is then on its way to the program.
                QProcess::execute("xdotool", {"mousemove", "--sync", "--window", QString::number(window->winId()),
                                              QString::number(at.x()), QString::number(at.y()), "click", "1"});
                user.clicked = true;
            }
        }
        if (!user.clicked) QTimer::singleShot(5, &user, watch);
    };
    QTimer::singleShot(0, &user, watch);

    TUxFileOperator fo(nullptr);
    fo.SetOperation(foCopy);
    fo.SetSource(Name("big.bin"));
    fo.SetDestination(Name("out"));
    fo.SetOptions(TFileOperFlags{flNoConfirmation});
    EXPECT_FALSE(fo.Execute());
    EXPECT_TRUE(user.clicked);
    EXPECT_TRUE(fo.Aborted());
    ASSERT_EQ(fs::file_size(Sys("out/big.bin")), 11u) << "the old file was replaced";
    EXPECT_EQ(Read("out/big.bin"), "the old one");
    for (const auto& entry : fs::directory_iterator(Sys("out")))
        EXPECT_EQ(entry.path().filename(), "big.bin") << "left behind";
}

// The device the copies go to: its flush (slow, as a USB stick's) runs what happens
// meanwhile, the window frozen in it, and then writes the data through.
class SlowDevice {
public:
    explicit SlowDevice(std::function<void()> meanwhile) : previous_(fw::sys::SetFileFlush(&Flush)) {
        Meanwhile() = std::move(meanwhile);
    }
    ~SlowDevice() {
        fw::sys::SetFileFlush(previous_);
        Meanwhile() = nullptr;
    }
    SlowDevice(const SlowDevice&) = delete;
    SlowDevice& operator=(const SlowDevice&) = delete;

private:
    static std::function<void()>& Meanwhile() {
        static std::function<void()> meanwhile;
        return meanwhile;
    }
    static int Flush(int fd) {
        if (Meanwhile()) Meanwhile()();
        return ::fsync(fd) == 0 ? 0 : errno;
    }
    fw::sys::FileFlush previous_;
};

// The Cancel button of the visible window of that title (none when not shown).
TButton* CancelButtonOf(const AnsiString& title) {
    for (int f = 0; f < Screen->FormCount(); ++f) {
        TCustomForm* form = Screen->Forms(f);
        if (form->Caption() != title || !form->Visible()) continue;
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* b = dynamic_cast<TButton*>(form->Components(i)); b && b->Caption() == "Cancel") return b;
    }
    return nullptr;
}

// A Cancel pressed while a copy is flushed to the disk stops the operation before the
// copy takes its target's place: the old file stays, nothing after it is copied, and
// the result says cancelled.
TEST_F(FileOperatorTest, CancelWhileACopyIsFlushedKeepsTheOldFile) {
    const std::string data(64 * 1024, 'n');
    const struct Case {
        const char* what;
        std::vector<std::string> sources;
    } cases[] = {{"the only file", {"one.bin"}}, {"the first of two", {"one.bin", "two.bin"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(Sys("out"), ec);
        Write("out/one.bin", "the old one");
        AnsiString sources;
        for (const std::string& name : c.sources) {
            Write(name, data);
            sources += (sources.IsEmpty() ? "" : ";") + Name(name);
        }
        int flushes = 0;
        SlowDevice device([&flushes] {
            ++flushes;
            if (TButton* cancel = CancelButtonOf("Copying...")) cancel->Click();
        });
        TUxFileOperator fo(nullptr);
        fo.SetOperation(foCopy);
        fo.SetSource(sources);
        fo.SetDestination(Name("out"));
        fo.SetOptions(TFileOperFlags{flNoConfirmation});
        EXPECT_FALSE(fo.Execute());
        EXPECT_TRUE(fo.Aborted());
        EXPECT_EQ(flushes, 1);
        EXPECT_TRUE(Read("out/one.bin") == "the old one") << "the old file was replaced";
        EXPECT_FALSE(fs::exists(Sys("out/two.bin")));
        for (const auto& entry : fs::directory_iterator(Sys("out")))
            EXPECT_EQ(entry.path().filename(), "one.bin") << "left behind";
    }
}

// A user on the X server clicks Cancel while the last file is flushed to a slow stick
// (the bar full, the window frozen until the flush is over): either the old file stays
// and the result says cancelled, or the new one is in place and the result says done.
TEST_F(FileOperatorTest, OnTheXServerCancelClickedWhileTheLastFileIsFlushed) {
    if (QGuiApplication::platformName() != "xcb" || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs the X server and xdotool";
    Write("run.bin", std::string(256 * 1024, 'n'));
    Write("out/run.bin", "the old one");
    bool clicked = false;
    SlowDevice stick([&clicked] {
        // The window is up (the copy lets it in until the bar is full); the user's click
        // then reaches the window system while the program waits for the stick.
        TButton* cancel = nullptr;
        for (int look = 0; look < 5000 && !clicked; ++look) {
            cancel = CancelButtonOf("Copying...");
            if (cancel != nullptr && cancel->Widget()->window()->windowHandle() != nullptr &&
                cancel->Widget()->window()->windowHandle()->isExposed()) {
                const QPoint at = cancel->Widget()->mapToGlobal(cancel->Widget()->rect().center());
                QProcess::execute("xdotool",
                                  {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
                clicked = true;
            } else {
                Application->ProcessMessages();  // until the window system shows it
                QThread::msleep(1);
            }
        }
    });
    TUxFileOperator fo(nullptr);
    fo.SetOperation(foCopy);
    fo.SetSource(Name("run.bin"));
    fo.SetDestination(Name("out"));
    fo.SetOptions(TFileOperFlags{flNoConfirmation});
    const bool done = fo.Execute();
    ASSERT_TRUE(clicked) << "the progress window never showed";
    RecordProperty("outcome", fo.Aborted() ? "cancelled, the old file kept" : "done, the new file in place");
    EXPECT_NE(done, fo.Aborted());
    if (fo.Aborted()) EXPECT_TRUE(Read("out/run.bin") == "the old one") << "cancelled, yet the old file was replaced";
    else EXPECT_TRUE(Read("out/run.bin") == Read("run.bin")) << "done, yet the old file stays";
    for (const auto& entry : fs::directory_iterator(Sys("out")))
        EXPECT_EQ(entry.path().filename(), "run.bin") << "left behind";
}

TEST_F(FileOperatorTest, FolderBrowserAnsweredThroughTheLayer) {
    Write("Pr\xC3\xBC" "fst\xC3\xA4nde/x", "");
    AnsiString folder = Folder();
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder(Name("Pr\xC3\xBC" "fst\xC3\xA4nde/")));
    ASSERT_TRUE(ux::BrowseDirectory(folder, "Folder for test files", 0));
    EXPECT_EQ(folder, Name("Pr\xC3\xBC" "fst\xC3\xA4nde"));  // without the trailing separator
    EXPECT_EQ(fw::ShownBoxes().back().Kind, fw::BoxKind::FolderDialog);
    EXPECT_EQ(fw::ShownBoxes().back().Text, "Folder for test files|" + Folder());

    TBrowseFolderDlg dialog(nullptr);
    int initialized = 0;
    AnsiString selected;
    dialog.OnInitialized = [&](TObject*) { ++initialized; };
    dialog.OnSelChanged = [&](TObject*) { selected = dialog.FolderName(); };
    fw::QueueAnswer(fw::BoxAnswer::ChooseFolder("/"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FolderName(), "/");  // the root keeps its separator
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(selected, "/");

    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::FolderDialog));
    folder = "unchanged";
    EXPECT_FALSE(ux::BrowseDirectory(folder, "", 0));
    EXPECT_EQ(folder, "unchanged");

    AnsiString computer = "none";
    const auto boxes = fw::ShownBoxes().size();
    EXPECT_FALSE(ux::BrowseComputer(computer, "Bench PC", 0));
    EXPECT_EQ(fw::ShownBoxes().size(), boxes);  // nothing to browse: no box
}

// The folders the machine has file systems mounted on, as the kernel lists them.
std::set<std::string> MountedFolders() {
    std::set<std::string> folders;
    std::ifstream mounts("/proc/self/mounts");
    std::string device, folder, rest;
    while (mounts >> device >> folder && std::getline(mounts, rest)) folders.insert(folder);
    return folders;
}

// Runs look on the real folder dialog as soon as it shows, then cancels it.
void WhenFolderDialogShows(std::function<void(QFileDialog*)> look, int tries = 0) {
    QTimer::singleShot(tries == 0 ? 0 : 10, [look, tries] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            look(dialog);
            dialog->reject();
        } else if (tries < 500) {
            WhenFolderDialogShows(look, tries + 1);
        } else {
            ADD_FAILURE() << "no folder dialog showed";
        }
    });
}

TEST_F(FileOperatorTest, FolderBrowserStartsAtItsRoot) {
    Write("home/Desktop/run1.z8p", "");
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", Sys("home").c_str(), 1);
    fw::SetModalMode(fw::ModalMode::Interactive);
    const std::set<std::string> mounted = MountedFolders();
    for (const bool desktopRoot : {true, false}) {
        SCOPED_TRACE(desktopRoot ? "desktop" : "drives");
        TBrowseFolderDlg dialog(nullptr);
        dialog.SetDesktopRoot(desktopRoot);
        std::string first;
        std::vector<std::string> places;
        WhenFolderDialogShows([&](QFileDialog* shown) {
            first = shown->directory().absolutePath().toStdString();
            for (const QUrl& place : shown->sidebarUrls()) places.push_back(place.toLocalFile().toStdString());
        });
        EXPECT_FALSE(dialog.Execute());
        ASSERT_FALSE(places.empty());
        if (desktopRoot) {
            EXPECT_EQ(first, Sys("home/Desktop").string());
            EXPECT_EQ(places.front(), Sys("home/Desktop").string());
            EXPECT_EQ(places[1], Sys("home").string());
            places.erase(places.begin(), places.begin() + 2);
        } else {
            EXPECT_EQ(first, "/");
        }
        // The level of drives: the mount points of the machine, the root first.
        ASSERT_FALSE(places.empty());
        EXPECT_EQ(places.front(), "/");
        for (const std::string& place : places) EXPECT_EQ(mounted.count(place), 1u) << place;
    }
    fw::SetModalMode(fw::ModalMode::Scripted);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
}

}  // namespace
