// Any bytes as a zip archive (a test file, or an archive the zip window opens): the
// zip libraries read its directory and locate each entry's data, and the zip component
// lists it from a file as the program does, reporting what is wrong through its
// messages.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "ZipComponentFuzz.h"
#include "tests/ziplibs/ZipTestSupport.h"
#include "ziplibs/ArchiveReader.h"

namespace {

void ReadWithTheLibraries(const std::uint8_t* data, std::size_t size) {
    const ziplib::MemorySource source(data, size);
    ziplib::ArchiveDirectory dir;
    ziplib::ArchiveError error;
    if (!ziplib::ReadArchiveDirectory(source, dir, error)) return;
    for (const ziplib::ArchiveEntry& entry : dir.entries) {
        ziplib::EntryExtent extent;
        if (ziplib::LocateEntry(source, dir, entry, extent, error) &&
            (extent.dataStart > extent.recordEnd || extent.recordEnd > size))
            std::abort();  // located outside the archive
    }
}

void ListWithTheComponent(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::ScratchFile("archive.zip");
    fuzz::WriteFile(path, data, size);
    TZipArchiver& zip = fuzz::ZipComponent();
    zip.SetFileName(path.c_str());
    for (int i = 0; i < zip.Count(); ++i) zip.DirEntry(i);
    zip.ZipComment();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::StartQt((*argv)[0]);
    return fuzz::WriteSeedsIfAsked(*argc, *argv, [] {
        ziptest::ArchiveBuilder two;
        two.Add("vandorzip.diz", "record");
        two.Add("sub/", "");
        two.entries[0].comment = "run 1";
        ziptest::ArchiveBuilder one;
        one.Add("one.txt", "1");
        ziptest::ArchiveBuilder none;
        ziptest::ArchiveBuilder placed;  // places in the 64-bit extra field
        placed.Add("first.txt", "1");
        placed.Add("second.txt", "22");
        placed.placesInExtraField = true;
        return std::vector<fuzz::Bytes>{fuzz::BytesOf(two.Build("", "bench 3")),
                                        fuzz::BytesOf(one.Build(std::string(40, 'S'))),
                                        fuzz::BytesOf(none.Build()), fuzz::BytesOf(placed.Build("SFX"))};
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadWithTheLibraries(data, size);
    ListWithTheComponent(data, size);
    return 0;
}
