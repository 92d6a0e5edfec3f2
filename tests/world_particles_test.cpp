// Particle effects: curve evaluation, the effect record and the reference a
// running effect holds, emission in fill and rate mode over exact frames,
// spawn directions, drawing (turn, place, colour, blending, local and world
// space), loop and one-shot ending, the item layer, damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "services/render/color.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/image_writer.h"
#include "support/particle_writer.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/layer_item.h"
#include "world/particle.h"
#include "world/particle_curve.h"
#include "world/particle_data.h"
#include "world/particle_emitter.h"

namespace {

constexpr float kStep = 1.0f / 64.0f;  // exact in binary: sums of it stay exact

std::unique_ptr<ParticleCurve> curveOf(const CurveSpec& points) {
    auto stream = rendertest::streamOf(particleCurveBytes(points), "curve.bin");
    auto curve = std::make_unique<ParticleCurve>();
    curve->load(*stream);
    return curve;
}

// A description read from its bytes, without content: it has no image.
std::unique_ptr<ParticleEmitterData> emitterOf(ParticleEmitterSpec spec) {
    spec.image = -1;
    auto stream = rendertest::streamOf(particleEmitterBytes(spec), "emitter.bin");
    return std::make_unique<ParticleEmitterData>(*stream);
}

// Particles born in the last update: the only ones still at age 0.
int newborns(const ParticleEmitter& e) {
    int n = 0;
    for (auto* p = e.particles.first; p; p = p->next) n += p->value->age == 0.0f;
    return n;
}

TEST(ParticleCurve, EvaluatesAsPiecewiseLinearWithoutSorting) {
    TempDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        CurveSpec points;
        float t, expected;
    } cases[] = {
        {{{0, 10}, {1, 20}}, 0.5f, 15},
        {{{0, 10}, {1, 20}}, -1, 0},  // the first segment extended below it
        {{{0, 10}, {1, 20}}, 1, 20},
        {{{0, 10}, {1, 20}}, 7, 20},
        {{{0, 10}, {1, 20}}, nan, 20},
        {{{0, 0}, {1, 1}, {1, 5}}, 1, 5},  // not below the last x
        {{{0, 0}, {1, 1}, {1, 5}}, 0.5f, 0.5f},
        {{{0.3f, 4}}, -100, 4},
        {{{0.3f, 4}}, 0.3f, 4},
        {{{0.3f, 4}}, 9, 4},
        // Two keys at one x: a step, never a division by zero.
        {{{0, 0}, {0, 5}, {1, 1}}, -1, 0},
        {{{0, 0}, {0, 5}, {1, 1}}, 0, 0},
        {{{0, 0}, {0, 5}, {1, 1}}, 0.5f, 3},
        // Out of order: the first segment reaching t, as stored.
        {{{2, 0}, {1, 1}, {0.5f, 5}}, 0.25f, 1.75f},
        {{{2, 0}, {1, 1}, {0.5f, 5}}, 1, 5},
        // No points at all: 0.
        {{}, 0.5f, 0},
        {{}, nan, 0},
    };
    for (const Case& c : cases) {
        auto curve = curveOf(c.points);
        float v = curve->evaluate(c.t);
        EXPECT_FALSE(std::isnan(v));
        EXPECT_FLOAT_EQ(v, c.expected) << c.points.size() << " points at " << c.t;
    }
    auto bent = curveOf({{0, 0}, {1, 1}, {1, 5}});
    EXPECT_NEAR(bent->evaluate(0.999f), 0.999f, 1e-6);
    EXPECT_EQ(bent->pointCount, 3);
    EXPECT_EQ(bent->last.y, 5.0f);
}

