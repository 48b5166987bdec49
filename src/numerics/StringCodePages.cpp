// Code-page conversion and the byte scrambler of the suite's string functions.
#include <array>
#include <cstdint>
#include <random>

#include "platform/runtime/OemCodePage.h"
#include "numerics/StringFunctions.h"

AnsiString WinAnsiString(const AnsiString& S) { return S.IsEmpty() ? S : OemToAnsiText(S); }
AnsiString OEMString(const AnsiString& S) { return S.IsEmpty() ? S : AnsiToOemText(S); }

namespace {

// The unit's own seed: the tables are ready before anyone scrambles.
constexpr int kInitialSeed = 0x5A3C96;

struct ScrambleTables {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> backward{};
    ScrambleTables() { Fill(kInitialSeed); }

    // A permutation of 1..255 from a generator of the scrambler's own, so seeding it
    // leaves the program's shared random sequence alone.
    void Fill(int seed) {
        std::array<std::uint8_t, 255> values;
        for (int i = 0; i < 255; ++i) values[i] = static_cast<std::uint8_t>(i + 1);
        std::mt19937 generator(static_cast<std::uint32_t>(seed));
        for (int i = 254; i > 0; --i) {
            const int j = static_cast<int>(generator() % static_cast<std::uint32_t>(i + 1));
            std::swap(values[i], values[j]);
        }
        forward[0] = backward[0] = 0;
        for (int k = 1; k <= 255; ++k) {
            forward[k] = values[k - 1];
            backward[values[k - 1]] = static_cast<std::uint8_t>(k);
        }
    }
};

ScrambleTables& Tables() {
    static ScrambleTables tables;
    return tables;
}

AnsiString Map(const AnsiString& S, const std::array<std::uint8_t, 256>& table) {
    std::string s = S.str();
    for (char& c : s) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return AnsiString(std::move(s));
}

}  // namespace

void InitScramble(int Seed) { Tables().Fill(Seed); }
AnsiString Scramble(const AnsiString& S) { return Map(S, Tables().forward); }
AnsiString DeScramble(const AnsiString& S) { return Map(S, Tables().backward); }
