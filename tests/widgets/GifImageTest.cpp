// The GIF image and its frames: state rules, sharing, grey, streams and the clipboard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "images/GifBytes.h"
#include "platform/framework/Clipboard.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/Picture.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Streams.h"
#include "widgets/GifAnimator.h"
#include "images/GifImage.h"

#if defined(__SANITIZE_ADDRESS__)
#define GIF_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The __has_feature test sits in an #if of its own because a compiler that lacks it could not
// parse the call, even behind a defined() in the same condition.
#define GIF_TEST_ASAN 1
#endif
#endif
#ifdef GIF_TEST_ASAN
// The address sanitizer's count of the bytes allocated (its runtime has it under both compilers).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes the process holds on its heap now.
std::int64_t HeapInUse() {
#ifdef GIF_TEST_ASAN
    // The sanitizer puts its own allocator in place of malloc, so mallinfo2 would not see the
    // blocks counted here.
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    // glibc may map a large block straight from the system and counts it in hblkhd, while blocks
    // from its arena count in uordblks. A 16 MiB bitmap can land in either, so both are added.
    return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
#endif
}

// Runs f and returns the message of the image error it raises, or an empty string when f returns
// normally. An exception of another type passes through to the calling test and fails it.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EInvalidGraphicOperation& e) {
        return e.Message.c_str();
    }
    return "";
}

void Load(TGIFImage& image, const std::vector<std::uint8_t>& bytes) { image.LoadFromBytes(bytes); }

}  // namespace

TEST(GifImage, StateRules) {
    TGIFImage image;
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.FrameIndex(), -1);
    EXPECT_EQ(image.TransparentColor(), clNone);
    for (TColor c : {clRed, clLime, clBlue}) image.AddFrame(giftest::Solid(5, 4, c).get());
    EXPECT_EQ(image.Version(), gv89a) << "more than one frame";
    // Out-of-range indices are clamped, not refused: 99 becomes 2, the last of three frames, and
    // -5 becomes -1, the value an empty image reports too.
    image.SetFrameIndex(99);
    EXPECT_EQ(image.FrameIndex(), 2);
    image.SetFrameIndex(-5);
    EXPECT_EQ(image.FrameIndex(), -1);
    image.SetRepeatCount(40000);
    EXPECT_EQ(image.RepeatCount(), 30000);
    EXPECT_EQ(ErrorOf([&] { image.SetWidth(3); }), "Cannot change the Size of a GIF image");
    // The clamping above left the index at -1. It is put on the last frame first, or the delete
    // would not hit the current frame and the move from 2 to 1 would go untested.
    image.SetFrameIndex(2);
    image.DeleteFrame(2);
    EXPECT_EQ(image.FrameIndex(), 1) << "deleting the current last frame moves to the new last";
    int changes = 0;
    // The handler is attached only now, so the edits above do not count as changes.
    image.OnChange = [&](TObject*) { ++changes; };
    image.Assign(&image);
    EXPECT_EQ(changes, 0) << "assigning an image to itself changes nothing";
    EXPECT_EQ(ErrorOf([] { TGIFImage().SaveToBytes(); }), "No GIF Data to write");
}

TEST(GifImage, FrameSettersAndVersion) {
    TGIFImage image;
    image.AddFrame(giftest::Solid(4, 4, clRed).get());
    EXPECT_EQ(image.Version(), gv87a);
    // The 87a format has no block to hold a delay, so a nonzero interval forces 89a. Zero has to
    // be tried first, while the version is still the old one.
    image.Frames(0)->SetAnimateInterval(0);
    EXPECT_EQ(image.Version(), gv87a) << "an interval of 0 keeps the version";
    image.Frames(0)->SetAnimateInterval(100);
    EXPECT_EQ(image.Version(), gv89a);
    // The logical screen grows to hold the moved frame: left 10 plus width 4 gives 14, top 3 plus
    // height 4 gives 7.
    image.Frames(0)->SetTopLeft(TPoint{10, 3});
    EXPECT_EQ(image.ScreenWidth(), 14);
    EXPECT_EQ(image.ScreenHeight(), 7);
}

