/*
 * Parses GIF bytes into a File and writes a File back as bytes, carrying the raster data in its
 * encoded sub-blocks without decoding it. Read moves one Input cursor forward through the data;
 * extensions met before an image wait in a pending list and go to the next frame, where ReadFrame
 * takes timing, transparency and disposal from them. The screen size and global map must be read
 * first, because frames fall back on them. Write emits blocks in the same order and recomputes the
 * map size fields from the colour counts.
 */
#include "images/GifFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace ux::gif {
namespace {

// A forward cursor over bytes it does not own, so the data must outlive it. Reads check the
// remaining length first, which keeps the position from passing the end and the subtraction in
// Left from wrapping.
class Input {
public:
    explicit Input(std::span<const std::uint8_t> data) : d_(data) {}
    bool AtEnd() const { return pos_ >= d_.size(); }
    std::size_t Left() const { return d_.size() - pos_; }
    std::uint8_t Byte() {
        if (AtEnd()) throw GifError(kReadError);
        return d_[pos_++];
    }
    int Word() {
        // Read in a statement of its own: the operands of | have no fixed order of evaluation, so
        // two Byte calls in one expression could swap the halves.
        const int low = Byte();
        return low | Byte() << 8;
    }
    void Bytes(std::uint8_t* to, std::size_t n) {
        if (Left() < n) throw GifError(kReadError);
        std::memcpy(to, d_.data() + pos_, n);
        pos_ += n;
    }
    // The first non-zero byte, 0 at the end.
    std::uint8_t Separator() {
        while (!AtEnd()) {
            if (const std::uint8_t b = d_[pos_++]) return b;
        }
        return 0;
    }
    void SkipToEnd() { pos_ = d_.size(); }

private:
    std::span<const std::uint8_t> d_;
    std::size_t pos_ = 0;
};

// Collects length-prefixed blocks up to and including the zero terminator: 03 'a' 'b' 'c' 00 gives
// the one line "abc". Data that ends before the terminator raises GifError.
std::vector<std::string> ReadSubBlocks(Input& in) {
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t length = in.Byte();
        if (length == 0) return lines;
        std::string line(length, '\0');
        in.Bytes(reinterpret_cast<std::uint8_t*>(line.data()), length);
        lines.push_back(std::move(line));
    }
}

// The callers pass 1 to 8 bits, hence 2 to 256 entries and at most 768 bytes, exactly the size of
// the array.
void ReadMap(Input& in, ColorMap& map, int bits) {
    map = ColorMap{};
    map.count = 1 << bits;
    in.Bytes(map.rgb.data(), static_cast<std::size_t>(3 * map.count));
}

// Expects the '!' to be consumed already and starts at the label byte. It leaves the cursor behind
// the extension's terminator, where Read looks for the next separator.
Extension ReadExtension(Input& in) {
    Extension e;
    const std::uint8_t label = in.Byte();
    switch (label) {
    case 0xF9: {
        e.kind = GraphicControl;
        // Block size 4 (the format's): packed, delay, index and the terminator follow.
        // Another size is read as it says, so the blocks after it are not misread.
        const std::uint8_t size = in.Byte();
        // Stored as 4 whatever the file said, since Write copies this byte out and follows it with
        // exactly four body bytes.
        e.record[1] = 4;
        if (size == 4) {
            in.Bytes(e.record.data() + 2, 5);
        } else {
            std::array<std::uint8_t, 255> body{};
            // With a size of 6, the first four bytes land in record[2] to record[5] and
            // ReadSubBlocks consumes the rest through the terminator. record[6] stays 0 and serves
            // as the terminator when written.
            in.Bytes(body.data(), size);
            std::copy_n(body.begin(), std::min<int>(size, 4), e.record.begin() + 2);
            ReadSubBlocks(in);
        }
        break;
    }
    case 0x01:
        e.kind = PlainText;
        in.Bytes(e.record.data() + 1, 13);
        e.lines = ReadSubBlocks(in);
        break;
    case 0xFF:
        e.kind = Application;
        // The size byte and the 11 bytes of application identifier, which LoopCount compares.
        in.Bytes(e.record.data() + 1, 12);
        e.lines = ReadSubBlocks(in);
        break;
    case 0xFE:
        e.kind = Comment;
        e.lines = ReadSubBlocks(in);
        break;
    default: {
        // The length of an unknown extension's fixed part is not known here, so reading stops with
        // an error naming the label.
        char text[64];
        std::snprintf(text, sizeof text, "Unrecognized extension block: %.2x", label);
        throw GifError(text);
    }
    }
    return e;
}

