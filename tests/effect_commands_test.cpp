// Particle and sound-object commands run from object handlers in a written
// level: where effects are placed and in which order, their run-time ids,
// attaching and SetParticle; object sounds whose volume follows the
// distance from the camera (read back from the recording sound device),
// their ending, and the audio system deleting their buffers first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_system.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/devices/audio.h"
#include "services/devices/sound_buffer.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/devices_writer.h"
#include "support/headless_runner.h"
#include "support/particle_writer.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/camera.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"
#include "world/particle.h"

namespace {

using platform::SoundCall;

// Particle records: 0 loops, 1 is a one-shot, 2 is an empty slot.
constexpr int32_t kLooping = 0, kOneShot = 1, kNoRecord = 2;
// Sound records: 0 one wave of about half a second, 1 without variants.
constexpr int32_t kBeep = 0, kSilent = 1;

CommandSpec showParticle(const std::string& anchor, int32_t index, int32_t mode, int32_t dx, int32_t dy, bool attach,
                         const std::string& idVar) {
    return cmd::make(23, {cmd::text(anchor), cmd::num(index), cmd::num(mode), cmd::num(dx), cmd::num(dy),
                          cmd::flag(attach), cmd::text(idVar)});
}
CommandSpec showParticleLayer(const std::string& anchor, int32_t index, const std::string& layer, int32_t dx,
                              int32_t dy, const std::string& idVar) {
    return cmd::make(49, {cmd::text(anchor), cmd::num(index), cmd::text(layer), cmd::num(dx), cmd::num(dy),
                          cmd::text(idVar)});
}
CommandSpec setParticle(const std::string& target, int32_t op, std::vector<std::string> values = {}) {
    return cmd::make(94, {cmd::text(target), cmd::num(op), cmd::list(std::move(values))});
}
CommandSpec playSoundObject(const std::string& object, int32_t sound, bool loop, const std::string& idVar) {
    return cmd::make(62, {cmd::text(object), cmd::num(sound), cmd::flag(loop), cmd::text(idVar)});
}
CommandSpec setSoundObject(const std::string& handle, int32_t op) {
    return cmd::make(87, {cmd::text(handle), cmd::num(op)});
}

PlacedObjectSpec placed(int32_t id, int32_t x, int32_t y) {
    PlacedObjectSpec p;
    p.id = id;
    p.x = x;
    p.y = y;
    return p;
}

class EffectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headlessSystem().echoMessageBoxes = false;
        platform::installSoundDevice(&device);
        gGame = &game;
        game.startClock();
        game.frameDelta = 0.02f;
        resetAllRegisters();
    }
    void TearDown() override {
        level.reset();
        deleteRetired();
        delete gAudio;
        gAudio = nullptr;
        session.reset();
        gGame = nullptr;
        platform::installSoundDevice(nullptr);
    }

    // Objects 0 and 1 at (100, 40), object 2 at (300, 0), of one type whose
    // box runs from 0 left to 20 right of x (centre offset 10 facing left),
    // carrying these groups; an item layer "Items" and a background "Sky".
    void load(std::vector<GroupSpec> groups) {
        ContentWriter w;
        ParticleEmitterSpec emitter;
        emitter.image = -1;
        w.particles = {ContentSlot(particleRecord({true, 1.0f, {emitter}})),
                       ContentSlot(particleRecord({false, 1.0f, {emitter}})), ContentSlot::empty()};
        w.waves = {waveRecord("Content/Sounds/Beep.aac")};
        w.soundPack = std::vector<PackEntry>{{0, soundPackEntry(aacTestFile("mono_44100.aac"))}};
        w.sounds = {ContentSlot(soundRecord({0})), ContentSlot(soundRecord({}))};
        ObjectTypeSpec type;
        type.typeName = "Emitter";
        type.extentLeft = 0;
        type.extentRight = 20;
        groups.push_back({"onInit", 0, {cmd::addVar("%fx", "unset"), cmd::addVar("%snd", "unset")}});
        type.handlers = std::move(groups);
        w.objects = {ContentSlot(objectTypeRecord(type))};
        LevelSpec spec;
        spec.layers = {backgroundLayer("Sky", 64, 64, 1, 1, {-1}, false, false, 1, 1, 0, 0),
                       itemLayer("Items", 2000, 1000, {placed(0, 100, 40), placed(1, 100, 40), placed(2, 300, 0)})};
        w.levels.push_back({"L.mv", levelBody(spec)});
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        gAudio = new Audio();
        gAudio->init();
        gAudio->setSoundVolume(100);
        level = std::make_unique<Level>();
        level->load("L.mv");
        items = dynamic_cast<LayerItem*>(level->findLayer("Items"));
        ASSERT_NE(items, nullptr);
        ASSERT_NE(gCamera, nullptr);
        gCamera->x = 0;
        gCamera->y = 0;
    }

    Object* object(int32_t id) const { return static_cast<Object*>(level->findObject(id)); }
    const char* var(int32_t id, const char* name) const {
        Var* v = findVarInList(name, &object(id)->variables);
        return v ? v->value : "(none)";
    }
    // The items of the layer in list order: "o<id>" for objects, "p" for effects.
    std::string order() const {
        std::string s;
        for (auto* n = items->items.first; n; n = n->next)
            s += n->value->kind == Item::kObject ? "o" + std::to_string(n->value->id) + " " : std::string("p ");
        return s;
    }
    Particle* effectAt(int position) const {
        auto* n = items->items.first;
        for (int i = 0; n && i < position; ++i) n = n->next;
        return n ? dynamic_cast<Particle*>(n->value) : nullptr;
    }
    int32_t lastVolume(int buffer) const {
        for (auto it = device.calls.rbegin(); it != device.calls.rend(); ++it)
            if (it->kind == SoundCall::Kind::Volume && it->buffer == buffer) return it->volume;
        return 1;
    }
    // One frame of the world and the sound.
    void frame() {
        platform::headlessSystem().advanceSeconds(game.frameDelta);
        items->update();
        gAudio->update();
        deleteRetired();
    }

    TempDir dir;
    platform::HeadlessSound device;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Level> level;
    LayerItem* items = nullptr;
};