TEST(GifImage, SharedDataIsCopiedBeforeAChange) {
    TGIFImage a;
    a.AddFrame(giftest::Solid(4, 4, clRed).get());
    a.AddFrame(giftest::Solid(4, 4, clBlue).get());
    // Loading its own saved bytes puts this image in the state of one read from a file before the
    // others take over its data through Assign.
    Load(a, a.SaveToBytes());
    TGIFImage b;
    b.Assign(&a);
    EXPECT_TRUE(b.Equals(&a));
    b.SetComment({"mine"});
    EXPECT_FALSE(b.Equals(&a));
    // Greying one image leaves the other's colours alone.
    TGIFImage c;
    c.Assign(&a);
    c.Grayscale(false);
    EXPECT_EQ(a.Frames(0)->Bitmap()->Canvas()->Pixels(1, 1), clRed);
    // 0x4C is 76 in all three channels, so the channel order of TColor plays no part here. A pixel
    // that is already grey must keep its value, which the second pass below checks.
    EXPECT_EQ(c.Frames(0)->Bitmap()->Canvas()->Pixels(1, 1), static_cast<TColor>(0x4C4C4C)) << "red turns 76 grey";
    c.Grayscale(false);
    EXPECT_EQ(c.Frames(0)->Bitmap()->Canvas()->Pixels(1, 1), static_cast<TColor>(0x4C4C4C)) << "twice changes nothing";
}

TEST(GifImage, RoundTripKeepsFramesCommentsAndTiming) {
    TGIFImage image;
    image.AddFrame(giftest::Solid(6, 5, clRed).get());
    auto second = giftest::Solid(3, 2, clYellow);
    image.AddFrame(second.get());
    image.Frames(1)->SetTopLeft(TPoint{2, 1});
    // Interval, disposal, transparent colour, comment and looping all travel in extension blocks,
    // which came with 89a; hence the signature expected below.
    image.Frames(1)->SetAnimateInterval(70);
    image.Frames(1)->SetDisposalMethod(dmRestorePrevious);
    image.Frames(1)->SetTransparentColor(clYellow);
    image.SetComment({"made here"});
    image.SetLooping(true);
    const auto bytes = image.SaveToBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    TGIFImage back;
    Load(back, bytes);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Comment(), std::vector<std::string>{"made here"});
    EXPECT_TRUE(back.Looping());
    EXPECT_EQ(back.Frames(1)->AnimateInterval(), 70u);
    EXPECT_EQ(back.Frames(1)->DisposalMethod(), dmRestorePrevious);
    EXPECT_EQ(back.Frames(1)->TransparentColor(), clYellow);
    EXPECT_EQ(back.Frames(1)->TopLeft(), (TPoint{2, 1}));
    EXPECT_TRUE(back.Frames(1)->HasLocalColors()) << "the first frame's palette is the global map";
    EXPECT_FALSE(back.Frames(0)->HasLocalColors());
    EXPECT_EQ(back.Frames(0)->Bitmap()->Canvas()->Pixels(5, 4), clRed);
    // Coordinates count within the frame's own bitmap: (2, 1) is the last pixel of the 3 x 2
    // patch, wherever SetTopLeft placed it on the screen.
    EXPECT_EQ(back.Frames(1)->Bitmap()->Canvas()->Pixels(2, 1), clYellow);
    // A second save of what was read is the same file.
    EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(GifImage, DecodedBitmapsKeepTheColourMapSize) {
    // A 2-entry map decodes to 1 bit; 32 entries to 8 bits with the rest grey.
    TGIFImage two;
    // The last header argument is the colour map's size in bits: 1 gives 2 entries here, 5 gives
    // 32 below.
    Load(two, giftest::Bytes().header("GIF87a", 4, 3, 1).image(0, 0, 4, 3).trailer().b);
    EXPECT_EQ(two.Frames(0)->Bitmap()->PixelFormat(), pf1bit);
    EXPECT_EQ(two.Frames(0)->Bitmap()->Palette().size(), 2u);
    TGIFImage many;
    Load(many, giftest::Bytes().header("GIF87a", 4, 3, 5).image(0, 0, 4, 3).trailer().b);
    const auto bmp = many.Frames(0)->SaveToBitmapStream();
    // Byte 28 is the low byte of the bit count: 14 bytes of file header, then 14 bytes into the
    // info header.
    EXPECT_EQ(bmp[28], 8);
    // The palette starts at 54, after headers of 14 and 40 bytes, with 4 bytes an entry. Entry 32
    // is the first one beyond the map; its first and fourth bytes are read, then the first byte of
    // entry 255, the last.
    EXPECT_EQ((std::vector<int>{bmp[54 + 4 * 32], bmp[54 + 4 * 32 + 3], bmp[54 + 4 * 255]}),
              (std::vector<int>{128, 128, 128}));
}

