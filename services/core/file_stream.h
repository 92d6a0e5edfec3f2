// Little-endian reader and writer over one open file: the wire format of all
// content and of the save file.
//
// Every read checks the bytes left in the file first: content that ends too
// early, or a count or length larger than what is left, is fatal
// ("Unexpected end of file [%s]!") instead of a short read or a huge
// allocation. Readers into caller buffers take the buffer's capacity, cut the
// text to fit and still consume all of it, so the stream stays in step.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class FileStream {
public:
    // Opens path (UTF-16, content path) with mode u"rb" or u"wb". A failed open is
    // fatal: "File not found [%s]!".
    FileStream(const char16_t* path, const char16_t* mode);
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    uint8_t readU8();
    int32_t readI32();
    uint16_t readU16();
    float readF32();
    uint8_t* readBytes(int n);                  // new[]; caller frees; n <= 0 gives an empty buffer
    void readInto(void* dst, int n) { readRaw(dst, n); }  // n <= 0 reads nothing
    char* readString();                         // varint string, new[]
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

    // The C runtime's end-of-file indicator.
    bool atEnd() const;
    int32_t tell() const { return position_; }
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    void seek(int32_t offset, int origin);
    int32_t size() const { return size_; }
    int32_t remaining() const { return size_ - position_; }
    const std::string& path() const { return path_; }
    // The path in the narrow code page: the form a Console::fatal argument takes.
    const std::string& pathAnsi() const { return pathAnsi_; }

    static constexpr uint8_t kMask = 0x5A;

private:
    void readRaw(void* dst, int n);             // fatal when the file ends first
    void skipRaw(int n);
    void requireRemaining(int64_t n);
    [[noreturn]] void unexpectedEnd();
    void writeRaw(const void* src, int n);
    uint32_t readVarLength();

    std::FILE* file_ = nullptr;
    int32_t size_ = 0;
    int32_t position_ = 0;                      // kept here: tell() is called per field
    char* shortText_ = nullptr;
    char16_t* wholeText_ = nullptr;
    std::string path_;                          // UTF-8
    std::string pathAnsi_;                      // for fatal messages (their texts are narrow)
};

// True only for a regular file that opens for reading.
bool fileExists(const char16_t* path);
