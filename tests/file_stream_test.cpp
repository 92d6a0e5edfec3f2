/*
 * Checks FileStream against real files: how integers, floats and strings are encoded, how seeking,
 * buffering and mapping behave, and how bad input ends the process. The round-trip tests write
 * through one stream, let it be destroyed so the file is complete, then inspect the raw bytes or
 * read the fields back through a second stream. Fields carry no tags, so reads must follow the
 * order of the writes. Tests that need odd or damaged input place raw bytes with writeFile
 * instead. Each test creates its TempDir before it touches any of the relative file names.
 */
#include "services/core/file_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Goes through std::ofstream rather than FileStream, so a test can lay down bytes that the
// stream's own writers would not produce. The file is closed when out leaves scope, before the
// caller opens it.
void writeFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Converting each char to uint8_t makes bytes above 0x7F compare as 0x80 to 0xFF, even where char
// is signed.
Bytes fileBytes(const std::string& name) {
    std::string s = readFileText(name);
    return Bytes(s.begin(), s.end());
}

std::unique_ptr<FileStream> openRead(const char16_t* name = u"data.bin") {
    return std::make_unique<FileStream>(name, u"rb");
}

// In stdio terms "wb" empties an existing file, so a test that must keep earlier content opens
// with "r+b" instead.
std::unique_ptr<FileStream> openWrite(const char16_t* name = u"data.bin") {
    return std::make_unique<FileStream>(name, u"wb");
}

}  // namespace

// The length goes out seven bits at a time, lowest first, with the high bit set while more bytes
// follow. For 200 the low seven bits are 0x48, stored as 0xC8, and the rest is 0x01. The cases sit
// on both sides of the steps from one to two bytes (127, 128) and from two to three (16383,
// 16384).
TEST(FileStream, VarintLengthPrefixes) {
    struct Case { size_t length; Bytes prefix; };
    const Case cases[] = {
        {0, {0x00}}, {1, {0x01}}, {127, {0x7F}}, {128, {0x80, 0x01}},
        {200, {0xC8, 0x01}}, {16383, {0xFF, 0x7F}}, {16384, {0x80, 0x80, 0x01}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'q');
        // Cycling letters instead of one repeated character make a text read from a shifted
        // position differ from the original.
        for (size_t i = 0; i < c.length; ++i) text[i] = static_cast<char>('a' + i % 26);
        // The temporary stream is destroyed at the end of this statement. Holding it in a variable
        // would leave it open while fileBytes reads the file.
        openWrite()->writeString(text.c_str());
        Bytes bytes = fileBytes("data.bin");
        // The exact size also shows that no terminator is stored after the characters.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);

        auto in = openRead();
        char* back = in->readString();
        EXPECT_EQ(std::string(back), text);
        // readString hands over an array that the caller must release with delete[].
        delete[] back;
        EXPECT_EQ(in->remaining(), 0);
    }
}

// Five groups of seven bits already cover a 32-bit length, so the reader must stop there even
// though the fifth byte still has its continuation bit set. Otherwise 0x2A would be taken into the
// length and the following field would be lost.
TEST(FileStream, VarintStopsAfterFiveBytes) {
    TempDir dir;
    // Five continuation bytes of zero bits: the length is 0 and the sixth byte is data.
    writeFile("data.bin", {0x80, 0x80, 0x80, 0x80, 0x80, 0x2A});
    auto in = openRead();
    char* text = in->readString();
    EXPECT_STREQ(text, "");
    delete[] text;
    EXPECT_EQ(in->tell(), 5);
    EXPECT_EQ(in->readU8(), 0x2A);
}

// The single length byte holds 300 - 256 = 44, yet all 300 characters follow it, which gives 301
// bytes in the file.
TEST(FileStream, ShortStringLengthIsModulo256) {
    TempDir dir;
    std::string text(300, 'x');
    openWrite()->writeShortString(text.c_str());
    Bytes bytes = fileBytes("data.bin");
    ASSERT_EQ(bytes.size(), 301u);
    EXPECT_EQ(bytes[0], 44);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.end()), text);
}

