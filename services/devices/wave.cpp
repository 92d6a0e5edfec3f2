/*
 * Loads a wave in two stages, the record with its path and then the decoded PCM, each with its own
 * flag so that load repeats only what is absent. Both sources, pack entry and loose file, end in
 * the same decodeAac member, which fills pcm and describes it in format.
 */
#include "services/devices/wave.h"

#include <algorithm>

#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/devices/aac_decoder.h"
#include "services/devices/content_links.h"

Wave::~Wave() { unload(); }

void Wave::load() {
    if (!loaded) loadRecord();
    if (!decoded) decode();
}

void Wave::loadRecord() { loadBodyOnce(); }

void Wave::read(FileStream& stream) {
    char* text = stream.readString();
    path = text ? text : "";
    delete[] text;
}

void Wave::decode() {
    if (inPack && devices::soundPackPath()) decodeFromPack();
    else decodeFromFile();
}

void Wave::decodeFromPack() {
    FileStream stream(ansiToWide(devices::soundPackPath()), u"rb");
    // The entry begins with its byte length, and the AAC data follows directly.
    stream.seek(packOffset, SEEK_SET);
    int32_t length = stream.readI32();
    decodeAac(stream, length);
    decoded = true;
}

void Wave::decodeFromFile() {
    FileStream stream(ansiToWide(path.c_str()), u"rb");
    decodeAac(stream, stream.size());
    decoded = true;
}

void Wave::decodeAac(FileStream& stream, int32_t length) {
    AacPcm out = ::decodeAac(
        [&stream](uint8_t* dst, int32_t n) -> int32_t {
            // Never reads past the end of the stream, even if the stated length is too large; 0
            // tells the decoder there is no more.
            int32_t count = std::min(n, stream.remaining());
            if (count <= 0) return 0;
            stream.readInto(dst, count);
            return count;
        },
        length);
    pcm = std::move(out.pcm);
    pcmBytes = static_cast<int32_t>(pcm.size());
    format = WaveFormat{};
    format.formatTag = 1;
    format.channels = static_cast<uint16_t>(out.channels);
    format.samplesPerSec = static_cast<uint32_t>(out.sampleRate);
    format.bitsPerSample = 16;
    // Stereo at 44100 Hz gives 4 bytes per block and 176400 bytes per second.
    format.blockAlign = static_cast<uint16_t>(2 * out.channels);
    format.avgBytesPerSec = format.samplesPerSec * format.channels * 2;
    // Output of frames whose layout was never reported cannot be played.
    if (format.channels == 0 || format.samplesPerSec == 0) {
        pcm.clear();
        pcmBytes = 0;
    }
    // Set even when no PCM came out, so a bad wave is not decoded again on every load.
    decoded = true;
}

void Wave::unload() {
    path.clear();
    loaded = false;
    if (decoded) {
        pcm.clear();
        // clear alone would keep the memory allocated.
        pcm.shrink_to_fit();
        pcmBytes = 0;
        decoded = false;
    }
}
