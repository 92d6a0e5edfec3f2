// PlaySoundObject and SetSoundObject.
#include <cmath>

#include "commands/effects/effect_commands.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/data.h"
#include "services/core/text.h"
#include "services/devices/audio.h"
#include "services/devices/sound_buffer.h"
#include "world/camera.h"
#include "world/item.h"
#include "world/level.h"

void setVolumeByDistance(SoundBuffer* buffer, const Item* item) {
    if (!buffer || !item) return;
    float distance = 0.0f;
    if (const Camera* camera = gCamera) {
        float dx = item->x - camera->x;
        float dy = item->y - camera->y;
        // Straight-line distance: an item 30 to the side and 40 down is 50 away.
        distance = std::sqrt(dx * dx + dy * dy);
    }
    buffer->setDistance(distance);
}

ActionPlaySoundObject::~ActionPlaySoundObject() {
    // Gone already (the audio system deleted it): nothing to let go of.
    SoundBuffer* sound = buffer.get();
    if (!sound) return;
    // A loop has no end of its own and would play on with nobody left to stop it, while a one-shot
    // runs out by itself.
    if (sound->looping)
        sound->finished = true;
    else
        sound->keepAlive = false;
}

ActionRunCode ActionPlaySoundObject::execute(Script* self) {
    // A repeated run while the sound is still held starts no second one; that would overwrite the
    // reference and leave the first sound without its holder.
    if (buffer.get()) return kRunDone;
    Script* o = other.get();
    Item* item = resolveObjectRef(orEmpty(record->object()), self, o);
    // Nobody to sound from: nothing is started that nobody would stop.
    if (!item || !gData || !gAudio) return kRunDone;
    Sound* sound = gData->getSound(record->soundIndex());
    if (!sound) return kRunDone;
    SoundBuffer* started = gAudio->playSound(sound, record->loop());
    if (!started) return kRunDone;

    started->keepAlive = true;
    buffer = started;
    object = item;
    // Set here as well as in update, so the distance already counts before the first update.
    setVolumeByDistance(started, item);

    const char* idToken = record->idVariable();
    if (idToken && !strEquals(idToken, "none")) {
        // A handle is assigned only when a variable exists to receive it; that number is what
        // findSoundByHandle looks up later.
        if (Var* var = resolveVar(idToken, self, o)) var->setValueInt(started->assignId());
    }
    // Joining comes last, so the early returns above leave no update behind.
    item->addToUpdateList(this);
    return kRunHandedOver;
}

bool ActionPlaySoundObject::update() {
    SoundBuffer* sound = buffer.get();
    Item* item = object.get();
    // A deleted item ends the command even if the sound still plays; what becomes of the sound is
    // settled in the destructor, not here.
    if (!sound || sound->finished || !item) return false;
    setVolumeByDistance(sound, item);
    return sound->isPlaying();
}

SoundBuffer* findSoundByHandle(const char* token, Script* self, Script* other) {
    // Without audio the token is not even resolved.
    return gAudio ? gAudio->findSound(resolveInt(token, self, other)) : nullptr;
}

bool applySoundOperation(SoundBuffer& sound, int32_t operation) {
    switch (operation) {
    case 0: sound.pause(false, kPauseBySound); return true;
    case 1: sound.pause(true, kPauseBySound); return true;
    // Stopping only raises the flag. A PlaySoundObject that holds this sound sees it in its next
    // update and ends.
    case 2: sound.finished = true; return true;
    default: return false;
    }
}

ActionRunCode ActionSetSoundObject::execute(Script* self) {
    if (SoundBuffer* sound = findSoundByHandle(record->soundHandle(), self, other.get()))
        applySoundOperation(*sound, record->operation());
    // The command is done even when no sound has the handle or the operation is unknown; the
    // script gets no sign of either.
    return kRunDone;
}

Action* ActionDataPlaySoundObject::makeAction(Script* other) const { return new ActionPlaySoundObject(this, other); }
Action* ActionDataSetSoundObject::makeAction(Script* other) const { return new ActionSetSoundObject(this, other); }
