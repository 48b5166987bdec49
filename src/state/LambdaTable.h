#pragma once
// The lambda look-up: the 101 stored air/fuel values (one every 0.05 V) expanded to
// 201 entries (one every 0.025 V), and the look-up of a measured voltage.
namespace state {

// lambda_volts[i] = i x 0.025 V; lambda_afr at even i = the stored value, at odd i
// the mean of its neighbours.
void BuildLambdaTables();
// Clears the stored values and the expanded tables (no table read).
void ClearLambdaTables();
// The first entry whose voltage is not below `volts`; 200 when none is (a voltage
// above the table, or tables that were never built), so callers stay within 201.
int LambdaIndexOf(double volts);
double LambdaAfrOf(double volts);

}  // namespace state
