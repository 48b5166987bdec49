#include "numerics/Ascii85.h"

#include <cstdint>
#include <vector>

#include "platform/runtime/Streams.h"

namespace {

// Buffered reading of single bytes; the bytes read ahead go back to the stream.
class A85Reader {
public:
    explicit A85Reader(TStream* s) : stream_(s) {}
    ~A85Reader() {
        if (at_ < got_) stream_->Seek(at_ - got_, soFromCurrent);
    }
    A85Reader(const A85Reader&) = delete;
    A85Reader& operator=(const A85Reader&) = delete;

    // Takes a '>' that follows, as the second character of the end mark.
    void SkipEndMark() {
        char c;
        if (Next(c) && c != '>') --at_;
    }

    // The next character other than CR and LF; false at the end.
    bool Next(char& c) {
        for (;;) {
            if (at_ == got_) {
                got_ = stream_->Read(piece_, sizeof piece_);
                at_ = 0;
                if (got_ <= 0) {
                    got_ = 0;
                    return false;
                }
            }
            c = piece_[at_++];
            if (c != '\r' && c != '\n') return true;
        }
    }

private:
    TStream* stream_;
    char piece_[4096];
    int got_ = 0;
    int at_ = 0;
};

class A85Writer {
public:
    explicit A85Writer(TStream* s) : stream_(s) {}
    void Put(const void* data, int n) {
        const auto* p = static_cast<const char*>(data);
        out_.insert(out_.end(), p, p + n);
        if (out_.size() >= 4096) Flush();
    }
    void Flush() {
        if (!out_.empty()) stream_->WriteBuffer(out_.data(), static_cast<int>(out_.size()));
        out_.clear();
    }

private:
    TStream* stream_;
    std::vector<char> out_;
};

}  // namespace

void EncodeASCII85(TStream* InStream, TStream* OutStream) {
    A85Writer out(OutStream);
    std::uint8_t group[4];
    int n = 0;
    std::vector<std::uint8_t> piece(4096);
    int got = 0, at = 0;
    bool more = true;
    while (more) {
        // Up to four bytes.
        n = 0;
        while (n < 4) {
            if (at == got) {
                got = InStream->Read(piece.data(), static_cast<int>(piece.size()));
                at = 0;
                if (got <= 0) {
                    got = 0;
                    break;
                }
            }
            group[n++] = piece[at++];
        }
        more = n == 4;
        if (n == 4 && group[0] == 0 && group[1] == 0 && group[2] == 0 && group[3] == 0) {
            out.Put("z", 1);
        } else if (n > 0) {
            std::uint32_t value = 0;
            for (int i = 0; i < n; ++i) value = value << 8 | group[i];
            char digits[5];
            for (int i = n; i >= 0; --i) {
                digits[i] = static_cast<char>(33 + value % 85);
                value /= 85;
            }
            out.Put(digits, n + 1);
        }
    }
    out.Put("~>", 2);
    out.Flush();
}

int DecodeASCII85(TStream* InStream, TStream* OutStream) {
    int result = kA85Ok;
    A85Writer out(OutStream);
    {
        A85Reader in(InStream);
        char c;
        bool last = false;
        while (!last && in.Next(c)) {
            if (c == 'z') {
                out.Put("\0\0\0\0", 4);
                continue;
            }
            char group[5] = {c};
            int m = 1;
            // A group ends early at the end mark "~>", which is taken whole.
            while (m < 5 && group[m - 1] != '~' && in.Next(group[m])) ++m;
            last = m < 5;
            if (group[m - 1] == '~') {
                --m;
                last = true;
                in.SkipEndMark();
            }
            std::uint64_t value = 0;
            for (int i = 0; i < m; ++i) {
                const int ch = static_cast<unsigned char>(group[i]);
                if (ch < 33 || ch > 117) result = ch == 'z' ? kA85MisplacedZ : kA85BadChar;
                value = value * 85 + static_cast<std::uint64_t>(ch - 33);
            }
            if (m == 5 && value > 0xFFFFFFFFu) result = kA85GroupTooLarge;
            std::uint8_t bytes[4];
            for (int i = 0; i < m - 1; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * (m - 2 - i)));
            if (m > 1) out.Put(bytes, m - 1);
        }
    }
    out.Flush();
    return result;
}
