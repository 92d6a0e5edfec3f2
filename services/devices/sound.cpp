#include "services/devices/sound.h"

#include "services/core/file_stream.h"
#include "services/devices/content_links.h"
#include "services/devices/wave.h"

// The waves belong to the content manager, which deletes them after the sounds.
Sound::~Sound() = default;

void Sound::load() { loadBodyOnce(); }

void Sound::read(FileStream& stream) {
    int32_t count = stream.readI32();
    for (int32_t i = 0; i < count; ++i) {
        // A variant naming no wave is left out rather than played as nothing.
        if (Wave* wave = devices::takeWave(stream.readI32())) waves.push_back(wave);
    }
    waveCount = static_cast<int32_t>(waves.size());
}

void Sound::unload() {
    if (!loaded) return;
    for (Wave* wave : waves) --wave->useCount;
    waves.clear();
    waveCount = 0;
    loaded = false;
}