TEST_F(EffectCommandsTest, ShowParticlePlacesByFacingAndInsertsBesideTheAnchor) {
    load({{"onBehind", 0, {showParticle("t", kOneShot, 0, 20, 5, false, "none")}},
          {"onFront", 0, {showParticle("t", kOneShot, 1, 20, 5, false, "none")}},
          {"onStray", 0, {showParticle("t", kOneShot, 7, 20, 5, false, "none")}},
          {"onNobody", 0, {showParticle("57", kOneShot, 0, 20, 5, false, "none")}}});
    // Object 1 turns right: its box stays, its centre offset becomes -10.
    object(1)->setFacing(1);
    object(1)->placeX(100);
    ASSERT_EQ(object(0)->centreOffsetX, 10.0f);
    ASSERT_EQ(object(1)->centreOffsetX, -10.0f);

    object(0)->fireEvent("onBehind");
    EXPECT_EQ(order(), "p o0 o1 o2 ");
    EXPECT_EQ(effectAt(0)->x, 130.0f);  // facing left: centre plus offset
    EXPECT_EQ(effectAt(0)->y, 45.0f);
    object(1)->fireEvent("onFront");
    EXPECT_EQ(order(), "p o0 o1 p o2 ");
    EXPECT_EQ(effectAt(3)->x, 70.0f);  // facing right: centre minus offset
    EXPECT_EQ(effectAt(3)->y, 45.0f);
    EXPECT_EQ(effectAt(3)->parent, nullptr);

    // An unknown insert mode and an anchor that names nothing show nothing.
    object(0)->fireEvent("onStray");
    object(0)->fireEvent("onNobody");
    EXPECT_EQ(order(), "p o0 o1 p o2 ");
}

