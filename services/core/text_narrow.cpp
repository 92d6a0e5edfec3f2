// Narrow (byte) text functions.
#include <cstring>

#include "services/core/text.h"

// Works on NUL-terminated bytes by measuring with strlen and moving one byte more, so the
// terminator travels with the text; only the bounded copy stops at a given capacity and writes its
// own.
char* strDup(const char* s) {
    size_t n = std::strlen(s);
    char* copy = new char[n + 1];
    std::memcpy(copy, s, n + 1);
    return copy;
}

void strCopy(char* dst, const char* src) {
    std::memmove(dst, src, std::strlen(src) + 1);
}

char* strAppend(char* dst, const char* src) {
    // Both lengths are taken before any byte moves, so appending a text to itself works: "ab"
    // becomes "abab".
    std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
    return dst;
}

char* strAppendFrom(char* dst, const char* src, int start) {
    return strAppend(dst, src + start);
}

char* substringFrom(char* dst, const char* src, int start) {
    // memmove: callers cut a text in place.
    std::memmove(dst, src + start, std::strlen(src + start) + 1);
    return dst;
}

char* strJoin(const char* a, const char* b) {
    size_t na = std::strlen(a);
    size_t nb = std::strlen(b);
    char* joined = new char[na + nb + 1];
    std::memcpy(joined, a, na);
    std::memcpy(joined + na, b, nb + 1);
    return joined;
}

bool strEqualsFromSecond(const char* a, const char* b) {
    size_t na = std::strlen(a);
    if (na != std::strlen(b)) return false;
    // The empty case must come first, since na - 1 would wrap to a huge size; "xab" and "yab"
    // compare two bytes and match.
    return na == 0 || std::memcmp(a + 1, b + 1, na - 1) == 0;
}

int strLength(const char* s) {
    return static_cast<int>(std::strlen(s));
}

void strCopyBounded(char* dst, const char* src, int capacity) {
    if (capacity <= 0) return;
    int i = 0;
    // Capacity 4 with "hello" stores "hel" and puts the NUL at index 3.
    for (; i < capacity - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = '\0';
}
