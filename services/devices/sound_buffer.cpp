#include "services/devices/sound_buffer.h"

#include "services/core/frame_clock.h"
#include "services/core/text.h"
#include "services/devices/audio.h"
#include "services/devices/sound.h"
#include "services/devices/wave.h"

SoundBuffer::~SoundBuffer() = default;

bool SoundBuffer::create(Sound* sound) {
    if (!gAudio || !gAudio->hasDevice() || !sound) return false;
    // A sound the sweep unloaded while someone still held it (queued music)
    // reads its variants again rather than playing a list that is gone.
    if (!sound->loaded) sound->load();
    if (sound->waveCount <= 0 || sound->waves.empty()) return false;
    int32_t count = static_cast<int32_t>(sound->waves.size());
    Wave* wave = sound->waves[static_cast<size_t>(randomNext() % count)];
    if (!wave) return false;
    if (!wave->loaded || !wave->decoded) {
        wave->load();
        // The decoding time is not one long frame.
        if (gFrameClock) gFrameClock->tick();
    }
    // A wave whose decoding gave no samples ends here, before a device buffer is made.
    if (wave->pcmBytes <= 0) return false;
    platform::PcmFormat format;
    format.channels = wave->format.channels;
    format.sampleRate = static_cast<int32_t>(wave->format.samplesPerSec);
    format.bitsPerSample = wave->format.bitsPerSample;
    buffer = platform::soundDevice().createBuffer(format, wave->pcmBytes);
    if (!buffer) return false;
    if (!buffer->fill(wave->pcm.data(), wave->pcmBytes)) {
        buffer.reset();
        return false;
    }
    return true;
}

void SoundBuffer::play(bool loop) {
    looping = loop;
    if (buffer) buffer->play(loop);
}

void SoundBuffer::pause(bool pause, int32_t key) {
    if (pause) {
        if (pauseKey != 0) return;
        pauseKey = key;
        if (buffer) buffer->stop();
        return;
    }
    if (pauseKey != key) return;
    pauseKey = 0;
    // A sound the distance law stopped stays stopped: that law plays it on
    // from the same place once it is back within range.
    if (buffer && inRange) buffer->play(looping);
}

int32_t SoundBuffer::deviceVolume(float volume) {
    // The negated test also sends NaN to silence.
    if (!(volume > 0.0f)) return platform::kSilentVolume;
    if (volume >= 1.0f) return 0;  // the device's full volume is the most it plays at
    // For example, 0.75 gives -1000 and 0.5 gives -2000.
    float db = (volume - 1.0f) * 4000.0f;
    return static_cast<int32_t>(db);
}

void SoundBuffer::setVolume(float volume) {
    if (buffer) buffer->setVolume(deviceVolume(volume));
}

// Full volume up to one distance, then a linear fade. With the fallback values, a distance of 300
// gives 0.5 * (1 - 100 / 400) = 0.375, a device volume of -2500.
void SoundBuffer::setDistance(float distance) {
    float soundVolume = gAudio ? gAudio->soundVolume : 0.5f;
    float full = gAudio ? static_cast<float>(gAudio->fullVolumeDistance) : 200.0f;
    float silence = gAudio ? static_cast<float>(gAudio->silenceDistance) : 600.0f;
    float range = gAudio ? static_cast<float>(gAudio->fadeRange) : 400.0f;
    if (distance > silence) {
        if (buffer) buffer->setVolume(platform::kSilentVolume);
        // Only loops are stopped out of range and restarted on return; a one-shot sound runs on
        // silently to its end.
        if (looping && pauseKey == 0 && inRange) {
            if (buffer) buffer->stop();
            inRange = false;
        }
        return;
    }
    if (looping && pauseKey == 0 && !inRange) {
        inRange = true;
        if (buffer) buffer->play(true);
    }
    float volume = soundVolume;
    if (distance > full) volume = soundVolume * (1.0f - (distance - full) / range);
    setVolume(volume);
}

// A paused or out-of-range buffer is stopped on the device, so asking the device would wrongly
// mark it finished.
bool SoundBuffer::isPlaying() {
    if (pauseKey != 0 || !inRange) return true;
    bool playing = buffer && buffer->isPlaying();
    finished = !playing;
    return playing;
}

bool SoundBuffer::isAlive() {
    // Once finished is set, keepAlive no longer helps.
    if (finished) return false;
    if (keepAlive || pauseKey != 0 || !inRange) return true;
    return isPlaying();
}

int32_t SoundBuffer::assignId() {
    if (!gAudio) return id;
    id = ++gAudio->lastSoundId;
    return id;
}
