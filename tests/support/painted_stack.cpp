/*
 * Paints a private mapping, lends it to a new thread as its stack, and after the join counts the
 * paint left at the low end. The thread's entry function can first use up part of the stack.
 * Scanning and unmapping come after the join, since until then the thread runs on that memory.
 */
#include "support/painted_stack.h"

#include <alloca.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char kPaint = 0xA5;

// The bytes from the end of the stack up to the deepest one written. Not
// instrumented: the thread's frames left their poisoning behind.
__attribute__((no_sanitize("address"))) size_t untouchedBytes(const unsigned char* low, size_t size) {
    size_t n = 0;
    while (n < size && low[n] == kPaint) ++n;
    return n;
}

struct Job {
    const std::function<void()>* work;
    uintptr_t low;
    size_t left;
};

void* runWork(void* argument) {
    const Job& job = *static_cast<const Job*>(argument);
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    // With low at 0, here at 60000 and left at 20000, 40000 bytes are taken and about 20000
    // remain. The block lasts until this function returns, so the work has to be called from this
    // same frame.
    if (job.left > 0 && here > job.low + job.left) {
        // Taken from the stack for the length of the work.
        char* taken = static_cast<char*>(alloca(here - job.low - job.left));
        // Makes the pointer count as used, so the compiler keeps the allocation.
        asm volatile("" : : "r"(taken) : "memory");
    }
    (*job.work)();
    return nullptr;
}

}  // namespace

size_t runOnPaintedStack(size_t size, const std::function<void()>& work, size_t left) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(mapped, MAP_FAILED);
    if (mapped == MAP_FAILED) return 0;
    // The stack grows down, so the guard page lies below its low end.
    mprotect(mapped, page, PROT_NONE);
    auto* low = static_cast<unsigned char*>(mapped) + page;
    std::memset(low, kPaint, size);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, low, size);
    pthread_t thread;
    Job job{&work, reinterpret_cast<uintptr_t>(low), left};
    const bool started = pthread_create(&thread, &attr, runWork, &job) == 0;
    EXPECT_TRUE(started);
    if (started) pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    const size_t used = started ? size - untouchedBytes(low, size) : 0;
    munmap(mapped, size + page);
    return used;
}
