// Decimal parsing, number text, digit grouping and small numeric helpers.
// The parsers validate nothing: every character counts by its code at its
// power of ten. Sums are kept in uint32 so that long or odd texts wrap the
// same way on every machine instead of overflowing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "services/core/text.h"

char gGroupSeparator = '.';
char16_t gGroupSeparatorW = u'.';

namespace {

// Sum of (code - 48) * 10^p over [begin, end), p counted from the right end.
template <typename Char>
uint32_t digitSum(const Char* begin, const Char* end) {
    uint32_t sum = 0;
    uint32_t power = 1;
    for (const Char* c = end; c != begin;) {
        --c;
        uint32_t code = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(*c));
        sum += (code - 48u) * power;
        power *= 10u;
    }
    return sum;
}

// The same sum as digitSum up to the terminator, in one pass from the left:
// the wrapped arithmetic gives the same result in either order.
template <typename Char>
int32_t parseIntOf(const Char* s) {
    bool negative = *s == '-';
    if (negative) ++s;
    uint32_t sum = 0;
    for (; *s; ++s) sum = sum * 10u + (static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(*s)) - 48u);
    if (negative) sum = 0u - sum;
    return static_cast<int32_t>(sum);
}

template <typename Char>
Char* groupDigitsOf(Char* dst, const Char* src, Char separator) {
    Char* out = dst;
    if (*src == '-') *out++ = *src++;
    int digits = 0;
    while (src[digits]) ++digits;
    int phase = digits % 3;
    for (int j = 0; j < digits; ++j) {
        if (digits > 3 && j > 0 && j % 3 == phase) *out++ = separator;
        *out++ = src[j];
    }
    *out = 0;
    return dst;
}

}  // namespace

int32_t parseIntW(const char16_t* s) { return parseIntOf(s); }

float parseFloat(const char* s) {
    const char* point = std::strchr(s, '.');
    if (!point || point == s) return static_cast<float>(parseInt(s));
    bool negative = *s == '-';
    int32_t whole = static_cast<int32_t>(digitSum(negative ? s + 1 : s, point));
    const char* fraction = point + 1;
    const char* end = fraction + std::strlen(fraction);
    uint32_t f = digitSum(fraction, end);
    float scale = 1.0f;
    for (const char* c = fraction; c != end; ++c) scale *= 10.0f;
    float value = static_cast<float>(f) / scale + static_cast<float>(whole);
    return value * (negative ? -1.0f : 1.0f);
}

int32_t truncToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

char* intToText(int32_t value, char* buffer) {
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char* out = buffer;
    if (value < 0) *out++ = '-';
    // Counted first, so the digits go straight to their places, two at a time.
    int n = 1;
    for (uint32_t rest = magnitude; rest >= 10u; rest /= 10u) ++n;
    out[n] = '\0';
    while (magnitude >= 100u) {
        const uint32_t pair = (magnitude % 100u) * 2u;
        magnitude /= 100u;
        out[--n] = kPairs[pair + 1];
        out[--n] = kPairs[pair];
    }
    if (magnitude >= 10u) {
        out[1] = kPairs[magnitude * 2u + 1];
        out[0] = kPairs[magnitude * 2u];
    } else {
        out[0] = static_cast<char>('0' + magnitude);
    }
    return buffer;
}

char* groupDigits(char* dst, const char* src) {
    return groupDigitsOf(dst, src, gGroupSeparator);
}

char16_t* groupDigitsW(char16_t* dst, const char16_t* src) {
    return groupDigitsOf(dst, src, gGroupSeparatorW);
}

float ceilF(float x) { return std::ceil(x); }

unsigned char* growBuffer(unsigned char* buffer, int used, int& capacity) {
    // A failed allocation ends the process; so does a size past int range.
    if (capacity > INT32_MAX / 2) throw std::bad_alloc();
    int grown = capacity > 0 ? capacity * 2 : 1;
    unsigned char* fresh = new unsigned char[grown];
    int keep = used < 0 ? 0 : (used > capacity ? capacity : used);
    if (keep > 0) std::memcpy(fresh, buffer, keep);
    delete[] buffer;
    capacity = grown;
    return fresh;
}
