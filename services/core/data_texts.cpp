#include "services/core/data_texts.h"

#include <cstring>
#include <new>

#include "services/core/file_stream.h"
#include "services/core/text.h"

namespace {

constexpr size_t kBlockBytes = 64 * 1024;
// A text this long gets a block of its own, so that a shared block wastes
// little at its end.
constexpr size_t kOwnBlockBytes = kBlockBytes / 4;
constexpr size_t kHeader = (sizeof(void*) * 2 + 15) & ~size_t{15};

}  // namespace

void* DataTexts::allocate(size_t bytes) {
    bytes = (bytes + 7) & ~size_t{7};
    if (bytes <= left_) {
        void* at = free_;
        free_ += bytes;
        left_ -= bytes;
        return at;
    }
    size_t size = bytes >= kOwnBlockBytes ? bytes : kBlockBytes;
    auto* raw = static_cast<unsigned char*>(::operator new(kHeader + size));
    auto* block = reinterpret_cast<Block*>(raw);
    block->next = blocks_;
    block->size = size;
    blocks_ = block;
    unsigned char* at = raw + kHeader;
    if (size != bytes) {
        free_ = at + bytes;
        left_ = size - bytes;
    }
    return at;
}

void DataTexts::clear() {
    for (Block* b = blocks_; b;) {
        Block* next = b->next;
        ::operator delete(b);
        b = next;
    }
    blocks_ = nullptr;
    free_ = nullptr;
    left_ = 0;
}

char* DataTexts::readString(FileStream& stream) {
    int n = static_cast<int>(stream.readStringLength());
    auto* text = static_cast<char*>(allocate(static_cast<size_t>(n) + 1));
    stream.readInto(text, n);
    text[n] = 0;
    return text;
}

char16_t* DataTexts::readWString(FileStream& stream) {
    int32_t n = stream.readWStringLength();
    auto* text = static_cast<char16_t*>(allocate((static_cast<size_t>(n) + 1) * 2));
    stream.readInto(text, n * 2);
    text[n] = 0;
    return text;
}

char16_t* DataTexts::copy(const char16_t* text) {
    size_t n = static_cast<size_t>(wstrLength(text));
    auto* out = static_cast<char16_t*>(allocate((n + 1) * 2));
    std::memcpy(out, text, n * 2);
    out[n] = 0;
    return out;
}
