/*
 * Runs the commands that hold up a list, repeat a body or empty a script's lists. A record's
 * makeAction builds the action, and execute then answers with a run code. The waits answer
 * blocking and keep their progress in their own fields between executions, while the loop and the
 * clearing finish within one call.
 */
#include "script/commands/flow/flow_commands.h"

#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "services/devices/input.h"

namespace {
}  // namespace

ActionRunCode ActionWait::execute(Script* self) {
    if (!started) {
        started = true;
        delay = static_cast<float>(resolveInt(record->delay(), self, self)) * 0.001f;
    }
    // Added before the test: at 16 ms a frame, a 30 ms wait blocks at 16 and is done at 32.
    elapsed += gameFrameDelta();
    return delay <= elapsed ? kRunDone : kRunBlocking;
}

ActionRunCode ActionWaitFrame::execute(Script* self) {
    if (!firstCall) return kRunDone;
    firstCall = false;
    return kRunBlocking;
}

ActionRunCode ActionFor::execute(Script* self) {
    const TokenList& path = record->path();
    // Resolved once, so a body that changes the variable behind the count does not change the
    // number of passes.
    int32_t count = parseInt(resolvePathValue(path.items, path.count, self, other.get()));
    const CommandList& body = record->body();
    if (count <= 0 || body.empty()) return kRunDone;
    // Tested before each pass, as the body may end self.
    for (int32_t pass = 0; pass < count && self->isAlive(); ++pass)
        self->runNestedCommands(body.records, body.count, other.get());
    return kRunDone;
}

ActionRunCode ActionClear::execute(Script* self) {
    switch (record->operation()) {
    case 0: self->clearAllActions(); break;
    case 1: self->clearRunningList(); break;
    case 2: self->clearUpdateList(); break;
    case 3: self->clearMovementAction(); break;
    case 4:
        if (gInput) gInput->resetEvents();
        break;
    case 5: clearValueRegisters(); break;
    default: break;
    }
    return kRunDone;
}

Action* ActionDataWait::makeAction(Script* other) const { return new ActionWait(this); }
Action* ActionDataWaitFrame::makeAction(Script* other) const { return new ActionWaitFrame(); }
Action* ActionDataReturn::makeAction(Script* other) const { return new ActionReturn(); }
Action* ActionDataFor::makeAction(Script* other) const { return new ActionFor(this, other); }
Action* ActionDataClear::makeAction(Script* other) const { return new ActionClear(this); }
