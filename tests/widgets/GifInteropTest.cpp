// GIF files of ours read by two independent readers (Qt's and Pillow's), and files
// Pillow writes read by ours, pixel for pixel: interlaced, transparent and animated.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "widgets/GifAnimator.h"
#include "images/GifFormat.h"
#include "images/GifImage.h"
#include "images/GifLzw.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Lets Python try the import and looks at the exit status alone, so an absent interpreter counts
// as no Pillow too.
bool HavePillow() {
    std::string command = kPython;
    command += " -c 'import PIL' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// The name depends on the process id alone, so the tests of one run share this folder. Each caller
// must be done with its files before it removes the whole folder at its end.
fs::path TempDir() {
    const fs::path dir = fs::temp_directory_path() / ("graphics-gif-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

std::string Script() {
    std::string path = DYNO_GIF_TEST_SCRIPTS;
    path += "/gif_pillow.py";
    return path;
}

// Expected frames: one 0xAARRGGBB per pixel; alpha 0 = transparent.
using Frames = std::vector<std::vector<std::uint32_t>>;

void WriteFile(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A file that cannot be opened gives an empty vector and no error, so callers notice it only
// through the sizes they compare.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// 8-bit bitmap with the palette and indices from index(x, y).
template <class F>
std::unique_ptr<TBitmap> Indexed(int w, int h, const std::vector<std::uint32_t>& palette, F index) {
    // Rows are filled with 32-bit colours, not indices, even though the format is 8-bit. Each
    // colour is taken from the palette set just before, so it has an exact entry. The index
    // function must stay within the palette, as nothing checks it.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(w, h);
    bitmap->SetPixelFormat(pf8bit);
    bitmap->SetPalette(palette);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < w; ++x) row[x] = palette[static_cast<std::size_t>(index(x, y))];
    }
    return bitmap;
}

// Turns 0xAARRGGBB into the 0x00BBGGRR order of TColor and drops the alpha: 0xFF5A0082 becomes
// 0x0082005A.
TColor ColorOf(std::uint32_t argb) {
    return static_cast<TColor>(((argb >> 16) & 255) | (argb & 0xFF00) | ((argb & 255) << 16));
}

// Entry 7 is kept for transparency. The patterns below yield it only where a pixel is meant to be
// transparent, so an opaque pixel never has the transparent colour.
const std::vector<std::uint32_t> kPalette = {0xFF000000, 0xFFFFFFFF, 0xFFC81E28, 0xFF14A03C,
                                             0xFF1E3CDC, 0xFFFAD200, 0xFF787878, 0xFF5A0082};

// Our animated picture: 24 x 16; frame 0 with transparent pixels (palette entry 7),
// frame 1 a patch that is restored to the background, frame 2 a full opaque picture.
struct OurAnimation {
    TGIFImage image;
    // What a viewer should show at each step, as whole 24 x 16 pictures, not the patches stored in
    // the file.
    Frames expected;
    static constexpr int w = 24, h = 16;

    OurAnimation() {
        // Every pixel whose x + y divides by 5 is transparent, such as (4, 1). The others use
        // entries 0 to 5: (6, 5) gives 1 + 1 = 2.
        const auto f0 = [](int x, int y) { return (x + y) % 5 == 0 ? 7 : (x / 4 + y / 3) % 6; };
        const auto f2 = [](int x, int y) { return (x * 3 + y) % 7; };
        auto b0 = Indexed(w, h, kPalette, f0);
        auto b1 = Indexed(8, 6, kPalette, [](int, int) { return 2; });
        auto b2 = Indexed(w, h, kPalette, f2);
        image.AddFrame(b0.get());
        image.Frames(0)->SetTransparentColor(ColorOf(kPalette[7]));
        image.AddFrame(b1.get());
        image.Frames(1)->SetTopLeft(TPoint{4, 2});
        image.Frames(1)->SetAnimateInterval(120);
        // Disposal takes effect after the frame has been shown, so the patch still belongs in the
        // expected picture of frame 1. Frame 2 is opaque and covers the whole area afterwards.
        image.Frames(1)->SetDisposalMethod(dmRestoreBackground);
        image.AddFrame(b2.get());
        image.Frames(2)->SetAnimateInterval(50);
        image.SetLooping(true);
        // A repeat count of 0 together with looping means without end, which Qt reports as -1.
        image.SetRepeatCount(0);
        std::vector<std::uint32_t> e0(w * h), e1, e2(w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int i = f0(x, y);
                // Transparent pixels are expected as plain 0: only their alpha matters, not the
                // colour behind it.
                e0[y * w + x] = i == 7 ? 0 : kPalette[static_cast<std::size_t>(i)];
                e2[y * w + x] = kPalette[static_cast<std::size_t>(f2(x, y))];
            }
        e1 = e0;
        // The patch of 8 x 6 at (4, 2) covers columns 4 to 11 and rows 2 to 7. Around it frame 0
        // stays visible, with its transparent pixels.
        for (int y = 2; y < 8; ++y)
            for (int x = 4; x < 12; ++x) e1[y * w + x] = kPalette[2];
        expected = {e0, e1, e2};
    }
};

// Compares a picture with expected pixels (alpha 0: must be transparent, or, with
// transparentAs set, that colour).
void ExpectPixels(const QImage& image, const std::vector<std::uint32_t>& expected, int w, const std::string& what,
                  std::optional<std::uint32_t> transparentAs = std::nullopt) {
    // Only the number of pixels is compared, not width and height apart. A failure here leaves
    // this helper but not the test that called it.
    ASSERT_EQ(image.width() * image.height(), static_cast<int>(expected.size())) << what;
    int wrong = 0;
    // Stops after five wrong pixels, so a picture that is wrong throughout does not flood the log.
    for (std::size_t p = 0; p < expected.size() && wrong < 5; ++p) {
        const QRgb got = image.pixel(static_cast<int>(p % w), static_cast<int>(p / w));
        const std::uint32_t want = expected[p];
        // A transparent pixel needs alpha 0, or with transparentAs that colour whatever its alpha;
        // setting the top byte on both sides takes alpha out of the comparison. An opaque pixel
        // must match in all 32 bits.
        const bool ok = (want >> 24) == 0 ? (transparentAs ? (got | 0xFF000000u) == (*transparentAs | 0xFF000000u)
                                                            : qAlpha(got) == 0)
                                          : got == want;
        if (!ok) {
            ++wrong;
            ADD_FAILURE() << what << ": pixel " << p % w << "," << p / w << " is " << std::hex << got << ", expected "
                          << want;
        }
    }
}

}  // namespace

TEST(GifInterop, OurAnimationReadsBackInQtsReader) {
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif")) << "Qt's GIF reader plugin is missing";
    OurAnimation ours;
    const std::vector<std::uint8_t> bytes = ours.image.SaveToBytes();
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    // The buffer reads from the byte array through a pointer, and the reader from the buffer, so
    // they are declared in that order and destroyed in reverse.
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "gif");
    ASSERT_EQ(reader.imageCount(), 3);
    EXPECT_EQ(reader.loopCount(), -1) << "looping for ever";
    for (int i = 0; i < 3; ++i) {
        // Each read moves on to the next frame. A failed read gives a null image, which stays null
        // through the conversion, so checking afterwards is enough.
        const QImage frame = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(frame.isNull()) << reader.errorString().toStdString();
        ExpectPixels(frame, ours.expected[static_cast<std::size_t>(i)], ours.w, "Qt frame " + std::to_string(i));
    }
}

