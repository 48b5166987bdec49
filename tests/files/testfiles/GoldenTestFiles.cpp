/*
 * Builds complete test-file members in memory for three layouts and reads numbers back out of such
 * bytes. Each Build function starts from a zero-filled MemberBuilder of the layout's exact size
 * and writes texts, numbers and channel blocks at fixed offsets, sharing the Put helpers where
 * layouts agree. The numbers are computed from their index by the pattern functions, so a test can
 * work out the expected value of an element instead of storing it. Numbers are written low byte
 * first, and the Read functions reverse exactly that.
 */
#include "GoldenTestFiles.h"

#include <cstring>
#include <stdexcept>

namespace golden {

// Remark line 1, the owner, the cylinder head, the intake, the intake valve
// diameter and the additional text fill their fields.
const TextField kHeaderTexts[6] = {
    {0, 68, "Baseline run after rebuild: 3rd gear, full throttle, 2500-13000 rpm."},
    {68, 68, "Main jet 142, needle clip 3, fuel 98 oct, \xE6\xF8\xE5"},
    {136, 68, ""},
    {204, 22, "Roadster"},
    {226, 22, "RX 250 Sport"},
    {248, 24, "Bent S\xF8rensen, Vejle DK."},
};

// The fields join without gaps and end at 400 + 60 = 460 bytes, which is what remains after the
// engine offset in both layouts that carry them.
const TextField kEngineTexts[19] = {
    {0, 20, "2"},
    {20, 20, "54.0 mm"},
    {40, 20, "54.5 mm"},
    {60, 20, "13.2:1"},
    {80, 40, "Gas-flowed ports, 0.5 mm skim, new seats"},
    {120, 20, "12800"},
    {140, 30, "Twin 34 mm carbs, 110 mm stack"},
    {170, 30, "Expansion chamber"},
    {200, 20, "26.5 mm inlet valves"},
    {220, 20, "22.0 mm"},
    {240, 20, "8.4 mm"},
    {260, 20, "7.9 mm"},
    {280, 20, "104"},
    {300, 20, "106"},
    {320, 20, "36 BTDC"},
    {340, 20, "60 BBDC"},
    {360, 20, "68 ABDC"},
    {380, 20, "28 ATDC"},
    {400, 60, "Ignition advanced 2 deg; chain 15/42; tyres at 2.1 bar cold."},
};

namespace pattern {

std::uint32_t SpeedCount(int k) { return 100000u + 7u * static_cast<std::uint32_t>(k); }
std::uint32_t RpmCount(int k) { return 3000000u + 13u * static_cast<std::uint32_t>(k); }
// Word 0 is -100 and word 9 is -1009; the negative values show up a reader that takes the words as
// unsigned.
std::int16_t HeaderWord(int j) { return static_cast<std::int16_t>(j == 5 ? 3 : -100 * (j + 1) - j); }
double HeaderValue(int j) { return 10.25 * (j + 1); }
std::uint16_t RunAnalog(int channel, int run, int element) {
    // Element stays below 1024, so it never touches the bits of channel and run: channel 0, run 1,
    // element 51 gives 1024 + 51 = 1075. The largest value, 40735, fits 16 bits.
    return static_cast<std::uint16_t>(((channel * 4 + run) << 10) | element);
}
double BrakeSpeed(int k) { return 12.5 + 0.01 * k; }
// Negative for the first six points and zero at k = 6.
double BrakeForce(int k) { return -3.0 + 0.5 * k; }
double BrakeSetPoint(int k) { return 1000.0 - k; }
std::uint16_t BrakeFlag(int k) { return static_cast<std::uint16_t>(1 + k % 3 + (k / 1000) * 4); }
// The mask wraps large sums: channel 9 at k = 9999 gives 131265, stored as 193.
std::uint16_t BrakeAnalog(int channel, int k) { return static_cast<std::uint16_t>((k * 6 + channel * 7919) & 0xFFFF); }

}  // namespace pattern

void MemberBuilder::Put(std::size_t at, std::uint64_t value, int count) {
    // Shifting makes the byte order independent of the host, and at() throws if a field would run
    // past the member's end.
    for (int i = 0; i < count; ++i) bytes_.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void MemberBuilder::U16(std::size_t at, std::uint16_t value) { Put(at, value, 2); }
void MemberBuilder::U32(std::size_t at, std::uint32_t value) { Put(at, value, 4); }

void MemberBuilder::F64(std::size_t at, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put(at, bits, 8);
}

void MemberBuilder::Text(std::size_t at, std::size_t width, const std::string& text) {
    // Checked before writing, so a long text cannot spill into the next field. A text of exactly
    // the field's width passes and has no closing zero.
    if (text.size() > width) throw std::length_error("golden text wider than its field: " + text);
    for (std::size_t i = 0; i < text.size(); ++i) bytes_.at(at + i) = text[i];
}

namespace {

void PutHeaderTexts(MemberBuilder& b) {
    for (const TextField& t : kHeaderTexts) b.Text(t.offset, t.width, t.text);
}

void PutEngineTexts(MemberBuilder& b, std::size_t engine) {
    for (const TextField& t : kEngineTexts) b.Text(engine + t.offset, t.width, t.text);
}

void PutWeather(MemberBuilder& b, std::size_t at) {
    b.F64(at, pattern::kPressure);
    b.F64(at + 8, pattern::kTemperature);
    b.F64(at + 16, pattern::kHumidity);
}

// Everything of the roller layouts up to the weather (.z8p and .z6p alike); header
// value j at element j + valueShift.
void PutRollerHead(MemberBuilder& b, int valueShift) {
    PutHeaderTexts(b);
    b.F64(kZ8pCorrection, pattern::kCorrection);
    for (int k = 0; k < 6400; ++k) {
        b.U32(kZ8pSpeed + 4 * k, pattern::SpeedCount(k));
        b.U32(kZ8pRpm + 4 * k, pattern::RpmCount(k));
    }
    for (int j = 0; j < 10; ++j) b.U16(kZ8pWords + 2 * j, static_cast<std::uint16_t>(pattern::HeaderWord(j)));
    // With a shift of 1 only values 0 to 8 fit, and element 0 is left for the caller to fill.
    for (int j = 0; j + valueShift < 10; ++j) b.F64(kZ8pValues + 8 * (j + valueShift), pattern::HeaderValue(j));
    PutWeather(b, kZ8pWeather);
}

// Run r, channel c at block (r x 10 + c); word 2i = element i, word 2i+1 = 0.
void PutRunBlocks(MemberBuilder& b, std::size_t at) {
    for (int run = 0; run < 4; ++run)
        for (int channel = 0; channel < 10; ++channel) {
            // 800 elements of two words make 3200 bytes, so run 2, channel 3 starts 23 x 3200 =
            // 73600 bytes in.
            const std::size_t block = at + static_cast<std::size_t>(run * 10 + channel) * 3200;
            for (int i = 0; i < 800; ++i) b.U16(block + 4 * i, pattern::RunAnalog(channel, run, i));
        }
}

}  // namespace

std::string BuildZ8pMember() {
    MemberBuilder b(kZ8pSize);
    PutRollerHead(b, 0);
    PutRunBlocks(b, kZ8pAnalog);
    PutEngineTexts(b, kZ8pEngine);
    return b.Bytes();
}

std::string BuildZ8eMember() {
    MemberBuilder b(kZ8eSize);
    PutHeaderTexts(b);
    for (int k = 0; k < 5000; ++k) {
        b.F64(kZ8eSpeed + 8 * k, pattern::BrakeSpeed(k));
        b.F64(kZ8eForce + 8 * k, pattern::BrakeForce(k));
        b.F64(kZ8eSetPoint + 8 * k, pattern::BrakeSetPoint(k));
    }
    // Flags and channels hold 10000 elements each, twice as many as the three curves above.
    for (int k = 0; k < 10000; ++k) {
        b.U16(kZ8eFlags + 2 * k, pattern::BrakeFlag(k));
        for (int channel = 0; channel < 10; ++channel)
            b.U16(kZ8eAnalog + 20000 * channel + 2 * k, pattern::BrakeAnalog(channel, k));
    }
    for (int j = 0; j < 10; ++j) {
        b.U16(kZ8eWords + 2 * j, static_cast<std::uint16_t>(pattern::HeaderWord(j)));
        b.F64(kZ8eValues + 8 * j, pattern::HeaderValue(j));
    }
    PutWeather(b, kZ8eWeather);
    PutEngineTexts(b, kZ8eEngine);
    return b.Bytes();
}

std::string BuildZ6pMember() {
    MemberBuilder b(kZ6pSize);
    PutRollerHead(b, 1);
    b.F64(kZ8pValues, kZ6pDroppedValue);
    // Fills the 32000 bytes before the run blocks with a word that RunAnalog does not give, so a
    // reader using the .z8p offset here is noticed.
    for (std::size_t at = kZ6pLeadingBlocks; at < kZ6pAnalog; at += 2) b.U16(at, kZ6pLeadingWord);
    PutRunBlocks(b, kZ6pAnalog);
    return b.Bytes();
}

std::uint16_t ReadU16(const std::string& bytes, std::size_t at) {
    // Without the unsigned casts a byte of 0x80 or more could turn negative and spoil the upper
    // bits.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

std::uint32_t ReadU32(const std::string& bytes, std::size_t at) {
    return ReadU16(bytes, at) | static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

double ReadF64(const std::string& bytes, std::size_t at) {
    // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    const std::uint64_t bits = ReadU32(bytes, at) | static_cast<std::uint64_t>(ReadU32(bytes, at + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace golden
