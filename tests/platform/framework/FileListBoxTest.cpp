// The test-file browser's lists: files of a folder by mask, the chosen file's path
// and moving by it, refreshing, and the folder list that the file list follows.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QListWidget>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/FileListBox.h"
#include "platform/runtime/Strings.h"

namespace fs = std::filesystem;

namespace {

// Builds a real folder on disk with matching, non-matching and hidden files and two levels of
// sub-folders, and shows it in a file list. changes collects the chosen path at each OnChange.
class FileListBoxTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        // The process number and the test's name keep apart tests that run at the same time.
        root = fs::temp_directory_path() / ("filelist-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process number may have left.
        fs::remove_all(root);
        fs::create_directories(root / "sub" / "deeper");
        fs::create_directories(root / ".hidden-folder");
        for (const char* name : {"run1.z8p", "RUN2.Z8E", "old.z6p", "notes.txt", ".hidden.z8p", "sub/inner.z8p"})
            std::ofstream(root / name) << "x";
        files = Place<TFileListBox>(10, 10, 180, 120);
        // The space at the end belongs to the case: the mask must fit in spite of it.
        files->SetMask("*.z** ");
        files->OnChange = [this](TObject*) { changes.push_back(files->FileName().str()); };
        files->SetDirectory(Root());
        // Drops what the setup itself may have fired, so tests see just their own changes.
        changes.clear();
        ShowForm();
    }
    // The form goes first, so the list no longer shows or watches the folder when it is deleted.
    void TearDown() override {
        ShownForm::TearDown();
        fs::remove_all(root);
    }

    AnsiString Root() const { return AnsiString(root.string()); }
    std::string Path(const char* name) const { return (root / name).string(); }

    // Copies the lines as they stand, indentation included, which the tests of the folder list
    // rely on.
    std::vector<std::string> Lines(TCustomListBox* list) const {
        std::vector<std::string> lines;
        for (int i = 0; i < list->Items()->Count(); ++i) lines.push_back(list->Items()->Strings(i).str());
        return lines;
    }

    fs::path root;
    TFileListBox* files = nullptr;
    std::vector<std::string> changes;
};

TEST_F(FileListBoxTest, ListsTheFilesThatFitTheMaskSortedWithoutHiddenOnesOrFolders) {
    // The order ignores case: "run1" stands before "RUN2", while a comparison by bytes would put
    // the capitals first.
    EXPECT_EQ(Lines(files), (std::vector<std::string>{"old.z6p", "run1.z8p", "RUN2.Z8E"}));
    // Several masks are separated by semicolons, and the space after one does not count.
    files->SetMask("*.txt; *.z6p");
    EXPECT_EQ(Lines(files), (std::vector<std::string>{"notes.txt", "old.z6p"}));
    files->SetMask("*.*");
    // The four are run1.z8p, RUN2.Z8E, old.z6p and notes.txt. The hidden file and the folder "sub"
    // stay out even with this mask.
    EXPECT_EQ(Lines(files).size(), 4u);
}

TEST_F(FileListBoxTest, FileNameIsTheChosenFilesFullPath) {
    EXPECT_EQ(files->FileName(), "");
    QListWidget* w = files->ListWidget();
    // visualItemRect is in coordinates of the viewport, so the click has to go there and not to
    // the list widget. Item 1 is run1.z8p.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, w->visualItemRect(w->item(1)).center());
    EXPECT_EQ(files->FileName().str(), Path("run1.z8p"));
    EXPECT_EQ(changes, std::vector<std::string>{Path("run1.z8p")});
}

TEST_F(FileListBoxTest, SettingAFilesPathMovesToItsFolderAndChoosesIt) {
    files->SetFileName(AnsiString(Path("sub/inner.z8p")));
    EXPECT_EQ(files->Directory().str(), Path("sub"));
    EXPECT_EQ(files->FileName().str(), Path("sub/inner.z8p"));
    // Changing the folder and choosing the file count as one change, reported when the file is
    // already chosen.
    EXPECT_EQ(changes, std::vector<std::string>{Path("sub/inner.z8p")});
}

TEST_F(FileListBoxTest, SettingAFolderPathMovesIntoTheFolder) {
    // The test folder of the settings, given with or without the closing separator.
    files->SetFileName(AnsiString(Path("sub")));
    EXPECT_EQ(files->Directory().str(), Path("sub"));
    EXPECT_EQ(Lines(files), std::vector<std::string>{"inner.z8p"});
    // The separator at the end is accepted but does not show up in Directory().
    files->SetFileName(Root() + "/");
    EXPECT_EQ(files->Directory().str(), root.string());
    EXPECT_EQ(files->FileName(), "");
    // No file was chosen before or after, so moving between folders fires nothing here.
    EXPECT_TRUE(changes.empty());
}

