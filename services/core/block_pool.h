// Recycled memory for the small things made and freed by the thousand every
// frame (script actions, lifelines): a free list per 16-byte size class,
// filled a slab at a time and never given back. Single-threaded, like the
// rest of the engine. Built with AddressSanitizer, every block is plain
// new/delete, so a use after free is still caught.
#pragma once
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MARVENNE_PLAIN_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARVENNE_PLAIN_BLOCKS 1
#endif
#endif

namespace blockpool {

constexpr std::size_t kGranule = 16;  // keeps every block aligned for any type
constexpr std::size_t kClasses = 32;  // blocks up to 512 bytes; larger ones are plain

struct FreeBlock {
    FreeBlock* next;
};

// Plain zero-initialised arrays: usable before any constructor runs and
// after every destructor (a static owner freeing its actions at exit).
extern FreeBlock* gFree[kClasses];
// A fresh slab's blocks of that class, linked.
FreeBlock* refill(std::size_t cls);

inline std::size_t classOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGranule; }

inline void* allocate(std::size_t bytes) {
#ifdef MARVENNE_PLAIN_BLOCKS
    return ::operator new(bytes);
#else
    const std::size_t cls = classOf(bytes);
    if (cls >= kClasses) return ::operator new(bytes);
    FreeBlock* b = gFree[cls];
    if (!b) b = refill(cls);
    gFree[cls] = b->next;
    return b;
#endif
}

// bytes: the size the block was allocated with.
inline void release(void* block, std::size_t bytes) noexcept {
#ifdef MARVENNE_PLAIN_BLOCKS
    ::operator delete(block);
#else
    if (!block) return;
    const std::size_t cls = classOf(bytes);
    if (cls >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = gFree[cls];
    gFree[cls] = b;
#endif
}

// For std::allocate_shared and the containers.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}  // NOLINT: rebinding is implicit
    T* allocate(std::size_t n) { return static_cast<T*>(blockpool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { blockpool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const Allocator<U>&) const {
        return false;
    }
};

}  // namespace blockpool
