/*
 * Runs one effect from a shared record. init takes the record and builds the emitters, update
 * advances them by the frame delta, and render draws them. release undoes init and serves both the
 * destructor and a repeated init.
 */
#include "world/particle.h"

#include "script/app/game.h"
#include "services/core/data.h"
#include "world/particle_data.h"
#include "world/particle_emitter.h"

Particle::Particle() {
    kind = kParticle;
    // The item layer draws every active effect: its update never changes this.
    onScreen = true;
}

Particle::~Particle() { release(); }

void Particle::release() {
    // Emitters point at descriptions the record owns, so they go before the reference that keeps
    // it loaded.
    for (int32_t i = 0; i < emitterCount; ++i) delete emitters[i];
    delete[] emitters;
    emitters = nullptr;
    emitterCount = 0;
    if (recordIndex >= 0 && gData) gData->changeParticleRef(recordIndex, false);
    recordIndex = -1;
    data = nullptr;
}

bool Particle::init(int32_t index, float startX, float startY) {
    release();
    data = gData ? gData->getParticleData(index) : nullptr;
    if (!data) return false;
    gData->changeParticleRef(index, true);
    recordIndex = index;
    x = startX;
    y = startY;
    elapsed = 0.0f;
    loop = data->loop;
    duration = data->duration;
    if (data->emitterCount > 0) {
        emitters = new ParticleEmitter*[data->emitterCount]();
        for (int32_t i = 0; i < data->emitterCount; ++i) {
            if (!data->emitters[i]) continue;
            // Null descriptions are skipped and the array stays packed: A, null, B gives a count
            // of 2, so later loops need no null test.
            emitters[emitterCount++] = new ParticleEmitter(data->emitters[i]);
        }
    }
    return true;
}

bool Particle::hasLiveParticles() const {
    for (int32_t i = 0; i < emitterCount; ++i)
        if (emitters[i]->particles.count > 0) return true;
    return false;
}

bool Particle::update() {
    if (!data) {
        dead = true;
        return false;
    }
    float dt = gameFrameDelta();
    elapsed += dt;
    // "Not before the end" rather than "at or after it", so that a duration
    // that is no number ends the effect instead of keeping it for ever.
    bool pastEnd = !(elapsed < duration);
    bool emit = emitting && (loop || !pastEnd);
    for (int32_t i = 0; i < emitterCount; ++i) emitters[i]->update(elapsed, dt, emit, x, y);
    // Tested after the emitters ran, so particles that died this frame no longer hold the effect
    // back.
    if (!loop && pastEnd && !hasLiveParticles()) {
        dead = true;
        return false;
    }
    return true;
}

void Particle::render() {
    for (int32_t i = 0; i < emitterCount; ++i) {
        bool local = emitters[i]->description->localSpace;
        // Local particles are stored relative to the effect. Game y points down and drawing y up,
        // so (10, 20) is passed as (10, -20).
        emitters[i]->render(local ? x : 0.0f, local ? -y : 0.0f);
    }
}