TEST(FileStream, MaskedStringsRoundTripEveryLength) {
    TempDir dir;
    std::vector<std::string> texts;
    for (int n = 1; n <= 255; ++n) {
        std::string t(n, '\0');
        // The remainder is 0 to 254, so adding 1 gives 1 to 255 and never a NUL that would end the
        // C string early. Since 37 shares no factor with 255, the text of length 255 holds each of
        // those values exactly once.
        for (int i = 0; i < n; ++i) t[i] = static_cast<char>(1 + (i * 37 + n) % 255);  // every byte but NUL
        texts.push_back(t);
    }
    {
        auto out = openWrite();
        for (std::string& t : texts) {
            // The writer gets a pointer into t, so masking the characters in place would change
            // the caller's text. The copy reveals that.
            std::string before = t;
            out->writeMaskedString(t.c_str());
            ASSERT_EQ(t, before);
        }
    }
    Bytes bytes = fileBytes("data.bin");
    ASSERT_EQ(bytes[0], 1);
    // The first text is one character, 1 + (0 + 1) % 255 = 2, so the file starts with length 1 and
    // then 2 XOR kMask. The length itself is not masked.
    EXPECT_EQ(bytes[1], static_cast<uint8_t>(texts[0][0] ^ FileStream::kMask));
    EXPECT_NE(FileStream::kMask, 0);

    auto in = openRead();
    for (const std::string& t : texts) {
        // The longest text has 255 characters, which with the terminator fills this buffer
        // exactly.
        char buffer[256];
        ASSERT_EQ(in->readMaskedString(buffer), static_cast<int32_t>(t.size()));
        ASSERT_EQ(std::string(buffer), t);
    }
    EXPECT_EQ(in->remaining(), 0);
}