TEST(GifInterop, InterlacedAndFourBitDataReadBackInQtsReader) {
    // Our coder's own interlaced rows, written by our block writer.
    const int w = 19, h = 13;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(ux::gif::RowStride(w, 4) * h), 0);
    std::vector<std::uint32_t> expected(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int index = (x * 5 + y * 3) % 16;
            // Rows are stored bottom-up with two pixels to a byte, the even column in the high
            // half. Pixel (3, 1) has index (15 + 3) % 16 = 2 and goes into row 11, byte 1, low
            // half.
            std::uint8_t& b = rows[static_cast<std::size_t>(ux::gif::RowStride(w, 4) * (h - 1 - y) + x / 2)];
            b |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
            // Must agree with the colour map filled in below: index 2 gives red 32, green 223 and
            // blue 7, or 0xFF20DF07.
            expected[y * w + x] = 0xFF000000u | static_cast<std::uint32_t>(index * 16) << 16 |
                                  static_cast<std::uint32_t>(255 - index * 16) << 8 | 7u;
        }
    ux::gif::File file;
    file.version = ux::gif::Version::V87a;
    file.screenWidth = w;
    file.screenHeight = h;
    ux::gif::Frame frame;
    frame.width = w;
    frame.height = h;
    frame.interlaced = true;
    frame.localColors = true;
    // Sixteen entries match the 4 bits per pixel passed to Encode. The frame carries its own map,
    // as the file is given no global one.
    frame.map.count = 16;
    for (int i = 0; i < 16; ++i) {
        frame.map.rgb[3 * i] = static_cast<std::uint8_t>(i * 16);
        frame.map.rgb[3 * i + 1] = static_cast<std::uint8_t>(255 - i * 16);
        frame.map.rgb[3 * i + 2] = 7;
    }
    // The interlaced argument has to agree with the frame's flag: one sets the order of the
    // encoded rows, the other tells a reader how to put them back.
    frame.encoded = ux::gif::Encode(w, h, 4, true, rows.data());
    file.frames.push_back(frame);
    const auto bytes = ux::gif::Write(file);
    const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "GIF")
                             .convertToFormat(QImage::Format_ARGB32);
    ExpectPixels(image, expected, w, "Qt, interlaced 4-bit");
    // Skipping only here keeps the Qt comparison above in force on machines without Pillow.
    if (!HavePillow()) GTEST_SKIP() << "Pillow (python3-pil) is not installed: the Pillow half is skipped";
    const fs::path dir = TempDir();
    WriteFile(dir / "interlaced-ours.gif", bytes.data(), bytes.size());
    std::vector<std::uint8_t> rgba;
    // Raw pixels go out as red, green, blue, alpha. Each one is opaque here, so alpha is a fixed
    // 255.
    for (std::uint32_t p : expected) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16),
                                                              static_cast<std::uint8_t>(p >> 8),
                                                              static_cast<std::uint8_t>(p), 255});
    WriteFile(dir / "interlaced-ours.rgba", rgba.data(), rgba.size());
    const std::string command = std::string(kPython) + " " + Script() + " check " + (dir / "interlaced-ours.gif").string() +
                                " " + (dir / "interlaced-ours.rgba").string() + " " + std::to_string(w) + " " +
                                std::to_string(h) + " 0 noloop";
    // The script's exit status is its verdict; the command is printed on failure so that it can be
    // run by hand.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove_all(dir);
}

