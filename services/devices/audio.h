// The game's sound: one music track with fade-out and a queued next track,
// and the effect sounds, each a SoundBuffer owned here.
#pragma once
#include <cstdint>

#include "services/core/ptr_list.h"

class Sound;
class SoundBuffer;

// Who paused a sound; only the same key resumes it.
enum SoundPauseKey : int32_t {
    kPauseBySound = 1,   // SetSound, SetSoundObject
    kPauseByAudio = 2,   // SetAudio
    kPauseByWindow = 3,  // window deactivation
};

class Audio {
public:
    // Opens the sound device; without one the game runs silent.
    Audio();
    virtual ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The cooperative level, once the window exists.
    void init();
    bool hasDevice() const { return deviceOpen; }

    void setSoundVolume(int32_t percent);
    void setMusicVolume(int32_t percent);
    SoundBuffer* playSound(Sound* sound, bool loop);
    void playMusic(Sound* sound);
    // The playing sound with that handle; none for 0 or less.
    SoundBuffer* findSound(int32_t id) const;
    void pauseMusic(bool pause, int32_t key);
    void pauseSounds(bool pause, int32_t key);
    void stopSounds();
    // Once per frame, last in the game update.
    void update();

    bool deviceOpen = false;
    SoundBuffer* music = nullptr;  // owned
    Sound* nextMusic = nullptr;
    float musicFade = 0;
    PtrList<SoundBuffer> sounds{};  // owned
    float musicVolume = 0.5f;
    float soundVolume = 0.5f;
    int32_t fullVolumeDistance = 200;
    int32_t silenceDistance = 600;
    int32_t fadeRange = 400;
    int32_t lastSoundId = 0;
};

extern Audio* gAudio;