// Neither a file path nor a folder path that does not exist moves the list; the folder and its
// three files stay.
TEST_F(FileListBoxTest, AMissingFolderLeavesTheListAsItWas) {
    files->SetFileName(AnsiString(Path("nowhere/run.z8p")));
    files->SetDirectory(AnsiString(Path("nowhere")));
    EXPECT_EQ(files->Directory(), Root());
    EXPECT_EQ(Lines(files).size(), 3u);
}

TEST_F(FileListBoxTest, UpdateShowsNewFilesAndKeepsTheChoice) {
    files->SetFileName(AnsiString(Path("run1.z8p")));
    changes.clear();
    std::ofstream(root / "new.z8p") << "x";
    files->Update();
    // The new file sorts to the top and moves run1.z8p from index 1 to 2, so the choice has to be
    // kept by name and not by index.
    EXPECT_EQ(Lines(files), (std::vector<std::string>{"new.z8p", "old.z6p", "run1.z8p", "RUN2.Z8E"}));
    EXPECT_EQ(files->FileName().str(), Path("run1.z8p"));
    EXPECT_TRUE(changes.empty());
    fs::remove(root / "run1.z8p");
    files->Update();
    EXPECT_EQ(files->FileName(), "");
    // When the chosen file has gone, the choice becomes empty, and that does count as a change.
    EXPECT_EQ(changes, std::vector<std::string>{""});
}

// Files copied into the folder shown, or taken out of it, by another program: the
// list follows without an Update, in a folder whose name is no ASCII, keeps the
// choice, and no longer watches a folder it has left.
TEST_F(FileListBoxTest, TheListFollowsFilesComingIntoAndLeavingItsFolder) {
    // The folder is created with its UTF-8 name, C3 B6 for the umlaut, and given to the list in
    // the program's spelling, F6.
    const fs::path work = root / "w\xC3\xB6rk";
    fs::create_directories(work);
    std::ofstream(work / "first.z8p") << "x";
    files->SetDirectory(Root() + "/w\xF6rk");
    files->SetFileName(files->Directory() + "/first.z8p");
    changes.clear();
    // Runs the event loop until the list has the expected lines or 5 seconds have passed, since
    // news of the folder arrives by way of events.
    const auto listed = [this](std::vector<std::string> lines) {
        return QTest::qWaitFor([&] { return Lines(files) == lines; }, 5000);
    };
    std::ofstream(work / "copied.z8e") << "x";
    EXPECT_TRUE(listed({"copied.z8e", "first.z8p"})) << Lines(files).size();
    EXPECT_EQ(files->FileName(), files->Directory() + "/first.z8p");
    EXPECT_TRUE(changes.empty());
    fs::remove(work / "copied.z8e");
    EXPECT_TRUE(listed({"first.z8p"}));

    files->SetDirectory(Root());
    const std::vector<std::string> shown = Lines(files);
    // Written to the folder that was left before the other file goes into the one shown, so a
    // watch still in place would have its chance to disturb the list.
    std::ofstream(work / "later.z8p") << "x";
    std::ofstream(root / "here.z8p") << "x";
    std::vector<std::string> withHere = shown;
    // "here.z8p" sorts before "old.z6p", so it belongs at the front.
    withHere.insert(withHere.begin(), "here.z8p");
    EXPECT_TRUE(listed(withHere));
}

TEST_F(FileListBoxTest, TheFolderListShowsTheWayDownAndTheFileListFollowsIt) {
    auto* folders = Place<TDirectoryListBox>(200, 10, 180, 200);
    // Ties the two lists together; from here on a move in the folder list takes the file list
    // along.
    folders->SetFileList(files);
    folders->SetDirectory(AnsiString(Path("sub")));
    EXPECT_EQ(files->Directory().str(), Path("sub"));
    const std::vector<std::string> lines = Lines(folders);
    ASSERT_GE(lines.size(), 3u);
    // Each level is indented by two spaces more than the one above, starting at 0. With five
    // lines, the last stands behind 2 * 4 = 8 spaces.
    EXPECT_EQ(lines.back(), std::string(2 * (lines.size() - 1), ' ') + "deeper");
    // The selected line is the current folder, and the one before it is its parent.
    const int current = folders->ItemIndex();
    EXPECT_EQ(folders->GetItemPath(current).str(), Path("sub"));
    EXPECT_EQ(folders->GetItemPath(current - 1), Root());
    // A double click on the parent's line moves there.
    QListWidget* w = folders->ListWidget();
    // Worked out before the clicks, as the double click rebuilds the lines.
    const QPoint at = w->visualItemRect(w->item(current - 1)).center();
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(folders->Directory(), Root());
    EXPECT_EQ(files->Directory(), Root());
    // One level up: the sub-folders are one step less far in.
    EXPECT_EQ(Lines(folders).back(), std::string(2 * (lines.size() - 2), ' ') + "sub");
}

