#pragma once
// Small value routines of the component library: swapping two values, the larger or
// smaller of two integers, and the largest or smallest element of an array.
//
// The array routines take the array and the index of its last element (count - 1)
// and scan from element 0; an element replaces the running result only when it is
// strictly better, so among equal values the first one wins. They need at least one
// element (a negative last index raises ERangeError).
#include <cstdint>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Variants.h"

void SwapInt(std::int32_t& Int1, std::int32_t& Int2);
void SwapLong(std::int32_t& Int1, std::int32_t& Int2);
void SwapInt64(std::int64_t& Int1, std::int64_t& Int2);

std::int32_t Max(std::int32_t A, std::int32_t B);
std::int32_t Min(std::int32_t A, std::int32_t B);

std::int32_t MaxInteger(const std::int32_t* Values, int LastIndex);
std::int32_t MinInteger(const std::int32_t* Values, int LastIndex);
std::int64_t MaxInt64(const std::int64_t* Values, int LastIndex);
std::int64_t MinInt64(const std::int64_t* Values, int LastIndex);
// MaxFloat also takes an element that is unordered with the running result (NaN), so
// a NaN after the first element wins, and once NaN is the result the next element
// replaces it; MinFloat takes only strictly smaller elements.
long double MaxFloat(const long double* Values, int LastIndex);
long double MinFloat(const long double* Values, int LastIndex);
TDateTime MaxDateTime(const TDateTime* Values, int LastIndex);
TDateTime MinDateTime(const TDateTime* Values, int LastIndex);
// By the variant comparison (numbers by value, texts by AnsiCompareStr, Null below
// every value); Result takes element 0, then each better element. Arrays inside the
// values raise EVariantError.
void MaxOf(const Variant* Values, int LastIndex, Variant& Result);
void MinOf(const Variant* Values, int LastIndex, Variant& Result);
