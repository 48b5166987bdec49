/*
 * Swaps pairs of integers and picks the greatest or least element of an array. Every array routine
 * goes through the Best template, which checks its arguments, scans once and asks a comparison
 * whether the next element should replace the running result. Nothing is kept between calls.
 */
#include "utilities/MaxMin.h"

#include <utility>

#include "platform/runtime/SysUtils.h"

namespace {

// Element 0, then every element for which better(element, result) holds.
template <typename T, typename Better>
T Best(const T* values, int lastIndex, Better better) {
    // A null array raises the same error as a negative index, and both are ruled out before
    // values[0] is read.
    if (!values || lastIndex < 0) throw ERangeError("The value array holds no element");
    T result = values[0];
    for (int i = 1; i <= lastIndex; ++i)
        if (better(values[i], result)) result = values[i];
    return result;
}

// Written with < and the operands turned round, so an element type needs no operator > of its own.
constexpr auto kGreater = [](const auto& a, const auto& b) { return b < a; };
// Any comparison with NaN is false, so in MinFloat a NaN at element 0 stays the result and a later
// one is passed over.
constexpr auto kLess = [](const auto& a, const auto& b) { return a < b; };

}  // namespace

void SwapInt(std::int32_t& Int1, std::int32_t& Int2) { std::swap(Int1, Int2); }
void SwapLong(std::int32_t& Int1, std::int32_t& Int2) { std::swap(Int1, Int2); }
void SwapInt64(std::int64_t& Int1, std::int64_t& Int2) { std::swap(Int1, Int2); }

std::int32_t Max(std::int32_t A, std::int32_t B) { return A > B ? A : B; }
std::int32_t Min(std::int32_t A, std::int32_t B) { return A < B ? A : B; }

std::int32_t MaxInteger(const std::int32_t* Values, int LastIndex) { return Best(Values, LastIndex, kGreater); }
std::int32_t MinInteger(const std::int32_t* Values, int LastIndex) { return Best(Values, LastIndex, kLess); }
std::int64_t MaxInt64(const std::int64_t* Values, int LastIndex) { return Best(Values, LastIndex, kGreater); }
std::int64_t MinInt64(const std::int64_t* Values, int LastIndex) { return Best(Values, LastIndex, kLess); }

long double MaxFloat(const long double* Values, int LastIndex) {
    // "Not less or equal" is greater, or unordered when either side is NaN.
    return Best(Values, LastIndex, [](long double a, long double b) { return !(a <= b); });
}

long double MinFloat(const long double* Values, int LastIndex) { return Best(Values, LastIndex, kLess); }
TDateTime MaxDateTime(const TDateTime* Values, int LastIndex) { return Best(Values, LastIndex, kGreater); }
TDateTime MinDateTime(const TDateTime* Values, int LastIndex) { return Best(Values, LastIndex, kLess); }

// Best works on its own copy and Result is assigned last, so Result may be an element of the array
// itself, and it is left alone when a comparison raises.
void MaxOf(const Variant* Values, int LastIndex, Variant& Result) { Result = Best(Values, LastIndex, kGreater); }
void MinOf(const Variant* Values, int LastIndex, Variant& Result) { Result = Best(Values, LastIndex, kLess); }
