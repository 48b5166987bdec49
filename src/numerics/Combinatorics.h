#pragma once
// Stepping through combinations and permutations of small numbers, and the array
// element nearest to a value.
//
// A combination or permutation is a byte array whose element 0 holds the number of
// entries k and elements 1..k the entries. An array that does not hold what element
// 0 promises (too short, k out of range, entries that are no permutation) is left as
// it is and gives False.
#include <cstdint>
#include <vector>

// The next k-combination of 1..MaxNum (entries increasing) in lexicographic order;
// False after the last one (1 <= k <= MaxNum <= 255).
bool NextCombination(std::vector<std::uint8_t>& Combination, int MaxNum);
// The next permutation of 1..k: from 1, 2, 3 the order is 2,1,3; 2,3,1; 1,3,2; 3,1,2;
// 3,2,1; False after the last one, n, n - 1, ..., 1.
bool NextPermutation(std::vector<std::uint8_t>& Perm);
// The 0-based index of the element nearest to Value (the first of equal distances),
// -1 for an empty array.
int IndexOfNearestArrayValue(double Value, const std::vector<double>& Data);
int IndexOfNearestArrayValue(int Value, const std::vector<int>& Data);
