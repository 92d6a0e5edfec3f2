/*
 * Turns GUI command records into events on scripts and into changes of a screen's pointer binding.
 * The two execute commands share one path: arguments are passed first, then the switch text is
 * resolved, then the target is looked up and its event fired, all within a single execute. The
 * mouse command instead stays in its script's update list and polls its binding on every update.
 * The makeAction functions at the end create the action for each record.
 */
#include "ui/commands/gui_event_commands.h"

#include <string>

#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/devices/input.h"
#include "ui/commands/gui_command_support.h"
#include "ui/commands/process.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "ui/gui_reference.h"

namespace {

// The script a GUI target names, or none.
Script* guiTarget(const char* target, Script* self) {
    if (!target || !*target) return nullptr;
    switch (target[0]) {
    case 'G': {
        ActionProcess* process = findProcessByName(target);
        // The cast yields null when the process's script is not a screen, so such a target counts
        // as none.
        return process ? dynamic_cast<Gui*>(process->script) : nullptr;
    }
    case 'g':
        return ownerScreenOf(self);
    default:
        return resolveGuiItem(target, self);
    }
}

// Arguments, target, then the group (joined to the switch value when given).
void fireOnGuiTarget(Script* self, const char* target, const TokenList& texts, const char* switchValue) {
    const char* eventName = texts.first();
    if (!eventName) return;
    // The fired group runs one depth deeper; past the last bank of b
    // registers nothing is fired (a handler that fires itself without end
    // stops here instead of exhausting the stack).
    if (!passCallArguments(texts.items, texts.count, self, self)) return;
    std::string suffix;
    // The switch value is resolved against the script running the command, not against the target,
    // which is looked up only afterwards.
    if (switchValue) suffix = resolveValue(switchValue, self, self);
    Script* script = guiTarget(target, self);
    if (!script) return;
    if (switchValue)
        script->fireEventConcat(eventName, suffix.c_str());
    else
        script->fireEvent(eventName);
}

}  // namespace

ActionRunCode ActionGuiExecute::execute(Script* self) {
    fireOnGuiTarget(self, record->target(), record->texts(), nullptr);
    return kRunDone;
}

ActionRunCode ActionGuiExecuteSwitch::execute(Script* self) {
    const char* value = record->switchValue();
    // A missing value must not reach the helper as null, because null there selects the plain
    // event without a suffix.
    fireOnGuiTarget(self, record->target(), record->texts(), value ? value : "");
    return kRunDone;
}

ActionRunCode ActionGuiMouseDown::execute(Script* script) {
    if (!script) return kRunDone;
    self = script;
    const char* name = record->binding();
    binding = findInputEvent(name);
    script->addToUpdateList(this);
    return kRunHandedOver;
}

bool ActionGuiMouseDown::update() {
    Script* script = self.get();
    // Answers false once the script is gone; a missing binding or event name fires nothing but
    // still answers true.
    if (!script) return false;
    const char* name = record->eventName();
    if (binding && name && binding->isPressed()) script->fireEvent(name);
    return true;
}

ActionRunCode ActionGuiPressInput::execute(Script* self) {
    Gui* screen = ownerScreenOf(self);
    if (!screen) return kRunDone;
    switch (record->mode()) {
    case 0: {
        const char* name = record->binding();
        // The lookup result is stored unchecked, so an unknown name replaces the earlier binding
        // too.
        screen->pointerBinding = findInputEvent(name);
        break;
    }
    case 1:
        if (screen->pointerBinding) screen->pointerBinding->reset();
        break;
    default:
        break;
    }
    return kRunDone;
}

Action* ActionDataGuiExecute::makeAction(Script* other) const { return new ActionGuiExecute(this); }
Action* ActionDataGuiExecuteSwitch::makeAction(Script* other) const { return new ActionGuiExecuteSwitch(this); }
Action* ActionDataGuiMouseDown::makeAction(Script* other) const { return new ActionGuiMouseDown(this); }
Action* ActionDataGuiPressInput::makeAction(Script* other) const { return new ActionGuiPressInput(this, other); }
