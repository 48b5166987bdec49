/*
 * Unpacks LZW codes into bitmap rows and packs such rows back into codes. Decode pulls codes from
 * a CodeReader, rebuilds the string behind each one from prefix and suffix tables, and hands the
 * pixels to a PixelWriter, which keeps the position in the picture. Encode walks the pixels, finds
 * the longest string already in its hash table and passes that string's code to a CodeWriter. Both
 * sides must widen their codes at the same point of the code sequence, so a change to the table
 * limits in one has to be matched in the other.
 */
#include "images/GifLzw.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "images/GifFormat.h"

namespace ux::gif {
namespace {

// Codes have at most 12 bits and 2^12 is 4096, so a masked code is always a valid index into the
// decoder's tables.
constexpr int kMaxCodeSize = 12;
constexpr int kTableSize = 4096;
// Cannot be mistaken for a code, since a masked code is at most 4095.
constexpr std::uint16_t kNoMoreData = 0xFFFF;

// Reads codes of the current size, least significant bit first, from data sub-blocks.
class CodeReader {
public:
    explicit CodeReader(std::span<const std::uint8_t> data, std::size_t start) : data_(data), pos_(start) {}

    // Decode sets both fields and must change them together: codeMask is (1 << codeSize) - 1.
    int codeSize = 0;
    int codeMask = 0;

    std::uint16_t Read() {
        // Refills until a whole code is there, because a code may straddle two sub-blocks or more
        // when they are tiny.
        while (bitPos_ + codeSize > validBits_ && pos_ < data_.size()) {
            const int n = bitPos_ / 8;
            // At this point fewer than codeSize bits are unread, so they lie within the three
            // bytes moved to the front. At most two whole bytes stay ahead of the new block, and 2
            // + 255 fits the 260-byte buffer.
            std::copy_n(buffer_.begin() + n, 3, buffer_.begin());
            bitPos_ %= 8;
            validBits_ -= 8 * n;
            const std::size_t length = data_[pos_++];
            const std::size_t got = std::min(length, data_.size() - pos_);  // a cut-short block gives what it has
            std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_), got, buffer_.begin() + validBits_ / 8);
            pos_ += got;
            validBits_ += 8 * static_cast<int>(got);
        }
        if (bitPos_ + codeSize > validBits_) return kNoMoreData;
        const int n = bitPos_ / 8;
        std::uint32_t code = buffer_[n] + 256u * buffer_[n + 1];
        // A code of up to 8 bits touches two bytes at most, while a longer one can reach a third:
        // 12 bits starting at bit 7 end at bit 18.
        if (codeSize > 8) code += 65536u * buffer_[n + 2];
        code >>= bitPos_ % 8;
        bitPos_ += codeSize;
        return static_cast<std::uint16_t>(code & static_cast<std::uint32_t>(codeMask));
    }

    std::size_t Position() const { return pos_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_;
    int bitPos_ = 0;
    int validBits_ = 0;
    std::array<std::uint8_t, 260> buffer_{};
};

// Stores pixels left to right, rows top to bottom (or in interlace order) into
// bottom-up rows.
class PixelWriter {
public:
    // Keeps a reference to the target, which therefore has to outlive the writer.
    PixelWriter(const DecodeTarget& target, bool interlaced)
        : t_(target), interlaced_(interlaced), stride_(RowStride(target.width, target.bitCount)) {}

    // A frame of no width or no height has no pixels to take.
    bool Done() const { return t_.width <= 0 || t_.pixels == nullptr || y_ >= t_.height; }