TEST(FileStream, PrimitivesAreLittleEndianAndRoundTrip) {
    TempDir dir;
    // Five UTF-16 units: the last character lies outside the basic plane and takes a surrogate
    // pair, so units and characters differ in number.
    const char16_t wide[] = u"W\u00e9\u4e2d\U0001F600";
    const uint8_t raw[] = {0, 1, 0xFE, 0xFF};
    {
        auto out = openWrite();
        out->writeI32(0x12345678);
        out->writeI32(INT32_MIN);
        out->writeI32(-1);
        out->writeU16(0xBEEF);
        out->writeU8(0xA5);
        out->writeF32(1.0f);
        out->writeF32(-0.0f);
        out->writeF32(3.14159274f);
        out->writeBytes(raw, 4);
        out->writeShortString("short");
        out->writeWString(wide);
        out->writeWString(u"");
        out->writeString("var");
    }
    Bytes bytes = fileBytes("data.bin");
    // Covers the fields up to -0.0f, 23 bytes with no padding between them. 1.0f is 0x3F800000 and
    // so appears as 00 00 80 3F.
    const Bytes head = {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF,
                        0xEF, 0xBE, 0xA5, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x80};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);

    auto in = openRead();
    EXPECT_EQ(in->size(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(in->readI32(), 0x12345678);
    EXPECT_EQ(in->readI32(), INT32_MIN);
    EXPECT_EQ(in->readI32(), -1);
    EXPECT_EQ(in->readU16(), 0xBEEF);
    EXPECT_EQ(in->readU8(), 0xA5);
    EXPECT_EQ(in->readF32(), 1.0f);
    float negZero = in->readF32();
    // Negative zero compares equal to 0.0f, so only the sign bit shows that it survived.
    EXPECT_TRUE(negZero == 0.0f && std::signbit(negZero));
    EXPECT_EQ(in->readF32(), 3.14159274f);
    uint8_t* back = in->readBytes(4);
    EXPECT_EQ(std::memcmp(back, raw, 4), 0);
    delete[] back;
    // Unlike the results of readString, readWString and readBytes, this pointer is not the
    // caller's to delete.
    EXPECT_STREQ(in->readShortString(), "short");
    char16_t* w = in->readWString();
    EXPECT_EQ(std::u16string(w), std::u16string(wide));
    delete[] w;
    w = in->readWString();
    EXPECT_EQ(w[0], 0);
    // An empty wide string still comes back as an allocated array holding just the terminator, so
    // it must be released too.
    delete[] w;
    char* s = in->readString();
    EXPECT_STREQ(s, "var");
    delete[] s;
    EXPECT_EQ(in->remaining(), 0);
    // Consuming the last byte does not set atEnd. Loops that must stop exactly at the end of the
    // data need remaining() instead.
    EXPECT_FALSE(in->atEnd());
}

// Texts longer than the caller's buffer are cut, and the next field is still read from its own place.
TEST(FileStream, CallerBuffersTruncateAndStayInStep) {
    TempDir dir;
    {
        auto out = openWrite();
        out->writeShortString("abcdefghijklmnop");
        out->writeI32(111);
        out->writeWString(u"ABCDEFGHIJ");
        out->writeI32(222);
        out->writeMaskedString("secret-name-longer-than-32-bytes-in-all");
        out->writeI32(333);
        out->writeI32(-5);   // a negative unit count from a damaged file
        out->writeI32(444);
    }
    auto in = openRead();
    char narrow[8];
    // Seven characters and the terminator fit. The other nine of the sixteen must still be
    // consumed, or the integer after them would be read from the middle of the text.
    in->readShortStringInto(narrow, sizeof narrow);
    EXPECT_STREQ(narrow, "abcdefg");
    EXPECT_EQ(in->readI32(), 111);
    char16_t wide[4];
    // The size is given in units, not bytes: three units plus the terminator.
    in->readWStringInto(wide, 4);
    EXPECT_EQ(std::u16string(wide), u"ABC");
    EXPECT_EQ(in->readI32(), 222);
    char masked[32];
    // The result is the number of characters placed in the buffer, 31, not the stored length of
    // 39.
    EXPECT_EQ(in->readMaskedString(masked, sizeof masked), 31);
    EXPECT_STREQ(masked, "secret-name-longer-than-32-byte");
    EXPECT_EQ(in->readI32(), 333);
    // Filled with x so that a zero in front proves the reader wrote a terminator. The count of -5
    // is treated as an empty text and consumes no units, which leaves 444 as the next field.
    char16_t empty[4] = {u'x', u'x', u'x', u'x'};
    in->readWStringInto(empty, 4);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(in->readI32(), 444);
}

// The second read must write its terminator even for length 0, or the buffer would still show
// "first". A caller that needs the text longer has to copy it before reading on.
TEST(FileStream, ShortStringBufferIsReplacedByTheNextRead) {
    TempDir dir;
    {
        auto out = openWrite();
        out->writeShortString("first");
        out->writeShortString("");
    }
    auto in = openRead();
    EXPECT_STREQ(in->readShortString(), "first");
    EXPECT_STREQ(in->readShortString(), "");
}

TEST(FileStream, ReadAllWide) {
    TempDir dir;
    // 7 bytes: three units and an odd byte that is not part of the text.
    writeFile("data.bin", {'a', 0, 'b', 0, 0xAC, 0x20, 'z'});
    auto in = openRead();
    const char16_t* text = in->readAllWide();
    EXPECT_EQ(std::u16string(text), u"ab\u20ac");
    // The terminator stands where the odd byte 'z' would otherwise show up as part of a fourth
    // unit.
    EXPECT_EQ(text[3], 0);

    // Reading starts at the current position, not at the start of the file: five bytes remain,
    // giving two units and the odd byte. At the end of the file the result is an empty, terminated
    // text rather than null.
    in->seek(2, 0);
    EXPECT_EQ(std::u16string(in->readAllWide()), u"b\u20ac");
    in->seek(0, 2);
    EXPECT_EQ(in->readAllWide()[0], 0);
}

// The second argument of seek is the origin, numbered as in fseek: 0 start, 1 current, 2 end.
// After the byte at 4 is read the position is 5, so a move of -3 lands on offset 2, which holds 3.
TEST(FileStream, TellAndSeek) {
    TempDir dir;
    writeFile("data.bin", {1, 2, 3, 4, 5, 6, 7, 8});
    auto in = openRead();
    EXPECT_EQ(in->size(), 8);
    in->seek(4, 0);
    EXPECT_EQ(in->tell(), 4);
    EXPECT_EQ(in->readU8(), 5);
    in->seek(-3, 1);
    EXPECT_EQ(in->readU8(), 3);
    in->seek(-1, 2);
    EXPECT_EQ(in->readU8(), 8);
    EXPECT_EQ(in->remaining(), 0);
}

// Reads, skips and seeks in every pattern start-up and the record loaders use
// (small fields, far skips, large blocks, backwards seeks), each checked
// against the file's own bytes: a stream that buffers must never hand out
// bytes from the wrong place.
TEST(FileStream, EveryReadGivesTheBytesAtItsPosition) {
    TempDir dir;
    Bytes bytes(300000);
    // i * 7 alone repeats every 256 bytes, so data from a wrong block could still match. Adding i
    // >> 9 shifts the pattern by one for each 512 bytes: offset 0 holds 0 and offset 512 holds 1.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    writeFile("data.bin", bytes);
    struct Step {
        char op;  // 'r' read n bytes, 's' skip n (seek from here), 'a' seek to n, 'e' seek n from the end
        int32_t n;
    };
    // The last three steps return to 0 and read 299999 + 1 bytes, so the run finishes exactly at
    // the end, as the checks after the loop require.
    const Step steps[] = {
        {'r', 1},    {'r', 4},      {'s', 3},     {'r', 4090},  {'r', 9},     {'s', 5000}, {'r', 4},
        {'s', 8192}, {'r', 9},      {'s', 8192},  {'r', 600},   {'r', 70000}, {'s', 100}, {'r', 40000},
        {'a', 10},   {'r', 20},     {'s', -15},   {'r', 5},     {'e', -9},    {'r', 9},   {'a', 123456},
        {'r', 1},    {'s', 65535},  {'r', 65536}, {'a', 0},     {'r', 299999}, {'r', 1},
    };
    // Buffered, then through a map of the whole file: the same bytes.
    for (bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "mapped" : "buffered");
        auto in = openRead();
        if (mapped) {
            ASSERT_TRUE(in->mapWhole());
            const uint8_t* held = nullptr;
            // Before anything has been read, the mapped stream must already offer the whole file
            // as held bytes.
            ASSERT_EQ(in->buffered(&held), static_cast<int32_t>(bytes.size()));
        }
        int64_t at = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << step.op << step.n << " at " << at);
            if (step.op == 'r') {
                Bytes got(static_cast<size_t>(step.n));
                in->readInto(got.data(), step.n);
                ASSERT_EQ(got, Bytes(bytes.begin() + at, bytes.begin() + at + step.n));
                at += step.n;
            } else {
                int64_t end = static_cast<int64_t>(bytes.size());
                // Tracks the expected position independently of the stream. For example, 's' -15
                // at 30 gives 15, and 'e' -9 gives 300000 - 9 = 299991.
                at = step.op == 's' ? at + step.n : step.op == 'a' ? step.n : end + step.n;
                in->seek(step.n, step.op == 's' ? 1 : step.op == 'a' ? 0 : 2);
            }
            ASSERT_EQ(in->tell(), at);
        }
        EXPECT_EQ(in->remaining(), 0);
        // A seek before the start is refused and leaves the position.
        in->seek(-1, 0);
        EXPECT_EQ(in->tell(), static_cast<int32_t>(bytes.size()));
    }
}

