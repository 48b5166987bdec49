#pragma once
// The program's shared globals as the process started them. Each file that defines
// shared globals lists them once, after their definitions, in an InitialValues
// object, which copies their values at start (they are constant-initialised, so the
// copy is of the values the definitions give); RestoreInitialValues puts every listed
// global back to that value. A test of the whole program calls it before it starts
// the program's windows, so that each test starts from the state a fresh process has,
// whatever the tests before it left.
//
// Only plain values and arrays of them are listed (numbers, flags, fixed texts); the
// buffers that start-up allocates, and the window pointers that the windows set, are
// the windows' own to set up and take down.
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace state {

class InitialValues {
public:
    template <class... Globals>
    explicit InitialValues(Globals&... globals) {
        (Keep(&globals, sizeof globals), ...);
        static_assert((std::is_trivially_copyable_v<Globals> && ...), "only plain values can be restored");
    }

private:
    void Keep(void* global, std::size_t size);
};

// Every listed global back to its value at the process's start.
void RestoreInitialValues();

}  // namespace state
