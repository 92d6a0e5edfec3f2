#include "services/core/file_stream.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The buffer, and the refill size reached by reading on through a file.
constexpr int kBufferSize = 64 * 1024;
// A fresh stream mostly reads one small record body.
constexpr int kFirstFill = 4 * 1024;
// After a skip this far past the buffer the next bytes are most likely a
// table's next header: reading a whole buffer there would copy body bytes
// that the next skip throws away.
constexpr int kFarSkip = 4 * 1024;
constexpr int kHeaderFill = 512;

}  // namespace

FileStream::FileStream(const char16_t* path, const char16_t* mode) {
    path_ = wideToUtf8(path);
    pathAnsi_ = wideToAnsi(path);
    file_ = platform::openFile(path_, narrowMode(mode).c_str());
    if (!file_) Console::fatal("File not found [%s]!", pathAnsi_.c_str());
    // The stream does its own buffering; the FILE only holds the descriptor.
    fd_ = fileno(file_);
    struct stat st;
    off_t end = ::fstat(fd_, &st) == 0 ? st.st_size : 0;
    size_ = end < 0 ? 0 : end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

FileStream::~FileStream() {
    flushWrites();
    unmap();
    delete[] shortText_;
    delete[] wholeText_;
    delete[] buffer_;
    delete[] pending_;
    if (file_) std::fclose(file_);
}

bool FileStream::mapWhole() {
    if (map_) return true;
    if (size_ <= 0) return false;
    void* map = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (map == MAP_FAILED) return false;
    // No advice: the kernel's default fault-around already maps several
    // pages a fault, and sequential advice would drop pages that record
    // loads read again.
    delete[] buffer_;
    map_ = map;
    buffer_ = static_cast<uint8_t*>(map);
    bufferStart_ = 0;
    bufferLength_ = size_;
    return true;
}

void FileStream::unmap() {
    if (!map_) return;
    ::munmap(map_, static_cast<size_t>(size_));
    map_ = nullptr;
    buffer_ = nullptr;
    bufferStart_ = 0;
    bufferLength_ = 0;
}

void FileStream::unexpectedEnd() { Console::fatal("Unexpected end of file [%s]!", pathAnsi_.c_str()); }

void FileStream::requireRemaining(int64_t n) {
    if (n > static_cast<int64_t>(size_) - position_) unexpectedEnd();
}

int FileStream::readAt(void* dst, int n, int64_t offset) {
    int got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd_, static_cast<uint8_t*>(dst) + got, static_cast<size_t>(n - got), offset + got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<int>(r);
    }
    return got;
}

void FileStream::fill(int need) {
    flushWrites();
    if (!buffer_) buffer_ = new uint8_t[kBufferSize];
    int64_t end = bufferStart_ + bufferLength_;
    int want = kFirstFill;
    if (bufferLength_ > 0 && position_ >= end) {
        // Reading on (or just past a short skip) doubles the refill; a far
        // skip reads only what the next header needs.
        want = position_ - end >= kFarSkip ? kHeaderFill : lastFill_ * 2;
        if (want > kBufferSize) want = kBufferSize;
    }
    if (want < need) want = need;
    // The size is measured at opening: the buffer holds nothing past it.
    if (want > size_ - position_) want = size_ - position_;
    lastFill_ = want;
    bufferStart_ = position_;
    bufferLength_ = readAt(buffer_, want, position_);
    // The file was cut shorter since it was opened: damaged too.
    if (bufferLength_ < need) {
        atEnd_ = true;
        unexpectedEnd();
    }
}

void FileStream::readRaw(void* dst, int n) {
    if (n <= 0) return;
    requireRemaining(n);
    uint8_t* out = static_cast<uint8_t*>(dst);
    int64_t at = static_cast<int64_t>(position_) - bufferStart_;
    if (at >= 0 && at < bufferLength_) {
        int take = bufferLength_ - static_cast<int>(at);
        if (take > n) take = n;
        std::memcpy(out, buffer_ + at, static_cast<size_t>(take));
        out += take;
        n -= take;
        position_ += take;
        if (n == 0) return;
    }
    if (n >= kBufferSize / 2) {
        // A large block goes straight to the caller's memory.
        flushWrites();
        if (readAt(out, n, position_) < n) {
            atEnd_ = true;
            unexpectedEnd();
        }
        position_ += n;
        return;
    }
    fill(n);
    std::memcpy(out, buffer_, static_cast<size_t>(n));
    position_ += n;
}

void FileStream::skipRaw(int n) {
    if (n <= 0) return;
    requireRemaining(n);
    position_ += n;
}

void FileStream::writeAt(const void* src, int n, int64_t offset) {
    const uint8_t* data = static_cast<const uint8_t*>(src);
    while (n > 0) {
        ssize_t w = ::pwrite(fd_, data, static_cast<size_t>(n), offset);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // as with fwrite, a failed write is not reported
        data += w;
        n -= static_cast<int>(w);
        offset += w;
    }
}

void FileStream::flushWrites() {
    if (pendingLength_ > 0) writeAt(pending_, pendingLength_, pendingStart_);
    pendingLength_ = 0;
}

void FileStream::writeRaw(const void* src, int n) {
    if (n <= 0) return;
    unmap();
    bufferLength_ = 0;  // what was read may be written over
    if (pendingLength_ > 0 && (position_ != pendingStart_ + pendingLength_ || pendingLength_ + n > kBufferSize))
        flushWrites();
    if (n >= kBufferSize) {
        writeAt(src, n, position_);
    } else {
        if (!pending_) pending_ = new uint8_t[kBufferSize];
        if (pendingLength_ == 0) pendingStart_ = position_;
        std::memcpy(pending_ + pendingLength_, src, static_cast<size_t>(n));
        pendingLength_ += n;
    }
    position_ += n;
    if (position_ > size_) size_ = position_;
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
uint32_t FileStream::readStringLength() {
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
    int n = static_cast<int>(readStringLength());
    char* text = new char[n + 1];
    readRaw(text, n);
    text[n] = 0;
    return text;
}

int32_t FileStream::readWStringLength() {
    int32_t n = readI32();
    if (n < 0) n = 0;
    requireRemaining(static_cast<int64_t>(n) * 2);
    return n;
}

char16_t* FileStream::readWString() {
    int32_t n = readWStringLength();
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
    int32_t n = readWStringLength();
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

// Only the position moves: the bytes there are read when they are needed.
void FileStream::seek(int32_t offset, int origin) {
    int64_t base = origin == 1 ? position_ : origin == 2 ? size_ : 0;
    int64_t target = base + offset;
    if (target < 0) return;
    position_ = target > INT32_MAX ? INT32_MAX : static_cast<int32_t>(target);
    atEnd_ = false;
}

bool fileExists(const char16_t* path) { return platform::isReadableFile(wideToUtf8(path)); }
