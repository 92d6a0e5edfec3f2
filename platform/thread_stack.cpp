/*
 * Asks pthreads for the calling thread's stack base and size and turns them into a half-open
 * address range, which stays 0, 0 if either query fails.
 */
#include "platform/thread_stack.h"

#include <pthread.h>

namespace platform {

StackExtent currentThreadStack() {
    StackExtent extent;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return extent;
    void* base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && base && size > 0) {
        extent.low = reinterpret_cast<uintptr_t>(base);
        extent.high = extent.low + size;
    }
    pthread_attr_destroy(&attr);
    return extent;
}

}  // namespace platform
