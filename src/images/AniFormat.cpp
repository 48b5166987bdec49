/*
 * Turns the bytes of an animated cursor into a Cursor by walking its chunks once, front to back,
 * through a bounds-checked reader that the nested list readers share. The header chunk creates
 * frames without pictures, "rate" and "seq " chunks adjust them, and icons then go to the frames
 * whose sequence number equals the icon's position in the file. Chunk order therefore matters: a
 * sequence number changed after the icons were read no longer moves a picture. A truncated chunk
 * only stops the walk, and the frames collected so far are still checked at the end.
 */
#include "images/AniFormat.h"

#include <algorithm>
#include <cstring>

namespace ux::ani {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
    // The top byte is made unsigned before the shift, since a byte of 128 or more shifted by 24
    // does not fit a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

class Input {
public:
    explicit Input(std::span<const std::uint8_t> d) : d_(d) {}
    std::size_t Left() const { return d_.size() - pos_; }
    // A read is whole or not at all: on failure nothing is copied and the position stays. The
    // length is compared in 64 bits before it is narrowed, so pos_ cannot pass the end and Left()
    // cannot wrap.
    bool Read(void* to, std::uint64_t n) {
        if (n > Left()) return false;
        std::memcpy(to, d_.data() + pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    std::span<const std::uint8_t> Take(std::uint64_t n) {
        // An empty span means either failure or a request for 0 bytes, so callers compare its size
        // with what they asked for.
        if (n > Left()) return {};
        const auto part = d_.subspan(pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return part;
    }
    bool Skip(std::uint64_t n) {
        if (n > Left()) return false;
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    // The pad byte after an odd size (a file may end without it).
    void SkipPad(std::uint64_t size) {
        if (size % 2 && Left() > 0) ++pos_;
    }
    bool Chunk(char id[5], std::uint32_t& size) {
        std::uint8_t header[8];
        if (!Read(header, 8)) return false;
        std::memcpy(id, header, 4);
        id[4] = '\0';
        size = U32(header + 4);
        return true;
    }

private:
    std::span<const std::uint8_t> d_;
    std::size_t pos_ = 0;
};

// Works in 64 bits so that a size of 0xFFFFFFFF becomes 0x100000000 instead of wrapping to 0; 5
// becomes 6 and 6 stays 6.
std::uint64_t Even(std::uint64_t size) { return size + (size & 1); }

int ColorsOfBits(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// The first 4 bytes of a "rate" or "seq " chunk; false when it cannot be read whole.
bool FirstValue(Input& in, std::uint32_t size, std::int32_t& value) {
    // A chunk shorter than 4 bytes is filled up with zeros: the two bytes 05 00 give 5, and an
    // empty chunk gives 0.
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    const std::uint32_t n = std::min<std::uint32_t>(size, 4);
    if (!in.Read(bytes, n) || !in.Skip(size - n)) return false;
    in.SkipPad(size);
    value = static_cast<std::int32_t>(U32(bytes));
    return true;
}

// iconsRead belongs to the caller and keeps counting across lists, so a second list goes on where
// the first stopped. A refused icon ends the list early, and Read then takes the bytes that follow
// as top-level chunks.
void ReadFrameList(Input& in, std::int64_t remaining, Cursor& out, int& iconsRead) {
    while (remaining >= 8) {
        char id[5];
        std::uint32_t size;
        if (!in.Chunk(id, size)) return;
        remaining -= 8;
        if (std::strcmp(id, "icon") == 0) {
            const auto bytes = in.Take(size);
            if (bytes.size() != size) return;
            in.SkipPad(size);
            auto icon = std::make_shared<IconImage>();
            if (!ReadIconImage(bytes, *icon)) return;
            icon->chunkSize = size;
            out.sourceColors = std::max(out.sourceColors, icon->sourceColors);
            bool given = false;
            // One icon may serve several frames: with sequences 0, 1, 0 the first icon goes to
            // frames 0 and 2 and the second to frame 1.
            for (Frame& frame : out.frames) {
                if (frame.sequence != iconsRead) continue;
                frame.icon = icon;
                given = true;
            }
            if (!given) {
                if (out.frames.size() >= kMaxFrames) throw AniError(kTooLarge);
                Frame frame;
                // Icon positions start at 0, so -1 keeps a later icon from replacing this one.
                frame.sequence = -1;
                frame.rate = static_cast<std::int32_t>(out.header.defaultRate);
                frame.icon = std::move(icon);
                out.frames.push_back(std::move(frame));
            }
            ++iconsRead;
        } else if (!in.Skip(Even(size))) {
            return;
        }
        remaining -= static_cast<std::int64_t>(Even(size));
    }
}

void ReadInfoList(Input& in, std::int64_t remaining, Cursor& out) {
    while (remaining >= 8) {
        char id[5];
        std::uint32_t size;
        if (!in.Chunk(id, size)) return;
        remaining -= 8;
        std::string* text = std::strcmp(id, "INAM") == 0 ? &out.title : std::strcmp(id, "IART") == 0 ? &out.creator : nullptr;
        if (text) {
            if (remaining < static_cast<std::int64_t>(size)) return;
            // Only 255 bytes are kept, but the whole chunk is consumed so that the next header is
            // read from the right place: of 300 bytes, 255 are taken and 45 skipped.
            const std::uint32_t n = std::min<std::uint32_t>(size, 255);
            const auto bytes = in.Take(n);
            if (bytes.size() != n || !in.Skip(size - n)) return;
            in.SkipPad(size);
            text->assign(bytes.begin(), bytes.end());
            if (const auto zero = text->find('\0'); zero != std::string::npos) text->resize(zero);
        } else if (!in.Skip(Even(size))) {
            return;
        }
        remaining -= static_cast<std::int64_t>(Even(size));
    }
}

}  // namespace

bool ReadIconImage(std::span<const std::uint8_t> bytes, IconImage& out) {
    if (bytes.size() < 6) return false;
    out.bytes.assign(bytes.begin(), bytes.end());
    const int type = U16(out.bytes.data() + 2);
    const std::uint32_t count = U16(out.bytes.data() + 4);
    out.isIcon = type == 1;
    // The copy is made to look like an icon file, so the same icon loader can take both kinds;
    // isIcon, set before this, remembers the difference.
    if (type == 2) out.bytes[2] = 1;
    else if (type != 1) return false;
    if (count == 0 || 6 + std::uint64_t{count} * 16 > bytes.size()) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = bytes.data() + 6 + 16 * i;
        const std::uint64_t size = U32(entry + 8);
        const std::uint64_t offset = U32(entry + 12);
        // With 2 images the directory ends at 6 + 32 = 38, so no image may start before byte 38.
        // The minimum of 40 bytes also keeps the bit count at offset + 14 inside the data.
        if (size < 40 || offset < 6 + std::uint64_t{count} * 16 || offset + size > bytes.size()) return false;
        out.sourceColors = std::max(out.sourceColors, ColorsOfBits(U16(bytes.data() + offset + 14)));
        out.hotX = U16(entry + 4);
        out.hotY = U16(entry + 6);
    }
    return true;
}

void Read(std::span<const std::uint8_t> data, Cursor& out) {
    if (data.empty()) return;
    Input in(data);
    char id[5];
    std::uint32_t size;
    char form[4];
    if (!in.Chunk(id, size) || std::strcmp(id, "RIFF") != 0) throw AniError(kReadError);
    if (!in.Read(form, 4) || std::memcmp(form, "ACON", 4) != 0) throw AniError(kReadError);
    out = Cursor{};
    int iconsRead = 0, rates = 0, sequences = 0;
    // No file can hold more frames than it has bytes for chunk headers.
    const std::size_t maxFrames = std::min(data.size() / 8, kMaxFrames);
    while (in.Chunk(id, size)) {
        if (std::strcmp(id, "anih") == 0) {
            std::uint8_t header[36] = {};
            const std::uint32_t n = std::min<std::uint32_t>(size, 36);
            if (!in.Read(header, n) || !in.Skip(size - n)) break;
            in.SkipPad(size);
            std::uint32_t fields[9];
            for (int i = 0; i < 9; ++i) fields[i] = U32(header + 4 * i);
            out.header = Header{fields[0], fields[1], fields[2], fields[3], fields[4],
                                fields[5], fields[6], fields[7], fields[8]};
            if (!(out.header.flags & 1) || out.header.stepCount == 0) throw AniError(kReadError);
            // Earlier chunks may already have added frames. They use up part of the limit, and the
            // inner min keeps the unsigned subtraction from wrapping.
            const std::size_t frames = std::min<std::size_t>(out.header.frameCount, maxFrames - std::min(maxFrames, out.frames.size()));
            for (std::size_t i = 0; i < frames; ++i) {
                Frame frame;
                // By default frame i shows icon i; a "seq " chunk can change that.
                frame.sequence = static_cast<std::int32_t>(i);
                frame.rate = static_cast<std::int32_t>(out.header.defaultRate);
                out.frames.push_back(std::move(frame));
            }
        } else if (std::strcmp(id, "rate") == 0) {
            std::int32_t value;
            if (!FirstValue(in, size, value)) break;
            if (rates < static_cast<int>(out.frames.size())) out.frames[static_cast<std::size_t>(rates)].rate = value;
            ++rates;
        } else if (std::strcmp(id, "seq ") == 0) {
            std::int32_t value;
            if (!FirstValue(in, size, value)) break;
            if (sequences < static_cast<int>(out.frames.size()))
                out.frames[static_cast<std::size_t>(sequences)].sequence = value;
            ++sequences;
        } else if (std::strcmp(id, "LIST") == 0) {
            // The declared size includes the 4-byte type. A list declared shorter than that leaves
            // a negative rest, for which nothing more is read or skipped.
            std::int64_t remaining = static_cast<std::int64_t>(Even(size));
            char type[5] = {};
            if (!in.Read(type, 4)) break;
            remaining -= 4;
            if (std::strcmp(type, "fram") == 0) ReadFrameList(in, remaining, out, iconsRead);
            else if (std::strcmp(type, "INFO") == 0) ReadInfoList(in, remaining, out);
            else if (remaining > 0 && !in.Skip(static_cast<std::uint64_t>(remaining))) break;
        } else if (!in.Skip(size)) {
            break;
        } else {
            in.SkipPad(size);
        }
    }
    // A header can announce more frames than the file has icons for. Dropping the unfilled ones
    // here lets the code below, and callers, use icon without a null test.
    std::erase_if(out.frames, [](const Frame& f) { return !f.icon; });
    out.header.stepCount = static_cast<std::uint32_t>(out.frames.size());
    if (out.frames.empty()) throw AniError(kReadError);
    std::uint64_t iconBytes = 0;
    for (const Frame& f : out.frames) iconBytes += f.icon->bytes.size();
    if (iconBytes > kMaxFrameIconBytes) throw AniError(kTooLarge);
}

}  // namespace ux::ani