// A loop extension's repeat count, or -1 when the extension is none.
int LoopCount(const Extension& e) {
    if (e.kind != Application) return -1;
    // The length byte comes from the file; the cap keeps the comparison within the 11 characters
    // of the identifiers.
    const std::size_t n = std::min<std::size_t>(e.record[1], 11);
    const auto* id = reinterpret_cast<const char*>(e.record.data() + 2);
    if (std::memcmp(id, "NETSCAPE2.0", n) != 0 && std::memcmp(id, "ANIMEXTS1.0", n) != 0) return -1;
    if (e.lines.empty() || e.lines[0].size() < 3 || e.lines[0][0] != 1) return -1;
    // Low byte first: a sub-block of 01 05 00 means 5. The casts keep bytes from 0x80 up from
    // turning negative where char is signed.
    return static_cast<std::uint8_t>(e.lines[0][1]) | static_cast<std::uint8_t>(e.lines[0][2]) << 8;
}

// Takes 64-bit operands because 65535 x 65535 does not fit in a 32-bit int. The limit itself is
// accepted, for example 8192 x 8192.
void CheckArea(std::int64_t width, std::int64_t height) {
    if (width * height > kMaxGifPixels) throw GifError(kTooLarge);
}

// Starts behind the ',' separator. The frame must already hold its extensions, and the file its
// screen size and global map.
void ReadFrame(Input& in, const File& file, Frame& frame, bool loadCorrupted) {
    frame.left = in.Word();
    frame.top = in.Word();
    frame.width = in.Word();
    frame.height = in.Word();
    frame.flags = in.Byte();
    if (frame.flags & 0x80) {
        frame.bitsPerPixel = (frame.flags & 7) + 1;
        frame.localColors = true;
        ReadMap(in, frame.map, frame.bitsPerPixel);
    } else {
        frame.map = ColorMap{};
    }
    frame.interlaced = (frame.flags & 0x40) != 0;
    if (!in.AtEnd()) {
        // The code-size byte, then each sub-block with its length byte, is kept just as it stands,
        // so Write can copy the whole run back unchanged.
        frame.encoded.push_back(in.Byte());
        while (!in.AtEnd()) {
            const std::uint8_t length = in.Byte();
            if (length > in.Left()) {
                // A block claiming more than is left, say 200 bytes with 50 remaining, is dropped
                // along with its length byte. The encoded data then ends after the last complete
                // block, without a terminator.
                frame.corrupted = true;
                in.SkipToEnd();
                break;
            }
            frame.encoded.push_back(length);
            if (length == 0) break;
            const std::size_t at = frame.encoded.size();
            frame.encoded.resize(at + length);
            in.Bytes(frame.encoded.data() + at, length);
        }
    }
    if (frame.corrupted && !loadCorrupted) throw GifError(kReadError);
    // A zero dimension takes the logical screen's. The area check comes after this, so it covers
    // the size really used.
    if (frame.width == 0) frame.width = file.screenWidth;
    if (frame.height == 0) frame.height = file.screenHeight;
    CheckArea(frame.width, frame.height);
    // Has to precede the extension loop, which looks up the transparent index in whichever map
    // applies.
    if (!frame.localColors) frame.map = file.global;
    for (const Extension& e : frame.extensions) {
        if (e.kind != GraphicControl) continue;
        const std::uint8_t packed = e.record[2];
        const int delay = e.record[3] | e.record[4] << 8;
        const int index = e.record[5];
        if (!(packed & 1)) frame.transparentColor = kNoColor;
        else if (index < frame.map.count) frame.transparentColor = frame.map.Color(index);
        // Delays are in hundredths of a second, so 5 becomes 50 ms; of several graphic controls
        // the longest delay counts. The disposal is taken from bits 2 to 4: a packed byte of 0x09
        // sets transparency and gives 2, RestoreBackground.
        frame.interval = std::max(delay * 10, frame.interval);
        frame.disposal = static_cast<Disposal>((packed >> 2) & 7);
    }
}

// Low byte first, and only the low 16 bits survive; Write therefore checks sizes and positions
// beforehand.
void Put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutSubBlocks(std::vector<std::uint8_t>& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        // A line longer than one block goes on in the next blocks (nothing is cut off).
        for (std::size_t at = 0; at < line.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, line.size() - at);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(at),
                       line.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
    }
    out.push_back(0);
}

// Pads with black up to the power of two: five colours at 3 bits give eight entries, the last
// three black.
void PutMap(std::vector<std::uint8_t>& out, const ColorMap& map, int bits) {
    const int entries = 1 << bits;
    for (int i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c) out.push_back(i < map.count ? map.rgb[3 * i + c] : 0);
}