TEST(GifImage, TrueColourBitmapsAreReducedBeforeEncoding) {
    TBitmap picture;
    picture.SetSize(40, 30);
    // Red takes 40 values, up to 39 * 6 = 234, and blue takes 4, from 0 to 24. That makes 160
    // colours, few enough for a map of 256, so none has to be merged with another.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.ScanLine(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 6) << 16 | (y % 4) * 8;
    TGIFImage image;
    image.AddFrame(&picture);
    TGIFImage back;
    Load(back, image.SaveToBytes());
    // 160 colours need 8 bits, as 7 bits reach only 128, and a colour map's size is a power of
    // two.
    EXPECT_EQ(back.GlobalColorCount(), 256);
    EXPECT_EQ(back.Frames(0)->Bitmap()->Canvas()->Pixels(10, 10), picture.Canvas()->Pixels(10, 10))
        << "160 colours survive the histogram reduction exactly";
    TGIFImage grey;
    grey.AddFrame(&picture);
    grey.Frames(0)->GrayscaleImage(false);
    EXPECT_TRUE(grey.Frames(0)->Grayscale());
}

TEST(GifImage, PicturesOfGifFilesAreGifImages) {
    EXPECT_EQ(TPicture::FileFormatDescription("GIF"), "CompuServe GIF Image");
    TGIFImage image;
    image.AddFrame(giftest::Solid(3, 3, clGreen).get());
    // The process id keeps test runs going on at the same time from using one another's file.
    const std::string path = "/tmp/graphics-picture-" + std::to_string(getpid()) + ".gif";
    image.SaveToFile(path.c_str());
    TPicture picture;
    picture.LoadFromFile(path.c_str());
    // TPicture creates its graphic itself, so the type found here proves that the format is tied
    // to TGIFImage.
    EXPECT_NE(dynamic_cast<TGIFImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    std::remove(path.c_str());
}

TEST(GifImage, FormDataAndClipboardCarryTheirLength) {
    TGIFImage image;
    image.AddFrame(giftest::Solid(4, 4, clBlue).get());
    TMemoryStream stream;
    image.WriteData(&stream);
    stream.SetPosition(0);
    TGIFImage back;
    back.ReadData(&stream);
    EXPECT_EQ(back.Count(), 1);
    // A length beyond the data is refused.
    std::uint32_t huge = 0x7FFFFFFF;
    // Only the first four bytes, the length, are overwritten; the image data after them stays. The
    // stream now announces 2147483647 bytes, far more than it holds.
    stream.SetPosition(0);
    stream.WriteBuffer(&huge, 4);
    stream.SetPosition(0);
    EXPECT_EQ(ErrorOf([&] { back.ReadData(&stream); }), "Stream read error");
    // A loaded image goes to the clipboard with its data; one built from a bitmap and
    // never saved only as a bitmap.
    Clipboard()->Clear();
    TGIFImage built;
    built.AddFrame(giftest::Solid(4, 4, clBlue).get());
    built.SaveToClipboard();
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_GIF()));
    TGIFImage loaded;
    // This save must follow the checks on the built image, because it ends the never-saved state
    // they depend on.
    Load(loaded, built.SaveToBytes());
    loaded.SaveToClipboard();
    EXPECT_TRUE(Clipboard()->HasFormat(CF_GIF()));
    TGIFImage pasted;
    EXPECT_TRUE(pasted.LoadFromClipboard());
    EXPECT_EQ(pasted.Count(), 1);
    EXPECT_EQ(pasted.Frames(0)->Bitmap()->Canvas()->Pixels(0, 0), clBlue);
}

