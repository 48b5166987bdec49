// Animated cursor files, icon lists and clipboard icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AniFiles.h"
#include "platform/framework/Clipboard.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"
#include "images/AnimatedCursor.h"
#include "images/ClipIcon.h"
#include "images/GifImage.h"
#include "images/IconList.h"


namespace {

// Copies bytes into a memory stream and has the image read them back. The cursor tests all take
// this path: the builders in AniFiles.h make a whole file in memory, it is loaded here, and
// frames, texts or conversions are checked on the image. The icon list tests compare streams byte
// for byte with a layout built by hand, and the clipboard tests send icons out and back. Where
// input is refused, the tests also check that the object loaded before still holds its content.
void Load(TAnimatedCursorImage& image, const anitest::Bytes& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position behind the last byte, so without this the load would start at
    // the end and find no data.
    stream.SetPosition(0);
    image.LoadFromStream(&stream);
}

// Two icons: a red cursor with hot spot (3, 5) and a blue 16 x 16 icon; the sequence
// asks for icon 1 then icon 0; a third icon no frame asks for; a long title.
anitest::Bytes Sample() {
    // Two frames and two steps at 6 jiffies, but "seq " and "rate" hold one value each and so
    // reach frame 0 only. The 300-byte title is there to be cut, and the 3-byte creator text has
    // an odd length, so its chunk gets a padding byte.
    return anitest::Riff({{"anih", anitest::Header(2, 2, 6)},
                 {"seq ", anitest::Value(1)},
                 {"rate", anitest::Value(10)},
                 {"LIST", anitest::List("INFO", {{"INAM", anitest::Bytes(300, 'T')}, {"IART", anitest::Bytes{'m', 'e', 0}}})},
                 {"LIST", anitest::List("fram", {{"icon", anitest::CursorFile(32, 0xFFFF0000, 3, 5)},
                                        {"icon", anitest::IconFile(16, 0xFF0000FF)},
                                        {"icon", anitest::IconFile(32, 0xFF00FF00)}})}});
}

// A cursor of the given number of frames that all show the one icon.
anitest::Bytes SharedIconCursor(int frames, const anitest::Bytes& icon) {
    // The frames come from repeating a one-step header, not from a large count in a single header.
    // Each repeat costs 44 bytes (8 of chunk head, 36 of data) while the icon is stored once, so a
    // small file can ask for a great many frames.
    std::vector<std::pair<std::string, anitest::Bytes>> chunks(static_cast<std::size_t>(frames),
                                                               {"anih", anitest::Header(1, 1, 6)});
    chunks.push_back({"LIST", anitest::List("fram", {{"icon", icon}})});
    return anitest::Riff(chunks);
}

}  // namespace

TEST(AnimatedCursor, ReadsFramesHotSpotsRatesAndTexts) {
    TAnimatedCursorImage image;
    Load(image, Sample());
    // The header makes frames 0 and 1 (sequence 0, 1); the single "seq " chunk sets
    // frame 0's sequence to 1. So both show icon 1, and icons 0 and 2, which no frame
    // asks for, become frames of their own at the end.
    ASSERT_EQ(image.IconCount(), 4);
    EXPECT_EQ(image.Frames(0)->Sequence(), 1);
    // Frame 1 keeps sequence 1 from the header and so shows the blue 16 x 16 icon; frame 0 shows
    // the same one because of its changed sequence.
    EXPECT_EQ(image.Frames(1)->Icon()->Width(), 16);
    EXPECT_EQ(image.Frames(0)->Rate(), 10) << "the single rate chunk sets frame 0 only";
    // Frame 1 has no rate of its own in the file, so it falls back to the header's 6.
    EXPECT_EQ(image.Frames(1)->Rate(), 6);
    EXPECT_EQ(image.Frames(0)->Icon()->Width(), 16);
    EXPECT_TRUE(image.Frames(0)->IsIcon());
    EXPECT_EQ(image.Frames(0)->HotSpot(), (TPoint{8, 8})) << "an icon's hot spot is its centre";
    // A sequence of -1 marks a frame made from an icon that no step asked for. Frame 2 holds icon
    // 0, the red cursor, and frame 3 holds icon 2, the green one.
    EXPECT_EQ(image.Frames(2)->Sequence(), -1);
    EXPECT_FALSE(image.Frames(2)->IsIcon());
    EXPECT_EQ(image.Frames(2)->HotSpot(), (TPoint{3, 5})) << "a cursor keeps its hot spot";
    EXPECT_EQ(image.Frames(3)->Icon()->Width(), 32);
    EXPECT_EQ(image.Title().Length(), 255) << "cut to 255 bytes";
    EXPECT_EQ(image.Creator(), "me");
    // A jiffy is 1/60 second and DefaultRate is in milliseconds: 6 * 1000 / 60 = 100. The frames'
    // own Rate stays in jiffies.
    EXPECT_EQ(image.DefaultRate(), 100) << "6 jiffies";
    EXPECT_EQ(image.SourceColors(), 0) << "32-bit pictures";
}

