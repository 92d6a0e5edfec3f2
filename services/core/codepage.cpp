// Windows-1252 conversions through the two static buffers, and UTF-8 for the
// platform boundary. The table is built in so results never depend on the
// locale of the machine.
#include "services/core/text.h"

namespace {

// 0x80..0x9F; the five bytes Windows-1252 leaves undefined map to the C1
// control of the same value, as the system conversion does.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t gWideBuffer[kConversionBufferSize];
char gNarrowBuffer[kConversionBufferSize];

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

char16_t ansiCharToWide(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return kHighControls[c - 0x80];
    return c;
}

unsigned char wideCharToAnsi(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

char16_t* ansiToWide(const char* s) {
    int i = 0;
    for (; i < kConversionBufferSize - 1 && s[i]; ++i)
        gWideBuffer[i] = ansiCharToWide(static_cast<unsigned char>(s[i]));
    gWideBuffer[i] = 0;
    return gWideBuffer;
}

char* wideToAnsi(const char16_t* s) {
    // One byte per unit: each half of a surrogate pair becomes '?'.
    int i = 0;
    for (; i < kConversionBufferSize - 1 && s[i]; ++i)
        gNarrowBuffer[i] = static_cast<char>(wideCharToAnsi(s[i]));
    gNarrowBuffer[i] = '\0';
    return gNarrowBuffer;
}

std::string wideToUtf8(const char16_t* s) {
    std::string out;
    for (int i = 0; s[i]; ++i) {
        char16_t u = s[i];
        if (isHighSurrogate(u) && isLowSurrogate(s[i + 1])) {
            char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            appendUtf8(out, c);
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string ansiToUtf8(const char* s) {
    std::string out;
    for (int i = 0; s[i]; ++i) appendUtf8(out, ansiCharToWide(static_cast<unsigned char>(s[i])));
    return out;
}

std::u16string utf8ToWide(const std::string& s) {
    // Each ill-formed sequence becomes one U+FFFD for its longest valid prefix
    // (at least one byte), as the Unicode standard recommends.
    std::u16string out;
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        int length;
        char32_t c;
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            c = b & 0x0F;
            if (b == 0xE0) low = 0xA0;        // no overlong forms
            if (b == 0xED) high = 0x9F;       // no encoded surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            c = b & 0x07;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;       // nothing above U+10FFFF
        } else {
            out += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool valid = true;
        for (int k = 1; k < length; ++k, ++j) {
            unsigned char t = j < n ? static_cast<unsigned char>(s[j]) : 0;
            unsigned char lo = k == 1 ? low : 0x80;
            unsigned char hi = k == 1 ? high : 0xBF;
            if (j >= n || t < lo || t > hi) {
                valid = false;
                break;
            }
            c = (c << 6) | (t & 0x3F);
        }
        if (valid) {
            appendUtf16(out, c);
        } else {
            out += static_cast<char16_t>(kReplacement);
        }
        i = j;
    }
    return out;
}
