/*
 * Builds the error texts of components and free routines and raises errors with them, turning a
 * failed allocation or an overflowed fit into the suite's own exceptions.
 */
#include "numerics/ZelError.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace zel {

AnsiString ComponentMessage(const AnsiString& componentName, const AnsiString& text) {
    return AnsiString("Component \"") + componentName + "\": " + text;
}

std::vector<std::uint8_t> ComponentBytes(std::size_t n, const AnsiString& componentName, const char* failure) {
    try {
        return std::vector<std::uint8_t>(n, 0);
    } catch (const std::bad_alloc&) {
        throw EZelDStructError(ComponentMessage(componentName, failure));
    } catch (const std::length_error&) {
        // A count beyond the vector's max_size throws length_error before any allocation is tried,
        // so bad_alloc alone would not cover it.
        throw EZelDStructError(ComponentMessage(componentName, failure));
    }
}

AnsiString RoutineMessage(const AnsiString& routine, const AnsiString& text) {
    return routine + ": " + text;
}

void ThrowMath2Error(const char* routine, const char* text) { throw EZelMath2Error(RoutineMessage(routine, text)); }

void RequireFinite(const char* routine, std::initializer_list<double*> answers) {
    if (std::all_of(answers.begin(), answers.end(), [](const double* a) { return std::isfinite(*a); })) return;
    // One infinity or NaN clears the whole set: 2 and inf both become 0.
    for (double* a : answers) *a = 0;
    ThrowMath2Error(routine, "the fit goes beyond the range of numbers");
}

}  // namespace zel
