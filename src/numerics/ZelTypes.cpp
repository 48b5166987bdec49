#include "numerics/ZelTypes.h"

std::int32_t ProcStat = 0;
std::function<void(std::int32_t)> MathFeedBackProc;

namespace zel {

void ReportProgress() {
    ++ProcStat;
    if (MathFeedBackProc) MathFeedBackProc(ProcStat);
}

}  // namespace zel

std::uint8_t CombineBytes(std::uint8_t a, std::uint8_t b, TLogicOp Op) {
    switch (Op) {
    case loAND: return a & b;
    case loOR: return a | b;
    case loXOR: return a ^ b;
    case loANDNot: return a & static_cast<std::uint8_t>(~b);
    case loORNot: return a | static_cast<std::uint8_t>(~b);
    case loXORNot: return a ^ static_cast<std::uint8_t>(~b);
    }
    return a;
}
