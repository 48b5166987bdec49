/*
 * Expands the stored lambda values into two parallel tables and answers voltage look-ups by
 * searching them from the start.
 */
#include "state/LambdaTable.h"

#include "state/Settings.h"

namespace state {

void BuildLambdaTables() {
    double x = 0.0;
    for (int i = 0; i < kLambdaEntries; ++i) {
        lambda_volts[i] = x * 0.025;
        x = x + 1.0;
    }
    for (int n = 0; n < kLambdaFileValues; ++n) lambda_afr[2 * n] = lambda_file_values[n];
    // The even entries must be in place first: stored values 10 and 12 at entries 0 and 2 make
    // entry 1 equal 11.
    for (int i = 1; i < kLambdaEntries - 1; i += 2) lambda_afr[i] = (lambda_afr[i - 1] + lambda_afr[i + 1]) * 0.5;
}

void ClearLambdaTables() {
    for (double& v : lambda_file_values) v = 0.0;
    for (double& v : lambda_volts) v = 0.0;
    for (double& v : lambda_afr) v = 0.0;
}

int LambdaIndexOf(double volts) {
    // A voltage between entries takes the upper one without interpolation: 0.03 V passes 0 and
    // 0.025 and stops at entry 2. NaN returns 0.
    for (int i = 0; i < kLambdaEntries; ++i)
        if (!(volts > lambda_volts[i])) return i;
    return kLambdaEntries - 1;
}

double LambdaAfrOf(double volts) { return lambda_afr[LambdaIndexOf(volts)]; }

}  // namespace state