    void Put(std::uint8_t value) {
        // A damaged string may run past the last row; its surplus pixels are dropped here instead
        // of being written outside the bitmap.
        if (Done()) return;
        std::uint8_t* row = t_.pixels + (static_cast<std::int64_t>(t_.height) - 1 - y_) * stride_;
        switch (t_.bitCount) {
        case 1:
            value &= 1;
            // The first pixel of a byte assigns it and the later ones are ORed in, so pixels must
            // come in x order. With 4 bits, pixels 3 and 5 give 0x30 and then 0x35.
            if (x_ % 8 == 0) row[x_ / 8] = static_cast<std::uint8_t>(value << 7);
            else row[x_ / 8] |= static_cast<std::uint8_t>(value << (7 - x_ % 8));
            break;
        case 4:
            value &= 15;
            if (x_ % 2 == 0) row[x_ / 2] = static_cast<std::uint8_t>(value << 4);
            else row[x_ / 2] |= value;
            break;
        default: row[x_] = value;
        }
        if (++x_ == t_.width) {
            x_ = 0;
            y_ = interlaced_ ? NextInterlaceRow(y_, t_.height, pass_) : y_ + 1;
        }
    }

private:
    const DecodeTarget& t_;
    bool interlaced_;
    std::int64_t stride_;
    int x_ = 0;
    int y_ = 0;
    int pass_ = 0;
};

// Sends the Ending report from its destructor, so it goes out on a normal return and on an
// exception alike. It is declared outside the try block so that the catch clause can still fill in
// the message before the destructor runs.
struct ProgressScope {
    const Progress& progress;
    bool ok = false;
    std::string message;
    ~ProgressScope() {
        if (progress) progress(ProgressStage::Ending, ok ? 100 : 0, message);
    }
};

// Writes codes of the current size into 255-byte sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    int codeSize = 0;

    void Write(int code) {
        const int n = bitPos_ / 8;
        // A shift of up to 7 bits plus a 12-bit code makes 19 bits, which fit three bytes. The
        // first byte is ORed because it may hold the end of the previous code; the next two are
        // overwritten, which also leaves zeros for later ORs.
        const std::uint32_t v = static_cast<std::uint32_t>(code) << (bitPos_ % 8);
        buffer_[n] |= static_cast<std::uint8_t>(v);
        buffer_[n + 1] = static_cast<std::uint8_t>(v >> 8);
        buffer_[n + 2] = static_cast<std::uint8_t>(v >> 16);
        bitPos_ += codeSize;
        // 2040 bits are one full block of 255 bytes. The last code may reach into bytes 255 and
        // 256, so these move to the front as the start of the next block.
        if (bitPos_ >= 2040) {
            out_.push_back(255);
            out_.insert(out_.end(), buffer_.begin(), buffer_.begin() + 255);
            buffer_[0] = buffer_[255];
            buffer_[1] = buffer_[256];
            std::fill(buffer_.begin() + 2, buffer_.begin() + 257, 0);
            bitPos_ -= 2040;
        }
    }

    // Writes the partly filled last block, rounded up to whole bytes, and the zero-length
    // terminator. The bit position is not reset, so call it once, after the last Write.
    void Flush() {
        const int n = (bitPos_ + 7) / 8;
        if (n > 0) {
            out_.push_back(static_cast<std::uint8_t>(n));
            out_.insert(out_.end(), buffer_.begin(), buffer_.begin() + n);
        }
        out_.push_back(0);
    }

private:
    std::vector<std::uint8_t>& out_;
    int bitPos_ = 0;
    std::array<std::uint8_t, 260> buffer_{};
};

// More than four times the number of entries the table can hold, so probing in Encode always meets
// an empty slot and ends.
constexpr int kHashSize = 17777;
// Encode starts a new table at this entry number, before a 13th code bit could be needed.
constexpr int kResetCode = 4094;

}  // namespace

// Passes whose first row lies outside a low picture are skipped. A height of 5 gives rows 0, 4, 2,
// 1, 3 and then 5; a result of height or more tells the callers that the picture is complete.
int NextInterlaceRow(int y, int height, int& pass) {
    y += pass <= 1 ? 8 : pass == 2 ? 4 : 2;
    if (y < height) return y;
    if (pass == 0) {
        pass = 1;
        if (4 < height) return 4;
    }
    if (pass == 1) {
        pass = 2;
        if (2 < height) return 2;
    }
    if (pass == 2) {
        pass = 3;
        return 1;
    }
    return y;
}