// The save file is patched in place: a record's size is written back at its
// start after the body. Written bytes reach the file where they belong, and
// the same stream reads back what it wrote.
TEST(FileStream, WritesLandInPlaceAndReadBack) {
    TempDir dir;
    writeFile("data.bin", {9, 9, 9, 9});
    Bytes big(100000);
    // The period 251 is prime, so the pattern does not line up with blocks whose size is a power
    // of two.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i % 251);
    {
        FileStream out(u"data.bin", u"r+b");
        out.seek(0, 2);
        EXPECT_EQ(out.tell(), 4);
        out.writeI32(0);         // placeholder, patched below
        out.writeU8(0x11);
        out.writeBytes(big.data(), static_cast<int>(big.size()));
        out.writeU8(0x22);
        // The record starts at 4: four bytes of placeholder, one marker, 100000 of body and one
        // marker put end at 100010. This offset from the start of the file is the value patched
        // in.
        int32_t end = out.tell();
        out.seek(4, 0);
        out.writeI32(end);
        // Without this seek the next write would go to offset 8, over the 0x11 marker and the
        // first byte of the body.
        out.seek(end, 0);
        out.writeU16(0xBEEF);
        // The size follows writes made through the stream while it is still open.
        EXPECT_EQ(out.size(), end + 2);
        out.seek(0, 0);
        EXPECT_EQ(out.readI32(), 0x09090909);
        EXPECT_EQ(out.readI32(), end);
        EXPECT_EQ(out.readU8(), 0x11);
        // The position is 9, the first byte of the body, so skipping 99999 lands on its last byte
        // at 100008.
        out.seek(static_cast<int32_t>(big.size()) - 1, 1);
        EXPECT_EQ(out.readU8(), big.back());
        EXPECT_EQ(out.readU8(), 0x22);
        EXPECT_EQ(out.readU16(), 0xBEEF);
    }
    Bytes file = fileBytes("data.bin");
    ASSERT_EQ(file.size(), 4u + 4 + 1 + big.size() + 1 + 2);
    int32_t end = 0;
    // Copying avoids an unaligned or aliased access, but takes the bytes in host order, so this
    // check expects a little-endian machine.
    std::memcpy(&end, &file[4], 4);
    EXPECT_EQ(end, static_cast<int32_t>(file.size()) - 2);
    EXPECT_EQ(Bytes(file.begin() + 9, file.begin() + 9 + static_cast<long>(big.size())), big);
    EXPECT_EQ(file[file.size() - 3], 0x22);
}