TEST(AnimatedCursor, GoesToBitmapsIconListsAndGifImages) {
    TAnimatedCursorImage image;
    // Without a "seq " chunk the frames keep the header's order 0, 1, 2, so they come out red,
    // green, blue.
    Load(image, anitest::Riff({{"anih", anitest::Header(3, 3, 10)},
                      {"LIST", anitest::List("fram", {{"icon", anitest::IconFile(32, 0xFFFF0000)},
                                             {"icon", anitest::IconFile(32, 0xFF00FF00)},
                                             {"icon", anitest::IconFile(32, 0xFF0000FF)}})}}));
    TBitmap strip;
    image.AssignToBitmap(&strip, clWhite, false, false);
    // The frames lie side by side: 3 * 32 = 96 pixels wide and one frame high. Column 40 falls in
    // the second cell (32 to 63), which is the green icon.
    EXPECT_EQ(strip.Width(), 96);
    EXPECT_EQ(strip.Height(), 32);
    EXPECT_EQ(strip.Canvas()->Pixels(40, 10), clLime);
    TIconList list;
    image.AssignTo(&list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Icons(2)->Width(), 32);
    TGIFImage gif;
    gif.Assign(&image);
    ASSERT_EQ(gif.Count(), 3);
    // 10 * 1000 / 60 is 166.67, cut to 166. This is checked before saving, because a GIF file
    // holds delays in hundredths of a second and could not keep 166 ms exactly.
    EXPECT_EQ(gif.Frames(1)->AnimateInterval(), 166u) << "10 jiffies";
    // The cursor's frames survive a trip through a GIF file.
    TGIFImage back;
    back.LoadFromBytes(gif.SaveToBytes());
    EXPECT_EQ(back.Frames(2)->Bitmap()->Canvas()->Pixels(5, 5), clBlue);
    TIcon icon;
    // An image that has loaded nothing can be assigned too: no exception, and the icon stays
    // empty.
    TAnimatedCursorImage().AssignTo(&icon);
    EXPECT_TRUE(icon.Empty());
}

