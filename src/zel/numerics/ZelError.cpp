/*
 * Puts the component's or routine's name in front of an error text, as in Sort: bad key.
 */
#include "zel/numerics/ZelError.h"

namespace zel {

AnsiString ComponentMessage(const AnsiString& componentName, const AnsiString& text) {
    return AnsiString("Component \"") + componentName + "\": " + text;
}

AnsiString RoutineMessage(const AnsiString& routine, const AnsiString& text) {
    return routine + ": " + text;
}

}  // namespace zel