TEST(ParticleEmission, FillModeTopsUpToTheTarget) {
    TempDir dir;
    seedRandomWith(1234);
    ParticleEmitterSpec spec;
    spec.fillMode = true;
    spec.curves[kCurveEmission] = {{0, 10}};
    spec.curves[kCurveLifetime] = {{0, 0.1f}};
    spec.curves[kCurveLifetimeVar] = {{0, 0.05f}};
    auto d = emitterOf(spec);
    ParticleEmitter e(d.get());
    int died = 0, born = 0;
    for (int frame = 1; frame <= 64; ++frame) {
        int before = e.particles.count;
        e.update(frame * kStep, kStep, true, 0, 0);
        int now = newborns(e);
        ASSERT_EQ(e.particles.count, 10) << frame;
        if (frame == 1) {
            EXPECT_EQ(now, 10);
        }
        // Exactly as many as died: the survivors plus the newborns make ten.
        EXPECT_EQ(before - (e.particles.count - now), frame == 1 ? 0 : now) << frame;
        died += before - (e.particles.count - now);
        born += now;
    }
    EXPECT_GT(died, 40);  // lifetimes of 0.05 to 0.15 s over one second
    EXPECT_EQ(born, died + 10);
}

TEST(ParticleEmission, RateModeSpendsTheCreditOfEarlierFrames) {
    TempDir dir;
    struct Case {
        float rate;
        float dt;
        int frames;
        std::vector<int> spawnFrames;
    } cases[] = {
        // The accumulator starts at 0 and is read before it grows.
        {16, kStep, 20, {5, 9, 13, 17}},
        {20, 0.02f, 4, {4}},
        {64, kStep, 4, {2, 3, 4}},
        {0, kStep, 200, {}},
        {-5, kStep, 200, {}},
        {0.5f, kStep, 200, {}},  // truncated to 0
    };
    for (const Case& c : cases) {
        seedRandomWith(7);
        ParticleEmitterSpec spec;
        spec.curves[kCurveEmission] = {{0, c.rate}};
        spec.curves[kCurveLifetime] = {{0, 100}};
        auto d = emitterOf(spec);
        ParticleEmitter e(d.get());
        std::vector<int> spawned;
        for (int frame = 1; frame <= c.frames; ++frame) {
            e.update(frame * c.dt, c.dt, true, 0, 0);
            for (int i = newborns(e); i > 0; --i) spawned.push_back(frame);
        }
        EXPECT_EQ(spawned, c.spawnFrames) << "rate " << c.rate;
    }
    // From then on the rate per second on average: 160 in 10 s.
    ParticleEmitterSpec spec;
    spec.curves[kCurveEmission] = {{0, 16}};
    spec.curves[kCurveLifetime] = {{0, 100}};
    auto d = emitterOf(spec);
    ParticleEmitter e(d.get());
    for (int frame = 1; frame <= 641; ++frame) e.update(frame * kStep, kStep, true, 0, 0);
    EXPECT_EQ(e.particles.count, 160);
}

TEST(ParticleEmission, VariationIsAWholeNumberEitherSideAndNothingRunsAway) {
    TempDir dir;
    seedRandomWith(99);
    ParticleEmitterSpec spec;
    spec.fillMode = true;
    spec.curves[kCurveEmission] = {{0, 10}};
    spec.curves[kCurveEmissionVar] = {{0, 2.9f}};  // truncated to 2
    spec.curves[kCurveLifetime] = {{0, 0}};        // every particle lives one frame
    auto d = emitterOf(spec);
    ParticleEmitter e(d.get());
    bool seen[5] = {};
    for (int frame = 1; frame <= 200; ++frame) {
        e.update(frame * kStep, kStep, true, 0, 0);
        ASSERT_GE(e.particles.count, 8);
        ASSERT_LE(e.particles.count, 12);
        seen[e.particles.count - 8] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);

    // A wild emission value is held to the limit of live particles.
    ParticleEmitterSpec wild;
    wild.fillMode = true;
    wild.curves[kCurveEmission] = {{0, 1e30f}};
    wild.curves[kCurveLifetime] = {{0, 100}};
    auto w = emitterOf(wild);
    ParticleEmitter big(w.get());
    big.update(kStep, kStep, true, 0, 0);
    big.update(2 * kStep, kStep, true, 0, 0);
    EXPECT_EQ(big.particles.count, ParticleEmitter::kMaxLiveParticles);
}