// Indexed by ExtensionKind, so the order must follow that enum.
const std::uint8_t kLabels[] = {0xF9, 0x01, 0xFF, 0xFE};

}  // namespace

const char* VersionName(Version v) {
    switch (v) {
    case Version::V87a: return "87a";
    case Version::V89a: return "89a";
    default: return "";
    }
}

int ColorMap::IndexOf(std::uint32_t color) const {
    // Tested before the mask below, as the low 24 bits of kNoColor are 0xFFFFFF and would match a
    // white entry.
    if (color == kNoColor) return -1;
    for (int i = 0; i < count; ++i)
        if (Color(i) == (color & 0x00FFFFFFu)) return i;
    return -1;
}

// Strict counterpart of BitsForColorCount: a count of 5 raises here, while the other rounds it up
// to 3 bits.
int BitsOfColorCount(int count) {
    for (int n = 1; n <= 8; ++n)
        if (count == 1 << n) return n;
    throw GifError(kWrongColorCount);
}

// Stops at 8 bits, so a count above 256 also gives 8.
int BitsForColorCount(int count) {
    int n = 1;
    while (n < 8 && (1 << n) < count) ++n;
    return n;
}

void Read(std::span<const std::uint8_t> data, File& out, bool loadCorrupted) {
    // Empty input is no error and leaves the result untouched.
    if (data.empty()) return;
    Input in(data);
    char signature[6];
    in.Bytes(reinterpret_cast<std::uint8_t*>(signature), 3);
    const auto sameText = [](const char* a, const char* b) {
        for (int i = 0; i < 3; ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    if (!sameText(signature, "GIF")) throw GifError(kUnknownVersion);
    in.Bytes(reinterpret_cast<std::uint8_t*>(signature + 3), 3);
    if (sameText(signature + 3, "87a")) out.version = Version::V87a;
    else if (sameText(signature + 3, "89a")) out.version = Version::V89a;
    else throw GifError(kUnknownVersion);

    out.screenWidth = in.Word();
    out.screenHeight = in.Word();
    const std::uint8_t flags = in.Byte();
    const std::uint8_t backgroundIndex = in.Byte();
    out.aspectRatio = in.Byte();
    // Both fields store one less than their value: flags of 0xF7 mean a global map is present, 8
    // bits per pixel and a colour resolution of 8.
    out.bitsPerPixel = (flags & 7) + 1;
    out.colorResolution = ((flags & 0x70) >> 4) + 1;
    CheckArea(out.screenWidth, out.screenHeight);
    if (flags & 0x80) {
        ReadMap(in, out.global, out.bitsPerPixel);
        // An index beyond the map leaves the background at kNoColor.
        if (backgroundIndex < out.global.count) out.background = out.global.Color(backgroundIndex);
    }

    // Graphic controls and comments whose owner is not known yet: the next image takes them, or,
    // with no image to follow, the comments become the file's.
    std::vector<Extension> pending;
    std::uint8_t separator = in.Separator();
    while (separator != 0 && separator != ';' && !in.AtEnd()) {
        while (separator == '!') {
            Extension e = ReadExtension(in);
            if (e.kind == GraphicControl || e.kind == Comment) {
                pending.push_back(std::move(e));
            } else {
                // A graphic control before a plain-text block belongs to that text and must not
                // reach the next image. The text block itself is not kept.
                if (e.kind == PlainText) pending.clear();
                if (const int count = LoopCount(e); count >= 0) {
                    out.looping = true;
                    out.repeatCount = std::min(count, 30000);
                }
            }
            separator = in.Separator();
            // Data ending after an extension is treated as if the trailer had come, so pending
            // comments are still gathered below.
            if (separator == 0) separator = ';';
        }
        if (separator == ',') {
            Frame frame;
            // Only a starting value; a local map replaces it in ReadFrame.
            if (out.global.count > 0) frame.bitsPerPixel = BitsOfColorCount(out.global.count);
            frame.extensions = std::move(pending);
            pending.clear();
            ReadFrame(in, out, frame, loadCorrupted);
            out.frames.push_back(std::move(frame));
            separator = in.Separator();
            // An unexpected byte after an image ends reading without an error and keeps the frames
            // so far. At other points such a byte raises.
            if (separator != '!' && separator != ',' && separator != ';') separator = 0;
        } else if (out.comment.empty() && !pending.empty()) {
            for (const Extension& e : pending) {
                if (e.kind != Comment) continue;
                // A blank line between the texts of separate comment extensions, which share one
                // list.
                if (!out.comment.empty()) out.comment.push_back("\r\n\r\n");
                out.comment.insert(out.comment.end(), e.lines.begin(), e.lines.end());
            }
            pending.clear();
        } else if (separator != 0 && separator != ';') {
            throw GifError(kReadError);
        }
    }
}

// Takes the file as non-const because it updates bitsPerPixel of frames with local maps. The
// output is a local buffer, so an error part way returns no partial file.
std::vector<std::uint8_t> Write(File& file) {
    if (file.frames.empty()) throw GifError(kNoDataToWrite);
    auto fits = [](std::initializer_list<int> values) {
        return std::all_of(values.begin(), values.end(), [](int v) { return v >= 0 && v <= 0xFFFF; });
    };
    if (!fits({file.screenWidth, file.screenHeight})) throw GifError(kBeyondFormat);
    for (const Frame& frame : file.frames)
        if (!fits({frame.left, frame.top, frame.width, frame.height})) throw GifError(kBeyondFormat);
    std::vector<std::uint8_t> out;
    // Three characters are copied below, and VersionName gives an empty text for Unknown, hence
    // the substitute.
    const char* version = file.version == Version::Unknown ? "87a" : VersionName(file.version);
    out.insert(out.end(), {'G', 'I', 'F'});
    out.insert(out.end(), version, version + 3);
    Put16(out, file.screenWidth);
    Put16(out, file.screenHeight);
    int globalBits = 0;
    if (file.global.count == 0) {
        out.push_back(0);
        out.push_back(0);
    } else {
        // The map's size field always matches the entries written.
        globalBits = BitsForColorCount(file.global.count);
        // Five colours need 3 bits, giving 0x80 + 2 * 16 + 2 = 0xA2.
        out.push_back(static_cast<std::uint8_t>(0x80 + (globalBits - 1) * 16 + (globalBits - 1)));
        const int index = file.global.IndexOf(file.background);
        // A background colour that is not in the map, or none at all, is written as index 0.
        out.push_back(static_cast<std::uint8_t>(index < 0 ? 0 : index));
    }
    out.push_back(file.aspectRatio);
    if (file.global.count > 0) PutMap(out, file.global, globalBits);
    // A single frame has nothing to repeat, so no loop block is written for it. The layout is the
    // one LoopCount recognises: an 11-byte identifier, then a 3-byte sub-block of 1 and the count.
    if (file.looping && file.frames.size() > 1) {
        out.insert(out.end(), {0x21, 0xFF, 0x0B});
        out.insert(out.end(), {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'});
        out.insert(out.end(), {0x03, 0x01});
        Put16(out, file.repeatCount);
        out.push_back(0);
    }
    for (Frame& frame : file.frames) {
        if (frame.encoded.empty()) throw GifError(kNoDataToWrite);
        for (const Extension& e : frame.extensions) {
            out.push_back(0x21);
            out.push_back(kLabels[e.kind]);
            // These six bytes include the terminator, which is why graphic controls skip
            // PutSubBlocks. The other kinds copy only their fixed part and let PutSubBlocks end
            // the chain.
            if (e.kind == GraphicControl) out.insert(out.end(), e.record.begin() + 1, e.record.begin() + 7);
            else if (e.kind == PlainText) out.insert(out.end(), e.record.begin() + 1, e.record.begin() + 14);
            else if (e.kind == Application) out.insert(out.end(), e.record.begin() + 1, e.record.begin() + 13);
            if (e.kind != GraphicControl) PutSubBlocks(out, e.lines);
        }
        out.push_back(',');
        Put16(out, frame.left);
        Put16(out, frame.top);
        Put16(out, frame.width);
        Put16(out, frame.height);
        // Built afresh from the frame's fields; the flags byte kept from reading is not used.
        std::uint8_t flags = 0;
        if (frame.localColors) {
            frame.bitsPerPixel = BitsForColorCount(frame.map.count);
            flags = static_cast<std::uint8_t>(0x80 + frame.bitsPerPixel - 1);
        }
        if (frame.interlaced) flags |= 0x40;
        out.push_back(flags);
        if (frame.localColors) PutMap(out, frame.map, frame.bitsPerPixel);
        // Already holds the code size, the sub-blocks and their terminator, so nothing is added
        // around it.
        out.insert(out.end(), frame.encoded.begin(), frame.encoded.end());
    }
    // Comments found after the last image go out as one extension ahead of the trailer, where Read
    // collects them again.
    if (!file.comment.empty()) {
        out.insert(out.end(), {0x21, 0xFE});
        PutSubBlocks(out, file.comment);
    }
    out.push_back(';');
    return out;
}

}  // namespace ux::gif