TEST(AnimatedCursor, HostileFilesAreRefusedOrReadAsFarAsTheyGo) {
    const anitest::Bytes icon = anitest::IconFile(16, 0xFF808080);
    // Each damaged icon starts as a copy of a good one with a single field changed, so the outcome
    // can be traced to that field.
    anitest::Bytes badDirectory = icon;
    badDirectory[6 + 12] = 0xF0;  // image offset far past the chunk
    anitest::Bytes hugeCount = icon;
    // Bytes 4 and 5 are the directory's entry count, low byte first. It now says 65535 entries,
    // which at 16 bytes each would need over a million bytes.
    hugeCount[4] = 0xFF;
    hugeCount[5] = 0xFF;
    anitest::Bytes truncated = Sample();
    // The green 32 x 32 icon comes last in the sample, so the cut damages only that one. Frames 0
    // and 1 and the frame made from icon 0 remain, which gives the 3 expected below.
    truncated.resize(truncated.size() - 200);
    // The frames value counts only for files that are accepted; for a refused file the check uses
    // the sample's 4 frames instead.
    struct Case {
        const char* what;
        anitest::Bytes file;
        bool refused;
        int frames;
    };
    // A bad icon costs only the frames that need it: with one good and one bad icon a single frame
    // is left, but when the only icon is bad nothing is left and the file is refused. The two
    // shared-icon rows differ in what the frames would take if each held its own copy: 1100 * 66
    // KB is about 72 MB, 1000 * 4 KB about 4 MB.
    const Case cases[] = {
        {"not RIFF", anitest::Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'A', 'C', 'O', 'N'}, true, 0},
        {"not ACON", anitest::Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, true, 0},
        {"anih without the icon flag", anitest::Riff({{"anih", anitest::Header(1, 1, 6, 0)}}), true, 0},
        {"anih with no steps", anitest::Riff({{"anih", anitest::Header(1, 0, 6)}}), true, 0},
        {"no frame with an icon", anitest::Riff({{"anih", anitest::Header(1, 1, 6)}}), true, 0},
        {"frame count 0x7FFFFFFF", anitest::Riff({{"anih", anitest::Header(0x7FFFFFFF, 1, 6)}, {"LIST", anitest::List("fram", {{"icon", icon}})}}),
         false, 1},
        {"anih of 1000 bytes", anitest::Riff({{"anih", [] { anitest::Bytes h = anitest::Header(1, 1, 6); h.resize(1000); return h; }()},
                                     {"LIST", anitest::List("fram", {{"icon", icon}})}}),
         false, 1},
        {"image offset outside the chunk",
         anitest::Riff({{"anih", anitest::Header(2, 2, 6)}, {"LIST", anitest::List("fram", {{"icon", icon}, {"icon", badDirectory}})}}), false, 1},
        {"directory count beyond the chunk", anitest::Riff({{"anih", anitest::Header(1, 1, 6)}, {"LIST", anitest::List("fram", {{"icon", hugeCount}})}}),
         true, 0},
        {"chunk size beyond the file", [] {
             anitest::Bytes b = anitest::Riff({{"anih", anitest::Header(1, 1, 6)}, {"LIST", anitest::List("fram", {{"icon", anitest::IconFile(16, 0xFF000000)}})}});
             // This list is added after the RIFF body and claims 0x7FFFFFF0 bytes (low byte first)
             // while only the four of "fram" follow. The frame read before it must survive.
             b.insert(b.end(), {'L', 'I', 'S', 'T', 0xF0, 0xFF, 0xFF, 0x7F, 'f', 'r', 'a', 'm'});
             return b;
         }(),
         false, 1},
        {"truncated file", truncated, false, 3},
        // Each "anih" adds a frame asking for icon 0, so every frame shows the one icon.
        {"a 66 KB icon shown by 1100 frames", SharedIconCursor(1100, anitest::IconFile(128, 0xFF102030)), true, 0},
        {"a 4 KB icon shown by 1000 frames", SharedIconCursor(1000, anitest::IconFile(32, 0xFF102030)), false, 1000},
        {"4097 icons", [] {
             // Icons that no frame asks for become frames as well, so one step and 4097 icons
             // would make 4097 frames. The icons are one pixel each, yet the file is refused.
             std::vector<std::pair<std::string, anitest::Bytes>> icons(4097, {"icon", anitest::IconFile(1, 0xFF000000)});
             return anitest::Riff({{"anih", anitest::Header(0, 1, 6)}, {"LIST", anitest::List("fram", icons)}});
         }(),
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAnimatedCursorImage image;
        // Starting from four frames shows both outcomes: a refused file must leave these four, and
        // an accepted one must replace them, not add to them. No accepted case expects 4, so the
        // two cannot be confused.
        Load(image, Sample());
        bool refused = false;
        try {
            Load(image, c.file);
        } catch (const EReadError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(image.IconCount(), c.refused ? 4 : c.frames) << "a refused file leaves the image as it was";
    }
}

TEST(IconList, StreamRoundTripsAndGoldenLayout) {
    TIconList list;
    auto red = std::make_unique<TIcon>();
    red->LoadFromBytes(anitest::IconFile(16, 0xFFFF0000));
    // The caller keeps ownership of an icon given to Add: this one stays in its unique_ptr, and
    // the blue one lives on the stack.
    list.Add(red.get());
    TIcon blue;
    blue.LoadFromBytes(anitest::IconFile(32, 0xFF0000FF));
    list.Add(&blue);
    // AddIcon(nullptr) makes an empty slot, unlike Add(nullptr), which makes an entry with an
    // empty icon.
    list.AddIcon(nullptr);
    TMemoryStream stream;
    list.SaveToStream(&stream);
    const auto* bytes = static_cast<const std::uint8_t*>(stream.Memory());
    const anitest::Bytes redBytes = anitest::IconFile(16, 0xFFFF0000), blueBytes = anitest::IconFile(32, 0xFF0000FF);
    // The layout is a 4-byte count, then for each entry a 4-byte size and that many bytes of icon
    // file, all numbers low byte first. An empty slot is a size of 0 with nothing after it.
    // Streams already written depend on this, so a change here is a change of format.
    anitest::Bytes golden;
    anitest::Put(golden, 3, 4);
    anitest::Put(golden, static_cast<std::uint32_t>(redBytes.size()), 4);
    golden.insert(golden.end(), redBytes.begin(), redBytes.end());
    anitest::Put(golden, static_cast<std::uint32_t>(blueBytes.size()), 4);
    golden.insert(golden.end(), blueBytes.begin(), blueBytes.end());
    anitest::Put(golden, 0, 4);
    EXPECT_EQ(anitest::Bytes(bytes, bytes + stream.Size()), golden);
    TIconList back;
    stream.SetPosition(0);
    back.LoadFromStream(&stream);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Icons(1)->SaveToBytes(), blueBytes);
    EXPECT_EQ(back.Icons(2), nullptr) << "an empty slot";
}