TEST_F(EffectCommandsTest, AttachedEffectsFollowTheAnchorAndDieWithIt) {
    load({{"onShow", 0, {showParticle("t", kLooping, 1, 20, -5, true, "%fx")}},
          {"onShowOther", 0, {showParticle("1", kLooping, 0, 20, -5, true, "%fx")}},
          {"onDetach", 0, {setParticle("%fx", 0)}}});
    object(1)->setFacing(1);
    object(1)->placeX(100);
    object(0)->fireEvent("onShow");
    Particle* a = effectAt(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent, object(0));
    EXPECT_EQ(a->x, 130.0f);
    EXPECT_EQ(a->y, 35.0f);
    object(0)->moveByX(7);
    object(0)->moveByY(-3);
    EXPECT_EQ(a->x, 137.0f);
    EXPECT_EQ(a->y, 32.0f);

    // The token names another object: the effect sits by that one and the
    // id goes to self's variable.
    object(0)->fireEvent("onShowOther");
    EXPECT_EQ(order(), "o0 p p o1 o2 ");
    Particle* b = effectAt(2);
    EXPECT_EQ(b->parent, object(1));
    EXPECT_EQ(b->x, 70.0f);
    EXPECT_STREQ(var(0, "%fx"), "-3");
    object(0)->fireEvent("onDetach");
    EXPECT_EQ(b->parent, nullptr);
    object(1)->moveByX(50);
    EXPECT_EQ(b->x, 70.0f);

    // The anchor goes: its attached effect is flagged dead and the layer
    // deletes it with its run-time id.
    WeakRef<Particle> gone(a);
    object(0)->dead = true;
    frame();
    EXPECT_TRUE(gone.get() == nullptr || gone->dead);
    frame();
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(level->findObject(-2), nullptr);
    EXPECT_EQ(level->findObject(-3), b);
    EXPECT_EQ(order(), "p o1 o2 ");
}

TEST_F(EffectCommandsTest, OnlyLoopingEffectsWithRecordsGetRunTimeIds) {
    load({{"onLoop", 0, {showParticle("t", kLooping, 1, 0, 0, false, "%fx")}},
          {"onNoVar", 0, {showParticle("t", kLooping, 1, 0, 0, false, "none")}},
          {"onOneShot", 0, {cmd::setVar({"%fx"}, 0, {"unset"}), showParticle("t", kOneShot, 1, 0, 0, false, "%fx")}},
          {"onNoRecord", 0, {showParticle("t", kNoRecord, 1, 0, 0, false, "%fx")}},
          {"onMissingVar", 0, {showParticle("t", kLooping, 1, 0, 0, false, "%nothing")}},
          {"onLayer", 0, {showParticleLayer("t", kLooping, "Items", 3, 4, "%fx")}},
          {"onLayerNone", 0, {showParticleLayer("t", kLooping, "Items", 0, 0, "none")}},
          {"onNotItems", 0, {showParticleLayer("t", kLooping, "Sky", 0, 0, "%fx")}},
          {"onNoLayer", 0, {showParticleLayer("t", kLooping, "Nowhere", 0, 0, "%fx")}},
          {"onKill", 0, {setParticle("%fx", 3)}}});
    Object* self = object(2);
    self->fireEvent("onLoop");
    EXPECT_STREQ(var(2, "%fx"), "-2");
    self->fireEvent("onLoop");
    EXPECT_STREQ(var(2, "%fx"), "-3");
    self->fireEvent("onNoVar");
    self->fireEvent("onMissingVar");
    self->fireEvent("onOneShot");
    EXPECT_STREQ(var(2, "%fx"), "unset");
    self->fireEvent("onNoRecord");
    EXPECT_STREQ(var(2, "%fx"), "unset");
    EXPECT_EQ(level->runtimeObjects.count, 2);

    // The named layer's tail, at the anchor's position plus the offsets.
    self->fireEvent("onLayer");
    EXPECT_STREQ(var(2, "%fx"), "-4");
    Item* tail = items->items.last->value;
    EXPECT_EQ(tail, level->findObject(-4));
    EXPECT_EQ(tail->x, 303.0f);
    EXPECT_EQ(tail->y, 4.0f);
    int before = items->items.count;
    self->fireEvent("onLayerNone");
    EXPECT_EQ(items->items.count, before + 1);
    self->fireEvent("onNotItems");
    self->fireEvent("onNoLayer");
    EXPECT_EQ(items->items.count, before + 1);
    EXPECT_EQ(level->runtimeObjects.count, 3);

    // SetParticle 3 by the id in the variable: gone after the layer's update.
    self->fireEvent("onKill");
    EXPECT_TRUE(tail->dead);
    frame();
    EXPECT_EQ(level->findObject(-4), nullptr);
    EXPECT_NE(level->findObject(-2), nullptr);
    // The effect without a record flagged itself dead at its first update
    // and went at the next.
    auto withoutRecord = [this]() {
        int n = 0;
        for (auto* node = items->items.first; node; node = node->next)
            if (auto* p = dynamic_cast<Particle*>(node->value)) n += p->data == nullptr;
        return n;
    };
    EXPECT_EQ(withoutRecord(), 1);
    frame();
    EXPECT_EQ(withoutRecord(), 0);
    EXPECT_EQ(items->items.count, 3 + 6);
}

