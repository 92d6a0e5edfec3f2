// Loading, sound and input commands.
//
// LoadingData loads one pending picture or sound per frame from the game's
// update list and reports progress; GetLoadingData counts what is pending.
// PlaySound and PlayMusic start effect sounds and music. Input, AnyKeyDown,
// LevelInput and MouseMoveArea attach handlers to input bindings, to any
// key, to clicks on the level and to the pointer at the view's edges;
// LayerSort keeps an item layer ordered by depth.
//
// The behaviours hold the script that ran them (and LayerSort its layer)
// through WeakRefs: once that is gone they fire nothing.
#pragma once
#include <cstdint>

#include "script/commands/records/engine_records.h"
#include "script/runtime/script.h"
#include "services/core/lifetime.h"

class InputEvent;
class LayerItem;

// Joins the game's update list. Each update loads the next wave with uses and
// an unread record (firing the progress event), then, once none is left, the
// next image with uses that is not complete (progress again); after both the
// done event fires and the command ends.
class ActionLoadingData final : public Action {
public:
    enum Phase : int32_t { kImages = 0, kWaves = 1, kDone = 2 };

    explicit ActionLoadingData(const ActionDataLoadingData* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataLoadingData* record;
    WeakRef<Script> script;
    int32_t phase = kWaves;
    int32_t index = 0;  // next table position to look at
};

// After the unload sweep: the number of pending images and waves, as decimal
// text into the target.
class ActionGetLoadingData final : public Action {
public:
    ActionGetLoadingData(const ActionDataGetLoadingData* record, Script* other) : record(record), other(other) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataGetLoadingData* record;
    WeakRef<Script> other;
};

// Plays the sound; a handle variable receives the new sound's id.
class ActionPlaySound final : public Action {
public:
    explicit ActionPlaySound(const ActionDataPlaySound* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataPlaySound* record;
};

// Starts the music (a negative index or no record: fades it out).
class ActionPlayMusic final : public Action {
public:
    explicit ActionPlayMusic(const ActionDataPlayMusic* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataPlayMusic* record;
};

// Joins self's update list and fires its handler group on self at every
// press of the binding (none when the name is not bound: never fires).
class ActionInput final : public Action {
public:
    explicit ActionInput(const ActionDataInput* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataInput* record;
    WeakRef<Script> script;
    InputEvent* binding = nullptr;  // owned by gInput
};

// While level input is on: a press of the binding that no widget of the
// level's interface and no pointer claim took fires "onClick" on self; then
// both claims are cleared for the next frame.
class ActionLevelInput final : public Action {
public:
    explicit ActionLevelInput(const ActionDataLevelInput* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataLevelInput* record;
    WeakRef<Script> script;
    InputEvent* binding = nullptr;  // owned by gInput
};

// Fires its handler group on self at the first press of any key or button,
// then ends.
class ActionAnyKeyDown final : public Action {
public:
    explicit ActionAnyKeyDown(const ActionDataAnyKeyDown* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataAnyKeyDown* record;
    WeakRef<Script> script;
};

// With the pointer inside the border of the view, the camera's pending shift
// grows linearly from 0 at the border's inner edge to `speed` units per
// second at the view's edge.
class ActionMouseMoveArea final : public Action {
public:
    ActionRunCode execute(Script* self) override;
    bool update() override;

    WeakRef<Script> script;
    float speed = 400.0f;  // units per second
    float border = 30.0f;  // units
};

// Joins the named item layer's update list and orders its items by y each
// frame with a stable sort; any other layer ends the command at once.
class ActionLayerSort final : public Action {
public:
    explicit ActionLayerSort(const ActionDataLayerSort* record) : record(record) {}
    ActionRunCode execute(Script* self) override;
    bool update() override;

    const ActionDataLayerSort* record;
    WeakRef<LayerItem> layer;
};

// The number of images and waves that are used and not loaded yet.
int32_t pendingLoadCount();
