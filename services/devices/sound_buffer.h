// One playing sound: a static device buffer holding the whole PCM of one
// randomly chosen variant of a Sound. It always belongs to Audio; a command
// that keeps one holds a WeakRef and only sets its flags.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/sound_device.h"
#include "services/core/lifetime.h"

class Sound;

class SoundBuffer : public Tracked {
public:
    SoundBuffer() = default;
    ~SoundBuffer() override;  // releases the device buffer

    bool create(Sound* sound);
    void play(bool loop);
    void pause(bool pause, int32_t key);
    void setVolume(float volume);
    void setDistance(float distance);
    bool isPlaying();
    bool isAlive();
    int32_t assignId();

    // The device volume of a 0..1 volume: trunc((v - 1) * 4000), silent at 0 and below.
    static int32_t deviceVolume(float volume);

    std::unique_ptr<platform::SoundDeviceBuffer> buffer;
    int32_t id = 0;
    int32_t pauseKey = 0;
    bool looping = false;
    bool keepAlive = false;
    bool finished = false;
    bool inRange = true;
    bool removable = true;
};
