#pragma once
// Golden test-file members built byte by byte at the offsets of the record tables,
// without the program's codec, and the pattern of values they carry: every element
// of every field has a value of its own (depending on channel, run and sample), so
// a field read from the wrong place, in the wrong order or with the wrong width
// shows up.
#include <cstddef>
#include <cstdint>
#include <string>

namespace golden {

inline constexpr std::size_t kZ8pSize = 180064;
inline constexpr std::size_t kZ8eSize = 340856;
inline constexpr std::size_t kZ6pSize = 211604;

// Offsets of the .z8p table.
inline constexpr std::size_t kZ8pCorrection = 272;
inline constexpr std::size_t kZ8pSpeed = 280;
inline constexpr std::size_t kZ8pRpm = 25880;
inline constexpr std::size_t kZ8pWords = 51480;
inline constexpr std::size_t kZ8pValues = 51500;
inline constexpr std::size_t kZ8pWeather = 51580;
inline constexpr std::size_t kZ8pAnalog = 51604;
inline constexpr std::size_t kZ8pEngine = 179604;
// Offsets of the .z8e table.
inline constexpr std::size_t kZ8eSpeed = 272;
inline constexpr std::size_t kZ8eForce = 40272;
inline constexpr std::size_t kZ8eSetPoint = 80272;
inline constexpr std::size_t kZ8eFlags = 120272;
inline constexpr std::size_t kZ8eAnalog = 140272;
inline constexpr std::size_t kZ8eWords = 340272;
inline constexpr std::size_t kZ8eValues = 340292;
inline constexpr std::size_t kZ8eWeather = 340372;
inline constexpr std::size_t kZ8eEngine = 340396;
// The .z6p layout's leading channel blocks and its run blocks.
inline constexpr std::size_t kZ6pLeadingBlocks = 51604;
inline constexpr std::size_t kZ6pAnalog = 83604;

// The 25 texts in file order: the header's at their offsets from the record's start,
// the engine texts' from the engine block's start.
struct TextField {
    std::size_t offset;
    std::size_t width;
    const char* text;  // Windows-1252 bytes; some fill their field (no zero)
};
extern const TextField kHeaderTexts[6];
extern const TextField kEngineTexts[19];

// The pattern.
namespace pattern {
std::uint32_t SpeedCount(int k);  // k = run * 1600 + sample
std::uint32_t RpmCount(int k);
std::int16_t HeaderWord(int j);  // word 5 is 3 (the fourth correction standard)
double HeaderValue(int j);
inline constexpr double kCorrection = 1.042;
inline constexpr double kPressure = 1013.25;
inline constexpr double kTemperature = 21.5;
inline constexpr double kHumidity = 47.0;
std::uint16_t RunAnalog(int channel, int run, int element);  // channel 0..9, element 0..799
double BrakeSpeed(int k);
double BrakeForce(int k);
double BrakeSetPoint(int k);
std::uint16_t BrakeFlag(int k);
std::uint16_t BrakeAnalog(int channel, int k);
}  // namespace pattern

// A member of the given size, written at explicit offsets (little-endian).
class MemberBuilder {
public:
    explicit MemberBuilder(std::size_t size) : bytes_(size, '\0') {}
    void U16(std::size_t at, std::uint16_t value);
    void U32(std::size_t at, std::uint32_t value);
    void F64(std::size_t at, double value);
    void Text(std::size_t at, std::size_t width, const std::string& text);
    const std::string& Bytes() const { return bytes_; }

private:
    void Put(std::size_t at, std::uint64_t value, int count);
    std::string bytes_;
};

std::string BuildZ8pMember();
std::string BuildZ8eMember();
// Header values as the older layout holds them: the pattern's value k at element k+1
// (element 0 holds a value the loader drops).
std::string BuildZ6pMember();
inline constexpr double kZ6pDroppedValue = -77.5;
inline constexpr std::uint16_t kZ6pLeadingWord = 0xBEEF;

// Little-endian readers of a member's bytes.
std::uint16_t ReadU16(const std::string& bytes, std::size_t at);
std::uint32_t ReadU32(const std::string& bytes, std::size_t at);
double ReadF64(const std::string& bytes, std::size_t at);

}  // namespace golden
