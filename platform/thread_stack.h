// The stack of the calling thread as the system reports it, for code that
// must know how much of it is left before nesting deeper.
#pragma once
#include <cstdint>

namespace platform {

// [low, high): the stack grows down from high towards low. Both 0 when the
// system cannot tell.
struct StackExtent {
    uintptr_t low = 0;
    uintptr_t high = 0;
};

// Asks the system each time (for the main thread it reads the process's
// memory map): call it once per thread and keep the answer.
StackExtent currentThreadStack();

}  // namespace platform