TEST_F(EffectCommandsTest, SetParticleSwitchesFlagsOnlyOfEffects) {
    load({{"onShow", 0, {showParticle("t", kLooping, 1, 0, 0, true, "%fx")}}});
    Object* self = object(0);
    self->fireEvent("onShow");
    auto* effect = dynamic_cast<Particle*>(level->findObject(-2));
    ASSERT_NE(effect, nullptr);
    struct Case {
        const char* what;
        CommandSpec command;
        bool loop, emitting, dead;
    } cases[] = {
        {"loop off", setParticle("%fx", 1, {"false"}), false, true, false},
        {"loop needs exactly one value", setParticle("%fx", 1, {"true", "true"}), false, true, false},
        {"loop on", setParticle("%fx", 1, {"true"}), true, true, false},
        {"only the exact text", setParticle("%fx", 2, {"TRUE"}), true, false, false},
        {"emitting on", setParticle("%fx", 2, {"true"}), true, true, false},
        {"emitting needs a value", setParticle("%fx", 2), true, true, false},
        {"unknown operation", setParticle("%fx", 9, {"false"}), true, true, false},
        {"an object is no effect", setParticle("0", 3), true, true, false},
        {"nothing named", setParticle("-9", 3), true, true, false},
        {"dead", setParticle("%fx", 3), true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ScriptData> set(readHandlerSet({{"op", 0, {c.command}}}));
        self->runGroup(set->findGroup("op"), self);
        EXPECT_EQ(effect->loop, c.loop);
        EXPECT_EQ(effect->emitting, c.emitting);
        EXPECT_EQ(effect->dead, c.dead);
        EXPECT_FALSE(self->dead);
    }
    EXPECT_EQ(effect->parent, self);
}

TEST_F(EffectCommandsTest, ObjectSoundFadesWithDistanceAndStopsBeyondSilence) {
    load({{"onPlay", 0, {playSoundObject("t", kBeep, true, "%snd")}},
          {"onPause", 0, {setSoundObject("%snd", 1)}},
          {"onResume", 0, {setSoundObject("%snd", 0)}}});
    Object* self = object(2);
    self->placeX(100);
    self->placeY(0);
    self->fireEvent("onPlay");
    EXPECT_STREQ(var(2, "%snd"), "1");
    ASSERT_EQ(self->updateList.count, 1);
    int id = device.lastBufferId();
    ASSERT_NE(device.buffer(id), nullptr);
    EXPECT_TRUE(device.buffer(id)->looping);
    EXPECT_EQ(lastVolume(id), 0);

    // Camera at (0, 0); the object walks away along a 3-4-5 line.
    struct Step {
        float x, y;
        int32_t volume;
        bool playing;
    } steps[] = {
        {120, 160, 0, true},         // 200: full
        {240, 320, -2000, true},     // 400: half way
        {300, 400, -3000, true},     // 500
        {360, 480, -10000, true},    // 600: silent, still playing
        {420, 560, -10000, false},   // 700: stopped
        {180, 240, -1000, true},     // 300: back, resumed
    };
    int32_t stoppedAt = -1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        self->placeX(s.x);
        self->placeY(s.y);
        frame();
        if (!s.playing) stoppedAt = device.bufferPosition(id);
        if (s.playing && stoppedAt >= 0) {
            EXPECT_EQ(device.bufferPosition(id), stoppedAt);
        }
        EXPECT_EQ(lastVolume(id), s.volume);
        EXPECT_EQ(device.buffer(id)->playing, s.playing);
        EXPECT_EQ(self->updateList.count, 1);
    }
    // The camera moves, not the object.
    gCamera->x = 180;
    gCamera->y = -160;
    frame();
    EXPECT_EQ(lastVolume(id), -2000);

    self->fireEvent("onPause");
    EXPECT_FALSE(device.buffer(id)->playing);
    frame();
    EXPECT_EQ(self->updateList.count, 1);  // a paused sound goes on
    self->fireEvent("onResume");
    EXPECT_TRUE(device.buffer(id)->playing);

    // The object goes: its looping sound stops with it.
    self->dead = true;
    frame();
    EXPECT_EQ(device.buffer(id), nullptr);
    EXPECT_EQ(gAudio->sounds.count, 0);
}

