// A file source serves reads inside the run it holds from memory and every other read
// from the file: the same bytes either way, and a read past the file's end refused. It
// gives up the whole of a small file it holds, and tells whether the file's stamps had
// settled when it was opened (a write after that changes the file's identity).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "ziplibs/ArchiveReader.h"
#include "ziplibs/ZipTestSupport.h"

namespace ziptest {
namespace {

TEST(FileSource, ReadsInsideAndAroundTheHeldRunGiveTheFilesBytes) {
    ScratchDir scratch;
    const std::string bytes = RandomData(300);
    WriteFile(scratch / "data.bin", bytes);
    ziplib::FileSource source;
    ASSERT_TRUE(source.Open(scratch / "data.bin"));
    const unsigned char* held = source.Hold(100, 50);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held), 50), bytes.substr(100, 50));

    struct Case {
        const char* name;
        std::uint64_t offset;
        std::size_t length;
    } const cases[] = {
        {"the whole run", 100, 50},       {"inside it", 120, 10},          {"its last byte", 149, 1},
        {"across its end", 140, 20},      {"across its start", 90, 20},    {"over all of it", 99, 52},
        {"before it", 0, 10},             {"after it", 150, 150},          {"nothing at its end", 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got(c.length, '\0');
        ASSERT_TRUE(source.Read(c.offset, got.data(), c.length));
        EXPECT_EQ(got, bytes.substr(c.offset, c.length));
    }
    char byte = 0;
    EXPECT_FALSE(source.Read(300, &byte, 1));
    EXPECT_EQ(source.Hold(290, 20), nullptr);  // past the end: refused, the held run kept
    std::string again(10, '\0');
    ASSERT_TRUE(source.Read(130, again.data(), again.size()));
    EXPECT_EQ(again, bytes.substr(130, 10));
}

TEST(MemorySource, HoldsItsOwnBytesAndRefusesMore) {
    const std::string bytes = "0123456789";
    ziplib::MemorySource source(bytes.data(), bytes.size());
    EXPECT_EQ(source.Hold(2, 8), reinterpret_cast<const unsigned char*>(bytes.data()) + 2);
    EXPECT_EQ(source.Hold(3, 8), nullptr);
    EXPECT_EQ(source.Hold(11, 0), nullptr);
}

TEST(FileSource, GivesUpTheWholeOfASmallFileOnlyOnceTheEndRecordSearchHeldItAll) {
    ScratchDir scratch;
    ArchiveBuilder small;
    small.Add("member.bin", RandomData(5000));
    const std::string bytes = small.Build();
    WriteFile(scratch / "small.zip", bytes);
    ziplib::FileSource source;
    ASSERT_TRUE(source.Open(scratch / "small.zip"));
    EXPECT_EQ(source.TakeWholeFile(), nullptr);  // nothing held yet
    ASSERT_EQ(ziplib::FindEndRecord(source), static_cast<std::int64_t>(bytes.size()) - zipfmt::kEndRecordSize);
    const std::unique_ptr<unsigned char[]> whole = source.TakeWholeFile();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole.get()), bytes.size()), bytes);
    EXPECT_EQ(source.TakeWholeFile(), nullptr);  // given up once
    std::string again(bytes.size(), '\0');
    ASSERT_TRUE(source.Read(0, again.data(), again.size()));  // now from the file
    EXPECT_EQ(again, bytes);

    // The search holds only the tail of a larger archive.
    ArchiveBuilder large;
    large.Add("member.bin", RandomData(100000));
    WriteFile(scratch / "large.zip", large.Build());
    ziplib::FileSource tail;
    ASSERT_TRUE(tail.Open(scratch / "large.zip"));
    ASSERT_GT(ziplib::FindEndRecord(tail), 0);
    EXPECT_EQ(tail.TakeWholeFile(), nullptr);
}

// The identity a source took on opening is the one a look at the name gives while the
// file is unchanged; a write in place (same size) gives another, as does another file
// under the name; a folder is told apart, and a missing name has none.
TEST(FileIdentity, ALookAtTheNameAgreesWithTheOpeningUntilTheFileChanges) {
    ScratchDir scratch;
    const std::string path = scratch / "data.bin";
    WriteFile(path, "first version");
    ziplib::FileSource source;
    ASSERT_TRUE(source.Open(path));
    ziplib::FileIdentity now;
    bool directory = true;
    ASSERT_TRUE(ziplib::CurrentIdentity(path, now, directory));
    EXPECT_FALSE(directory);
    EXPECT_TRUE(now == source.Identity());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(ziplib::IdentityOf(st) == source.Identity());

    // The write may fall in the clock tick of the opening: wait for the next one.
    std::timespec opened {}, later {};
    clock_gettime(CLOCK_REALTIME_COARSE, &opened);
    for (int i = 0; i < 5000; ++i) {
        clock_gettime(CLOCK_REALTIME_COARSE, &later);
        if (later.tv_sec != opened.tv_sec || later.tv_nsec != opened.tv_nsec) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    {
        std::fstream inPlace(path, std::ios::in | std::ios::out | std::ios::binary);
        inPlace << "other version";
    }
    ASSERT_TRUE(ziplib::CurrentIdentity(path, now, directory));
    EXPECT_EQ(now.size, source.Identity().size);
    EXPECT_FALSE(now == source.Identity());
    WriteFile(scratch / "new.bin", "first version");
    ASSERT_EQ(std::rename((scratch / "new.bin").c_str(), path.c_str()), 0);
    ASSERT_TRUE(ziplib::CurrentIdentity(path, now, directory));
    EXPECT_NE(now.inode, source.Identity().inode);

    ASSERT_TRUE(ziplib::CurrentIdentity(scratch.Path(), now, directory));
    EXPECT_TRUE(directory);
    EXPECT_FALSE(ziplib::CurrentIdentity(scratch / "missing.bin", now, directory));
    EXPECT_FALSE(ziplib::CurrentIdentity("", now, directory));
}

TEST(FileIdentity, StampsHaveSettledOnlyWhenNoLaterWriteCanRepeatThem) {
    constexpr std::int64_t kMs = 1'000'000;
    const std::timespec now{1000, 500 * kMs};
    struct Case {
        const char* name;
        std::int64_t modified[2], changed[2];  // seconds, nanoseconds
        bool settled;
    } const cases[] = {
        {"both long before", {900, 123456789}, {900, 123456789}, true},
        {"changed a nanosecond before", {900, 123456789}, {1000, 500 * kMs - 1}, true},
        {"changed at the clock's reading", {900, 123456789}, {1000, 500 * kMs}, false},
        {"changed after it (a finer stamp)", {900, 123456789}, {1000, 500 * kMs + 7}, false},
        {"modified later than changed", {1000, 600 * kMs + 3}, {900, 123456789}, false},
        {"coarse stamps within two seconds", {998, 600 * kMs}, {998, 600 * kMs}, false},
        {"coarse stamps two seconds before", {998, 500 * kMs}, {998, 500 * kMs}, false},
        {"coarse stamps over two seconds before", {998, 490 * kMs}, {998, 490 * kMs}, true},
        {"one fine stamp", {999, 0}, {999, 123}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ziplib::FileIdentity identity;
        identity.modifiedSeconds = c.modified[0];
        identity.modifiedNanoseconds = c.modified[1];
        identity.changedSeconds = c.changed[0];
        identity.changedNanoseconds = c.changed[1];
        EXPECT_EQ(ziplib::StampsSettled(identity, now), c.settled);
    }
}

}  // namespace
}  // namespace ziptest
