/*
 * Turns Sound records into playing SoundBuffers and looks after them until they end. Effects go
 * straight into the sounds list; music has a single slot, so a new track waits in nextMusic while
 * the current one fades. update() drives both: it advances the fade, starts the queued track and
 * drops effects that are no longer alive. Volumes are kept as fractions, so a buffer created later
 * starts at the current setting.
 */
#include "services/devices/audio.h"

#include "platform/sound_device.h"
#include "platform/system.h"
#include "services/core/frame_clock.h"
#include "services/core/console.h"
#include "services/devices/sound_buffer.h"

Audio* gAudio = nullptr;

namespace {

void logLine(const char* text) { Console::log("%s", text); }

}  // namespace

Audio::Audio() {
    deviceOpen = platform::soundDevice().open();
    if (!deviceOpen) {
        platform::sys().messageBox("Information", "Failed to initialize sound.", platform::MessageIcon::Information);
        logLine("Failed to initialize sound");
    }
}

Audio::~Audio() {
    // The buffers go before the device they play on is closed.
    delete music;
    music = nullptr;
    sounds.deleteAll();
    if (deviceOpen) platform::soundDevice().close();
    deviceOpen = false;
}

void Audio::init() {
    if (!deviceOpen) return;
    if (!platform::soundDevice().setCooperativeLevel()) {
        platform::sys().messageBox("Information", "Failed to set sound SetCooperativeLevel.",
                                   platform::MessageIcon::Information);
        logLine("Failed to set sound SetCooperativeLevel");
        platform::soundDevice().close();
        // Cleared so that the destructor does not close the device a second time.
        deviceOpen = false;
        return;
    }
    logLine("Init sound successfully");
}

void Audio::setSoundVolume(int32_t percent) {
    soundVolume = static_cast<float>(percent) * 0.01f;
    for (auto* n = sounds.first; n; n = n->next) n->value->setVolume(soundVolume);
}

void Audio::setMusicVolume(int32_t percent) {
    musicVolume = static_cast<float>(percent) * 0.01f;
    // During a fade this sets the full volume only until the next update() scales it again.
    if (music) music->setVolume(musicVolume);
}

SoundBuffer* Audio::playSound(Sound* sound, bool loop) {
    auto* buffer = new SoundBuffer();
    if (!buffer->create(sound)) {
        delete buffer;
        return nullptr;
    }
    buffer->setVolume(soundVolume);
    buffer->play(loop);
    // The list owns the buffer from here on; the returned pointer is good only until update() or
    // stopSounds() removes it.
    sounds.pushBack(buffer);
    return buffer;
}

void Audio::playMusic(Sound* sound) {
    if (music) {
        // Fade the current track out; the queued one starts when it is gone.
        musicFade = -1.0f;
        // Null is allowed and lets the music fade to silence. Another call during the fade
        // replaces the queued track and restarts the fade at full volume.
        nextMusic = sound;
        return;
    }
    nextMusic = nullptr;
    if (!sound) return;
    auto* buffer = new SoundBuffer();
    if (!buffer->create(sound)) {
        delete buffer;
        return;
    }
    musicFade = 0;
    music = buffer;
    music->setVolume(musicVolume);
    music->play(true);
}

SoundBuffer* Audio::findSound(int32_t id) const {
    // Handles are numbered from 1; a sound played without one keeps id 0 and
    // is nobody's to find.
    if (id <= 0) return nullptr;
    for (auto* n = sounds.first; n; n = n->next)
        if (n->value->id == id) return n->value;
    return nullptr;
}

void Audio::pauseMusic(bool pause, int32_t key) {
    if (music) music->pause(pause, key);
}

void Audio::pauseSounds(bool pause, int32_t key) {
    for (auto* n = sounds.first; n; n = n->next) n->value->pause(pause, key);
}

void Audio::stopSounds() {
    for (auto* n = sounds.first; n;) {
        // Sounds not marked removable keep playing. Erasing hands back the node to go on with,
        // since n itself is gone.
        if (n->value->removable) n = sounds.eraseNode(n);
        else n = n->next;
    }
}

void Audio::update() {
    if (music && musicFade != 0) {
        // musicFade climbs from -1 to 0 and its negative is the volume factor: with a delta of
        // 0.25 the first update gives -0.5, half volume, and the second reaches 0 and ends the
        // track.
        musicFade += 2.0f * gameFrameDelta();
        if (musicFade < 0) {
            music->setVolume(musicVolume * -musicFade);
        } else {
            delete music;
            // music must be null before playMusic() runs, or it would queue the track again
            // instead of starting it.
            music = nullptr;
            musicFade = 0;
            if (Sound* queued = nextMusic) playMusic(queued);
        }
    }
    for (auto* n = sounds.first; n;) {
        if (!n->value->isAlive()) n = sounds.eraseNode(n);
        else n = n->next;
    }
}