TEST(ParticleSpawn, DirectionZeroIsUpAndNinetyIsRight) {
    TempDir dir;
    struct Case {
        float direction, vx, vy;
    } cases[] = {{0, 0, -64}, {90, 64, 0}, {180, 0, 64}, {-90, -64, 0}, {450, 64, 0}};
    for (const Case& c : cases) {
        ParticleEmitterSpec spec;
        spec.curves[kCurveSpeed] = {{0, 64}};
        spec.curves[kCurveDirection] = {{0, c.direction}};
        auto d = emitterOf(spec);
        ParticleItem p(0, 10, 20, *d);
        EXPECT_NEAR(p.velocityX, c.vx, 1e-3) << c.direction;
        EXPECT_NEAR(p.velocityY, c.vy, 1e-3) << c.direction;
        // One frame moves it by velocity x speed factor x dt.
        EXPECT_TRUE(p.update(*d, kStep));
        EXPECT_NEAR(p.x, 10 + c.vx / 64, 1e-4);
        EXPECT_NEAR(p.y, 20 + c.vy / 64, 1e-4);
    }
}

TEST(ParticleSpawn, LifeCurvesScaleSizeColourAndMotion) {
    TempDir dir;
    ParticleEmitterSpec spec;
    spec.keepAspect = true;
    spec.curves[kCurveWidth] = {{0, 8}};
    spec.curves[kCurveWidthLife] = {{0, 1}, {1, 3}};
    spec.curves[kCurveHeightLife] = {{0, 0}};  // not used with keepAspect
    spec.curves[kCurveRed] = {{0, 1}, {1, 0}};
    spec.curves[kCurveAccelY] = {{0, 128}};
    spec.curves[kCurveSpin] = {{0, 64}};
    spec.curves[kCurveSpinLife] = {{0, 1}, {1, 0}};
    spec.rotationAngle = 350;
    auto d = emitterOf(spec);
    ParticleItem p(5.0f, 0, 0, *d);
    EXPECT_EQ(p.width, 8.0f);
    EXPECT_EQ(p.height, 8.0f);
    EXPECT_EQ(p.colour.r, 1.0f);
    EXPECT_EQ(p.angle, 350.0f);
    for (int i = 0; i < 32; ++i) p.update(*d, kStep);  // half its life
    EXPECT_FLOAT_EQ(p.width, 16.0f);
    EXPECT_EQ(p.height, p.width);
    EXPECT_FLOAT_EQ(p.colour.r, 0.5f);
    EXPECT_FLOAT_EQ(p.velocityY, 64.0f);
    EXPECT_GT(p.y, 0.0f);
    // The spin wraps the angle past 360 (remainder, sign kept).
    EXPECT_GT(p.angle, 0.0f);
    EXPECT_LT(p.angle, 20.0f);
    for (int i = 0; i < 31; ++i) EXPECT_TRUE(p.update(*d, kStep));
    EXPECT_FALSE(p.update(*d, kStep));
}

TEST(ParticleSpawn, SmallJitterDrawsNoRandomNumbers) {
    TempDir dir;
    for (float jitter : {0.0015f, -0.0019f, 0.01f}) {
        ParticleEmitterSpec spec;
        spec.curves[kCurveJitter] = {{0, jitter}};
        auto d = emitterOf(spec);
        ParticleItem p(0, 0, 0, *d);
        uint32_t before = randomState();
        p.update(*d, kStep);
        bool drew = randomState() != before;
        EXPECT_EQ(drew, std::fabs(jitter) * 0.5f > 0.001f) << jitter;
    }
    // A lifetime of 0 ends at the next update and divides by nothing.
    ParticleEmitterSpec spec;
    spec.curves[kCurveLifetime] = {{0, 0}};
    spec.curves[kCurveWidthLife] = {{0, 1}, {1, 2}};
    auto d = emitterOf(spec);
    ParticleItem p(0, 0, 0, *d);
    EXPECT_EQ(p.width, 20.0f);  // the life curves at their end
    EXPECT_FALSE(p.update(*d, kStep));
}

