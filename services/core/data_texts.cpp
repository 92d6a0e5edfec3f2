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
// Room for the block header, keeping the texts 16-byte aligned.
constexpr size_t kHeader = 16;
static_assert(sizeof(void*) <= kHeader, "the block header fits");

// A short name (below 128 bytes) in fixed-size pieces, the last one
// overlapping: the compiler's own copy for a length it knows to be small
// starts a string instruction that costs more than the copy.
void copyShort(char* dst, const uint8_t* src, size_t n) {
    if (n >= 16) {
        for (size_t k = 0; k + 16 < n; k += 16) std::memcpy(dst + k, src + k, 16);
        std::memcpy(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else {
        for (size_t k = 0; k < n; ++k) dst[k] = static_cast<char>(src[k]);
    }
}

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
    // A short text whose length byte and bytes the stream has buffered is
    // copied straight from the buffer.
    const uint8_t* bytes = nullptr;
    int32_t held = stream.buffered(&bytes);
    if (held > 0 && bytes[0] < 0x80 && bytes[0] < held) {
        int n = bytes[0];
        auto* text = static_cast<char*>(allocate(static_cast<size_t>(n) + 1));
        copyShort(text, bytes + 1, static_cast<size_t>(n));
        text[n] = 0;
        stream.seek(n + 1, 1);
        return text;
    }
    int n = static_cast<int>(stream.readStringLength());
    auto* text = static_cast<char*>(allocate(static_cast<size_t>(n) + 1));
    stream.readInto(text, n);
    text[n] = 0;
    return text;
}

char16_t* DataTexts::readWString(FileStream& stream) {
    const uint8_t* bytes = nullptr;
    int32_t held = stream.buffered(&bytes);
    int32_t units = -1;
    if (held >= 4) std::memcpy(&units, bytes, 4);
    if (units >= 0 && units <= (held - 4) / 2) {
        auto* text = static_cast<char16_t*>(allocate((static_cast<size_t>(units) + 1) * 2));
        std::memcpy(text, bytes + 4, static_cast<size_t>(units) * 2);
        text[units] = 0;
        stream.seek(4 + units * 2, 1);
        return text;
    }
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
