// SetWindow, SetCursor, SetAudio and SetSound: the window, the pointer, the
// audio system and one playing sound.
#include <string>

#include "commands/effects/effect_commands.h"
#include "commands/engine/engine_commands.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "services/devices/audio.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "services/devices/sound_buffer.h"
#include "services/render/window.h"

using engine_values::raw;
using engine_values::resolved;

// Applies one script command to the device objects held in globals, such as gWindow and gAudio.
// Each execute branches on the record's operation number, makes its change and returns kRunDone,
// so nothing here spans frames. Window and audio numbers go through resolveInt and may depend on
// the script, while the cursor's numbers are parsed straight from the token. A missing device
// leaves its command without effect.
ActionRunCode ActionSetWindow::execute(Script* self) {
    const TokenList& values = record->values();
    Window* window = gWindow;
    // An empty value list ends the command for every operation, so even applyMode, which reads no
    // value, needs one in the record.
    if (!window || values.empty()) return kRunDone;
    // The three size operations need width and height together; with one value they change
    // nothing.
    bool pair = values.count >= 2;
    switch (record->operation()) {
    case 0:
        if (pair) window->setDesignSize(resolveInt(raw(values, 0), self, self), resolveInt(raw(values, 1), self, self));
        break;
    case 1:
        if (pair) window->setWindowedViewSize(resolveInt(raw(values, 0), self, self), resolveInt(raw(values, 1), self, self));
        break;
    case 2:
        if (pair) window->setClientSize(resolveInt(raw(values, 0), self, self), resolveInt(raw(values, 1), self, self));
        break;
    // Only "1" turns these on.
    case 3: window->setFullscreen(strEquals(resolved(values, 0, self).c_str(), "1")); break;
    case 4: window->setVsync(strEquals(resolved(values, 0, self).c_str(), "1")); break;
    case 5: window->applyMode(); break;
    case 6: window->setTitle(resolveInt(raw(values, 0), self, self)); break;
    default: break;
    }
    return kRunDone;
}

ActionRunCode ActionSetCursor::execute(Script* self) {
    const TokenList& values = record->values();
    if (values.empty()) return kRunDone;
    Cursor* cursor = gCursor;
    Input* input = gInput;
    // Compares the resolved text with "true" alone, so "1" counts as off here, the reverse of the
    // window's switches.
    auto flag = [&](int32_t i) { return strEquals(resolved(values, i, self).c_str(), "true"); };
    switch (record->operation()) {
    case 0:
        // The token itself is parsed without being resolved, so it has to be a literal number.
        if (cursor) cursor->setData(parseInt(raw(values, 0)));
        break;
    case 1:
        // An index outside the record's views draws nothing.
        if (cursor) cursor->viewIndex = parseInt(raw(values, 0));
        break;
    case 2:
        if (cursor) cursor->enabled = flag(0);
        break;
    case 3:
        if (input) input->recentrePointer();
        break;
    case 4:
        if (input) input->relativeMode = flag(0);
        break;
    // These two queries answer "true" or "false", not "1" or "0".
    case 5:
        // The raw token is passed because it names the place to write to; resolving it first would
        // give its current value instead.
        if (cursor) assignValue(raw(values, 0), cursor->enabled ? "true" : "false", self, other.get());
        break;
    case 6:
        if (input) assignValue(raw(values, 0), input->relativeMode ? "true" : "false", self, other.get());
        break;
    case 7:
        if (cursor) {
            std::string value = resolved(values, 0, self);
            // This switch accepts both spellings, "true" and "1", unlike the other cursor flags.
            cursor->useSystemCursor = strEquals(value.c_str(), "true") || strEquals(value.c_str(), "1");
        }
        break;
    default: break;
    }
    return kRunDone;
}

ActionRunCode ActionSetAudio::execute(Script* self) {
    const TokenList& values = record->values();
    Audio* audio = gAudio;
    if (!audio || values.empty()) return kRunDone;
    switch (record->operation()) {
    case 0: audio->setSoundVolume(resolveInt(raw(values, 0), self, self)); break;
    case 1: audio->setMusicVolume(resolveInt(raw(values, 0), self, self)); break;
    case 2:
        audio->fullVolumeDistance = resolveInt(raw(values, 0), self, self);
        // fadeRange is derived from the two distances, so whichever changes must recompute it.
        // With silence at 1000 and full volume at 200 the range is 800; raising full volume to 400
        // makes it 600.
        audio->fadeRange = audio->silenceDistance - audio->fullVolumeDistance;
        break;
    case 3:
        audio->silenceDistance = resolveInt(raw(values, 0), self, self);
        audio->fadeRange = audio->silenceDistance - audio->fullVolumeDistance;
        break;
    case 4: audio->pauseSounds(false, kPauseByAudio); break;
    case 5: audio->pauseSounds(true, kPauseByAudio); break;
    case 6: audio->stopSounds(); break;
    // A null sound starts nothing new and fades out the current music.
    case 7: audio->playMusic(nullptr); break;
    default: break;
    }
    return kRunDone;
}

ActionRunCode ActionSetSound::execute(Script* self) {
    // The handle is looked up with both self and other, so it may refer to either script.
    SoundBuffer* sound = findSoundByHandle(record->soundHandle(), self, other.get());
    // applySoundOperation gets the first chance at the operation. Only when it returns false does
    // the switch below see the number, so 3 and 4 work here as long as that function does not take
    // them.
    if (!sound || applySoundOperation(*sound, record->operation())) return kRunDone;
    switch (record->operation()) {
    case 3: sound->removable = true; break;
    case 4: sound->removable = false; break;
    default: break;
    }
    return kRunDone;
}

// The command keeps a pointer to this record and reads its operation and values when it executes,
// not when it is made.
Action* ActionDataSetWindow::makeAction(Script* other) const { return new ActionSetWindow(this, other); }
Action* ActionDataSetCursor::makeAction(Script* other) const { return new ActionSetCursor(this, other); }
Action* ActionDataSetAudio::makeAction(Script* other) const { return new ActionSetAudio(this, other); }
Action* ActionDataSetSound::makeAction(Script* other) const { return new ActionSetSound(this, other); }
