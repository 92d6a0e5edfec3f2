#include "world/particle_data.h"

#include <memory>

#include "services/core/data.h"
#include "services/core/file_stream.h"

ParticleData::ParticleData(int32_t offset) { bodyOffset = offset; }

ParticleData::~ParticleData() { unload(); }

void ParticleData::load() {
    if (loaded || loading) return;
    loading = true;
    std::unique_ptr<FileStream> stream(gData->openAt(bodyOffset));
    read(*stream);
    loading = false;
    loaded = true;
}

void ParticleData::unload() {
    if (!loaded) return;
    loaded = false;
}

// The emitters are read here once particle effects exist.
void ParticleData::read(FileStream&) {}
