// RemoveUpdate, ClearObject and WaitEndAnim: an object's lists of running
// commands, behaviours and its movement action, and waiting on its view.
#include <cstdint>

#include "commands/object/object_lifecycle_commands.h"
#include "script/runtime/action_lifetime.h"
#include "services/render/object_view.h"
#include "world/level.h"
#include "world/object.h"

Action* ActionDataRemoveUpdate::makeAction(Script* other) const { return new ActionRemoveUpdate(this, other); }
Action* ActionDataClearObject::makeAction(Script* other) const { return new ActionClearObject(this, other); }
Action* ActionDataWaitEndAnim::makeAction(Script*) const { return new ActionWaitEndAnim(this); }

int32_t behaviourKindFor(int32_t which) {
    // UpdateAI, UpdateBehaviour, UpdateBoring, UpdateCharacter,
    // UpdateCharacterOrtho, UpdateCollideObject, UpdateCollideWorld,
    // UpdateFly, UpdateFollow, UpdateInput, UpdateMove, UpdateMoving,
    // ControlLookAround.
    static const int32_t kKinds[13] = {53, 9, 74, 2, 128, 4, 1, 13, 69, 98, 0, 106, 111};
    return which >= 0 && which <= 12 ? kKinds[which] : 0;
}

ActionRunCode ActionRemoveUpdate::execute(Script* self) {
    Object* object = resolveLevelObject(record->object(), self, other.get());
    if (!object) return kRunDone;
    const int32_t kind = behaviourKindFor(record->which());
    for (PtrListNode<Action>* n = object->updateList.first; n; n = n->next) {
        Action* action = n->value;
        if (action->kind != kind || !action->isAlive()) continue;
        // An update-list action that is running but no longer the one being
        // updated was already let go of in this update: it goes as soon as
        // its update returns, so it counts as removed.
        if (action != object->updatingNow && isActionRunning(action)) continue;
        object->removeFromUpdateList(action);
        break;
    }
    return kRunDone;
}

ActionRunCode ActionClearObject::execute(Script* self) {
    Object* object = resolveLevelObject(record->object(), self, other.get());
    if (!object) return kRunDone;
    switch (record->what()) {
        case 0: object->clearAllActions(); break;
        case 1: object->clearRunningList(); break;
        case 2: object->clearUpdateList(); break;
        case 3: object->clearMovementAction(); break;
        case 4: object->resetMotion(); break;
        case 5: object->onObject = object->onGround = object->onWorldGround = false; break;
        default: break;
    }
    return kRunDone;
}

ActionRunCode ActionWaitEndAnim::execute(Script* self) {
    if (!started) {
        started = true;
        Object* found = resolveLevelObject(record->object(), self, self);
        if (!found) return kRunDone;
        object = found;
    }
    Object* waited = object.get();
    // Removed meanwhile: there is nothing left to wait for.
    if (!waited) return kRunDone;
    // The main view is read afresh: a view switched meanwhile is the one waited on.
    if (waited->view && waited->view->isFinished()) return kRunDone;
    return kRunBlocking;
}
