// Room left on the running thread's stack before content nests deeper.
//
// Handlers, GUI loads and clones, object creation and command bodies run
// inside one another as content directs. Before one more handler, nested
// step or command body runs, the stack must still hold the reserve: enough
// for everything that then runs without asking again (a GUI tree loaded or
// cloned at its depth bound, an attachment chain moved, a picture decoded,
// a fatal message written).
//
// The bounds are the calling thread's, asked of the system at the thread's
// first check and kept per thread, so the check holds on whichever thread
// runs the game and costs a few instructions after that.
#pragma once
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define MARVENNE_STACK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARVENNE_STACK_SANITIZED 1
#endif
#endif

// Sanitized frames are several times larger than optimized ones.
#ifdef MARVENNE_STACK_SANITIZED
constexpr uintptr_t kStackReserve = 320 * 1024;
#else
constexpr uintptr_t kStackReserve = 128 * 1024;
#endif

namespace stack_room {
// The lowest stack address that still leaves the reserve, and the distance
// from it to the top of the stack; both 0 until the thread's first check.
struct Window {
    uintptr_t floor;
    uintptr_t span;
};
extern __thread Window tWindow __attribute__((tls_model("initial-exec")));
// Learns this thread's stack when sp lies outside the one known; true when
// sp is above the floor after all.
bool learnStack(uintptr_t sp);
}  // namespace stack_room

// The stack pointer where the compiler lets it be read without making the
// caller set up a frame pointer for it.
inline uintptr_t stackPointerNow() {
    uintptr_t sp;
#if defined(__x86_64__)
    asm("mov %%rsp, %0" : "=r"(sp));
#elif defined(__aarch64__)
    asm("mov %0, sp" : "=r"(sp));
#else
    sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
    return sp;
}

// True while the caller's stack lies at least the reserve above the end of
// its thread's stack.
inline bool stackRoomLeft() {
    const uintptr_t sp = stackPointerNow();
    return sp - stack_room::tWindow.floor < stack_room::tWindow.span || stack_room::learnStack(sp);
}
