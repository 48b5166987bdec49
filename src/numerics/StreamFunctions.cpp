/*
 * Reads and writes text, lines, numbers and fixed-size values at a stream's current position. No
 * state is kept between calls, so each call begins where the last one left the stream.
 * ReadStreamUntil, ScanStreamFPNum and the fixed-size readers step back with Seek when they have
 * taken bytes they do not use, and so need a stream that can move backwards.
 */
#include "numerics/StreamFunctions.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/runtime/Streams.h"
#include "platform/runtime/StringUtils.h"
#include "numerics/NumberScanner.h"

namespace {

constexpr int kExtendedBytes = 10;
static_assert(sizeof(long double) >= kExtendedBytes, "80-bit extended values need a long double of 10 bytes");

bool ReadByte(TStream* s, char& c) { return s->Read(&c, 1) == 1; }

// Reads exactly n bytes or puts the stream back where it was.
bool ReadExactly(TStream* s, void* buffer, int n) {
    const int got = s->Read(buffer, n);
    if (got == n) return true;
    if (got > 0) s->Seek(-got, soFromCurrent);
    return false;
}

// previous is the byte before c and matters just in modes 3 and 4. With an unknown mode no byte
// ends a line, so the rest of the stream becomes one line.
bool EndsLine(int mode, char c, char previous) {
    switch (mode) {
    case 0: return c == '\n';
    case 1: return c == '\r';
    case 2: return c == '\r' || c == '\n';
    case 3: return c == '\r' && previous == '\n';
    case 4: return c == '\n' && previous == '\r';
    default: return false;
    }
}

}  // namespace

void WriteStringStream(TStream* Stream, const AnsiString& S) {
    for (int at = 0; at < S.Length(); at += 4096)
        Stream->WriteBuffer(S.data() + at, std::min(4096, S.Length() - at));
}

void WriteLnStream(TStream* Stream, const AnsiString& S) {
    WriteStringStream(Stream, S);
    Stream->WriteBuffer("\r\n", 2);
}

void WriteExtendedToStream(TStream* Stream, long double X) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &X, sizeof X);
    // Only the ten value bytes go out; a long double may occupy more memory than that.
    Stream->WriteBuffer(bytes, kExtendedBytes);
}

void WriteLongintToStream(TStream* Stream, std::int32_t I) {
    const auto u = static_cast<std::uint32_t>(I);
    // The shifts fix the byte order whatever the host's: 258 is written as 2, 1, 0, 0.
    const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                    static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    Stream->WriteBuffer(bytes, 4);
}

long double ReadExtendedFromStream(TStream* Stream, bool& Err) {
    // Zeroed so that the bytes past the tenth are defined when the whole long double is copied.
    unsigned char bytes[sizeof(long double)] = {};
    Err = !ReadExactly(Stream, bytes, kExtendedBytes);
    if (Err) return 0;
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

std::int32_t ReadLongintFromStream(TStream* Stream, bool& Err) {
    unsigned char b[4];
    Err = !ReadExactly(Stream, b, 4);
    if (Err) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                     static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

AnsiString ReadLnStream(TStream* Stream, bool& EndOfStream, int LineEndMode) {
    std::string line;
    EndOfStream = false;
    char previous = 0;
    for (char c; ;) {
        if (!ReadByte(Stream, c)) {
            // The text read so far is still returned, so a last line without an ending arrives
            // together with EndOfStream = true.
            EndOfStream = true;
            break;
        }
        if (static_cast<unsigned char>(c) >= 32 || c == '\t') line += c;
        else if (EndsLine(LineEndMode, c, previous)) break;
        // Dropped control bytes are remembered too: in mode 4 the CR of a CR LF pair adds nothing
        // to the line but lets the LF after it end the line.
        previous = c;
    }
    return AnsiString(std::move(line));
}

AnsiString StreamAsString(TStream* Stream) {
    std::string text;
    char piece[256];
    for (int got; (got = Stream->Read(piece, sizeof piece)) > 0;) text.append(piece, got);
    return AnsiString(std::move(text));
}

AnsiString ReadStreamUntil(TStream* Stream, const AnsiString& Delimiter, int& Found) {
    const std::string delimiter = LowerCase(Delimiter).str();
    std::string text, lower;
    char piece[256];
    Found = -1;
    for (int got; (got = Stream->Read(piece, sizeof piece)) > 0;) {
        // Starts early enough to find a delimiter split between two pieces: with 256 bytes held
        // and a delimiter of 5, the search resumes at 252 and covers the last 4 old bytes again.
        const std::size_t from = text.size() >= delimiter.size() ? text.size() - delimiter.size() + 1 : 0;
        text.append(piece, got);
        lower += LowerCase(AnsiString(piece, got)).str();
        // An empty delimiter would match at once; skipping the search reads to the end and leaves
        // Found at -1.
        if (delimiter.empty()) continue;
        const std::size_t at = lower.find(delimiter, from);
        if (at != std::string::npos) {
            const std::size_t end = at + delimiter.size();
            // Gives back what was read behind the delimiter: if 256 bytes are held and it ends at
            // 100, the stream moves back 156. This has to come before the resize, which discards
            // the length it needs.
            Stream->Seek(-static_cast<std::int64_t>(text.size() - end), soFromCurrent);
            text.resize(end);
            Found = 0;
            break;
        }
    }
    return AnsiString(std::move(text));
}

// On success the stream stands just behind the byte found, otherwise at its end.
bool FindInStream(TStream* Stream, std::uint8_t B) {
    for (char c; ReadByte(Stream, c);)
        if (static_cast<std::uint8_t>(c) == B) return true;
    return false;
}

int CountLinesInStream(TStream* Stream) {
    int lines = 0;
    char piece[4096];
    // Counts LF bytes, so text after the last LF adds no line.
    for (int got; (got = Stream->Read(piece, sizeof piece)) > 0;) lines += static_cast<int>(std::count(piece, piece + got, '\n'));
    return lines;
}

std::int32_t ScanStreamDecimal(TStream* Stream) {
    char c = 0;
    bool more = ReadByte(Stream, c);
    while (more && c == ' ') more = ReadByte(Stream, c);
    const bool negative = more && c == '-';
    if (more && (c == '-' || c == '+')) more = ReadByte(Stream, c);
    std::int64_t value = 0;
    // One more than the largest 32-bit value, so that -2147483648 can still be formed; without the
    // minus sign the final clamp brings it to 2147483647. Holding value here at each digit also
    // keeps the 64-bit product from overflowing on long input.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max() + std::int64_t{1};
    while (more && c >= '0' && c <= '9') {
        value = std::min(value * 10 + (c - '0'), kLimit);
        more = ReadByte(Stream, c);
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

double ScanStreamFPNum(TStream* Stream, bool AllowExp, int DecPointMode) {
    bool atEnd = false;
    const zel::ScanResult r = zel::ScanNumber(
        [&]() -> char {
            char c;
            if (ReadByte(Stream, c)) return c;
            atEnd = true;
            // Handed to the scanner at the end of the stream, as a letter that is no part of a
            // decimal number.
            return 'Z';
        },
        AllowExp, DecPointMode, true);
    // Returns the byte that ended the number to the stream. At the end no such byte was read, and
    // stepping back would give up a byte already used.
    if (!atEnd) Stream->Seek(-1, soFromCurrent);
    return r.ok ? r.value : 0.0;
}
