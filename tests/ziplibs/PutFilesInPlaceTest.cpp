// Complete files waiting beside their targets take the targets' names: free names
// without a sync, existing files replaced only after one sync, never when it fails.
#include <gtest/gtest.h>

#include <cerrno>

#include "ziplibs/FileOps.h"
#include "ziplibs/ZipTestSupport.h"

namespace ziptest {
namespace {

// Runs ziplib::PutFilesInPlace on real files in a scratch directory, with a sync function that
// records each request and gives the answer the test chose. A test makes its waiting files, places
// them, then checks the placements, which stand at the same index as the files passed in, and what
// the disk holds. The recorded syncs and the answer are shared fixture state: set the answer
// before placing, and clear the records between runs within one test.
class PutFilesInPlace : public ::testing::Test {
protected:
    ScratchDir scratch;
    std::vector<std::vector<std::string>> syncs;  // the files of each sync asked for
    int syncAnswer = 0;
    // Reads syncAnswer when called, so a test may set it after the fixture is built; 0 means
    // success, otherwise an errno value.
    ziplib::SyncFunc countingSync = [this](const std::vector<std::string>& files) {
        syncs.push_back(files);
        return syncAnswer;
    };

    // A temporary beside target holding "new <target name>".
    ziplib::WaitingFile Waiting(const std::string& name, bool replaces) {
        ziplib::WaitingFile file;
        file.target = scratch / name;
        file.replaces = replaces;
        int fd = ziplib::CreateTemporaryBeside(file.target, file.temp);
        EXPECT_GE(fd, 0);
        std::string text = "new " + name;
        EXPECT_TRUE(ziplib::WriteAll(fd, text.data(), text.size()));
        close(fd);
        return file;
    }
};

TEST_F(PutFilesInPlace, OnlyFilesThatReplaceExistingOnesWaitForASync) {
    struct File {
        const char* name;
        bool onDisk;    // an old file holds the target's name
        bool replaces;  // what the caller found when it made the file
    };
    struct Case {
        const char* what;
        std::vector<File> files;
    };
    const std::vector<Case> cases = {
        {"all names free", {{"a", false, false}, {"b", false, false}, {"c", false, false}}},
        {"one replaces among new ones", {{"a", false, false}, {"b", true, true}, {"c", false, false}}},
        {"two replace", {{"a", true, true}, {"b", true, true}}},
        {"a target that appeared after the file was made", {{"a", false, false}, {"b", true, false}}},
        {"a target removed after the file was made", {{"a", false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Targets placed by the previous case would otherwise occupy names that this case needs
        // free.
        fs::remove_all(scratch.Path());
        fs::create_directories(scratch.Path());
        syncs.clear();
        std::vector<ziplib::WaitingFile> files;
        std::vector<std::string> mustBeSynced;
        for (const File& f : c.files) {
            if (f.onDisk) WriteFile(scratch / f.name, "old");
            files.push_back(Waiting(f.name, f.replaces));
            // Either sign is enough: a target on disk that the caller did not flag, or a flag
            // whose target has since gone. In "one replaces among new ones" only b's temporary is
            // listed. The order follows files, because the lists are compared element by element.
            if (f.onDisk || f.replaces) mustBeSynced.push_back(files.back().temp);
        }

        std::vector<ziplib::Placement> placed = ziplib::PutFilesInPlace(files, countingSync);

        ASSERT_EQ(placed.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(placed[i].error, 0) << c.files[i].name;
            EXPECT_EQ(ReadFile(files[i].target), std::string("new ") + c.files[i].name);
            EXPECT_FALSE(Exists(files[i].temp));
        }
        if (mustBeSynced.empty()) {
            EXPECT_TRUE(syncs.empty());
        } else {
            // Stops here on a wrong count, so syncs[0] is never read from an empty list.
            ASSERT_EQ(syncs.size(), 1u);
            EXPECT_EQ(syncs[0], mustBeSynced);
        }
    }
}

TEST_F(PutFilesInPlace, AFailedSyncKeepsEveryOldFileAndStillPlacesNewOnes) {
    WriteFile(scratch / "old", "old");
    std::vector<ziplib::WaitingFile> files = {Waiting("fresh", false), Waiting("old", true)};
    syncAnswer = EIO;

    std::vector<ziplib::Placement> placed = ziplib::PutFilesInPlace(files, countingSync);

    EXPECT_EQ(placed[0].error, 0);
    EXPECT_EQ(ReadFile(scratch / "fresh"), "new fresh");
    // The sync's own answer comes back as the error of the file that needed it, and unwritten
    // tells this failure from a failed placement.
    EXPECT_EQ(placed[1].error, EIO);
    EXPECT_TRUE(placed[1].unwritten);
    EXPECT_EQ(ReadFile(scratch / "old"), "old");
    EXPECT_FALSE(Exists(files[1].temp));
}

TEST_F(PutFilesInPlace, AFileThatCannotBePlacedIsRemovedWithTheReason) {
    fs::create_directories(scratch / "folder");
    WriteFile(scratch / "folder/inside", "x");
    // A file cannot replace a folder that holds something, nor go into a missing folder.
    std::vector<ziplib::WaitingFile> files = {Waiting("folder", true), Waiting("placed", false)};
    // Built by hand because Waiting puts its temporary in the target's folder, which does not
    // exist here; the temp name belongs to no file.
    files.push_back({files[1].temp + ".gone", scratch / "missing/x", false});

    std::vector<ziplib::Placement> placed = ziplib::PutFilesInPlace(files, countingSync);

    EXPECT_NE(placed[0].error, 0);
    // The sync answered 0, so the error comes from the placing itself.
    EXPECT_FALSE(placed[0].unwritten);
    EXPECT_FALSE(Exists(files[0].temp));
    EXPECT_TRUE(fs::is_directory(scratch / "folder"));
    // The failure before it in the list does not stop this file.
    EXPECT_EQ(placed[1].error, 0);
    EXPECT_EQ(placed[2].error, ENOENT);
}

}  // namespace
}  // namespace ziptest
