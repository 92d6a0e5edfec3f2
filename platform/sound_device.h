// Sound output: one static buffer per playing sound, filled once with 16-bit
// PCM at the wave's own rate and channel count, then played, looped, stopped
// and attenuated. Volumes are hundredths of a decibel: 0 is full volume,
// kSilentVolume (or less) is silence.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/system.h"

namespace platform {

constexpr int32_t kSilentVolume = -10000;

// Linear gain of a volume in hundredths of a decibel: 10^(volume / 2000);
// kSilentVolume and below give 0.
float gainOfVolume(int32_t hundredthsOfDb);

struct PcmFormat {
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 16;
    int32_t blockAlign() const { return channels * bitsPerSample / 8; }
};

class SoundDeviceBuffer {
public:
    virtual ~SoundDeviceBuffer() = default;  // releases the buffer
    // Copies the whole PCM in (once, before the first play); false on failure.
    virtual bool fill(const uint8_t* pcm, int32_t bytes) = 0;
    // Plays from the current position; a new buffer is at its start.
    virtual void play(bool loop) = 0;
    // Stops where it is; the next play goes on from there.
    virtual void stop() = 0;
    virtual bool isPlaying() = 0;
    virtual void setVolume(int32_t hundredthsOfDb) = 0;
    // The play position in bytes from the start.
    virtual int32_t position() = 0;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Opens the default output; false when there is none.
    virtual bool open() = 0;
    // Shares the device with other programs at the normal level; false on failure.
    virtual bool setCooperativeLevel() = 0;
    virtual void close() = 0;
    // A buffer of `bytes` bytes in that format, or null when it cannot be made
    // (no device, an empty or malformed format, no memory).
    virtual std::unique_ptr<SoundDeviceBuffer> createBuffer(const PcmFormat& format, int32_t bytes) = 0;
};

// Installs the device in use (the caller keeps ownership); none restores the
// headless one.
void installSoundDevice(SoundDevice* device);

}  // namespace platform
