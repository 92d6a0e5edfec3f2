/*
 * Serialises a particle effect from the inside out, curves into emitters and emitters into the
 * record, with a count before each list of variable length.
 */
#include "support/particle_writer.h"

ParticleEmitterSpec::ParticleEmitterSpec() {
    for (CurveSpec& c : curves) c = {{0.0f, 0.0f}};
    // Replaces the zero point set above: curve 0 becomes 1, curves 4 and 7 become 10.
    for (int i : {0, 4, 7}) curves[i] = {{0.0f, i == 0 ? 1.0f : 10.0f}};
    for (int i : {6, 9, 10, 12, 15, 18, 21, 24, 31, 32, 33, 34}) curves[i] = {{0.0f, 1.0f}};
}

Bytes particleCurveBytes(const CurveSpec& curve) {
    ByteWriter w;
    w.i32(static_cast<int32_t>(curve.size()));
    for (const auto& p : curve) w.f32(p.first).f32(p.second);
    return w.data();
}

Bytes particleEmitterBytes(const ParticleEmitterSpec& e) {
    ByteWriter w;
    w.i32(e.image).i32(e.frame).i32(e.areaWidth).i32(e.areaHeight).i32(e.areaShape).i32(e.rotationMode);
    w.f32(e.rotationAngle).flag(e.additive).flag(e.keepAspect).flag(e.fillMode).flag(e.localSpace);
    // No total precedes the curves, since their number is fixed; an empty curve still writes its
    // zero count.
    for (const CurveSpec& c : e.curves) w.bytes(particleCurveBytes(c));
    return w.data();
}

Bytes particleRecord(const ParticleSpec& effect) {
    ByteWriter w;
    w.flag(effect.loop).f32(effect.duration).i32(static_cast<int32_t>(effect.emitters.size()));
    for (const ParticleEmitterSpec& e : effect.emitters) w.bytes(particleEmitterBytes(e));
    return w.data();
}
