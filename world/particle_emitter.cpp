#include "world/particle_emitter.h"

#include <cmath>
#include <limits>

#include "platform/matrix.h"
#include "platform/video.h"
#include "services/core/text.h"
#include "services/render/image.h"
#include "world/particle_data.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Below this a jitter or spin is taken as none.
constexpr float kNegligible = 0.001f;

// Truncation toward zero that stays defined for any float: no number gives
// 0 and the ends of the range are clamped (kept symmetric, so that the
// value can be negated).
int32_t truncSymmetric(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483647.0f) return -std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// base + a random value from -variation to +variation, both read at t.
float drawn(const ParticleEmitterData& d, int32_t base, int32_t variation, float t) {
    float spread = d.curve(variation, t);
    return d.curve(base, t) + randomFloat(-spread, spread);
}

}  // namespace

// The random draws come in this order: area x, area y, lifetime, width,
// height (not with keepAspect), speed factor, spin, acceleration x and y,
// jitter, speed, direction, spread, the direction within the spread, the
// starting angle (rotation mode 1), then the birth update's jitter.
ParticleItem::ParticleItem(float t, float startX, float startY, const ParticleEmitterData& d)
    : x(startX), y(startY) {
    if (d.areaShape == 1 || d.areaShape == 3) x += randomFloat(-d.areaWidth / 2.0f, d.areaWidth / 2.0f);
    if (d.areaShape == 2 || d.areaShape == 3) y += randomFloat(-d.areaHeight / 2.0f, d.areaHeight / 2.0f);

    lifetime = drawn(d, kCurveLifetime, kCurveLifetimeVar, t);
    baseWidth = drawn(d, kCurveWidth, kCurveWidthVar, t);
    baseHeight = d.keepAspect ? baseWidth : drawn(d, kCurveHeight, kCurveHeightVar, t);
    baseSpeedFactor = drawn(d, kCurveSpeedFactor, kCurveSpeedFactorVar, t);
    baseSpin = drawn(d, kCurveSpin, kCurveSpinVar, t);
    baseAccelX = drawn(d, kCurveAccelX, kCurveAccelXVar, t);
    baseAccelY = drawn(d, kCurveAccelY, kCurveAccelYVar, t);
    baseJitter = drawn(d, kCurveJitter, kCurveJitterVar, t);

    float speed = drawn(d, kCurveSpeed, kCurveSpeedVar, t);
    float direction = drawn(d, kCurveDirection, kCurveDirectionVar, t);
    float spread = drawn(d, kCurveSpread, kCurveSpreadVar, t);
    // 0 degrees is up (-y in game coordinates), 90 to the right.
    float a = std::fmod(randomFloat(direction - spread, direction + spread), 360.0f) * kDegreesToRadians;
    velocityX = std::sin(a) * speed;
    velocityY = -std::cos(a) * speed;

    // Modes other than 1 start at the description's angle, like mode 0.
    angle = d.rotationMode == 1 ? randomFloat(-180.0f, 180.0f) : d.rotationAngle;
    update(d, 0.0f);
}

bool ParticleItem::update(const ParticleEmitterData& d, float dt) {
    age += dt;
    // A lifetime of 0 (or no number) has no life to divide: the life curves
    // give their end. A negative one divides like any other, so the particle
    // shows its curves' first points for the one frame it is drawn.
    float life = lifetime > 0.0f || lifetime < 0.0f ? age / lifetime : std::numeric_limits<float>::infinity();

    width = d.curve(kCurveWidthLife, life) * baseWidth;
    height = d.keepAspect ? width : d.curve(kCurveHeightLife, life) * baseHeight;
    float speedFactor = d.curve(kCurveSpeedFactorLife, life) * baseSpeedFactor;
    float spin = d.curve(kCurveSpinLife, life) * baseSpin;
    float accelX = d.curve(kCurveAccelXLife, life) * baseAccelX;
    float accelY = d.curve(kCurveAccelYLife, life) * baseAccelY;
    float jitter = d.curve(kCurveJitterLife, life) * baseJitter * 0.5f;
    colour = {d.curve(kCurveRed, life), d.curve(kCurveGreen, life), d.curve(kCurveBlue, life),
              d.curve(kCurveAlpha, life)};

    if (std::fabs(jitter) > kNegligible) {
        velocityX += randomFloat(-jitter, jitter) * dt;
        velocityY += randomFloat(-jitter, jitter) * dt;
    }
    velocityX += accelX * dt;
    velocityY += accelY * dt;
    x += velocityX * speedFactor * dt;
    y += velocityY * speedFactor * dt;
    if (std::fabs(spin) > kNegligible) angle = std::fmod(angle + spin * dt, 360.0f);
    return age < lifetime;
}

void ParticleItem::render(const ParticleEmitterData& d, float offsetX, float offsetY,
                          const platform::Matrix& parent) const {
    platform::Matrix turn = platform::rotationZMatrix(-angle * kDegreesToRadians);
    platform::Matrix place = platform::translationMatrix(x + offsetX, offsetY - y, 0.0f);
    platform::video().setWorld(platform::multiply(platform::multiply(turn, place), parent));
    if (d.image) d.image->drawFrameCentered(d.frame, width, height, &colour, 0);
}

ParticleEmitter::~ParticleEmitter() { particles.deleteAll(); }

void ParticleEmitter::update(float t, float dt, bool emit, float x, float y) {
    PtrListNode<ParticleItem>* node = particles.first;
    while (node) {
        if (node->value->update(*description, dt))
            node = node->next;
        else
            node = particles.eraseNode(node);
    }
    if (!emit) return;
    int64_t count = spawnCount(t, dt);
    int64_t room = kMaxLiveParticles - static_cast<int64_t>(particles.count);
    if (count > room) count = room;
    const bool local = description->localSpace;
    for (int64_t i = 0; i < count; ++i)
        particles.pushBack(new ParticleItem(t, local ? 0.0f : x, local ? 0.0f : y, *description));
}

int64_t ParticleEmitter::spawnCount(float t, float dt) {
    int64_t amount = truncSymmetric(description->curve(kCurveEmission, t));
    int32_t variation = truncSymmetric(description->curve(kCurveEmissionVar, t));
    int64_t live = particles.count;
    int64_t r = randomRange(-variation, variation);
    if (description->fillMode) return amount - live + r;

    // Rate mode: the credit of the frames before this one buys whole
    // particles; a rate of zero or less buys none and divides nothing.
    float rate = static_cast<float>(amount + r);
    float bought = std::floor(rate * accumulator);
    accumulator += dt;
    if (!(bought > 0.0f)) return 0;
    accumulator -= bought / rate;
    if (accumulator < 0.0f) accumulator = 0.0f;
    return bought >= static_cast<float>(kMaxLiveParticles) ? kMaxLiveParticles : static_cast<int64_t>(bought);
}

void ParticleEmitter::render(float offsetX, float offsetY) const {
    if (!particles.first) return;
    platform::Video& video = platform::video();
    platform::Matrix saved = video.world();
    if (description->additive) video.setBlend(platform::BlendMode::Additive);
    for (PtrListNode<ParticleItem>* n = particles.first; n; n = n->next)
        n->value->render(*description, offsetX, offsetY, saved);
    video.setBlend(platform::BlendMode::Normal);
    video.setWorld(saved);
}