TEST(FileStream, FileExistsOnlyForReadableFiles) {
    TempDir dir;
    writeFile("here.bin", {1});
    ::mkdir("folder", 0755);
    EXPECT_TRUE(fileExists(u"here.bin"));
    EXPECT_TRUE(fileExists(u"HERE.BIN"));  // content paths match without regard to case
    // A directory of that name exists, but it is not a file that can be read.
    EXPECT_FALSE(fileExists(u"folder"));
    EXPECT_FALSE(fileExists(u"missing.bin"));
}

// The size is measured at opening; a file cut shorter since is damaged too,
// also when the bytes were due to come from a refill.
TEST(FileStreamDeathTest, AFileCutAfterOpeningIsFatal) {
    TempDir dir;
    writeFile("cut.bin", Bytes(20000, 7));
    // The statement runs in a child process, so the exit does not end the test run. Offset 10000
    // lies within the 20000 bytes measured at opening, so comparing against that size finds
    // nothing wrong; the failure appears only when the bytes are fetched.
    EXPECT_EXIT(
        {
            FileStream s(u"cut.bin", u"rb");
            s.readU8();
            ::truncate("cut.bin", 100);
            s.seek(10000, 0);
            s.readI32();
        },
        ::testing::ExitedWithCode(1), "\\[SHUTDOWN ERROR\\] Unexpected end of file \\[cut.bin\\]!");
}

TEST(FileStreamDeathTest, MissingFileIsFatal) {
    TempDir dir;
    // Opening itself ends the process, so code that gets past the constructor in read mode needs
    // no check for a missing file.
    EXPECT_EXIT(openRead(u"missing.bin"), ::testing::ExitedWithCode(1),
                "\\[SHUTDOWN ERROR\\] File not found \\[missing.bin\\]!");
}

// Damaged or cut content: every reader ends in the fatal path naming the file,
// never a short read, a loop or a huge allocation.
TEST(FileStreamDeathTest, ReadingPastTheEndIsFatal) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(FileStream&)> read;
    };
    char buffer[256];
    char16_t wide[256];
    // The large lengths aim at arithmetic and allocation. FF FF FF FF 0F decodes to 0xFFFFFFFF,
    // which is -1 as a signed 32-bit value, and a count of 0x7FFFFFFF units no longer fits 32
    // signed bits once doubled to bytes. In "short into cut" the 8-byte buffer would truncate the
    // text anyway, yet the missing rest of the 200 characters must still be noticed.
    const Case cases[] = {
        {"u8", {}, [](FileStream& s) { s.readU8(); }},
        {"i32", {1, 2, 3}, [](FileStream& s) { s.readI32(); }},
        {"u16", {1}, [](FileStream& s) { s.readU16(); }},
        {"f32", {1, 2}, [](FileStream& s) { s.readF32(); }},
        {"bytes", {1, 2, 3}, [](FileStream& s) { delete[] s.readBytes(4); }},
        {"huge bytes", {1}, [](FileStream& s) { delete[] s.readBytes(INT32_MAX); }},
        {"varint cut", {0x80}, [](FileStream& s) { delete[] s.readString(); }},
        {"varint huge", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, [](FileStream& s) { delete[] s.readString(); }},
        {"string cut", {10, 'a', 'b'}, [](FileStream& s) { delete[] s.readString(); }},
        {"wide count huge", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, [](FileStream& s) { delete[] s.readWString(); }},
        {"wide cut", {2, 0, 0, 0, 'a', 0, 'b'}, [](FileStream& s) { delete[] s.readWString(); }},
        {"wide into cut", {9, 0, 0, 0, 'a', 0}, [&](FileStream& s) { s.readWStringInto(wide, 256); }},
        {"short cut", {5, 'a'}, [](FileStream& s) { s.readShortString(); }},
        {"short into cut", {200, 'a'}, [&](FileStream& s) { s.readShortStringInto(buffer, 8); }},
        {"masked cut", {3, 'a'}, [&](FileStream& s) { s.readMaskedString(buffer); }},
        {"after seek", {1, 2, 3, 4}, [](FileStream& s) { s.seek(10, 0); s.readU8(); }},
    };
    TempDir dir;
    // Buffered and mapped (an empty file cannot be mapped and stays buffered).
    for (bool mapped : {false, true}) {
        for (const Case& c : cases) {
            // The same file name serves all cases, so the trace is what tells which one failed.
            SCOPED_TRACE(std::string(c.name) + (mapped ? " mapped" : ""));
            writeFile("cut.bin", c.bytes);
            EXPECT_EXIT(
                {
                    FileStream s(u"cut.bin", u"rb");
                    if (mapped) s.mapWhole();
                    c.read(s);
                },
                ::testing::ExitedWithCode(1), "\\[SHUTDOWN ERROR\\] Unexpected end of file \\[cut.bin\\]!");
        }
    }
}
