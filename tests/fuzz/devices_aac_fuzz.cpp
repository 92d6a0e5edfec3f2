// Any bytes given to the AAC decoder end in bounded time with whole frames of
// 16-bit samples, whatever length they claim.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/devices/aac_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte chooses the stated length: the data's own, shorter, or far beyond it.
    auto length = static_cast<int32_t>(size - 1);
    if (data[0] < 64) length = static_cast<int32_t>(data[0]);
    else if (data[0] > 192) length *= 8;
    AacPcm out = decodeAacBytes(data + 1, static_cast<int32_t>(size - 1), length);
    if (out.pcm.size() % 2 != 0) std::abort();
    return 0;
}
