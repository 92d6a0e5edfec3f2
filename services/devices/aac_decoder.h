// AAC to 16-bit interleaved PCM through FAAD2, reading its input window by
// window from a byte source. A pure function of the bytes the source gives.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// Fills dst with up to n bytes and answers how many it gave (fewer, down to 0,
// once the data ends).
using AacByteSource = std::function<int32_t(uint8_t* dst, int32_t n)>;

struct AacPcm {
    std::vector<uint8_t> pcm;  // interleaved signed 16-bit samples, little-endian
    int32_t channels = 0;      // of the last decoded frame
    int32_t sampleRate = 0;
    bool headerFound = false;  // the decoder accepted the start of the data
};

// Decodes until `length` bytes of AAC data have been consumed. A stream the
// decoder cannot start gives no samples; a frame that fails or consumes nothing
// ends the decoding with the samples decoded so far.
AacPcm decodeAac(const AacByteSource& source, int32_t length);

// Convenience for data already in memory.
AacPcm decodeAacBytes(const uint8_t* data, int32_t size, int32_t length);
