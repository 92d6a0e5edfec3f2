// A running particle effect: an item of kind 1 made from a particle effect
// record, with one emitter per description. It lives in a level's item layer
// or in a GUI panel's particle list, which update it, draw it and delete it
// once it is dead. It has no handler set and steps no command lists; it is
// placed and attached through the base item operations.
#pragma once
#include <cstdint>

#include "world/item.h"

class ParticleData;
class ParticleEmitter;

class Particle : public Item {
public:
    Particle();
    // Deletes the emitters (and their particles) and gives back the record
    // reference taken by init.
    ~Particle() override;

    // Takes the record (loaded on first use) and one reference to it, so
    // that the unload sweep keeps it while the effect runs. With a record:
    // position (x, y), elapsed 0, loop and duration from the record, one
    // emitter per description; true. An index that names no record leaves
    // the effect without data (false): it ends at its first update.
    bool init(int32_t recordIndex, float startX, float startY);

    // Ages the effect by the frame delta and runs each emitter; a one-shot
    // effect past its duration with no live particle left flags itself dead
    // and gives false.
    bool update() override;
    // Every live particle of every emitter, in order, under the caller's
    // world transform (the camera's in a level, the panel's in a GUI).
    void render() override;

    // True while any emitter holds a live particle.
    bool hasLiveParticles() const;

    ParticleData* data = nullptr;  // not owned
    int32_t recordIndex = -1;      // of the reference held; -1 none
    bool loop = false;
    float duration = 0.0f;         // seconds of emission
    bool emitting = true;          // cleared by commands to stop emission
    float elapsed = 0.0f;          // seconds since init
    int32_t emitterCount = 0;
    ParticleEmitter** emitters = nullptr;  // owned

private:
    void release();
};