TEST(GifImage, AComponentStreamCarriesTheImageUnlessEmptyOrShared) {
    TGIFImage image;
    image.AddFrame(giftest::Solid(4, 3, clRed).get());
    image.AddFrame(giftest::Solid(4, 3, clBlue).get());
    TMemoryStream stream;
    TWriter(&stream).WriteProperties(&image);
    stream.SetPosition(0);
    TGIFImage back;
    TReader(&stream).ReadProperties(&back);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Frames(1)->Bitmap()->Canvas()->Pixels(3, 2), clBlue);
    // The reader must consume the whole property list, or whatever followed it in a form stream
    // would be read from the wrong place.
    EXPECT_EQ(stream.Position(), stream.Size());

    auto written = [](TGIFImage& i, TPersistent* ancestor) {
        TMemoryStream s;
        TWriter writer(&s);
        writer.SetAncestor(ancestor);
        writer.WriteProperties(&i);
        // The size is taken while the writer still exists, so it counts what WriteProperties has
        // already put into the stream.
        return s.Size();
    };
    TGIFImage empty, shared;
    shared.Assign(&back);
    EXPECT_EQ(written(empty, nullptr), 1);
    EXPECT_EQ(written(shared, &back), 1) << "the same data as the ancestor";
    // Both images show the same frames, but one was read back from a stream and does not share the
    // other's data, so the image is written.
    EXPECT_GT(written(image, &back), 1);
}

TEST(GifImage, HostileFilesLeaveWhatWasReadAndRaiseTheImagesError) {
    // The error is the exact message expected, and frames is how many frames must remain in the
    // image after the failed load.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string error;
        int frames;
    };
    const Case cases[] = {
        {"bad version", giftest::Bytes().header("GIF88a", 4, 3).b, "Unknown GIF version", 0},
        {"65535 x 65535 screen", giftest::Bytes().header("GIF89a", 65535, 65535).b, "GIF image too large", 0},
        {"frame without any colour map", giftest::Bytes().header("GIF89a", 4, 3, 0).image(0, 0, 4, 3).trailer().b,
         "Wrong number of colors; must be a power of 2", 0},
        {"second frame cut short",
         [] {
             // One complete frame is followed by an extension introducer, 0x21, with the unknown
             // label 9. Reading fails there, after the first frame has been stored, hence the
             // expected count of 1.
             auto b = giftest::Bytes().header("GIF89a", 4, 3).image(0, 0, 4, 3).raw({0x21, 0x9}).b;
             return b;
         }(),
         "Unrecognized extension block: 09", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGIFImage image;
        EXPECT_EQ(ErrorOf([&] { Load(image, c.bytes); }), c.error);
        EXPECT_EQ(image.Count(), c.frames);
    }
}

TEST(GifImage, ManyLargeFramesHoldABoundedAmountOfMemory) {
    // 16 frames of 2048 x 2048 whose data ends at once (clear code, end code): a file of a
    // few hundred bytes whose frames decode to 16 MiB each as bitmaps, 256 MiB in all.
    const int side = 2048, count = 16;
    giftest::Bytes file;
    file.header("GIF89a", side, side);
    // Codes start at 9 bits for 8-bit data: clear is 256 and end is 257. Packed from the low bit
    // up they make 256 + 257 * 512 = 0x20300, the bytes 00 03 02. A frame takes 16 bytes of file
    // in all.
    for (int i = 0; i < count; ++i) file.raw({','}).u16(0).u16(0).u16(side).u16(side).raw({0, 8, 3, 0x00, 0x03, 0x02, 0});
    file.trailer();
    ASSERT_LT(file.b.size(), 600u);
    const std::int64_t frameBytes = std::int64_t{side} * side * 4;
    const std::int64_t budget = kMaxDecodedGifPixels * 4;
    // Measured after the file is built, so its bytes are not charged to the image.
    const std::int64_t before = HeapInUse();
    std::int64_t most = 0;
    // Keeps the highest reading. Memory is seen only at the moments of the calls, so one follows
    // each step that may decode.
    auto note = [&] { most = std::max(most, HeapInUse() - before); };
    {
        TGIFImage image;
        Load(image, file.b);
        ASSERT_EQ(image.Count(), count);
        for (int i = 0; i < count; ++i) {
            // The pointer is used at once and not kept, since decoding a later frame may free this
            // bitmap.
            TBitmap* bitmap = image.Frames(i)->Bitmap();
            EXPECT_EQ(bitmap->Width(), side);
            note();
        }
        image.DecodeAllFrames();
        note();
        EXPECT_EQ(image.Frames(0)->Bitmap()->Canvas()->Pixels(5, 5), image.Frames(count - 1)->Bitmap()->Canvas()->Pixels(5, 5))
            << "a freed frame decodes again";
        EXPECT_EQ(image.Frames(3)->Width(), side) << "sizes are known without decoding";
        TUxGIFAnimator animator(nullptr);
        animator.SetImage(&image);
        for (int i = 0; i < count; ++i) {
            TColor transparent = clNone;
            ASSERT_NE(animator.GetFrameBitmap(i, transparent), nullptr);
            note();
        }
    }
    // The kept frames, the frame being decoded, and the animator's two screens.
    EXPECT_LE(most, budget + 3 * frameBytes) << most / (1024 * 1024) << " MiB held";
}