TEST(GifInterop, OurAnimationReadsBackInPillow) {
    if (!HavePillow()) GTEST_SKIP() << "Pillow (python3-pil) is not installed: this reader check is skipped";
    OurAnimation ours;
    const fs::path dir = TempDir();
    ours.image.SaveToFile((dir / "ours.gif").string().c_str());
    std::vector<std::uint8_t> rgba;
    // Unlike the interlaced case, alpha comes from the expected pixel, because frame 0 has
    // transparent ones, written as four zero bytes.
    for (const auto& frame : ours.expected)
        for (std::uint32_t p : frame)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                     static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    WriteFile(dir / "ours.rgba", rgba.data(), rgba.size());
    // Size, intervals and looping repeat what OurAnimation sets; the first interval is 0 because
    // frame 0 is never given one. A change there has to be made here too.
    const std::string command = std::string(kPython) + " " + Script() + " check " + (dir / "ours.gif").string() + " " +
                                (dir / "ours.rgba").string() + " 24 16 0,120,50 loop";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove_all(dir);
}

TEST(GifInterop, PillowsFilesReadByOurs) {
    if (!HavePillow()) GTEST_SKIP() << "Pillow (python3-pil) is not installed: these files cannot be made";
    const fs::path dir = TempDir();
    const std::string command = std::string(kPython) + " " + Script() + " make " + dir.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // These must equal the size of the pictures the script makes, since the raw files are cut into
    // frames by it.
    const int w = 37, h = 29;
    for (const char* name : {"interlaced", "transparent", "animated"}) {
        SCOPED_TRACE(name);
        const auto raw = ReadFile(dir / (std::string(name) + ".rgba"));
        const auto delayText = ReadFile(dir / (std::string(name) + ".txt"));
        std::istringstream delays(std::string(delayText.begin(), delayText.end()));
        TGIFImage image;
        image.LoadFromFile((dir / (std::string(name) + ".gif")).string().c_str());
        // One frame takes 37 * 29 * 4 = 4292 bytes, so the length of the raw file tells how many
        // frames to expect.
        const int frames = static_cast<int>(raw.size() / (w * h * 4));
        ASSERT_EQ(image.Count(), frames);
        EXPECT_EQ(image.ScreenWidth(), w);
        EXPECT_EQ(image.ScreenHeight(), h);
        EXPECT_FALSE(image.Corrupted());
        TUxGIFAnimator animator(nullptr);
        animator.SetImage(&image);
        for (int i = 0; i < frames; ++i) {
            // A delay list that is too short leaves 0 here, which then fails against any frame
            // with a nonzero interval.
            int delay = 0;
            delays >> delay;
            EXPECT_EQ(static_cast<int>(image.Frames(i)->AnimateInterval()), delay) << "frame " << i;
            std::vector<std::uint32_t> expected(static_cast<std::size_t>(w * h));
            for (int p = 0; p < w * h; ++p) {
                // Skips i whole frames, then p pixels, at 4 bytes each; the bytes in red, green,
                // blue, alpha order are then packed as 0xAARRGGBB.
                const std::uint8_t* px = raw.data() + (static_cast<std::size_t>(i) * w * h + p) * 4;
                expected[static_cast<std::size_t>(p)] =
                    static_cast<std::uint32_t>(px[3]) << 24 | px[0] << 16 | px[1] << 8 | px[2];
            }
            TColor transparent = clNone;
            TBitmap* composed = animator.GetFrameBitmap(i, transparent);
            ASSERT_NE(composed, nullptr);
            // With a transparent colour set, the composed bitmap shows see-through pixels in that
            // colour and not by alpha, so the comparison needs to know it.
            if (transparent != clNone) {
                // ColorToRGB gives the 0x00BBGGRR order; red and blue change places below to match
                // the pixels of a QImage.
                const std::uint32_t rgb = static_cast<std::uint32_t>(ColorToRGB(transparent));
                ExpectPixels(*composed->Image(), expected, w, std::string(name) + " frame " + std::to_string(i),
                             0xFF000000u | (rgb & 255) << 16 | (rgb & 0xFF00) | ((rgb >> 16) & 255));
            } else {
                ExpectPixels(*composed->Image(), expected, w, std::string(name) + " frame " + std::to_string(i));
            }
        }
        if (std::string(name) == "animated") {
            EXPECT_TRUE(image.Looping());
            EXPECT_EQ(image.RepeatCount(), 0);
        }
        if (std::string(name) == "interlaced") {
            EXPECT_TRUE(image.Frames(0)->Interlaced());
        }
    }
    fs::remove_all(dir);
}
