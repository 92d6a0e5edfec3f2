// Particle effect records as content bytes, for tests (a record's body goes
// into ContentWriter::particles).
//
//     ParticleEmitterSpec e;
//     e.curves[kCurveEmission] = {{0, 10}};
//     w.particles = {ContentSlot(particleRecord({false, 1.0f, {e}}))};
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/content_writer_bytes.h"

// Points (x, y) in the order written.
using CurveSpec = std::vector<std::pair<float, float>>;

struct ParticleEmitterSpec {
    ParticleEmitterSpec();  // the defaults below
    int32_t image = 0;
    int32_t frame = 0;
    int32_t areaWidth = 0, areaHeight = 0;
    int32_t areaShape = 0;
    int32_t rotationMode = 0;
    float rotationAngle = 0.0f;
    bool additive = false, keepAspect = false, fillMode = false, localSpace = false;
    // Every curve starts as one point at x 0: lifetime 1 s, size 10 x 10,
    // every multiplier, the speed factor and the colour 1, everything else 0
    // (no emission).
    std::array<CurveSpec, 35> curves;
};

struct ParticleSpec {
    bool loop = false;
    float duration = 1.0f;
    std::vector<ParticleEmitterSpec> emitters;
};

Bytes particleCurveBytes(const CurveSpec& curve);
Bytes particleEmitterBytes(const ParticleEmitterSpec& emitter);
Bytes particleRecord(const ParticleSpec& effect);
