/*
 * Checks the text, code page, number and random helpers of services/core/text.h, mostly by running
 * tables of inputs with exact expected results through them. Several helpers share state: the
 * conversions between code page and wide text return static buffers, the digit separators are
 * globals, and the random generator has one state. Tests that change a separator or the headless
 * system's counter put it back, and random tests seed the generator first, so no test depends on
 * the order in which they run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless_system.h"
#include "services/core/text.h"

namespace {

// Widens byte by byte, with no code page involved. The cast through unsigned char keeps a byte
// such as 0xE9 at 0x00E9; where char is signed, a direct cast would give 0xFFE9.
std::u16string wide(const char* narrow) {
    std::u16string out;
    for (const char* c = narrow; *c; ++c) out += static_cast<char16_t>(static_cast<unsigned char>(*c));
    return out;
}

}  // namespace

TEST(NarrowText, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        bool equals;
        // Equality with the first character of each text left out, whatever it is: "$var" and
        // "#var" match, and so do "a" and "b", whose remainders are both empty. An empty text
        // matches another empty one but not "a".
        bool fromSecond;
    };
    const Case cases[] = {
        {"name", "name", true, true},
        {"name", "names", false, false},
        {"names", "name", false, false},
        {"$var", "#var", false, true},
        {"$var", "$vaR", false, false},
        {"Name", "name", false, true},
        {"", "", true, true},
        {"a", "b", false, true},
        {"", "a", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strEquals(c.a, c.b), c.equals) << c.a << " / " << c.b;
        EXPECT_EQ(strEqualsFromSecond(c.a, c.b), c.fromSecond) << c.a << " / " << c.b;
    }
}

TEST(NarrowText, CopiesAndJoins) {
    // The steps up to the substring build on one another in this buffer, so their order matters.
    char buffer[32];
    strCopy(buffer, "Content/");
    EXPECT_STREQ(strAppend(buffer, "Data"), "Content/Data");
    // The last argument is the index in the source to start from: 2 skips "xx". An index equal to
    // the source's length, as in the next call, appends nothing.
    EXPECT_STREQ(strAppendFrom(buffer, "xx.mv", 2), "Content/Data.mv");
    EXPECT_STREQ(strAppendFrom(buffer, "abc", 3), "Content/Data.mv");
    EXPECT_EQ(strLength(buffer), 15);
    // Source and destination overlap here, so the copy has to run from the front. Index 8 skips
    // "Content/".
    EXPECT_STREQ(substringFrom(buffer, buffer, 8), "Data.mv");  // in place

    char* joined = strJoin("Levels/", "Level1.mv");
    EXPECT_STREQ(joined, "Levels/Level1.mv");
    char* copy = strDup(joined);
    EXPECT_STREQ(copy, joined);
    // The duplicate has its own storage, so both arrays are deleted separately, with delete[].
    EXPECT_NE(copy, joined);
    delete[] joined;
    delete[] copy;

    // Filled with 'x' and no terminator, so the checks below pass only if the copy writes one
    // itself. The bound of 4 includes it, which leaves three characters of "abcdef".
    char small[4] = {'x', 'x', 'x', 'x'};
    strCopyBounded(small, "abcdef", 4);
    EXPECT_STREQ(small, "abc");
    strCopyBounded(small, "z", 4);
    EXPECT_STREQ(small, "z");
}

TEST(WideText, EqualityAndTrimmedEquality) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool equals;
        bool trimmed;
    };
    const Case cases[] = {
        {u"word", u"word", true, true},
        {u"  word ", u"word", false, true},
        {u"word", u" word  ", false, true},
        {u" two words ", u"two words", false, true},
        {u"two  words", u"two words", false, false},
        {u"   ", u"", false, false},   // only spaces: compared whole
        {u"   ", u"   ", true, true},
        {u"  ", u"   ", false, false},
        {u"\tword", u"word", false, false},  // only U+0020 is a space
        {u"word", u"words", false, false},
        {u"", u"", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wstrEquals(c.a, c.b), c.equals);
        EXPECT_EQ(wstrEqualsTrimmed(c.a, c.b), c.trimmed);
        // The same pair the other way round: trimming must apply to both arguments alike.
        EXPECT_EQ(wstrEqualsTrimmed(c.b, c.a), c.trimmed);
    }
}

TEST(WideText, CopiesAndSubstrings) {
    char16_t buffer[32];
    wstrCopy(buffer, u"Hello");
    EXPECT_EQ(std::u16string(wstrAppend(buffer, u", world")), u"Hello, world");
    EXPECT_EQ(wstrLength(buffer), 12);

    // Both indices are inclusive: 7 to 11 are the five letters of "world", and 0 to 0 below is the
    // single "H". An end before the start gives an empty text that is still an allocated array to
    // delete.
    char16_t* sub = wstrSub(buffer, 7, 11);
    EXPECT_EQ(std::u16string(sub), u"world");
    delete[] sub;
    sub = wstrSub(buffer, 3, 2);
    EXPECT_EQ(std::u16string(sub), u"");
    delete[] sub;
    char16_t into[8];
    wstrSubInto(buffer, into, 0, 0);
    EXPECT_EQ(std::u16string(into), u"H");

    char16_t* copy = wstrDup(buffer);
    EXPECT_TRUE(wstrEquals(copy, buffer));
    delete[] copy;
    char16_t small[4];
    wstrCopyBounded(small, u"abcdef", 4);
    EXPECT_EQ(std::u16string(small), u"abc");
}

TEST(CodePage, Windows1252BothWays) {
    struct Case {
        unsigned char byte;
        char16_t unit;
    };
    const Case cases[] = {
        {'A', u'A'}, {0x80, 0x20AC}, {0x8A, 0x0160}, {0x81, 0x0081}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ansiCharToWide(c.byte), c.unit) << int(c.byte);
        EXPECT_EQ(wideCharToAnsi(c.unit), c.byte) << int(c.byte);
    }
    // Every byte except the terminator must survive the round trip, including those like 0x81 that
    // have no character of their own and map to the same number.
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(wideCharToAnsi(ansiCharToWide(static_cast<unsigned char>(b))), b);
    // U+0080 has no byte although it is below 256, because byte 0x80 belongs to the euro sign,
    // U+20AC.
    for (char16_t unmappable : {char16_t(0x0080), char16_t(0x0100), char16_t(0x4E2D), char16_t(0xD83D)})
        EXPECT_EQ(wideCharToAnsi(unmappable), '?');
}

TEST(CodePage, StaticBuffersConvertUnitForByte) {
    EXPECT_EQ(std::u16string(ansiToWide("Caf\xE9 \x80")), u"Caf\u00E9 \u20AC");
    // A surrogate pair is two units, so two bytes.
    EXPECT_STREQ(wideToAnsi(u"\u00E9\u4E2D\U0001F600!"), "\xE9??" "?!");
    EXPECT_STREQ(wideToAnsi(u""), "");

    // One buffer per direction: the next conversion overwrites it.
    char16_t* first = ansiToWide("one");
    // Both pointers name the same storage, so a caller that needs the first result must copy it
    // before converting again.
    char16_t* second = ansiToWide("two");
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::u16string(first), u"two");
}

TEST(CodePage, LongTextsStopAt255) {
    std::string longNarrow(1000, 'n');
    std::u16string longWide(1000, u'w');
    EXPECT_EQ(wstrLength(ansiToWide(longNarrow.c_str())), 255);
    EXPECT_EQ(strLength(wideToAnsi(longWide.c_str())), 255);
    std::string exact(255, 'e');
    // Nesting the two conversions works because each direction has its own buffer. 255 characters
    // is the longest text that comes through whole.
    EXPECT_EQ(std::string(wideToAnsi(ansiToWide(exact.c_str()))), exact);
}

TEST(CodePage, Utf8AtThePlatformBoundary) {
    EXPECT_EQ(wideToUtf8(u"A\u00E9\u20AC\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(wideToUtf8(u"a\xD800z\xDC00"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");  // lone surrogates
    EXPECT_EQ(ansiToUtf8("\x80\xE9x"), "\xE2\x82\xAC\xC3\xA9x");

    struct Case {
        std::string utf8;
        std::u16string wide;
    };
    // A broken sequence gives one U+FFFD for its longest valid beginning, then decoding resumes at
    // the next byte. E2 82 could still become a character, so it gives one mark; C0 can never
    // start one, so C0 80 gives two. ED allows only 80 to 9F next, so ED A0 80 gives three.
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"a\xC3", u"a\uFFFD"},                           // cut short
        {"\xE2\x82z", u"\uFFFDz"},                       // one mark for the valid prefix
        {"\xC0\x80", u"\uFFFD\uFFFD"},                   // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},         // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\x80x\xFF", u"\uFFFDx\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(wideToUtf8(utf8ToWide("\xE6\x97\xA5\xF0\x9F\x98\x80").c_str()), "\xE6\x97\xA5\xF0\x9F\x98\x80");
}

TEST(Numbers, ParseIntCountsEveryCharacterByItsCode) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"", 0},
        {"-", 0},
        {"007", 7},
        {"1a", 59},     // 10 + ('a' - 48)
        {".5", -15},    // ('.' - 48) * 10 + 5
        {"--5", 25},    // the second '-' counts as -3 tens, then the sign flips
        {" 1", -159},   // (' ' - 48) * 10 + 1
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MIN},     // wraps at 32 bits
        {"4294967296", 0},
        {"12345678901", -539222987},   // 12345678901 mod 2^32, as int32
        {"99999999999999999999", 1661992959},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseInt(c.text), c.value) << '"' << c.text << '"';
        // The temporary wide string lives until the end of the full expression, so the pointer
        // stays valid during the call.
        EXPECT_EQ(parseIntW(wide(c.text).c_str()), c.value) << '"' << c.text << '"';
    }
}

TEST(Numbers, ParseFloat) {
    struct Case {
        const char* text;
        float value;
    };
    // The expected values spell out the arithmetic because the comparison is exact: the fraction
    // is parsed as an integer, divided by ten to the power of its length, and added to the integer
    // part. "12.050" has the fraction "050", so 50 / 1000 + 12.
    const Case cases[] = {
        {"2.5", 2.5f},
        {"-0.25", -0.25f},
        {"7", 7.0f},
        {"3.", 3.0f},
        {"-3.", -3.0f},
        {"-.5", -0.5f},
        {".5", -15.0f},      // no integer part: the whole text goes to parseInt
        {"", 0.0f},
        {"-", 0.0f},
        {"0.1", 1.0f / 10.0f},
        {"12.345", 345.0f / 1000.0f + 12.0f},
        {"-12.050", -(50.0f / 1000.0f + 12.0f)},
        {"1.2.3", 183.0f / 1000.0f + 1.0f},   // fraction "2.3": 200 - 20 + 3
        {"1a.5", 5.0f / 10.0f + 59.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(parseFloat(c.text), c.value) << '"' << c.text << '"';
    // -0.0f == 0.0f holds, so the table's comparison could not show a lost sign.
    EXPECT_TRUE(std::signbit(parseFloat("-0.0")));
}

TEST(Numbers, IntToText) {
    struct Case {
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"}, {7, "7"}, {-1, "-1"}, {100, "100"}, {-123456, "-123456"},
        {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
        // Each count of digits, odd and even.
        {9, "9"}, {10, "10"}, {-99, "-99"}, {999, "999"}, {1000, "1000"}, {-10001, "-10001"}, {987654, "987654"},
        {1000000, "1000000"}, {-12345678, "-12345678"}, {100000000, "100000000"}, {1000000000, "1000000000"},
    };
    // Room for the longest result, the 11 characters of "-2147483648", and the terminator.
    char buffer[12];
    for (const Case& c : cases) {
        EXPECT_STREQ(intToText(c.value, buffer), c.text);
        EXPECT_EQ(parseInt(buffer), c.value);
    }
}

TEST(Numbers, GroupDigits) {
    struct Case {
        const char* text;
        const char* grouped;
    };
    // Groups of three count from the right and the sign is no digit: "-123" stays as it is, while
    // "-1234" becomes "-1.234".
    const Case cases[] = {
        {"", ""}, {"-", "-"}, {"1", "1"}, {"123", "123"}, {"-123", "-123"},
        {"1234", "1.234"}, {"-1234", "-1.234"}, {"12345", "12.345"}, {"123456", "123.456"},
        {"1234567", "1.234.567"}, {"-2147483648", "-2.147.483.648"},
    };
    char narrow[32];
    char16_t wideOut[32];
    for (const Case& c : cases) {
        EXPECT_STREQ(groupDigits(narrow, c.text), c.grouped);
        EXPECT_EQ(std::u16string(groupDigitsW(wideOut, wide(c.text).c_str())), wide(c.grouped));
    }
    gGroupSeparator = ' ';
    gGroupSeparatorW = u'\u00A0';
    EXPECT_STREQ(groupDigits(narrow, "1234567"), "1 234 567");
    EXPECT_EQ(std::u16string(groupDigitsW(wideOut, u"1234567")), u"1\u00A0234\u00A0567");
    // Both separators are globals; left changed, they would break the table above if it ran again
    // in the same process.
    gGroupSeparator = '.';
    gGroupSeparatorW = u'.';
}

TEST(Numbers, CeilAndGrowBuffer) {
    EXPECT_EQ(ceilF(1.2f), 2.0f);
    EXPECT_EQ(ceilF(-1.2f), -1.0f);
    EXPECT_EQ(ceilF(3.0f), 3.0f);

    int capacity = 4;
    auto* buffer = new unsigned char[capacity]{1, 2, 3, 0};
    // The capacity is passed by reference and doubled, and the returned pointer replaces the old
    // one. Three bytes are in use, so only those are checked afterwards.
    buffer = growBuffer(buffer, 3, capacity);
    EXPECT_EQ(capacity, 8);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 3);
    delete[] buffer;
    capacity = 0;
    // Doubling 0 would stay at 0, so growth from nothing must reach 1.
    buffer = growBuffer(nullptr, 0, capacity);
    EXPECT_EQ(capacity, 1);
    delete[] buffer;
}

TEST(Random, GeneratorSequence) {
    seedRandomWith(1);
    for (int32_t expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(randomNext(), expected);
    seedRandomWith(0);
    randomNext();
    // From seed 0 the multiplication contributes nothing, so one step leaves just the generator's
    // increment as its state.
    EXPECT_EQ(randomState(), 2531011u);

    platform::headlessSystem().setCounter(0x123456789LL);
    seedRandom();
    // Only the low 32 bits of the counter become the seed: 0x123456789 loses its leading 1.
    EXPECT_EQ(randomState(), 0x23456789u);
    platform::headlessSystem().setCounter(platform::HeadlessSystem::kStart);
}

TEST(Random, RangesAreExactAndDegenerateOnesAreSafe) {
    // Every call draws once; replay the same draws to check each result exactly.
    auto draws = [](uint32_t seed, int n) {
        seedRandomWith(seed);
        std::vector<int32_t> r;
        for (int i = 0; i < n; ++i) r.push_back(randomNext());
        // Rewinds the generator, so the calls under test consume the very draws just collected.
        seedRandomWith(seed);
        return r;
    };
    // The index into r is the position of the call below. Calls with a fixed result, such as
    // randomUpTo(0), use up a draw too, so adding or moving one shifts the later indices.
    std::vector<int32_t> r = draws(12345, 12);
    EXPECT_EQ(randomUpTo(6), r[0] % 7);
    EXPECT_EQ(randomUpTo(0), 0);
    EXPECT_EQ(randomUpTo(-1), 0);                  // n + 1 = 0
    EXPECT_EQ(randomUpTo(-5), r[3] % 4);           // remainder follows r: never negative
    // n + 1 wraps to INT32_MIN, whose magnitude exceeds every draw, so the remainder is the draw
    // itself.
    EXPECT_EQ(randomUpTo(INT32_MAX), r[4]);
    EXPECT_EQ(randomRange(-10, 10), -10 + r[5] % 21);
    EXPECT_EQ(randomRange(5, 5), 5);
    EXPECT_EQ(randomRange(5, 3), 5);               // b < a
    // The count of values, 2^32, wraps to 0 and cannot serve as a divisor; the draw is added to
    // the lower end unreduced.
    EXPECT_EQ(randomRange(INT32_MIN, INT32_MAX), INT32_MIN + r[8]);
    EXPECT_EQ(randomFloat(1.0f, 1.0f), 1.0f);
    // The range is cut into hundredths and r % 101 runs from 0 to 100, so both ends can come up. A
    // remainder of 50 gives 2 + 50 * 2 * 0.01 = 3.
    EXPECT_EQ(randomFloat(2.0f, 4.0f), 2.0f + static_cast<float>(r[10] % 101) * 2.0f * 0.01f);
    EXPECT_EQ(randomFloat(-1.0f, 1.0f), -1.0f + static_cast<float>(r[11] % 101) * 2.0f * 0.01f);
    // Taken before draws() reseeds. It equals the thirteenth draw only if the twelve calls above
    // used exactly twelve.
    int32_t next = randomNext();
    EXPECT_EQ(next, draws(12345, 13)[12]);
}

TEST(Random, ResultsStayInRange) {
    // A fixed seed makes a failure repeatable.
    seedRandomWith(7);
    for (int i = 0; i < 2000; ++i) {
        int32_t v = randomRange(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 4);
        float f = randomFloat(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}