TEST(IconList, ComponentStreamCarriesTheIconsUnlessTheAncestorHoldsTheVeryIcons) {
    TIconList list;
    TIcon red;
    red.LoadFromBytes(anitest::IconFile(16, 0xFFFF0000));
    list.Add(&red);
    list.AddIcon(nullptr);
    TMemoryStream stream;
    TWriter(&stream).WriteProperties(&list);
    TIconList back;
    // The target holds three icons before reading, one more than the stream, so a read that
    // appended or only overwrote would not end at the expected 2.
    back.Add(&red);
    back.Add(&red);
    back.Add(&red);
    stream.SetPosition(0);
    TReader(&stream).ReadProperties(&back);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Icons(0)->SaveToBytes(), anitest::IconFile(16, 0xFFFF0000));
    EXPECT_EQ(back.Icons(1), nullptr);
    // The reader must stop exactly behind the property list, or whatever followed in a longer
    // stream would be misread.
    EXPECT_EQ(stream.Position(), stream.Size());

    // Returns how many bytes the list's properties take when written against the given ancestor. A
    // list with nothing to store takes one byte, as the empty list below shows, so a result of 1
    // means that the icons were left out.
    auto written = [](TIconList& l, TPersistent* ancestor) {
        TMemoryStream s;
        TWriter writer(&s);
        writer.SetAncestor(ancestor);
        writer.WriteProperties(&l);
        return s.Size();
    };
    EXPECT_EQ(written(list, &list), 1) << "the very same icons: nothing to store";
    // The other list has the same count and the same icon bytes, so only the identity of the icons
    // can make the difference here.
    EXPECT_GT(written(list, &back), 1) << "equal copies are other icons";
    TIconList empty;
    EXPECT_EQ(written(empty, nullptr), 1);
}

