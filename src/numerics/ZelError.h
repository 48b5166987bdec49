#pragma once
// The component suite's exceptions: EZelError is the base every unit's own class
// derives from, so a caller can catch all of the suite's errors at once. Messages
// name their origin: a component as `Component "Name": text`, a free routine as
// `Routine: text`.
#include "platform/runtime/AnsiString.h"
#include "platform/runtime/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class EZelError : public Exception {
public:
    using Exception::Exception;
};

// One class per unit of the numerics.
class EZelMath1Error : public EZelError {
public:
    using EZelError::EZelError;
};
class EZelStringlError : public EZelError {
public:
    using EZelError::EZelError;
};
class EZelDStructError : public EZelError {
public:
    using EZelError::EZelError;
};
class EZelVectorError : public EZelError {
public:
    using EZelError::EZelError;
};
class EZelMatrixError : public EZelError {
public:
    using EZelError::EZelError;
};
class EZelFileSysError : public EZelError {
public:
    using EZelError::EZelError;
};
class EZelMath2Error : public EZelError {
public:
    using EZelError::EZelError;
};
class EZelDataTableError : public EZelError {
public:
    using EZelError::EZelError;
};

namespace zel {

// `Component "Name": text`
AnsiString ComponentMessage(const AnsiString& componentName, const AnsiString& text);
// `Routine: text`
AnsiString RoutineMessage(const AnsiString& routine, const AnsiString& text);
// Raises EZelMath2Error with the routine message `Routine: text`.
[[noreturn]] void ThrowMath2Error(const char* routine, const char* text);
// Raises EZelMath2Error (`Routine: the fit goes beyond the range of numbers`) unless
// every answer is a finite number, after setting the answers to 0: a fit whose
// coefficients overflow (x values as small as subnormal numbers, y near the largest
// double) has no answer.
void RequireFinite(const char* routine, std::initializer_list<double*> answers);
// n zero bytes for a component's storage; when they cannot be had, EZelDStructError
// with the component message `Component "Name": failure`.
std::vector<std::uint8_t> ComponentBytes(std::size_t n, const AnsiString& componentName, const char* failure);

}  // namespace zel
