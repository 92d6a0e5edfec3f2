// A particle effect's content record: loop flag, emission time in seconds
// and the emitter descriptions. Loaded on first use; the particle commands
// and every running effect hold a reference through the content manager's
// changeParticleRef, and the unload sweep unloads a record nobody holds.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"
#include "world/particle_curve.h"

class FileStream;
class Image;

// The curves of an emitter description, by what they drive. "Base" and
// "Var" pairs are drawn at the effect time of a particle's birth; "Life"
// curves scale or give a value over the particle's life (0 birth, 1 death).
enum ParticleCurveIndex : int32_t {
    kCurveLifetime = 0,
    kCurveLifetimeVar = 1,
    kCurveEmission = 2,
    kCurveEmissionVar = 3,
    kCurveWidth = 4,
    kCurveWidthVar = 5,
    kCurveWidthLife = 6,
    kCurveHeight = 7,
    kCurveHeightVar = 8,
    kCurveHeightLife = 9,
    kCurveSpeedFactor = 10,
    kCurveSpeedFactorVar = 11,
    kCurveSpeedFactorLife = 12,
    kCurveSpin = 13,
    kCurveSpinVar = 14,
    kCurveSpinLife = 15,
    kCurveAccelX = 16,
    kCurveAccelXVar = 17,
    kCurveAccelXLife = 18,
    kCurveAccelY = 19,
    kCurveAccelYVar = 20,
    kCurveAccelYLife = 21,
    kCurveJitter = 22,
    kCurveJitterVar = 23,
    kCurveJitterLife = 24,
    kCurveSpeed = 25,
    kCurveSpeedVar = 26,
    kCurveDirection = 27,
    kCurveDirectionVar = 28,
    kCurveSpread = 29,
    kCurveSpreadVar = 30,
    kCurveRed = 31,
    kCurveGreen = 32,
    kCurveBlue = 33,
    kCurveAlpha = 34,
    kParticleCurveCount = 35,
};

// One emitter of an effect: the particles' picture, where they appear, how
// they turn and blend, and the 35 curves.
class ParticleEmitterData {
public:
    // Reads one description; the image is taken with one counted use.
    explicit ParticleEmitterData(FileStream& stream);
    // Gives the image use back.
    virtual ~ParticleEmitterData();
    ParticleEmitterData(const ParticleEmitterData&) = delete;
    ParticleEmitterData& operator=(const ParticleEmitterData&) = delete;

    float curve(int32_t index, float t) const { return curves[index].evaluate(t); }

    Image* image = nullptr;  // null when the index names no image: nothing is drawn
    int32_t frame = 0;
    float areaWidth = 0.0f, areaHeight = 0.0f;
    int32_t areaShape = 0;     // 1 along x, 2 along y, 3 both; else at the emission point
    int32_t rotationMode = 0;  // 0 start at rotationAngle; 1 at a random angle
    float rotationAngle = 0.0f;
    bool additive = false;
    bool keepAspect = false;   // height = width; the height curves are not used
    bool fillMode = false;     // top up to a target count instead of a rate per second
    bool localSpace = false;   // particles move with the effect
    ParticleCurve curves[kParticleCurveCount];
};

class ParticleData : public DataBase {
public:
    explicit ParticleData(int32_t bodyOffset = 0);
    ~ParticleData() override;
    ParticleData(const ParticleData&) = delete;
    ParticleData& operator=(const ParticleData&) = delete;

    // Reads the body once, through a fresh stream at bodyOffset. A request
    // for this record while its body is being read returns at once.
    void load();
    // Deletes the emitter descriptions; the record stays and loads again on
    // its next use.
    void unload();

    bool loop = false;
    float duration = 0.0f;  // seconds
    int32_t emitterCount = 0;
    ParticleEmitterData** emitters = nullptr;  // owned; null when there are none
    // The references are the base's useCount (changeParticleRef).

private:
    void read(FileStream& stream) override;
};