TEST(IconList, BadStreamsAreRefusedAndTheListKept) {
    const anitest::Bytes icon = anitest::IconFile(16, 0xFF00FF00);
    // Builds a stream from 32-bit numbers, low byte first, optionally followed by an icon that
    // lacks its last 10 bytes. A value of -1 becomes four 0xFF bytes, which read back as a
    // negative count.
    const auto stream = [&](std::initializer_list<std::int64_t> sizes, bool withIcon) {
        anitest::Bytes b;
        for (std::int64_t v : sizes) anitest::Put(b, static_cast<std::uint32_t>(v), 4);
        if (withIcon) b.insert(b.end(), icon.begin(), icon.end() - 10);
        return b;
    };
    struct Case {
        const char* what;
        anitest::Bytes bytes;
    };
    const Case cases[] = {
        {"count beyond the data", stream({1000000, 0}, false)},
        {"negative count", stream({-1}, false)},
        {"size beyond the data", stream({1, 0x7FFFFFFF}, false)},
        {"truncated icon", stream({1, static_cast<std::int64_t>(icon.size())}, true)},
        {"no count", anitest::Bytes{1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIconList list;
        // One entry is put in first, so that a list emptied by a failed load would show up as a
        // count of 0.
        list.Add(nullptr);
        TMemoryStream s;
        s.Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        s.SetPosition(0);
        EXPECT_THROW(list.LoadFromStream(&s), EReadError);
        EXPECT_EQ(list.Count(), 1);
    }
}

TEST(IconList, ChangesAreToldOncePerBracket) {
    TIconList list;
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.BeginUpdate();
    // Brackets nest: the first EndUpdate closes only the inner one and stays silent, and the ten
    // additions are told as one change when the outer one closes.
    list.BeginUpdate();
    for (int i = 0; i < 10; ++i) list.Add(nullptr);
    list.EndUpdate();
    EXPECT_EQ(changes, 0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    list.Clear();
    EXPECT_EQ(changes, 2) << "clearing ten entries is one change";
    list.Put(0, nullptr);
    EXPECT_EQ(list.Count(), 1) << "Put at Count appends";
    EXPECT_NE(list.Icons(0), nullptr) << "Add(null) is an empty icon, not an empty slot";
}

TEST(ClipboardIcons, ImageChoiceByDisplayColours) {
    using ux::icons::ChooseImage;
    using ux::icons::DirectoryEntry;
    using ux::icons::DisplayColors;
    // The third value is the colour count: 16 in the first entry and 0 in the second. In an icon
    // directory 0 stands for 256 colours or more, so the 24 and 32 bit displays take the second
    // entry.
    const std::vector<DirectoryEntry> entries = {DirectoryEntry{32, 32, 16, 0, 0}, DirectoryEntry{32, 32, 0, 0, 0}};
    struct Case {
        int bits;
        int chosen;
    };
    for (const Case& c : {Case{4, 0}, Case{8, 0}, Case{24, 1}, Case{32, 1}}) {
        EXPECT_EQ(ChooseImage(entries, DisplayColors(c.bits)), c.chosen) << c.bits << " bits";
    }
    // 15 bits give 2 to the power of 15, or 32768, but 16 bits give 0 and not 65536, the same
    // value the richer directory entry carries.
    EXPECT_EQ(DisplayColors(16), 0);
    EXPECT_EQ(DisplayColors(15), 32768);
}

TEST(ClipboardIcons, RoundTripAndBadData) {
    TIcon icon;
    icon.LoadFromBytes(anitest::IconFile(48, 0xFF123456));
    CopyIconToClipboard(&icon, clWhite);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP)) << "a bitmap any program can paste";
    const auto pasted = CreateIconFromClipboard();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->SaveToBytes(), icon.SaveToBytes());
    int w = 0, h = 0;
    // The temporary icon lives until the end of this statement, so the pointer from get() stays
    // valid during the call.
    GetIconSize(CreateRealSizeIcon(&icon).get(), w, h);
    EXPECT_EQ(w, 48) << "drawn at its own size";
    anitest::Bytes bad = anitest::IconFile(16, 0xFF000000);
    bad[6 + 12] = 0xFF;  // image offset outside the data
    Clipboard()->SetBuffer(CF_ICON(), bad.data(), static_cast<int>(bad.size()));
    TIcon kept;
    // The target holds an icon beforehand, so the check after the exception shows that a failed
    // paste does not empty it.
    kept.LoadFromBytes(anitest::IconFile(16, 0xFF00FF00));
    EXPECT_THROW(AssignClipboardIcon(&kept), EInvalidGraphic);
    EXPECT_FALSE(kept.Empty());
}

TEST(IconList, IconsFromModuleResources) {
    // The resource entries below keep bare pointers into these buffers, and the registered module
    // refers to the entries. Static storage keeps them alive after the test body ends.
    static const anitest::Bytes red = anitest::IconFile(16, 0xFFFF0000);
    static const anitest::Bytes blue = anitest::IconFile(32, 0xFF0000FF);
    static const fw::ResourceEntry entries[] = {{3, "RED", 0, red.data(), red.size()},
                                                {3, "BLUE", 0, blue.data(), blue.size()}};
    const HINSTANCE module = fw::RegisterResourceModule("icon-list-test", entries);
    TIconList list;
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.LoadResource(module, {"RED", "BLUE"});
    EXPECT_EQ(changes, 1);
    // Inserting at 0 moves the others up, so the order becomes BLUE, RED, BLUE: the first is 32
    // wide and the second has the red icon's bytes.
    list.InsertResource(0, module, "BLUE");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Icons(0)->Width(), 32);
    EXPECT_EQ(list.Icons(1)->SaveToBytes(), red);
    // A name that is missing must throw before an entry is added, hence the unchanged count of 3
    // afterwards.
    EXPECT_THROW(list.AddResource(module, "GREEN"), EResNotFound);
    EXPECT_EQ(list.Count(), 3);
}
