/*
 * Turns an AAC stream into one block of PCM by sliding a fixed window over the data. decodeAac()
 * fills the window, lets the decoder find its starting point, then repeats: drop the used bytes,
 * top up from the source, decode one frame, append its samples. position counts the bytes used in
 * total against length, while consumed and available describe the window alone. decodeAacBytes()
 * runs the same loop over a memory block.
 */
#include "services/devices/aac_decoder.h"

#include <neaacdec.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kWindowBytes = 6144;
constexpr size_t kInitialPcmCapacity = 65536;

}  // namespace

AacPcm decodeAac(const AacByteSource& source, int32_t length) {
    AacPcm out;
    out.pcm.reserve(kInitialPcmCapacity);

    std::vector<uint8_t> window(kWindowBytes, 0);
    int32_t available = std::max<int32_t>(0, source(window.data(), kWindowBytes));

    NeAACDecHandle decoder = NeAACDecOpen();
    if (!decoder) return out;
    unsigned long rate = 0;
    unsigned char channels = 0;
    long start = NeAACDecInit(decoder, window.data(), static_cast<unsigned long>(available), &rate, &channels);
    // A start beyond the bytes read would make available negative, and the memmove below would
    // take that as a huge size.
    if (start < 0 || start > available) {
        // Not AAC data the decoder can start on: the wave stays silent.
        NeAACDecClose(decoder);
        return out;
    }
    out.headerFound = true;

    int32_t position = static_cast<int32_t>(start);
    // Counting the header as consumed makes the first pass slide it out of the window.
    int32_t consumed = static_cast<int32_t>(start);
    available -= consumed;
    while (position < length) {
        if (consumed > 0) {
            std::memmove(window.data(), window.data() + consumed, static_cast<size_t>(available));
            int32_t got = source(window.data() + available, kWindowBytes - available);
            if (got > 0) available += got;
            consumed = 0;
        }
        if (available <= 0) break;  // the data ended before its stated length
        NeAACDecFrameInfo info;
        std::memset(&info, 0, sizeof(info));
        void* samples = NeAACDecDecode(decoder, &info, window.data(), static_cast<unsigned long>(available));
        int32_t used = static_cast<int32_t>(info.bytesconsumed);
        // Damaged data: a decoder error or a frame that moves nowhere would
        // otherwise repeat forever. What was decoded so far is kept.
        if (info.error != 0 || used <= 0 || used > available) break;
        position += used;
        consumed += used;
        available -= used;
        if (samples && info.samples > 0) {
            const uint8_t* from = static_cast<const uint8_t*>(samples);
            // samples counts all channels together at two bytes each: a stereo frame of 1024 per
            // channel reports 2048 and adds 4096 bytes.
            out.pcm.insert(out.pcm.end(), from, from + static_cast<size_t>(info.samples) * 2);
            out.channels = info.channels;
            out.sampleRate = static_cast<int32_t>(info.samplerate);
        }
    }
    NeAACDecClose(decoder);
    return out;
}

AacPcm decodeAacBytes(const uint8_t* data, int32_t size, int32_t length) {
    int32_t offset = 0;
    return decodeAac(
        [&](uint8_t* dst, int32_t n) {
            // With size 10000, full-window requests get 6144 bytes, then 3856, then 0.
            int32_t count = std::min(n, size - offset);
            if (count <= 0) return 0;
            std::memcpy(dst, data + offset, static_cast<size_t>(count));
            offset += count;
            return count;
        },
        length);
}
