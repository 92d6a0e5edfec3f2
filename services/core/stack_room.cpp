#include "services/core/stack_room.h"

#include "platform/thread_stack.h"

namespace stack_room {

__thread Window tWindow __attribute__((tls_model("initial-exec"))) = {0, 0};

namespace {
// The whole stack last learnt on this thread.
__thread uintptr_t tLow __attribute__((tls_model("initial-exec"))) = 0;
__thread uintptr_t tHigh __attribute__((tls_model("initial-exec"))) = 0;
}  // namespace

bool learnStack(uintptr_t sp) {
    // Low on the stack already known: the answer stands, nothing to ask.
    if (sp >= tLow && sp < tHigh) return false;
    platform::StackExtent extent = platform::currentThreadStack();
    if (sp < extent.low || sp >= extent.high) {
        // A stack the system does not describe: only the count bounds hold.
        tLow = tHigh = 0;
        tWindow = {0, UINTPTR_MAX};
        return true;
    }
    tLow = extent.low;
    tHigh = extent.high;
    // A stack smaller than twice the reserve keeps half of itself.
    const uintptr_t size = extent.high - extent.low;
    const uintptr_t floor = extent.low + (size / 2 < kStackReserve ? size / 2 : kStackReserve);
    tWindow = {floor, extent.high - floor};
    return sp - floor < tWindow.span;
}

}  // namespace stack_room
