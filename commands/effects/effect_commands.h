// Particle and sound-object commands.
//
// ShowParticle and ShowParticleLayer start a particle effect beside an
// object, in the object's item layer or in a named one; a looping effect
// may get a run-time id (-2, -3, ...) of the layer's level, written to a
// variable, by which SetParticle and the object tokens find it later.
// SetParticle detaches an effect, changes its loop or emitting flag, or
// flags it dead so that its layer deletes it.
//
// PlaySoundObject plays a sound that belongs to an object: it joins the
// object's update list and follows the object's distance from the camera
// every frame until the sound ends. The buffer belongs to the audio system,
// which may delete it at any time (SetAudio, a sound flagged finished): the
// command holds it through a WeakRef and ends once it is gone.
// SetSoundObject pauses, resumes or stops a sound by its handle.
#pragma once
#include <cstdint>

#include "script/commands/records/effect_records.h"
#include "services/core/lifetime.h"

class Item;
class Script;
class SoundBuffer;

// The anchor must be a level object in an item layer: its facing and box
// centre place the effect, and insert mode 0 puts it just before the anchor
// in the layer's list, 1 just after it; any other mode shows nothing.
class ActionShowParticle final : public Action {
public:
    ActionShowParticle(const ActionDataShowParticle* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataShowParticle* record;  // held by recordHold
    WeakRef<Script> other;
};

// Any item anchors it (its position only); the effect goes to the tail of
// the named item layer of the current level.
class ActionShowParticleLayer final : public Action {
public:
    ActionShowParticleLayer(const ActionDataShowParticleLayer* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataShowParticleLayer* record;
    WeakRef<Script> other;
};

// Operations: 0 detach, 1 loop, 2 emitting (each with exactly one value,
// the raw text "true" sets it), 3 dead; any other changes nothing.
class ActionSetParticle final : public Action {
public:
    ActionSetParticle(const ActionDataSetParticle* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataSetParticle* record;
    WeakRef<Script> other;
};

class ActionPlaySoundObject final : public Action {
public:
    ActionPlaySoundObject(const ActionDataPlaySoundObject* record, Script* other) : record(record), other(other) {}
    // A looping sound is flagged finished (it stops at the audio system's
    // next update); a one-shot is let go to play to its end.
    ~ActionPlaySoundObject() override;
    ActionRunCode execute(Script* self) override;
    // False once the sound is gone, finished or (a one-shot) has ended.
    bool update() override;

    const ActionDataPlaySoundObject* record;
    WeakRef<Script> other;
    WeakRef<Item> object;        // the sounding object; none until executed
    WeakRef<SoundBuffer> buffer;  // owned by gAudio; none until executed
};

// Operations: 0 resume, 1 pause (both under the sound commands' pause key),
// 2 stop; any other does nothing. Handles are numbered from 1.
class ActionSetSoundObject final : public Action {
public:
    ActionSetSoundObject(const ActionDataSetSoundObject* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataSetSoundObject* record;
    WeakRef<Script> other;
};

// The buffer's volume by the distance between the item and the camera's
// centre (no camera: the item is heard at full volume).
void setVolumeByDistance(SoundBuffer* buffer, const Item* item);
// The playing sound whose handle the token resolves to; none without audio.
SoundBuffer* findSoundByHandle(const char* token, Script* self, Script* other);
// The operations SetSound and SetSoundObject share: 0 resume, 1 pause (both
// by the sound's own pause), 2 stop. False, doing nothing, for any other.
bool applySoundOperation(SoundBuffer& sound, int32_t operation);