void Decode(std::span<const std::uint8_t> encoded, const DecodeTarget& target, bool interlaced, bool tolerateErrors,
            int bitsPerPixel, bool& corrupted, const Progress& progress) {
    corrupted = false;
    ProgressScope scope{progress};
    try {
        if (progress) progress(ProgressStage::Starting, 0, "");
        if (encoded.empty()) throw GifError(kReadError);
        int size = encoded[0];
        if (size < 2 || size > 9) {
            if (!tolerateErrors) throw GifError(kCodeSizeError);
            corrupted = true;
            size = std::clamp(size, 2, 9);
        }
        const int pixelMask = (1 << std::clamp(bitsPerPixel, 1, 8)) - 1;
        const int clear = 1 << size;
        const int end = clear + 1;
        const int firstFree = clear + 2;
        int freeCode = firstFree;
        const int initialSize = size + 1;
        CodeReader reader(encoded, 1);
        // With a first byte of 2, clear is 4, end is 5, the first free code is 6 and codes start
        // at 3 bits.
        reader.codeSize = initialSize;
        int limit = 1 << reader.codeSize;
        reader.codeMask = limit - 1;
        auto prefix = std::make_unique<std::array<std::uint16_t, kTableSize>>();
        auto suffix = std::make_unique<std::array<std::uint16_t, kTableSize>>();
        prefix->fill(0);
        suffix->fill(0);
        std::vector<std::uint16_t> stack;
        stack.reserve(kTableSize + 4);
        int oldCode = 0, firstChar = 0;
        bool tableFull = false;
        PixelWriter writer(target, interlaced);
        std::uint16_t code = reader.Read();
        while (code != end && code != kNoMoreData && !writer.Done()) {
            if (code == clear) {
                reader.codeSize = initialSize;
                limit = 1 << reader.codeSize;
                reader.codeMask = limit - 1;
                freeCode = firstFree;
                code = reader.Read();
                // The first code after a clear has no predecessor, so it is written directly and
                // adds no table entry. This keeps the decoder one entry behind the encoder.
                oldCode = code;
                if (code == kNoMoreData || code == end) break;
                firstChar = code & pixelMask;
                writer.Put(static_cast<std::uint8_t>(firstChar));
                tableFull = false;
            } else {
                int current = code;
                const int incoming = code;
                // The code may name the very entry this step is about to add. Its string is then
                // the previous string plus that string's first pixel: with 2-bit pixels, codes 4,
                // 1, 6 give pixel 1 and then 1, 1.
                if (current >= freeCode) {
                    current = oldCode;
                    stack.push_back(static_cast<std::uint16_t>(firstChar));
                }
                while (current > pixelMask) {
                    // Damaged data can link entries into a loop; the length limit ends the walk.
                    if (stack.size() > kTableSize) {
                        if (!tolerateErrors) throw GifError(kCorruptData);
                        corrupted = true;
                        break;
                    }
                    stack.push_back((*suffix)[current]);
                    current = (*prefix)[current];
                }
                if (corrupted) break;
                firstChar = current & pixelMask;
                stack.push_back(static_cast<std::uint16_t>(firstChar));
                // Following the prefixes yields the string from its last pixel to its first, so
                // the stack turns it round.
                while (!stack.empty()) {
                    writer.Put(static_cast<std::uint8_t>(stack.back()));
                    stack.pop_back();
                }
                if (!tableFull) {
                    (*prefix)[freeCode] = static_cast<std::uint16_t>(oldCode);
                    (*suffix)[freeCode] = static_cast<std::uint16_t>(firstChar);
                    // With 3-bit codes and a limit of 8, adding entry 7 makes freeCode 8, and the
                    // next code is read with 4 bits.
                    if (++freeCode >= limit) {
                        if (reader.codeSize < kMaxCodeSize) {
                            ++reader.codeSize;
                            limit *= 2;
                            reader.codeMask = (1 << reader.codeSize) - 1;
                        } else {
                            tableFull = true;  // no entries until the next clear code
                        }
                    }
                }
                oldCode = incoming;
            }
            code = reader.Read();
            if (progress && !encoded.empty())
                progress(ProgressStage::Running,
                         static_cast<int>(static_cast<double>(reader.Position()) / encoded.size() * 100), "");
        }
        // One more code is read after the last pixel, so data that stops without an end code
        // raises the error even when every row is filled.
        if (code == kNoMoreData) throw GifError(kReadError);
        scope.ok = true;
    } catch (const std::exception& e) {
        scope.message = e.what();
        throw;
    }
}

