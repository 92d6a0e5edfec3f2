/*
 * Appends encoded values to one growing buffer, out. The appending methods all end in u8 or in the
 * pointer form of bytes, and return the writer so that calls can be chained. Numbers are copied as
 * they lie in memory, so the little-endian result depends on a little-endian host.
 */
#include "support/content_writer_bytes.h"

#include <cstring>

#include "services/core/file_stream.h"

ByteWriter& ByteWriter::u8(uint8_t v) {
    out.push_back(v);
    return *this;
}

ByteWriter& ByteWriter::i32(int32_t v) { return bytes(&v, 4); }
ByteWriter& ByteWriter::u16(uint16_t v) { return bytes(&v, 2); }
ByteWriter& ByteWriter::f32(float v) { return bytes(&v, 4); }

ByteWriter& ByteWriter::string(const std::string& text) {
    uint32_t length = static_cast<uint32_t>(text.size());
    // The loop body runs at least once, so an empty text still writes a zero length byte. A length
    // of 300 becomes AC 02: the low seven bits 2C with the continuation bit set, then 300 >> 7 =
    // 2.
    do {
        uint8_t b = length & 0x7F;
        length >>= 7;
        if (length) b |= 0x80;
        u8(b);
    } while (length);
    return bytes(text.data(), text.size());
}

ByteWriter& ByteWriter::shortString(const std::string& text) {
    u8(static_cast<uint8_t>(text.size() & 0xFF));
    return bytes(text.data(), text.size());
}

ByteWriter& ByteWriter::wideString(const std::u16string& text) {
    i32(static_cast<int32_t>(text.size()));
    return bytes(text.data(), text.size() * 2);
}

ByteWriter& ByteWriter::maskedString(const std::string& text) {
    u8(static_cast<uint8_t>(text.size() & 0xFF));
    // Only the text bytes are masked; the length byte before them stays plain.
    for (char c : text) u8(static_cast<uint8_t>(c) ^ FileStream::kMask);
    return *this;
}

ByteWriter& ByteWriter::bytes(const Bytes& data) { return bytes(data.data(), data.size()); }

ByteWriter& ByteWriter::bytes(const void* data, size_t n) {
    // The data pointer of an empty vector may be null, so nothing is done with it.
    if (n == 0) return *this;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
    return *this;
}

ByteWriter& ByteWriter::record(const Bytes& body) {
    i32(static_cast<int32_t>(body.size()));
    return bytes(body);
}

// Never grows the buffer: at + 4 must not exceed its size.
void ByteWriter::patchI32(size_t at, int32_t v) { std::memcpy(out.data() + at, &v, 4); }

Bytes utf16Bytes(const std::u16string& text) {
    Bytes b(text.size() * 2);
    if (!b.empty()) std::memcpy(b.data(), text.data(), b.size());
    return b;
}
