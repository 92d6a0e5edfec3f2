// Narrow (Windows-1252, NUL-terminated) and UTF-16 (char16_t) text functions,
// the decimal parsers with their historical results, digit grouping and the
// engine's one random generator.
#pragma once
#include <cstdint>
#include <string>

// Narrow text
char* strDup(const char* s);                     // new[]; caller frees with delete[]
void strCopy(char* dst, const char* src);
char* strAppend(char* dst, const char* src);
char* strAppendFrom(char* dst, const char* src, int start);
char* substringFrom(char* dst, const char* src, int start);
char* strJoin(const char* a, const char* b);     // new[]
bool strEquals(const char* a, const char* b);
bool strEqualsFromSecond(const char* a, const char* b);
int strLength(const char* s);
// Bounded copy: copies at most capacity - 1 bytes and terminates (capacity > 0).
void strCopyBounded(char* dst, const char* src, int capacity);

// Wide text
char16_t* wstrDup(const char16_t* s);            // new[]
void wstrCopy(char16_t* dst, const char16_t* src);
char16_t* wstrAppend(char16_t* dst, const char16_t* src);
bool wstrEquals(const char16_t* a, const char16_t* b);
bool wstrEqualsTrimmed(const char16_t* a, const char16_t* b);
char16_t* wstrSub(const char16_t* src, int start, int end);   // new[]
void wstrSubInto(const char16_t* src, char16_t* dst, int start, int end);
int wstrLength(const char16_t* s);
void wstrCopyBounded(char16_t* dst, const char16_t* src, int capacity);

// Code-page conversion through the two static 256-unit buffers (255 + NUL;
// longer input is cut). Windows-1252, built in; unmappable units become '?'.
char16_t* ansiToWide(const char* s);
char* wideToAnsi(const char16_t* s);
char16_t ansiCharToWide(unsigned char c);
unsigned char wideCharToAnsi(char16_t c);

// UTF-8 at the platform boundary.
std::string wideToUtf8(const char16_t* s);
std::string ansiToUtf8(const char* s);
std::u16string utf8ToWide(const std::string& s);

// Decimal parsers without validation (see their definitions for the odd results).
int32_t parseInt(const char* s);
int32_t parseIntW(const char16_t* s);
float parseFloat(const char* s);
char* intToText(int32_t value, char* buffer);    // buffer holds at least 12 bytes
char* groupDigits(char* dst, const char* src);
char16_t* groupDigitsW(char16_t* dst, const char16_t* src);
// The digit-group separator; the content manager's two fields alias these.
extern char gGroupSeparator;
extern char16_t gGroupSeparatorW;

// Random numbers
void seedRandom();
void seedRandomWith(uint32_t state);
uint32_t randomState();
int32_t randomNext();                             // 0..32767
int32_t randomUpTo(int32_t n);
int32_t randomRange(int32_t a, int32_t b);
float randomFloat(float a, float b);
float ceilF(float x);
unsigned char* growBuffer(unsigned char* buffer, int used, int& capacity);
