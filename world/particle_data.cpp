/*
 * Reads effect records and their emitter descriptions from the content stream. load goes through
 * the base's loadBodyOnce, which leads to read, and read builds each description in turn. unload
 * deletes them again, and each gives back its image use.
 */
#include "world/particle_data.h"

#include <memory>

#include "services/core/data.h"
#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "services/render/image.h"

namespace {
// Seven int32 or float32 fields, four flags and 35 point counts.
constexpr int32_t kSmallestEmitter = 7 * 4 + 4 + kParticleCurveCount * 4;
}  // namespace

// The fields carry no tags, so the reads must keep the stored order; one misplaced read shifts
// everything after it.
ParticleEmitterData::ParticleEmitterData(FileStream& stream) {
    int32_t imageIndex = stream.readI32();
    image = gData ? gData->getImage(imageIndex) : nullptr;
    frame = stream.readI32();
    areaWidth = static_cast<float>(stream.readI32());
    areaHeight = static_cast<float>(stream.readI32());
    areaShape = stream.readI32();
    rotationMode = stream.readI32();
    rotationAngle = stream.readF32();
    additive = stream.readU8() != 0;
    keepAspect = stream.readU8() != 0;
    fillMode = stream.readU8() != 0;
    localSpace = stream.readU8() != 0;
    for (ParticleCurve& c : curves) c.load(stream);
}

ParticleEmitterData::~ParticleEmitterData() {
    if (image) --image->useCount;
}

ParticleData::ParticleData(int32_t offset) { bodyOffset = offset; }

ParticleData::~ParticleData() { unload(); }

void ParticleData::load() { loadBodyOnce(); }

void ParticleData::unload() {
    if (!loaded) return;
    for (int32_t i = 0; i < emitterCount; ++i) delete emitters[i];
    delete[] emitters;
    emitters = nullptr;
    emitterCount = 0;
    loaded = false;
}

void ParticleData::read(FileStream& stream) {
    loop = stream.readU8() != 0;
    duration = stream.readF32();
    // An empty curve still stores its count, so a description takes at least 28 + 4 + 140 = 172
    // bytes, the size the count is checked with.
    int32_t count = content::readCount(stream, kSmallestEmitter);
    if (count < 1) return;
    // The count covers only finished descriptions, so unload never reaches the slots still null.
    emitters = new ParticleEmitterData*[count]();
    // Counted as they are read, so a fatal read midway leaves nothing to
    // free twice.
    for (int32_t i = 0; i < count; ++i) {
        emitters[i] = new ParticleEmitterData(stream);
        emitterCount = i + 1;
    }
}
