/*
 * Turns volumes into linear gain and hands out the backend's sound device, storing the headless
 * one when none is set.
 */
#include "platform/sound_device.h"

#include <cmath>

#include "platform/headless/headless_sound.h"

namespace platform {

float gainOfVolume(int32_t hundredthsOfDb) {
    if (hundredthsOfDb <= kSilentVolume) return 0.0f;
    if (hundredthsOfDb >= 0) return 1.0f;
    // For example, -2000 gives 10^-1 = 0.1.
    return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

SoundDevice& soundDevice() {
    Backend& b = backend();
    if (!b.sound) b.sound = &headlessSound();
    return *b.sound;
}

void installSoundDevice(SoundDevice* device) { backend().sound = device; }

}  // namespace platform
