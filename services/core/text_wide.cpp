// UTF-16 text functions.
#include <cstring>

#include "services/core/text.h"

int wstrLength(const char16_t* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

char16_t* wstrDup(const char16_t* s) {
    int n = wstrLength(s);
    char16_t* copy = new char16_t[n + 1];
    // Lengths count units while memcpy counts bytes, hence the factor; the added unit is the NUL.
    std::memcpy(copy, s, (n + 1) * sizeof(char16_t));
    return copy;
}

void wstrCopy(char16_t* dst, const char16_t* src) {
    std::memmove(dst, src, (wstrLength(src) + 1) * sizeof(char16_t));
}

char16_t* wstrAppend(char16_t* dst, const char16_t* src) {
    std::memmove(dst + wstrLength(dst), src, (wstrLength(src) + 1) * sizeof(char16_t));
    return dst;
}

bool wstrEquals(const char16_t* a, const char16_t* b) {
    int i = 0;
    // Stops at the first difference or at a's end, so the last comparison is true only when both
    // texts end together: "ab" against "abc" stops at 2 with NUL against 'c'.
    for (; a[i] && a[i] == b[i]; ++i) {
    }
    return a[i] == b[i];
}

namespace {

// The part of s between its first and last non-space units, or all of s when
// it holds nothing but spaces.
void trimmedRange(const char16_t* s, int& begin, int& end) {
    int n = wstrLength(s);
    int b = 0;
    while (b < n && s[b] == u' ') ++b;
    // Leaving here also guarantees the backward scan below a non-space unit to stop at; otherwise
    // it would run past the start of s.
    if (b == n) {
        begin = 0;
        end = n;
        return;
    }
    int e = n;
    while (s[e - 1] == u' ') --e;
    begin = b;
    end = e;
}

}  // namespace

bool wstrEqualsTrimmed(const char16_t* a, const char16_t* b) {
    int ab, ae, bb, be;
    trimmedRange(a, ab, ae);
    trimmedRange(b, bb, be);
    // The ranges are half open: " ab " gives 1 to 3, length 2, and matches "ab" at 0 to 2.
    if (ae - ab != be - bb) return false;
    return std::memcmp(a + ab, b + bb, (ae - ab) * sizeof(char16_t)) == 0;
}

void wstrSubInto(const char16_t* src, char16_t* dst, int start, int end) {
    // Both ends count, so 2 to 4 is three units. src's length is never read: a non-empty range
    // must lie within it.
    int n = end < start ? 0 : end - start + 1;
    std::memmove(dst, src + start, n * sizeof(char16_t));
    dst[n] = 0;
}

char16_t* wstrSub(const char16_t* src, int start, int end) {
    int n = end < start ? 0 : end - start + 1;
    char16_t* sub = new char16_t[n + 1];
    wstrSubInto(src, sub, start, end);
    return sub;
}

void wstrCopyBounded(char16_t* dst, const char16_t* src, int capacity) {
    if (capacity <= 0) return;
    int i = 0;
    for (; i < capacity - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}
