// Sound device for tests and the headless runner: records every call (open,
// create, fill, play, stop, volume, release) and plays the buffers against the
// system counter, so sounds end and loops wrap as stepped time passes.
// Optionally mixes what plays into a 16-bit stereo WAV file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/sound_device.h"

namespace platform {

struct SoundCall {
    enum class Kind { Open, CooperativeLevel, Close, Create, Fill, Play, Stop, Volume, Release };
    Kind kind = Kind::Open;
    int buffer = 0;       // buffer id, from 1; 0 for device calls
    bool ok = true;       // open, cooperative level, create, fill
    bool loop = false;    // play
    int32_t volume = 0;   // volume, hundredths of a dB
    PcmFormat format{};   // create
    int32_t bytes = 0;    // create, fill
};

// One line per call, e.g. "create 3 2ch 44100Hz 90112", "play 3 loop", "volume 3 -2000".
std::string describeSoundCall(const SoundCall& call);

class HeadlessSound : public SoundDevice {
public:
    ~HeadlessSound() override;

    struct Buffer {
        PcmFormat format{};
        std::vector<uint8_t> pcm;
        int32_t bytes = 0;
        bool playing = false;
        bool looping = false;
        int32_t volume = 0;
        float gain = 1.0f;  // gainOfVolume(volume), kept with it for the mixer
        double frame = 0;  // play position in sample frames
    };

    // Failures to simulate.
    bool failOpen = false;
    bool failCooperativeLevel = false;
    bool failCreate = false;
    bool failFill = false;

    std::vector<SoundCall> calls;
    std::string callLog() const;  // every call described, one per line
    int countCalls(SoundCall::Kind kind) const;

    // Live buffers by id; null for an unknown or released id.
    const Buffer* buffer(int id);
    int liveBuffers() const { return static_cast<int>(buffers_.size()); }
    int playingBuffers();
    bool isOpen() const { return open_; }
    int lastBufferId() const { return nextId_ - 1; }

    // Mixes from now on into a WAV file at this rate (stereo, 16-bit); false
    // when the file cannot be written. finishMix() completes the file.
    bool startMix(const std::string& wavPath, int32_t sampleRate = 44100);
    void finishMix();

    // Forgets calls, buffers and settings (ids go on counting).
    void reset();

    // SoundDevice
    bool open() override;
    bool setCooperativeLevel() override;
    void close() override;
    std::unique_ptr<SoundDeviceBuffer> createBuffer(const PcmFormat& format, int32_t bytes) override;

    // Used by the buffers.
    bool fillBuffer(int id, const uint8_t* pcm, int32_t bytes);
    void playBuffer(int id, bool loop);
    void stopBuffer(int id);
    bool bufferPlaying(int id);
    void setBufferVolume(int id, int32_t volume);
    int32_t bufferPosition(int id);
    void releaseBuffer(int id);

private:
    // Plays every buffer up to the counter's present time.
    void advance();
    void record(const SoundCall& call) { calls.push_back(call); }

    bool open_ = false;
    int nextId_ = 1;
    std::map<int, Buffer> buffers_;
    bool timeStarted_ = false;
    int64_t lastTicks_ = 0;
    double pendingFrames_ = 0;  // output frames not yet played, below one
    int32_t mixRate_ = 44100;
    std::FILE* mixFile_ = nullptr;
    uint32_t mixFrames_ = 0;
};

// The headless device installed by default.
HeadlessSound& headlessSound();

}  // namespace platform
