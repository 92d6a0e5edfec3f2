// Processes: the unit in which the game holds one level or one GUI screen.
// The Process command builds and loads the level or screen at once and puts
// itself into the game's update list, where the game updates it while it is
// active and not paused, and draws it while it is active. SetProcess finds a
// process by name and activates, pauses, reloads, closes, reloads under
// another name or moves it to the end of the list (updated last, drawn on
// top).
//
// A process that lets go of its level or screen while it may be running (a
// handler reloading its own process) ends a level at once ("onEnd" fires
// before the new one's "onInit") and retires it, so the running handler
// finishes its step before anything is freed. A close takes effect at the
// process's next update, where nothing of it runs.
#pragma once
#include <cstdint>

#include "script/commands/records/flow_records.h"
#include "services/core/lifetime.h"

class Script;

class ActionProcess final : public Action {
public:
    enum ProcessType : int32_t { kLevelProcess = 0, kGuiProcess = 1 };

    explicit ActionProcess(const ActionDataProcess* record);
    // Deletes the script, the name and the load argument.
    ~ActionProcess() override;

    // Builds and loads the script from the resolved load argument, joins the
    // game's update list and answers 1. Inactive and not paused.
    ActionRunCode execute(Script* self) override;
    // A requested close deletes the script and answers false (the game's
    // update list deletes the process); else the script's update while
    // active and not paused. True.
    bool update() override;
    // The script's render while active (paused too).
    void render() override;

    // The script while active, else none.
    Script* getScript() const { return active ? script : nullptr; }
    // A new level (type 0) or screen (type 1), loaded by the argument, then
    // the clock stepped so the load is no long frame. Other types: no script.
    void createScript(const char* argument);
    // The script let go of and built again from the same load argument.
    void reload();
    // The script let go of and built from a copy of text.
    void loadOther(const char* text);

    const ActionDataProcess* record;  // held by recordHold
    Script* script = nullptr;         // owned: a Level or a Gui
    char* name = nullptr;             // new[]
    char* loadArgument = nullptr;     // new[], none until executed
    int32_t processType = kLevelProcess;
    bool active = false;
    bool paused = false;
    bool closeRequested = false;

private:
    // Ends a level now and retires the script: it may be running.
    void letGoOfScript();
};

// Operations 0 active, 1 paused (the value as written equals "true"),
// 2 reload, 3 close at the next update, 4 reload under the resolved value,
// 5 move to the end of the game's update list. No such process: nothing.
class ActionSetProcess final : public Action {
public:
    explicit ActionSetProcess(const ActionDataSetProcess* record) : record(record) {}
    ActionRunCode execute(Script* self) override;

    const ActionDataSetProcess* record;
};

// The first process of the game's update list with exactly that name.
ActionProcess* findProcessByName(const char* name);
// The first process of the game's update list that is active and not paused.
ActionProcess* findTopActiveProcess();
