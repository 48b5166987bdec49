#include "numerics/ZelError.h"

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
        throw EZelDStructError(ComponentMessage(componentName, failure));
    }
}

AnsiString RoutineMessage(const AnsiString& routine, const AnsiString& text) {
    return routine + ": " + text;
}

void ThrowMath2Error(const char* routine, const char* text) { throw EZelMath2Error(RoutineMessage(routine, text)); }

}  // namespace zel