std::vector<std::uint8_t> Encode(int width, int height, int bitCount, bool interlaced, const std::uint8_t* pixels,
                                 const Progress& progress) {
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) throw GifError(kEncodingError);
    std::vector<std::uint8_t> out;
    ProgressScope scope{progress};
    try {
        int initialSize = bitCount + 1;
        // GIF allows no code size below 2, so 1-bit pixels also start with 3-bit codes.
        if (initialSize == 2) initialSize = 3;
        out.push_back(static_cast<std::uint8_t>(initialSize - 1));
        const int clear = 1 << (initialSize - 1);
        const int end = clear + 1;
        // Holds the last number given out, not the next one: it is raised before use, so the first
        // entry is end + 1.
        int nextFree = end;
        int limit = 1 << initialSize;
        CodeWriter writer(out);
        writer.codeSize = initialSize;
        struct Entry {
            std::uint16_t prefix, code;
            std::uint8_t suffix;
        };
        std::vector<Entry> entries(kTableSize);
        std::vector<std::int16_t> hashTable(kHashSize, -1);  // entry number, -1 empty
        writer.Write(clear);
        if (progress) progress(ProgressStage::Starting, 0, "");
        const std::int64_t stride = RowStride(width, bitCount);
        int prefix = 0;
        std::int64_t hash = 0;
        int stringLength = 0;
        int y = 0, pass = 0;
        while (y < height) {
            const std::uint8_t* row = pixels + (static_cast<std::int64_t>(height) - 1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                int p;
                if (bitCount == 8) p = row[x];
                else if (bitCount == 4) p = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 15;
                else p = (row[x / 8] >> (7 - x % 8)) & 1;
                if (++stringLength == 1) {
                    prefix = p;
                    hash = (p + 3) * 301;
                    continue;
                }
                // The hash depends only on the pixels of the string so far, so an equal string
                // starts probing at the same slot. Comparing prefix and suffix settles collisions.
                hash = ((p + stringLength + 4) * hash) % kHashSize;
                int slot = static_cast<int>(hash);
                while (hashTable[slot] >= 0 &&
                       (entries[hashTable[slot]].prefix != prefix || entries[hashTable[slot]].suffix != p))
                    slot = slot + 1 == kHashSize ? 0 : slot + 1;
                if (hashTable[slot] >= 0) {
                    prefix = entries[hashTable[slot]].code;
                    continue;
                }
                writer.Write(prefix);
                ++nextFree;
                entries[nextFree] = Entry{static_cast<std::uint16_t>(prefix), static_cast<std::uint16_t>(nextFree),
                                          static_cast<std::uint8_t>(p)};
                hashTable[slot] = static_cast<std::int16_t>(nextFree);
                // The pixel that did not fit the known string begins the next one.
                prefix = p;
                hash = (p + 3) * 301;
                stringLength = 1;
                // Compared after adding an entry, so the width grows once entry number limit
                // exists. For 1-bit pixels that is entry 8, after three 3-bit codes following the
                // clear; the decoder has then just added entry 7 and widens too.
                if (nextFree >= limit) {
                    limit *= 2;
                    ++writer.codeSize;
                } else if (nextFree >= kResetCode) {
                    // The pending pixel has to go out before the clear code, still at the old
                    // width. stringLength 0 then makes the next pixel start a new string.
                    writer.Write(prefix);
                    writer.Write(clear);
                    stringLength = 0;
                    nextFree = end;
                    writer.codeSize = initialSize;
                    limit = 1 << initialSize;
                    // Emptying the hash table is enough, since entries are reached only through
                    // it.
                    std::fill(hashTable.begin(), hashTable.end(), -1);
                }
            }
            y = interlaced ? NextInterlaceRow(y, height, pass) : y + 1;
            if (progress) progress(ProgressStage::Running, static_cast<int>(static_cast<double>(y) / height * 100), "");
        }
        // Nothing is pending when the picture has no pixels or the table was reset on its last
        // pixel.
        if (stringLength > 0) writer.Write(prefix);
        writer.Write(end);
        writer.Flush();
        scope.ok = true;
    } catch (const std::exception& e) {
        scope.message = e.what();
        throw;
    }
    return out;
}

}  // namespace ux::gif
