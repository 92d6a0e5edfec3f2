// Little-endian reader and writer over one open file: the wire format of all
// content and of the save file.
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
    uint8_t* readBytes(int n);                  // new[]; caller frees
    char* readString();                         // varint string, new[]
    char16_t* readWString();                    // new[]
    const char* readShortString();              // owned by the stream until the next call
    void readShortStringInto(char* buffer, int capacity = 256);
    void readWStringInto(char16_t* buffer, int capacity);
    const char16_t* readAllWide();              // owned by the stream
    int32_t readMaskedString(char* buffer, int capacity = 256);

    void writeU8(uint8_t v);
    void writeI32(int32_t v);
    void writeU16(uint16_t v);
    void writeF32(float v);
    void writeBytes(const void* data, int n);
    void writeString(const char* text);         // varint string
    void writeShortString(const char* text);
    void writeWString(const char16_t* text);
    void writeMaskedString(char* text);

    bool atEnd() const;
    int32_t tell() const;
    void seek(int32_t offset, int origin);
    int32_t size() const { return size_; }
    int32_t remaining() const { return size_ - tell(); }
    const std::string& path() const { return path_; }

    static constexpr uint8_t kMask = 0x5A;

private:
    void readRaw(void* dst, int n);             // fatal when the file ends first

    std::FILE* file_ = nullptr;
    int32_t size_ = 0;
    char* shortText_ = nullptr;
    char16_t* wholeText_ = nullptr;
    std::string path_;                          // UTF-8, for messages
};

// True only for a regular file that opens for reading.
bool fileExists(const char16_t* path);
