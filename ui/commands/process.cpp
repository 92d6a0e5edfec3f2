/*
 * Runs levels and GUI screens as entries of the game's update list. execute() resolves the load
 * argument, builds the script and joins the list; from then on update() and render() pass the
 * calls on to the script as the flags allow. ActionSetProcess finds a process by name and either
 * sets a flag that later calls read, moves the process in the list, or swaps its script in place
 * through letGoOfScript() and then createScript().
 */
#include "ui/commands/process.h"

#include <string>

#include "script/app/game.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "ui/gui.h"
#include "world/level.h"

namespace {

constexpr int32_t kProcessKind = 47;

// A missing value reads as false, so operations 0 and 1 without a value switch their flag off.
bool isTrue(const char* text) { return text && strEquals(text, "true"); }

// Null is accepted, so list values can be passed in unchecked; the kind is compared first and the
// cast runs only on a match.
ActionProcess* asProcess(Action* action) {
    if (!action || action->kind != kProcessKind) return nullptr;
    return dynamic_cast<ActionProcess*>(action);
}

}  // namespace

ActionProcess::ActionProcess(const ActionDataProcess* processRecord)
    : record(processRecord),
      name(strDup(processRecord->processName() ? processRecord->processName() : "")),
      processType(processRecord->processType()) {}

// script is cleared before the delete, so code reached while the script is being destroyed finds
// none here.
ActionProcess::~ActionProcess() {
    Script* held = script;
    script = nullptr;
    delete held;
    delete[] name;
    delete[] loadArgument;
}

void ActionProcess::createScript(const char* argument) {
    // The argument may be this process's own load argument, which a handler
    // run by the load can replace.
    std::string argumentCopy = argument ? argument : "";
    Script* created = nullptr;
    switch (processType) {
        case kLevelProcess: created = new Level(); break;
        case kGuiProcess: created = new Gui(); break;
        default: return;
    }
    // Stored before load(), because loading fires handlers ("onInit" of a screen) that may already
    // ask for this process's script.
    script = created;
    created->load(argumentCopy.c_str());
    if (gGame) gGame->tick();
}

void ActionProcess::letGoOfScript() {
    // The member is cleared before shutDown(), so a handler that runs during it and reloads this
    // process finds no script to let go of twice.
    Script* held = script;
    script = nullptr;
    if (!held) return;
    if (Level* level = dynamic_cast<Level*>(held)) level->shutDown();
    retire(held);
}

void ActionProcess::reload() {
    letGoOfScript();
    createScript(loadArgument);
}

void ActionProcess::loadOther(const char* text) {
    // Copied first: the text may live in a variable of the script let go of.
    char* copy = strDup(text ? text : "");
    letGoOfScript();
    // Replaced before the build, so a later reload() uses the new name.
    delete[] loadArgument;
    loadArgument = copy;
    createScript(copy);
}

ActionRunCode ActionProcess::execute(Script* self) {
    delete[] loadArgument;
    loadArgument = strDup(resolveValue(record->loadArgument() ? record->loadArgument() : "", self, self));
    // The load runs before the process joins the list, so findProcessByName() does not find it
    // from a handler of that first load.
    createScript(loadArgument);
    if (!gGame) return kRunDone;
    gGame->addToUpdateList(this);
    return kRunHandedOver;
}

bool ActionProcess::update() {
    // Tested ahead of the flags, so an inactive or paused process closes too.
    if (closeRequested) {
        Script* held = script;
        script = nullptr;
        delete held;
        return false;
    }
    if (active && !paused && script) script->update();
    return true;
}

void ActionProcess::render() {
    if (active && script) script->render();
}

ActionRunCode ActionSetProcess::execute(Script* self) {
    ActionProcess* process =
        findProcessByName(resolveValue(record->processName() ? record->processName() : "", self, self));
    if (!process) return kRunDone;
    switch (record->operation()) {
        case 0: process->active = isTrue(record->value()); break;
        case 1: process->paused = isTrue(record->value()); break;
        case 2: process->reload(); break;
        // Only marked: the command may be running in a handler of the very script that would be
        // deleted.
        case 3: process->closeRequested = true; break;
        case 4: process->loadOther(resolveValue(record->value() ? record->value() : "", self, self)); break;
        case 5:
            if (gGame)
                if (PtrListNode<Action>* node = gGame->updateList.findNode(process)) gGame->updateList.moveToBack(node);
            break;
        default: break;
    }
    return kRunDone;
}

// Of two processes with one name the earlier in the list is found; operation 5 can change which
// that is.
ActionProcess* findProcessByName(const char* name) {
    if (!gGame || !name) return nullptr;
    for (PtrListNode<Action>* n = gGame->updateList.first; n; n = n->next) {
        ActionProcess* process = asProcess(n->value);
        if (process && process->name && strEquals(process->name, name)) return process;
    }
    return nullptr;
}

// With A paused, B active and C active in list order the answer is B; once operation 5 has moved B
// to the back, it is C.
ActionProcess* findTopActiveProcess() {
    if (!gGame) return nullptr;
    for (PtrListNode<Action>* n = gGame->updateList.first; n; n = n->next) {
        ActionProcess* process = asProcess(n->value);
        if (process && process->active && !process->paused) return process;
    }
    return nullptr;
}

Action* ActionDataProcess::makeAction(Script*) const { return new ActionProcess(this); }
Action* ActionDataSetProcess::makeAction(Script* other) const { return new ActionSetProcess(this); }