TEST_F(EffectCommandsTest, ObjectSoundsEndAndNeverTouchADeletedBuffer) {
    load({{"onShot", 0, {playSoundObject("t", kBeep, false, "none")}},
          {"onLoop", 0, {playSoundObject("t", kBeep, true, "%snd")}},
          {"onStop", 0, {setSoundObject("%snd", 2)}},
          {"onUnnamed", 0, {setSoundObject("0", 2), setSoundObject("%fx", 2)}},
          {"onSilent", 0, {playSoundObject("t", kSilent, true, "%snd")}},
          {"onNobody", 0, {playSoundObject("57", kBeep, true, "%snd")}}});
    Object* a = object(0);
    Object* b = object(1);

    // Nothing to play, or nobody to play it from: nothing starts.
    a->fireEvent("onSilent");
    a->fireEvent("onNobody");
    EXPECT_EQ(device.countCalls(SoundCall::Kind::Create), 0);
    EXPECT_EQ(a->updateList.count, 0);
    EXPECT_STREQ(var(0, "%snd"), "unset");

    // A one-shot ends its command when the sound ends; then the audio
    // system deletes the buffer.
    a->fireEvent("onShot");
    int shot = device.lastBufferId();
    ASSERT_EQ(a->updateList.count, 1);
    frame();
    EXPECT_EQ(a->updateList.count, 1);
    platform::headlessSystem().advanceSeconds(1.0);
    frame();
    EXPECT_EQ(a->updateList.count, 0);
    EXPECT_EQ(device.buffer(shot), nullptr);

    // SetSoundObject 2 stops a looping one: the command ends with it; an
    // unnamed handle (0) changes nothing.
    a->fireEvent("onLoop");
    int looped = device.lastBufferId();
    a->fireEvent("onUnnamed");
    frame();
    EXPECT_NE(device.buffer(looped), nullptr);
    EXPECT_EQ(a->updateList.count, 1);
    a->fireEvent("onStop");
    frame();
    EXPECT_EQ(device.buffer(looped), nullptr);
    frame();
    EXPECT_EQ(a->updateList.count, 0);

    // The audio system deletes removable sounds at once (SetAudio): the
    // commands end, and deleting their objects leaves the buffers alone.
    a->fireEvent("onLoop");
    b->fireEvent("onShot");
    gAudio->stopSounds();
    EXPECT_EQ(gAudio->sounds.count, 0);
    b->dead = true;
    frame();
    EXPECT_EQ(a->updateList.count, 0);
    a->fireEvent("onLoop");
    EXPECT_EQ(a->updateList.count, 1);
    gAudio->stopSounds();
    a->dead = true;
    frame();
    EXPECT_EQ(level->findObject(0), nullptr);
    EXPECT_EQ(device.liveBuffers(), 0);
}

}  // namespace
