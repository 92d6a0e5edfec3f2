#include "services/core/file_stream.h"

#include <climits>
#include <cstring>

#include "platform/files.h"
#include "services/core/console.h"
#include "services/core/text.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "streams are read and written in host byte order");

namespace {

// Mode strings are plain ASCII ("rb", "wb").
std::string narrowMode(const char16_t* mode) {
    std::string out;
    for (; mode && *mode; ++mode) out += static_cast<char>(*mode);
    return out;
}

constexpr int kShortMax = 255;

}  // namespace

FileStream::FileStream(const char16_t* path, const char16_t* mode) {
    path_ = wideToUtf8(path);
    pathAnsi_ = wideToAnsi(path);
    file_ = platform::openFile(path_, narrowMode(mode).c_str());
    if (!file_) Console::fatal("File not found [%s]!", pathAnsi_.c_str());
    std::fseek(file_, 0, SEEK_END);
    long end = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    size_ = end < 0 ? 0 : end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

FileStream::~FileStream() {
    delete[] shortText_;
    delete[] wholeText_;
    if (file_) std::fclose(file_);
}

void FileStream::unexpectedEnd() { Console::fatal("Unexpected end of file [%s]!", pathAnsi_.c_str()); }

void FileStream::requireRemaining(int64_t n) {
    if (n > static_cast<int64_t>(size_) - position_) unexpectedEnd();
}

void FileStream::readRaw(void* dst, int n) {
    if (n <= 0) return;
    requireRemaining(n);
    // The size is measured at opening; a file cut shorter since is damaged too.
    if (std::fread(dst, 1, static_cast<size_t>(n), file_) != static_cast<size_t>(n)) unexpectedEnd();
    position_ += n;
}

void FileStream::skipRaw(int n) {
    if (n <= 0) return;
    requireRemaining(n);
    std::fseek(file_, n, SEEK_CUR);
    position_ += n;
}

void FileStream::writeRaw(const void* src, int n) {
    if (n <= 0) return;
    std::fwrite(src, 1, static_cast<size_t>(n), file_);
    position_ += n;
    if (position_ > size_) size_ = position_;
}

uint8_t FileStream::readU8() {
    uint8_t v;
    readRaw(&v, 1);
    return v;
}

int32_t FileStream::readI32() {
    int32_t v;
    readRaw(&v, 4);
    return v;
}

uint16_t FileStream::readU16() {
    uint16_t v;
    readRaw(&v, 2);
    return v;
}

float FileStream::readF32() {
    float v;
    readRaw(&v, 4);
    return v;
}

uint8_t* FileStream::readBytes(int n) {
    if (n < 0) n = 0;
    requireRemaining(n);
    uint8_t* data = new uint8_t[n > 0 ? n : 1];
    readRaw(data, n);
    return data;
}

// Seven bits per byte, lowest group first; at most 5 bytes, so a damaged
// length cannot make the reader loop.
uint32_t FileStream::readVarLength() {
    uint64_t length = 0;
    for (int i = 0, shift = 0; i < 5; ++i, shift += 7) {
        uint8_t b = readU8();
        length |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    requireRemaining(static_cast<int64_t>(length));
    return static_cast<uint32_t>(length);
}

char* FileStream::readString() {
    int n = static_cast<int>(readVarLength());
    char* text = new char[n + 1];
    readRaw(text, n);
    text[n] = 0;
    return text;
}

char16_t* FileStream::readWString() {
    int32_t n = readI32();
    if (n < 0) n = 0;
    requireRemaining(static_cast<int64_t>(n) * 2);
    char16_t* text = new char16_t[n + 1];
    readRaw(text, n * 2);
    text[n] = 0;
    return text;
}

const char* FileStream::readShortString() {
    delete[] shortText_;
    shortText_ = nullptr;
    int n = readU8();
    requireRemaining(n);
    shortText_ = new char[n + 1];
    readRaw(shortText_, n);
    shortText_[n] = 0;
    return shortText_;
}

void FileStream::readShortStringInto(char* buffer, int capacity) {
    int n = readU8();
    requireRemaining(n);
    int kept = capacity > 0 ? (n < capacity - 1 ? n : capacity - 1) : 0;
    readRaw(buffer, kept);
    skipRaw(n - kept);
    if (capacity > 0) buffer[kept] = 0;
}

void FileStream::readWStringInto(char16_t* buffer, int capacity) {
    int32_t n = readI32();
    if (n < 0) n = 0;
    requireRemaining(static_cast<int64_t>(n) * 2);
    int kept = capacity > 0 ? (n < capacity - 1 ? n : capacity - 1) : 0;
    readRaw(buffer, kept * 2);
    skipRaw((n - kept) * 2);
    if (capacity > 0) buffer[kept] = 0;
}

const char16_t* FileStream::readAllWide() {
    delete[] wholeText_;
    wholeText_ = nullptr;
    int units = remaining() > 0 ? remaining() / 2 : 0;
    wholeText_ = new char16_t[units + 1];
    readRaw(wholeText_, units * 2);
    wholeText_[units] = 0;
    return wholeText_;
}

int32_t FileStream::readMaskedString(char* buffer, int capacity) {
    char text[kShortMax + 1];
    int n = readU8();
    readRaw(text, n);
    int kept = capacity > 0 ? (n < capacity - 1 ? n : capacity - 1) : 0;
    for (int i = 0; i < kept; ++i) buffer[i] = static_cast<char>(text[i] ^ kMask);
    if (capacity > 0) buffer[kept] = 0;
    return kept;
}

void FileStream::writeU8(uint8_t v) { writeRaw(&v, 1); }
void FileStream::writeI32(int32_t v) { writeRaw(&v, 4); }
void FileStream::writeU16(uint16_t v) { writeRaw(&v, 2); }
void FileStream::writeF32(float v) { writeRaw(&v, 4); }
void FileStream::writeBytes(const void* data, int n) { writeRaw(data, n); }

void FileStream::writeString(const char* text) {
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    uint32_t length = n;
    do {
        uint8_t b = length & 0x7F;
        length >>= 7;
        if (length) b |= 0x80;
        writeU8(b);
    } while (length);
    writeRaw(text, static_cast<int>(n));
}

void FileStream::writeShortString(const char* text) {
    int n = static_cast<int>(std::strlen(text));
    writeU8(static_cast<uint8_t>(n & 0xFF));
    writeRaw(text, n);
}

void FileStream::writeWString(const char16_t* text) {
    int32_t n = wstrLength(text);
    writeI32(n);
    writeRaw(text, n * 2);
}

// Masked into a copy: the caller's text is never touched.
void FileStream::writeMaskedString(const char* text) {
    int n = static_cast<int>(std::strlen(text));
    if (n > kShortMax) n = kShortMax;
    uint8_t masked[kShortMax];
    for (int i = 0; i < n; ++i) masked[i] = static_cast<uint8_t>(text[i]) ^ kMask;
    writeU8(static_cast<uint8_t>(n));
    writeRaw(masked, n);
}

bool FileStream::atEnd() const { return std::feof(file_) != 0; }

void FileStream::seek(int32_t offset, int origin) {
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    if (std::fseek(file_, offset, whence) == 0) {
        long at = std::ftell(file_);
        position_ = at < 0 ? position_ : at > INT32_MAX ? INT32_MAX : static_cast<int32_t>(at);
    }
}

bool fileExists(const char16_t* path) { return platform::isReadableFile(wideToUtf8(path)); }
