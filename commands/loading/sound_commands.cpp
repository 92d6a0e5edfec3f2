// PlaySound and PlayMusic.
#include "commands/loading/loading_commands.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/data.h"
#include "services/core/text.h"
#include "services/devices/audio.h"
#include "services/devices/sound_buffer.h"

// Starts sounds and music by looking up the record's index in gData and handing the result to
// gAudio. Both commands finish at once while playback goes on.
ActionRunCode ActionPlaySound::execute(Script* self) {
    if (!gAudio || !gData) return kRunDone;
    Sound* sound = gData->getSound(record->soundIndex());
    SoundBuffer* buffer = gAudio->playSound(sound, record->loop());
    const char* handle = record->handleVariable();
    // The sound is already playing here; without a usable handle it just gets no id from this
    // command.
    if (!buffer || !handle || strEquals(handle, "none")) return kRunDone;
    // The handle names a variable; a register cannot hold one.
    if (Var* var = resolveVar(handle, self, self)) var->setValueInt(buffer->assignId());
    return kRunDone;
}

ActionRunCode ActionPlayMusic::execute(Script* self) {
    if (!gAudio) return kRunDone;
    int32_t index = record->soundIndex();
    // A negative index is the request to fade the music out, and missing data is treated the same
    // way.
    gAudio->playMusic(index < 0 || !gData ? nullptr : gData->getSound(index));
    return kRunDone;
}

Action* ActionDataPlaySound::makeAction(Script* other) const { return new ActionPlaySound(this); }
Action* ActionDataPlayMusic::makeAction(Script* other) const { return new ActionPlayMusic(this); }
