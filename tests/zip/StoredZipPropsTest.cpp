// The zip component's published properties kept by a form storage: options as sets,
// the file specifications as a list, the directories and the volume sizes.
#include <gtest/gtest.h>

#include "support/StoredPropsRoundTrip.h"
#include "zip/ZipArchiver.h"

namespace {

// Sends nine properties of the zip component through storage and back: one form's component is
// filled and saved, then a second form's new component is restored and compared. The builder made
// here writes the component's address into the caller's pointer, which it holds by reference, so
// that variable must outlive the builder.
StoredPropsRoundTrip::Build Place(TZipArchiver*& zip) {
    return [&zip](TForm* form) { zip = PutOn<TZipArchiver>(form, "Zip"); };
}

// The part before the dot is the component name given in Place; the stored key has an underscore
// there instead, as in Zip_AddOptions. Save and Restore take this same list.
const std::vector<std::string> kProps = {"Zip.AddCompLevel", "Zip.AddOptions", "Zip.ExtrBaseDir", "Zip.FSpecArgs",
                                         "Zip.CodePage", "Zip.AddStoreSuffixes", "Zip.MaxVolumeSize",
                                         "Zip.SFXCaption", "Zip.PasswordReqCount"};

class StoredZipProps : public StoredPropsRoundTrip {};

TEST_F(StoredZipProps, ComeBackIntoANewWindow) {
    TZipArchiver* before = nullptr;
    auto first = MakeForm(Place(before));
    before->SetAddCompLevel(3);
    before->SetAddOptions(AddOpts{AddDirNames, AddRecurseDirs});
    before->SetExtrBaseDir("/runs/extracted");
    before->FSpecArgs()->Add("*.z8p");
    before->FSpecArgs()->Add("vandorzip.diz");
    before->SetCodePage(cpOEM);
    before->SetAddStoreSuffixes(AddStoreExts{assZIP, assGZ});
    // 5 * 2^32 = 21474836480 has its low 32 bits all zero, so a store that kept only those would
    // bring back 0.
    before->SetMaxVolumeSize(std::int64_t{5} << 32);
    before->SetSFXCaption("Bench runs");
    before->SetPasswordReqCount(4);
    Save(first.get(), kProps);
    EXPECT_EQ(Stored("Zip_AddOptions"), "[AddDirNames,AddRecurseDirs]");

    TZipArchiver* after = nullptr;
    auto second = MakeForm(Place(after));
    Restore(second.get(), kProps);
    EXPECT_EQ(after->AddCompLevel(), 3);
    EXPECT_TRUE(after->AddOptions() == (AddOpts{AddDirNames, AddRecurseDirs}));
    EXPECT_EQ(after->ExtrBaseDir(), "/runs/extracted");
    ASSERT_EQ(after->FSpecArgs()->Count(), 2);
    EXPECT_EQ((*after->FSpecArgs())[1], "vandorzip.diz");
    EXPECT_EQ(after->CodePage(), cpOEM);
    EXPECT_TRUE(after->AddStoreSuffixes() == (AddStoreExts{assZIP, assGZ}));
    EXPECT_EQ(after->MaxVolumeSize(), std::int64_t{5} << 32);
    EXPECT_EQ(after->SFXCaption(), "Bench runs");
    EXPECT_EQ(after->PasswordReqCount(), 4u);
}

}  // namespace