TEST(ParticleSpawn, ALifetimeOfZeroGivesTheLifeCurvesEndsANegativeOneTheirStarts) {
    TempDir dir;
    const struct Case {
        float lifetime;
        float width, alpha;  // in the birth frame, the one it is drawn in
        bool alive;          // after the next update
    } cases[] = {
        {0.0f, 24, 0, false},
        {-1.0f, 8, 1, false},
        {-0.001f, 8, 1, false},
        {1.0f, 8, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifetime);
        ParticleEmitterSpec spec;
        spec.keepAspect = true;
        spec.curves[kCurveLifetime] = {{0, c.lifetime}};
        spec.curves[kCurveWidth] = {{0, 8}};
        spec.curves[kCurveWidthLife] = {{0, 1}, {1, 3}};
        spec.curves[kCurveAlpha] = {{0, 1}, {1, 0}};
        auto d = emitterOf(spec);
        ParticleItem p(0, 0, 0, *d);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.colour.a, c.alpha);
        EXPECT_EQ(p.update(*d, kStep), c.alive);
    }
}

// Content with an image and particle records for the effect tests.
class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
        gGame = &game;
        game.frameDelta = kStep;
        seedRandomWith(4321);
    }
    void start(const std::vector<ParticleSpec>& effects) {
        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("dots"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(32, 16), imagew::frameTable(2, imagew::gridFrames(32, 16, 16, 16)))}};
        for (const ParticleSpec& e : effects) w.particles.push_back(ContentSlot(particleRecord(e)));
        w.particles.push_back(ContentSlot::empty());
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        gData->images.at(0)->load();
    }
    void TearDown() override {
        deleteRetired();
        session.reset();
        gGame = nullptr;
    }
    // Updates until the effect ends; the number of updates, or -1.
    static int framesToEnd(Particle& p, int limit) {
        for (int frame = 1; frame <= limit; ++frame)
            if (!p.update()) return p.dead ? frame : -1;
        return -1;
    }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
};

ParticleEmitterSpec rateEmitter(float rate, float lifetime) {
    ParticleEmitterSpec e;
    e.curves[kCurveEmission] = {{0, rate}};
    e.curves[kCurveLifetime] = {{0, lifetime}};
    return e;
}

TEST_F(ParticleEffectTest, TheRecordLoadsOnFirstUseAndARunningEffectKeepsIt) {
    ParticleEmitterSpec a = rateEmitter(16, 2);
    a.frame = 1;
    a.areaWidth = 30;
    a.areaHeight = 40;
    a.areaShape = 3;
    a.rotationMode = 1;
    a.rotationAngle = 45;
    a.additive = a.keepAspect = a.localSpace = true;
    ParticleEmitterSpec noImage;
    noImage.image = 7;
    start({{true, 2.5f, {a, noImage}}, {false, 0.0f, {}}});
    ParticleData* data = gData->particles.at(0);
    EXPECT_FALSE(data->loaded);
    Image* image = gData->images.at(0);
    int imageUses = image->useCount;
    {
        Particle p;
        ASSERT_TRUE(p.init(0, 5, 6));
        ASSERT_TRUE(data->loaded);
        EXPECT_TRUE(data->loop);
        EXPECT_EQ(data->duration, 2.5f);
        ASSERT_EQ(data->emitterCount, 2);
        const ParticleEmitterData& e = *data->emitters[0];
        EXPECT_EQ(e.image, image);
        EXPECT_EQ(e.frame, 1);
        EXPECT_EQ(e.areaWidth, 30.0f);
        EXPECT_EQ(e.areaHeight, 40.0f);
        EXPECT_EQ(e.areaShape, 3);
        EXPECT_EQ(e.rotationMode, 1);
        EXPECT_EQ(e.rotationAngle, 45.0f);
        EXPECT_TRUE(e.additive && e.keepAspect && e.localSpace);
        EXPECT_FALSE(e.fillMode);
        EXPECT_EQ(e.curves[kCurveEmission].last.y, 16.0f);
        EXPECT_EQ(data->emitters[1]->image, nullptr);  // index outside the table
        EXPECT_EQ(image->useCount, imageUses + 1);
        EXPECT_EQ(p.kind, Item::kParticle);
        EXPECT_TRUE(p.onScreen);
        EXPECT_TRUE(p.loop);
        EXPECT_EQ(p.duration, 2.5f);
        EXPECT_EQ(p.x, 5.0f);
        EXPECT_EQ(p.emitterCount, 2);
        // The effect's own reference keeps the record through the sweep.
        EXPECT_EQ(data->useCount, 1);
        gData->unloadUnused();
        EXPECT_TRUE(data->loaded);
        for (int i = 0; i < 10; ++i) p.update();
        rendertest::takeDraws();
        p.render();
        EXPECT_EQ(rendertest::takeDraws().size(), static_cast<size_t>(p.emitters[0]->particles.count));
    }
    EXPECT_EQ(data->useCount, 0);
    gData->unloadUnused();
    EXPECT_FALSE(data->loaded);
    EXPECT_EQ(data->emitters, nullptr);
    EXPECT_EQ(image->useCount, imageUses);
    // Loaded again on its next use; an empty effect loads with no emitters.
    Particle again;
    EXPECT_TRUE(again.init(0, 0, 0));
    EXPECT_TRUE(data->loaded);
    Particle empty;
    EXPECT_TRUE(empty.init(1, 0, 0));
    EXPECT_EQ(gData->particles.at(1)->emitterCount, 0);
    EXPECT_EQ(empty.emitterCount, 0);
}

