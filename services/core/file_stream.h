// Little-endian reader and writer over one open file: the wire format of all
// content and of the save file.
//
// The stream keeps its own buffer and its own position: reads come from the
// buffer, a skip or seek only moves the position, and the file is read with
// positioned reads when the buffer runs out. Start-up walks tables whose
// record bodies it skips, so a skip costs nothing inside the buffer, and a
// far skip refills with only a small read for the next header instead of a
// whole buffer of body bytes. Writes gather in a buffer of their own and
// reach the file before a read, before a write elsewhere, and on closing.
//
// Every read checks the bytes left in the file first: content that ends too
// early, or a count or length larger than what is left, is fatal
// ("Unexpected end of file [%s]!") instead of a short read or a huge
// allocation. Readers into caller buffers take the buffer's capacity, cut the
// text to fit and still consume all of it, so the stream stays in step.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

class FileStream {
public:
    // Opens path (UTF-16, content path) with mode u"rb" or u"wb". A failed open is
    // fatal: "File not found [%s]!".
    FileStream(const char16_t* path, const char16_t* mode);
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    uint8_t readU8() { return readValue<uint8_t>(); }
    int32_t readI32() { return readValue<int32_t>(); }
    uint16_t readU16() { return readValue<uint16_t>(); }
    float readF32() { return readValue<float>(); }
    uint8_t* readBytes(int n);                  // new[]; caller frees; n <= 0 gives an empty buffer
    void readInto(void* dst, int n) { readRaw(dst, n); }  // n <= 0 reads nothing
    char* readString();                         // varint string, new[]
    // The length prefixes of readString and readWString alone, for callers
    // that keep the text elsewhere: checked against the bytes left (fatal
    // when the text cannot follow); a negative wide count reads as 0.
    uint32_t readStringLength();
    int32_t readWStringLength();
    char16_t* readWString();                    // new[]; a negative count reads as empty
    const char* readShortString();              // owned by the stream until the next call
    void readShortStringInto(char* buffer, int capacity = 256);
    void readWStringInto(char16_t* buffer, int capacity);
    const char16_t* readAllWide();              // owned by the stream
    // Gives the number of bytes stored in buffer (the text's length when it fits).
    int32_t readMaskedString(char* buffer, int capacity = 256);

    void writeU8(uint8_t v);
    void writeI32(int32_t v);
    void writeU16(uint16_t v);
    void writeF32(float v);
    void writeBytes(const void* data, int n);
    void writeString(const char* text);         // varint string
    // The length byte is the length modulo 256; every byte of the text follows.
    void writeShortString(const char* text);
    void writeWString(const char16_t* text);
    // At most 255 bytes of text, so the length byte always matches what follows.
    void writeMaskedString(const char* text);

    // Set when the file held fewer bytes than a read asked for (the file was
    // cut since it was opened); such a read is fatal, so a stream in use
    // never reports it. Reading up to the last byte does not set it.
    bool atEnd() const { return atEnd_; }
    int32_t tell() const { return position_; }
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    // A position before the start is refused (the position stays); one past
    // the end is kept, and the next read there is fatal.
    void seek(int32_t offset, int origin);
    int32_t size() const { return size_; }
    int32_t remaining() const { return size_ - position_; }
    // How many bytes from the position the buffer already holds, and where
    // (0 when it holds none there): for table readers that walk many small
    // fields at once and then move on with seek.
    int32_t buffered(const uint8_t** bytes) const {
        int64_t at = static_cast<int64_t>(position_) - bufferStart_;
        if (at < 0 || at >= bufferLength_) return 0;
        *bytes = buffer_ + at;
        return bufferLength_ - static_cast<int32_t>(at);
    }
    // Reads the rest of the file through a read-only map of the whole file
    // instead of the buffer, so that walking a table skips bodies without a
    // call per body: buffered() then holds everything up to size(). The map
    // spans the size measured at opening and nothing past it is read. Gives
    // false (the stream stays buffered) when the file cannot be mapped.
    // For start-up only: a page past a cut that shortened the file since is a
    // bus error, where the positioned reads end in the fatal path.
    bool mapWhole();
    // What a table walk works from: the buffered bytes from the position,
    // how many, the position and the bytes left in the file.
    struct View {
        const uint8_t* bytes;
        int32_t held;
        int32_t start;
        int32_t left;
    };
    View view() const {
        View v{nullptr, 0, position_, remaining()};
        v.held = buffered(&v.bytes);
        return v;
    }
    const std::string& path() const { return path_; }
    // The path in the narrow code page: the form a Console::fatal argument takes.
    const std::string& pathAnsi() const { return pathAnsi_; }

    static constexpr uint8_t kMask = 0x5A;

private:
    template <typename T>
    T readValue() {
        T v;
        // The common case, a field inside the buffer, takes no call. The
        // buffer never holds bytes past size(), so nothing more is checked.
        int64_t at = static_cast<int64_t>(position_) - bufferStart_;
        if (at >= 0 && at + static_cast<int64_t>(sizeof v) <= bufferLength_) {
            std::memcpy(&v, buffer_ + at, sizeof v);
            position_ += static_cast<int32_t>(sizeof v);
        } else {
            readRaw(&v, sizeof v);
        }
        return v;
    }
    void readRaw(void* dst, int n);             // fatal when the file ends first
    void skipRaw(int n);
    void requireRemaining(int64_t n);
    [[noreturn]] void unexpectedEnd();
    void writeRaw(const void* src, int n);
    // Reads the file from position_ into the buffer: at least need bytes when
    // the file has them.
    void fill(int need);
    // Reads n bytes at offset straight from the file; gives how many came.
    int readAt(void* dst, int n, int64_t offset);
    void writeAt(const void* src, int n, int64_t offset);
    void flushWrites();

    std::FILE* file_ = nullptr;
    int fd_ = -1;
    int32_t size_ = 0;
    int32_t position_ = 0;                      // kept here: tell() is called per field
    bool atEnd_ = false;
    // Bytes [bufferStart_, bufferStart_ + bufferLength_) of the file, as read.
    uint8_t* buffer_ = nullptr;
    int64_t bufferStart_ = 0;
    int32_t bufferLength_ = 0;
    int32_t lastFill_ = 0;                      // bytes the last refill asked for
    void* map_ = nullptr;                       // the whole file when mapped (buffer_ points into it)
    void unmap();
    // Bytes written but not yet in the file, for [pendingStart_, + pendingLength_).
    uint8_t* pending_ = nullptr;
    int64_t pendingStart_ = 0;
    int32_t pendingLength_ = 0;
    char* shortText_ = nullptr;
    char16_t* wholeText_ = nullptr;
    std::string path_;                          // UTF-8
    std::string pathAnsi_;                      // for fatal messages (their texts are narrow)
};

// True only for a regular file that opens for reading.
bool fileExists(const char16_t* path);
