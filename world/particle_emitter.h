// The running part of one emitter description: the live particles it has
// spawned, each moved by its own velocity, acceleration, jitter and spin,
// sized and coloured over its life and drawn as one textured quad.
#pragma once
#include <cstdint>

#include "platform/matrix.h"
#include "services/core/ptr_list.h"
#include "services/render/color.h"

class ParticleEmitterData;

class ParticleItem {
public:
    // Born at (x, y) at effect time t: draws its starting values from the
    // description's curves (see the .cpp for the order of the random draws),
    // then takes its sizes and colour at life 0.
    ParticleItem(float t, float x, float y, const ParticleEmitterData& description);
    virtual ~ParticleItem() = default;

    // Ages by dt and moves; false once its lifetime is over.
    bool update(const ParticleEmitterData& description, float dt);
    // One quad turned by angle at (x + offsetX, offsetY - y) under the
    // parent world transform (y up), left set as the device's world; the
    // caller sets the blend and restores the world.
    void render(const ParticleEmitterData& description, float offsetX, float offsetY,
                const platform::Matrix& parent) const;

    float x = 0.0f, y = 0.0f;  // effect-local in local space, else world
    float lifetime = 0.0f;
    float baseWidth = 0.0f, width = 0.0f;
    float baseHeight = 0.0f, height = 0.0f;
    float baseSpeedFactor = 0.0f;
    float baseSpin = 0.0f;       // degrees per second
    float baseAccelX = 0.0f, baseAccelY = 0.0f;
    float baseJitter = 0.0f;
    float velocityX = 0.0f, velocityY = 0.0f;
    float angle = 0.0f;          // degrees, clockwise on screen
    Color colour;
    float age = 0.0f;
};

class ParticleEmitter {
public:
    explicit ParticleEmitter(const ParticleEmitterData* description) : description(description) {}
    // Deletes the live particles.
    virtual ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Moves the live particles by dt and drops the ones that died; then, when
    // emit is set, spawns what the emission curves ask for at effect time t,
    // at (x, y) in world space or at the effect's origin in local space.
    void update(float t, float dt, bool emit, float x, float y);
    // Every live particle, oldest first; (offsetX, offsetY) is the effect's
    // position (y up) in local space, else (0, 0).
    void render(float offsetX, float offsetY) const;

    // An emitter never holds more live particles than this, whatever its
    // curves ask for, so that a wild emission value cannot exhaust memory.
    static constexpr int32_t kMaxLiveParticles = 65536;

    const ParticleEmitterData* description;  // not owned
    float accumulator = 0.0f;                // spawning credit of the rate mode
    PtrList<ParticleItem> particles{};       // owned, oldest first

private:
    int64_t spawnCount(float t, float dt);
};
