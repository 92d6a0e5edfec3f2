// Narrow (Windows-1252, NUL-terminated) and UTF-16 (char16_t) text functions,
// the decimal parsers with their historical results, digit grouping and the
// engine's one random generator.
//
// Functions that return a new string allocate it with new[]; the caller frees
// it with delete[]. Lengths are in bytes or UTF-16 units. Caller buffers given
// to the copy, append and grouping functions must be large enough; nothing
// here checks them (use the *Bounded copies where the size is known).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Narrow text
char* strDup(const char* s);                     // new[]; caller frees with delete[]
void strCopy(char* dst, const char* src);
char* strAppend(char* dst, const char* src);
// Appends src from byte index start (start <= length of src).
char* strAppendFrom(char* dst, const char* src, int start);
// dst becomes src from byte index start; dst may be src itself.
char* substringFrom(char* dst, const char* src, int start);
char* strJoin(const char* a, const char* b);     // new[]
// The engine's name comparison: same length, same bytes, case-sensitive.
// Inline: names are compared all the time and most differ early.
inline bool strEquals(const char* a, const char* b) {
    for (size_t i = 0;; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
}
// Same length and the same bytes from index 1 on (the scope character is ignored).
bool strEqualsFromSecond(const char* a, const char* b);
int strLength(const char* s);
// Bounded copy: copies at most capacity - 1 bytes and terminates (capacity > 0).
void strCopyBounded(char* dst, const char* src, int capacity);

// Wide text
char16_t* wstrDup(const char16_t* s);            // new[]
void wstrCopy(char16_t* dst, const char16_t* src);
char16_t* wstrAppend(char16_t* dst, const char16_t* src);
bool wstrEquals(const char16_t* a, const char16_t* b);
// Equal once the U+0020 spaces around each text are dropped; a text made only
// of spaces (or empty) is compared whole.
bool wstrEqualsTrimmed(const char16_t* a, const char16_t* b);
// Units start..end inclusive; empty when end < start.
char16_t* wstrSub(const char16_t* src, int start, int end);   // new[]
void wstrSubInto(const char16_t* src, char16_t* dst, int start, int end);
int wstrLength(const char16_t* s);
void wstrCopyBounded(char16_t* dst, const char16_t* src, int capacity);

// Code-page conversion through the two static 256-unit buffers (255 + NUL;
// longer input is cut). Windows-1252, built in; unmappable units become '?'.
// One unit per byte: a result is valid until the next conversion in the same
// direction, so callers copy it at once.
constexpr int kConversionBufferSize = 256;
char16_t* ansiToWide(const char* s);
char* wideToAnsi(const char16_t* s);
char16_t ansiCharToWide(unsigned char c);
unsigned char wideCharToAnsi(char16_t c);

// UTF-8 at the platform boundary. Surrogate pairs are joined; a lone surrogate
// or an invalid UTF-8 sequence becomes U+FFFD.
std::string wideToUtf8(const char16_t* s);
std::string ansiToUtf8(const char* s);
std::u16string utf8ToWide(const std::string& s);

// Decimal parsers without validation: every character counts by its code at
// its power of ten, so "1a" gives 59 and ".5" read as a float gives -15. Sums
// wrap at 32 bits.
// Inline: values are read as numbers all the time. One pass from the left
// gives the same wrapped sum as counting each digit at its power of ten.
inline int32_t parseInt(const char* s) {
    const bool negative = *s == '-';
    if (negative) ++s;
    uint32_t sum = 0;
    for (; *s; ++s) sum = sum * 10u + (static_cast<uint32_t>(static_cast<unsigned char>(*s)) - 48u);
    return static_cast<int32_t>(negative ? 0u - sum : sum);
}
int32_t parseIntW(const char16_t* s);
float parseFloat(const char* s);
// Truncation toward zero, saturating where the value has no int32; NaN gives 0.
int32_t truncToInt(float v);
// The text, or "" for none.
inline const char* orEmpty(const char* text) { return text ? text : ""; }
char* intToText(int32_t value, char* buffer);    // buffer holds at least 12 bytes
// dst holds the text, one separator per three digits and the NUL.
char* groupDigits(char* dst, const char* src);
char16_t* groupDigitsW(char16_t* dst, const char16_t* src);
// The digit-group separator; the content manager's two fields alias these.
extern char gGroupSeparator;
extern char16_t gGroupSeparatorW;

// Random numbers: one linear congruential generator for the whole program.
void seedRandom();                                // low 32 bits of the platform counter
void seedRandomWith(uint32_t state);
uint32_t randomState();
int32_t randomNext();                             // 0..32767
// r mod (n + 1), never negative; 0 when n + 1 is 0.
int32_t randomUpTo(int32_t n);
// a + r mod (b - a + 1); a when b < a.
int32_t randomRange(int32_t a, int32_t b);
// a + (r mod 101) * (b - a) * 0.01, in single precision.
float randomFloat(float a, float b);
float ceilF(float x);
// Doubles capacity (a zero capacity becomes 1), copies the used bytes into a
// new[] buffer and frees the old one with delete[].
unsigned char* growBuffer(unsigned char* buffer, int used, int& capacity);
