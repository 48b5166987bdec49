/*
 * Counts progress reports in a global and passes each new count to a callback, if set.
 */
#include "zel/numerics/ZelTypes.h"

std::int32_t ProcStat = 0;
std::function<void(std::int32_t)> MathFeedBackProc;

namespace zel {

void ReportProgress() {
    ++ProcStat;
    if (MathFeedBackProc) MathFeedBackProc(ProcStat);
}

}  // namespace zel
