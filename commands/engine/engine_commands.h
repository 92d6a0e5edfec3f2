// The commands with which content sets the game, the current level, a
// layer, the window, the cursor and pointer, the audio, one playing sound
// and the camera. Each acts on an engine singleton at once and is done (run
// code 0); most take an operation number and a list of value texts.
//
// A value an operation needs that the record does not hold leaves the
// operation undone, so a short record never reads past its list.
#pragma once
#include <cstdint>
#include <string>

#include "script/commands/records/engine_records.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"

// The instance shared by the eight commands: its record (owned by the handler
// set) and the other object of the handler that reached it, which reads as
// absent once that script is gone.
template <class Record>
class EngineSettingAction : public Action {
public:
    EngineSettingAction(const Record* record, Script* other) : record(record), other(other) {}

    const Record* record;
    WeakRef<Script> other;
};

#define MARVENNE_ENGINE_SETTING_ACTION(Name)                                   \
    class Action##Name final : public EngineSettingAction<ActionData##Name> { \
    public:                                                                    \
        using EngineSettingAction::EngineSettingAction;                        \
        ActionRunCode execute(Script* self) override;                          \
    };

// Operations: 0 delete the save file, 1 end the main loop after this turn,
// 3 allow the developer flags, 4 write the error log, 5 start the file named
// by value 1 as a program, 6 open it with the desktop, 7 value 1 := "1" when
// the file named by value 2 opens for reading, else "0", 8 value 1 := the
// name of the top active process, 9 close policy, 10 digit-group separator
// from a localized string.
MARVENNE_ENGINE_SETTING_ACTION(SetGame)
// Operations on gLevel: 0 level input, 1 layer update order, 2 frozen.
MARVENNE_ENGINE_SETTING_ACTION(SetLevel)
// Operation 0 on a named item layer: its drawing order.
MARVENNE_ENGINE_SETTING_ACTION(SetLayer)
// Sizes, modes, vsync and title of gWindow; made during the game's "onInit"
// they take effect when the window is created, later only through
// operation 5 (the title only at creation).
MARVENNE_ENGINE_SETTING_ACTION(SetWindow)
// The drawn pointer (record, view, enabled, system cursor) and the
// pointer's mode (recentre, relative), and queries of both.
MARVENNE_ENGINE_SETTING_ACTION(SetCursor)
// Volumes, hearing distances, pausing, stopping and the music fade-out.
MARVENNE_ENGINE_SETTING_ACTION(SetAudio)
// One playing sound found by its handle: resume, pause, stop, removable.
MARVENNE_ENGINE_SETTING_ACTION(SetSound)
// gCamera's target, snap, bounds and mode.
MARVENNE_ENGINE_SETTING_ACTION(SetCamera)

#undef MARVENNE_ENGINE_SETTING_ACTION

namespace engine_values {

// Value i (from 0) as written, or null when the list is shorter.
inline const char* raw(const TokenList& values, int32_t i) { return values.at(i); }
// Value i resolved with self as both self and other, copied (a resolved text
// lives in a register the next resolution may overwrite); "" when absent.
std::string resolved(const TokenList& values, int32_t i, Script* self);

}  // namespace engine_values
