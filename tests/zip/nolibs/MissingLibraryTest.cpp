// This program lives in a folder without the zip libraries: the component reports
// the missing library and does nothing else; a DLLDirectory that starts with a dot
// is also tried relative to the program's folder.
#include "ZipComponentFixture.h"

namespace ziptest {
namespace {

TEST_F(ZipComponent, MissingLibrariesAreReportedAndNothingIsDone) {
    WriteFile(scratch / "vandorzip.diz", "member");
    AddFiles("x.z8p", {"vandorzip.diz"});
    EXPECT_EQ(zip->SuccessCnt(), 0);
    ASSERT_GE(messages.size(), 2u) << AllMessages();
    EXPECT_EQ(messages[0].code, 10604);
    EXPECT_EQ(messages[1].code, 10606);
    EXPECT_FALSE(Exists(scratch / "x.z8p"));
    EXPECT_EQ(zip->ZipVers(), 0);

    ArchiveBuilder b;
    b.Add("vandorzip.diz", "member");
    WriteFile(scratch / "y.z8p", b.Build());
    messages.clear();
    zip->SetFileName("y.z8p");
    zip->FSpecArgs()->Add("vandorzip.diz");
    zip->Extract();
    EXPECT_EQ(zip->SuccessCnt(), 0);
    // Unattended without a password first warns that encrypted entries will be skipped.
    ASSERT_EQ(messages.size(), 3u) << AllMessages();
    EXPECT_EQ(messages[0].code, 10502);
    EXPECT_EQ(messages[1].code, 10704);
    EXPECT_EQ(messages[2].code, 10706);
}

TEST_F(ZipComponent, DotRelativeLibraryFolderIsFoundFromTheProgramsFolder) {
    // The libraries sit one folder up from this program.
    zip->SetDLLDirectory("..");
    EXPECT_EQ(zip->ZipVers(), 170) << AllMessages();
    EXPECT_EQ(zip->UnzVers(), 170) << AllMessages();
    WriteFile(scratch / "vandorzip.diz", "member");
    AddFiles("x.z8p", {"vandorzip.diz"});
    EXPECT_EQ(zip->SuccessCnt(), 1) << AllMessages();
}

}  // namespace
}  // namespace ziptest