TEST_F(ParticleEffectTest, DrawsEachParticleTurnedPlacedAndTinted) {
    ParticleEmitterSpec local;
    local.fillMode = local.localSpace = local.additive = true;
    local.frame = 1;
    local.curves[kCurveEmission] = {{0, 1}};
    local.curves[kCurveWidth] = {{0, 8}};
    local.curves[kCurveHeight] = {{0, 4}};
    local.curves[kCurveRed] = {{0, 1}, {1, 0}};
    local.curves[kCurveAlpha] = {{0, 0.5f}};
    local.rotationAngle = 90;
    ParticleEmitterSpec world;
    world.fillMode = true;
    world.curves[kCurveEmission] = {{0, 1}};
    world.curves[kCurveLifetime] = {{0, 10}};
    start({{true, 1, {local, world}}});
    Particle p;
    ASSERT_TRUE(p.init(0, 30, 20));
    p.update();
    platform::video().setWorld(platform::translationMatrix(0, 0, 0));
    rendertest::takeDraws();
    p.render();
    auto draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    const platform::RecordedDraw& d = draws[0];
    EXPECT_EQ(d.frame, 1);
    EXPECT_EQ(d.blend, platform::BlendMode::Additive);
    EXPECT_EQ(d.color, colorToArgb(1, 1, 1, 0.5f));
    // Corner (-4, -2) of an 8 x 4 quad turned a quarter clockwise, at (30, -20).
    EXPECT_NEAR(d.x[0], 28.0f, 1e-4);
    EXPECT_NEAR(d.y[0], -16.0f, 1e-4);
    EXPECT_EQ(draws[1].blend, platform::BlendMode::Normal);
    // Blending and the caller's transform are back after the draws.
    EXPECT_EQ(platform::video().blend(), platform::BlendMode::Normal);
    EXPECT_EQ(platform::video().world().m[3][0], 0.0f);

    // Half a life later, and the effect moved: the local particle follows it,
    // the world particle stays where it was born.
    p.moveByX(100);
    for (int i = 0; i < 32; ++i) p.update();
    p.render();
    draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].color, colorToArgb(0.5f, 1, 1, 0.5f));
    auto centreX = [](const platform::RecordedDraw& r) { return (r.x[0] + r.x[1] + r.x[2] + r.x[3]) / 4; };
    auto centreY = [](const platform::RecordedDraw& r) { return (r.y[0] + r.y[1] + r.y[2] + r.y[3]) / 4; };
    EXPECT_NEAR(centreX(draws[0]), 130.0f, 1e-4);
    EXPECT_NEAR(centreY(draws[0]), -20.0f, 1e-4);
    EXPECT_NEAR(centreX(draws[1]), 30.0f, 1e-4);
    EXPECT_NEAR(centreY(draws[1]), -20.0f, 1e-4);
}

