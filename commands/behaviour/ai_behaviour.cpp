/*
 * Runs a small sensing machine for an object: update() finds a target, judges its side and hands
 * one letter to applyRule(), which handles the wait and the event. Progress is split between the
 * script variable, which content may rewrite at any time, and the timer and pending flag kept
 * here.
 */
#include "commands/behaviour/ai_behaviour.h"

#include "script/app/game.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/ptr_list.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// The new letter over the first character alone; an empty value becomes the
// letter.
void writeLetter(Var& var, char letter) {
    // An empty value holds only its terminator, and writing over that would leave the text without
    // an end. Otherwise the tail survives: "idle" with 's' becomes "sdle".
    if (var.value[0] == '\0') {
        const char text[2] = {letter, '\0'};
        var.setValue(text);
        return;
    }
    var.value[0] = letter;
}

bool sameGround(const Object& candidate, const Object& self) {
    return candidate.groundValue != 0 && candidate.groundValue == self.groundValue;
}

}  // namespace

ActionRunCode ActionUpdateAI::execute(Script* self) {
    Object* o = resolveLevelObject(record->object(), self, self);
    if (!o) return kRunDone;
    Var* var = resolveVar(record->stateVariable(), self, o);
    if (!var) return kRunDone;
    state = var;
    ActionRunCode code = join(o);
    var->setValue("n");
    target.reset();
    return code;
}

Object* ActionUpdateAI::findTarget(Object& self) {
    Object* current = target.get();
    // The held target is tested for its ground alone. A new search takes the first match in list
    // order, not the nearest.
    if (current && sameGround(*current, self)) return current;
    const Level* world = self.worldLevel();
    const PtrList<Object>* group = world ? world->groupList(record->targetGroup()) : nullptr;
    if (group)
        for (const PtrListNode<Object>* n = group->first; n; n = n->next)
            if (n->value && n->value->isAlive() && sameGround(*n->value, self)) return n->value;
    return nullptr;
}

// The letter is written when the wait begins, and the delay holds back only the event. With delay
// 0.5 and frames of 0.2, the timer reads 0, 0.2, 0.4 and 0.6, and the event fires on the fourth
// call. If the branch changes during the wait, the timer runs on and the newer letter and delay
// decide.
void ActionUpdateAI::applyRule(Object& self, Var& var, char letter, float delay, const char* event,
                               Script* eventOther) {
    if (!pending && var.value[0] != letter) {
        writeLetter(var, letter);
        timer = 0.0f;
        pending = true;
    }
    if (!pending) return;
    if (delay > timer) return;
    writeLetter(var, letter);
    timer = 0.0f;
    pending = false;
    if (delay > 0.0f) self.fireEventWith(event, eventOther);
}

bool ActionUpdateAI::update() {
    Object* o = object.get();
    Var* var = state.get();
    if (!o || !var) return true;
    if (var->value[0] == 'x') return true;
    timer += gameFrameDelta();
    Object* t = findTarget(*o);
    target = t;
    if (!t) {
        applyRule(*o, *var, 'n', record->lostDelay(), "onLost", nullptr);
        return true;
    }
    if (var->value[0] == 'w') return true;
    // Box edges are compared, not positions, and an object with dirX 0 has nothing in front.
    const bool inFront = (t->boxRight > o->boxRight && o->dirX > 0) || (t->boxLeft < o->boxLeft && o->dirX < 0);
    if (inFront && var->value[0] == 'a') {
        timer = 0.0f;
        // The timer runs on during 'w', so the first rule after the attack measures its delay from
        // the attack's start.
        pending = true;
        writeLetter(*var, 'w');
        o->fireEventWith("onAttack", t);
        return true;
    }
    if (inFront) {
        applyRule(*o, *var, 's', record->seeDelay(), "onSee", t);
    } else if (record->hearDelay() < 0.0f) {
        applyRule(*o, *var, 'n', record->lostDelay(), "onLost", t);
    } else {
        applyRule(*o, *var, 'h', record->hearDelay(), "onHear", t);
    }
    return true;
}

Action* ActionDataUpdateAI::makeAction(Script* other) const { return new ActionUpdateAI(this); }
