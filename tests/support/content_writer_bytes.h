// A little-endian byte buffer with the engine's stream encodings, for
// building content in tests. Mirrors FileStream's writers; every string form
// the readers know is here (varint, short, wide, masked).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class ByteWriter {
public:
    ByteWriter& u8(uint8_t v);
    ByteWriter& i32(int32_t v);
    ByteWriter& u16(uint16_t v);
    ByteWriter& f32(float v);
    ByteWriter& flag(bool v) { return u8(v ? 1 : 0); }
    // Length as 7-bit groups, lowest first, then the bytes.
    ByteWriter& string(const std::string& text);
    // One length byte (the length modulo 256), then every byte.
    ByteWriter& shortString(const std::string& text);
    // int32 unit count, then UTF-16LE units.
    ByteWriter& wideString(const std::u16string& text);
    // A short string whose bytes are masked with FileStream::kMask.
    ByteWriter& maskedString(const std::string& text);
    ByteWriter& bytes(const Bytes& data);
    ByteWriter& bytes(const void* data, size_t n);
    // The envelope of a main-file record: int32 size, then the body.
    ByteWriter& record(const Bytes& body);

    // Overwrites four bytes at a position already written.
    void patchI32(size_t at, int32_t v);
    size_t size() const { return out.size(); }
    const Bytes& data() const { return out; }

    Bytes out;
};

// Bytes of a UTF-8 text as UTF-16LE units (no count, no terminator).
Bytes utf16Bytes(const std::u16string& text);