TEST_F(ParticleEffectTest, OneShotEffectsEndAfterTheirLastParticleAndLoopsDoNot) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    start({{false, 1, {rateEmitter(16, 2)}},
           {true, 1, {rateEmitter(16, 2)}},
           {false, 0.5f, {}},
           {false, 0, {rateEmitter(16, 2)}},
           {false, nan, {rateEmitter(16, 2)}}});
    // Duration 1, lifetimes 2: the last particle is born in frame 61 and dies
    // 128 updates later, about 3 s after the start.
    {
        Particle p;
        ASSERT_TRUE(p.init(0, 0, 0));
        int bornAfterTheEnd = 0;
        for (int frame = 1; frame < 189; ++frame) {
            ASSERT_TRUE(p.update()) << frame;
            if (frame >= 64) bornAfterTheEnd += newborns(*p.emitters[0]);
        }
        EXPECT_EQ(bornAfterTheEnd, 0);
        EXPECT_FALSE(p.update());
        EXPECT_TRUE(p.dead);
    }
    struct Case {
        int32_t record;
        int frames;
    } cases[] = {
        {2, 32},  // no emitters: ends as soon as the duration has passed
        {3, 1},   // no emission time
        {4, 1},   // a duration that is no number ends rather than lingering
        {7, 1},   // no such record
        {-1, 1},
    };
    for (const Case& c : cases) {
        Particle p;
        p.init(c.record, 0, 0);
        EXPECT_EQ(framesToEnd(p, 1000), c.frames) << c.record;
    }
    // A loop lives on; cleared emission lets its particles die and it stays;
    // loop cleared past its duration, it ends.
    Particle looping;
    ASSERT_TRUE(looping.init(1, 0, 0));
    EXPECT_EQ(framesToEnd(looping, 400), -1);
    EXPECT_GT(looping.emitters[0]->particles.count, 0);
    looping.emitting = false;
    EXPECT_EQ(framesToEnd(looping, 200), -1);
    EXPECT_FALSE(looping.hasLiveParticles());
    looping.loop = false;
    EXPECT_EQ(framesToEnd(looping, 1), 1);
}

TEST_F(ParticleEffectTest, TheItemLayerDrawsActiveEffectsAndDeletesEndedOnes) {
    start({{false, 0.25f, {rateEmitter(64, 0.25f)}}});
    LayerItem layer;
    auto* p = new Particle;
    ASSERT_TRUE(p->init(0, 0, 0));
    layer.items.pushBack(p);
    for (int i = 0; i < 4; ++i) layer.update();
    rendertest::takeDraws();
    layer.render();
    EXPECT_EQ(rendertest::takeDraws().size(), 3u);
    p->active = false;
    layer.render();
    EXPECT_TRUE(rendertest::takeDraws().empty());
    for (int i = 0; i < 40 && layer.items.count; ++i) layer.update();
    EXPECT_EQ(layer.items.count, 0);
    EXPECT_EQ(gData->particles.at(0)->useCount, 0);
}

// Damaged records end in the fatal path, naming the file.
class ParticleDamageDeathTest : public ParticleEffectTest {};

TEST_F(ParticleDamageDeathTest, CountsBeyondTheFileAreFatal) {
    ByteWriter tooManyEmitters;
    tooManyEmitters.flag(false).f32(1).i32(1000000);
    ByteWriter tooManyPoints;
    tooManyPoints.flag(false).f32(1).i32(1);
    Bytes emitter = particleEmitterBytes(ParticleEmitterSpec());
    // The first curve's point count, just after the 32 bytes of fields.
    emitter[32] = 0xFF;
    emitter[33] = 0xFF;
    emitter[34] = 0xFF;
    emitter[35] = 0x0F;
    tooManyPoints.bytes(emitter);
    ContentWriter w;
    w.particles = {ContentSlot(tooManyEmitters.data()), ContentSlot(tooManyPoints.data())};
    completeForLevels(w);
    w.write();
    session = std::make_unique<ContentSession>();
    const std::string consolePath = dir.dataHome() + "/MarvenneTest/Console.txt";
    for (int32_t record : {0, 1}) {
        EXPECT_EXIT(gData->getParticleData(record), ::testing::ExitedWithCode(1), "");
        // Each death appended its own line.
        const std::string line = "Error: Damaged content file [" + w.mainPath() + "]!";
        std::string log = readFileText(consolePath);
        int lines = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
        EXPECT_EQ(lines, record + 1) << log;
    }
}

}  // namespace
