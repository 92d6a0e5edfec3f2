#include "services/core/block_pool.h"

namespace blockpool {

FreeBlock* gFree[kClasses] = {};

namespace {

constexpr std::size_t kSlabBytes = 16384;

// Every slab, linked through its first granule, so that none reads as lost.
FreeBlock* gSlabs = nullptr;

}  // namespace

FreeBlock* refill(std::size_t cls) {
    const std::size_t size = (cls + 1) * kGranule;
    const std::size_t count = (kSlabBytes - kGranule) / size;
    char* slab = static_cast<char*>(::operator new(kGranule + count * size));
    auto* header = reinterpret_cast<FreeBlock*>(slab);
    header->next = gSlabs;
    gSlabs = header;
    FreeBlock* head = nullptr;
    for (std::size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(slab + kGranule + i * size);
        b->next = head;
        head = b;
    }
    return head;
}

}  // namespace blockpool