// Names on disk are UTF-8, the program's Windows-1252: a name with an umlaut is listed
// and chosen by its one-byte spelling and opens the same file; a name Windows-1252
// cannot hold is left out of both lists instead of being shown, and opened, as "??".
TEST_F(FileListBoxTest, NamesAreListedInTheProgramsTextAndUnspellableOnesLeftOut) {
    // The bytes C3 A4 are the UTF-8 form of a letter that Windows-1252 holds as E4, the spelling
    // used for folder below.
    const fs::path runs = root / "L\xC3\xA4ufe";
    fs::create_directories(runs / "\xC3\x96lwechsel");
    // One character that Windows-1252 lacks, used for a folder here and for a file further down,
    // so that both lists have a name to leave out.
    fs::create_directories(runs / "\xE6\x97\xA5");
    std::ofstream(runs / "pr\xC3\xBC" "fung.z8p") << "the test with the umlaut";
    std::ofstream(runs / "\xE6\x97\xA5.z8p") << "another test";
    const AnsiString folder = Root() + "/L\xE4ufe";

    auto* folders = Place<TDirectoryListBox>(200, 10, 180, 200);
    folders->SetFileList(files);
    files->SetFileName(folder + "/pr\xFC" "fung.z8p");
    EXPECT_EQ(files->Directory(), folder);
    EXPECT_EQ(Lines(files), std::vector<std::string>{"pr\xFC" "fung.z8p"});
    EXPECT_EQ(files->FileName(), folder + "/pr\xFC" "fung.z8p");
    TStringList read;
    // Reads through the name the list returns, which shows that the one-byte spelling leads back
    // to the file on disk.
    read.LoadFromFile(files->FileName());
    EXPECT_EQ(read[0], "the test with the umlaut");

    folders->SetDirectory(folder);
    const std::vector<std::string> lines = Lines(folders);
    EXPECT_EQ(lines.back(), std::string(2 * (lines.size() - 1), ' ') + "\xD6lwechsel");
    EXPECT_EQ(folders->GetItemPath(folders->ItemIndex()), folder);
    EXPECT_EQ(folders->GetItemPath(static_cast<int>(lines.size()) - 1), folder + "/\xD6lwechsel");
    for (const std::string& line : lines) EXPECT_EQ(line.find('?'), std::string::npos) << line;

    // Started in a folder the program cannot name, the lists show nothing at all.
    const fs::path before = fs::current_path();
    // The controls take their starting folder from the process's current one when they are
    // constructed. It is therefore changed just around the two constructors and put back before
    // anything is checked.
    fs::current_path(runs / "\xE6\x97\xA5");
    TFileListBox unnamed(nullptr);
    TDirectoryListBox unnamedFolders(nullptr);
    fs::current_path(before);
    EXPECT_EQ(unnamed.Directory(), "");
    EXPECT_EQ(unnamed.Items()->Count(), 0);
    EXPECT_EQ(unnamedFolders.Items()->Count(), 0);
}

// A file name, a mask and whether they fit. The name also serves as the label in messages.
struct MaskCase {
    const char* name;
    const char* mask;
    bool fits;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class FileMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FileMask, NamesFitMasksWithoutRegardToCase) {
    EXPECT_EQ(MatchesFileMask(GetParam().name, GetParam().mask), GetParam().fits)
        << GetParam().name << " ~ " << GetParam().mask;
}

// "*.*" fits a name without a point as well, and two stars in a row act like one. A "?" stands for
// exactly one character, so "ab" fails "a?c": it takes the "b" and nothing is left for the "c".
// The pair C6 and E6 shows that case is ignored beyond ASCII too.
INSTANTIATE_TEST_SUITE_P(Cases, FileMask,
                         ::testing::Values(MaskCase{"run1.z8p", "*.z**", true}, MaskCase{"RUN2.Z8E", "*.z**", true},
                                           MaskCase{"run.zip", "*.z?p", true}, MaskCase{"run.txt", "*.z**", false},
                                           MaskCase{"noext", "*.*", true}, MaskCase{"a.b.z8p", "*.z8p", true},
                                           MaskCase{"\xC6rt.z8p", "\xE6*", true}, MaskCase{"ab", "a?c", false},
                                           MaskCase{"abc", "a*b", false}));

}  // namespace
