/*
 * Counts game time for timers that live in a script's update list and fires a named event on that
 * script when an interval is up. Executing a Timer command resolves its settings once and hands
 * the instance to the update list, where its updates gather frame deltas until one interval is
 * full. SetTimer commands find that same instance by number and write its fields directly.
 */
#include "script/commands/flow/timer.h"

#include <cmath>

#include "script/app/game.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/text.h"

namespace {

float millis(int32_t n) { return static_cast<float>(n) * 0.001f; }

}  // namespace

ActionRunCode ActionTimer::execute(Script* self) {
    enabled = record->enabled();
    // Has to run before owner is set to self below: until then owner still holds the other object
    // from the constructor, which the token may refer to. The result is in seconds.
    interval = parseFloat(resolveValue(record->interval(), self, owner.get()));
    const char* name = record->eventName();
    eventName = name ? name : "";
    owner = self;
    self->addToUpdateList(this);
    return kRunHandedOver;
}

bool ActionTimer::update() {
    if (killed) return false;
    if (!enabled) return true;
    elapsed += gameFrameDelta();
    if (interval > elapsed) return true;
    return fire();
}

// Out of line: the frames that only count keep no registers for a handler.
bool ActionTimer::fire() {
    elapsed -= interval;
    if (Script* script = owner.get()) script->fireEvent(eventName.c_str());
    // The count drops after the event, so a handler that sets repeats to 3 leaves 2. Reaching 0
    // disables the timer but keeps it in the list, and enabling it again then runs it without
    // limit.
    if (repeats > 0 && --repeats == 0) enabled = false;
    // A handler that killed this timer has it deleted as soon as this update
    // returns, as a handler that clears the update list does.
    return !killed;
}

ActionTimer* findTimer(Script* script, int32_t number) {
    if (!script) return nullptr;
    for (PtrListNode<Action>* n = script->updateList.first; n; n = n->next) {
        if (n->value->kind != kTimerKind || !n->value->isAlive()) continue;
        auto* timer = dynamic_cast<ActionTimer*>(n->value);
        if (timer && timer->record->timerNumber() == number) return timer;
    }
    return nullptr;
}

ActionRunCode ActionSetTimer::execute(Script* self) {
    ActionTimer* timer = findTimer(self, record->timerNumber());
    if (!timer) return kRunDone;
    const char* token = record->value();
    if (!token) token = "";
    Script* o = other.get();
    switch (record->operation()) {
    case 0: timer->enabled = strEquals(token, "true"); break;
    case 1: timer->killed = true; break;
    // Milliseconds here, whole seconds in operation 3: 1500 gives 1.5 s here, 2 gives 2 s there.
    case 2:
        timer->interval = millis(resolveInt(token, self, o));
        timer->elapsed = 0.0f;
        break;
    case 3:
        timer->interval = static_cast<float>(resolveInt(token, self, o));
        timer->elapsed = 0.0f;
        break;
    case 4: timer->eventName = resolveValue(token, self, o); break;
    case 5:
        timer->elapsed = 0.0f;
        timer->repeats = resolveInt(token, self, o);
        break;
    case 6: timer->repeats = resolveInt(token, self, o); break;
    // Elapsed time is kept, so time already gathered counts towards the changed interval.
    case 7: timer->interval += millis(resolveInt(token, self, o)); break;
    case 8: assignNumber(token, truncToInt(timer->elapsed * 1000.0f), self, o); break;
    case 9: assignNumber(token, truncToInt(std::floor(timer->elapsed)), self, o); break;
    default: break;
    }
    return kRunDone;
}

Action* ActionDataTimer::makeAction(Script* other) const { return new ActionTimer(this, other); }
Action* ActionDataSetTimer::makeAction(Script* other) const { return new ActionSetTimer(this, other); }