TEST(GifImage, PicturesTheFormatCannotHoldAreNotWritten) {
    const std::string kept = "an older picture";
    // An array and not a pointer to a literal, because mkstemp writes the final name over the X
    // characters.
    char name[] = "/tmp/gif-wide-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, kept.data(), kept.size()), static_cast<ssize_t>(kept.size()));
    close(fd);
    struct Case {
        const char* what;
        // Size and position are 16-bit fields in the file and are judged one by one: a 1-pixel
        // frame at 65535 is accepted although its right edge lies at 65536.
        int width, left;
        bool written;
    } cases[] = {
        {"65535 pixels wide", 65535, 0, true},
        {"65536 pixels wide", 65536, 0, false},
        {"70000 pixels wide", 70000, 0, false},
        {"at a negative position", 10, -1, false},
        {"at 65535", 1, 65535, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGIFImage image;
        image.AddFrame(giftest::Solid(c.width, 1, clRed).get());
        image.Frames(0)->SetTopLeft(TPoint{c.left, 0});
        if (c.written) {
            ux::gif::File back;
            // The file's own fields are read here, without TGIFImage in between, so the values
            // compared are those really written.
            ux::gif::Read(image.SaveToBytes(), back, false);
            ASSERT_EQ(back.frames.size(), 1u);
            EXPECT_EQ(back.frames[0].width, c.width);
            EXPECT_EQ(back.frames[0].left, c.left);
            continue;
        }
        // The target already holds the older text, so the save has to refuse before it truncates
        // the file.
        EXPECT_EQ(ErrorOf([&] { image.SaveToFile(name); }), "GIF image size or position beyond 0 to 65535 pixels");
        FILE* f = std::fopen(name, "rb");
        ASSERT_NE(f, nullptr);
        char buffer[64] = {};
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        std::fclose(f);
        EXPECT_EQ(std::string(buffer, n), kept) << "the old file stays";
    }
    std::remove(name);
}

TEST(GifImage, LoadsFromModuleResources) {
    TGIFImage image;
    image.AddFrame(giftest::Solid(3, 2, clGreen).get());
    // Static because the entries registered below point into these bytes, and the registration is
    // not undone when the test ends.
    static const std::vector<std::uint8_t> bytes = image.SaveToBytes();
    // One entry is found by name and the other, with a null name, by its number 7. Both carry the
    // type 10, which is RT_RCDATA.
    static const fw::ResourceEntry entries[] = {{10, "SPINNER", 0, bytes.data(), bytes.size()},
                                                {10, nullptr, 7, bytes.data(), bytes.size()}};
    const HINSTANCE module = fw::RegisterResourceModule("gif-image-test", entries);
    TGIFImage named, numbered;
    named.LoadFromResourceName(module, "SPINNER", RT_RCDATA);
    numbered.LoadFromResourceID(module, 7, RT_RCDATA);
    EXPECT_EQ(named.Width(), 3);
    EXPECT_EQ(numbered.Frames(0)->Bitmap()->Canvas()->Pixels(2, 1), clGreen);
    EXPECT_THROW(named.LoadFromResourceName(module, "NONE", RT_RCDATA), EResNotFound);
}
