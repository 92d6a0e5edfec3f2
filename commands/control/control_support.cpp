/*
 * Stateless helpers that the player controls call from their updates. The searches work on the
 * level the object itself is in, not on the current one, and an object without a level finds
 * nothing and touches nothing.
 */
#include "commands/control/control_support.h"

#include <memory>

#include "commands/motion/motion_support.h"
#include "script/app/game.h"
#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "services/core/ptr_list.h"
#include "services/devices/input.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/object.h"

namespace control {

bool isHeld(InputEvent* binding) { return binding && binding->isDown(); }

bool isPressed(InputEvent* binding) { return binding && binding->isPressed(); }

Object* firstOverlapping(int32_t group, const Object& object) {
    Level* level = object.worldLevel();
    PtrList<Object>* list = level ? level->groupList(group) : nullptr;
    if (!list) return nullptr;
    // A node may hold null, so the value is tested first; the walk stops at the first hit.
    for (PtrListNode<Object>* n = list->first; n; n = n->next)
        if (n->value && n->value->overlaps(object)) return n->value;
    return nullptr;
}

bool solidTouches(const Object& object) {
    const Level* level = object.worldLevel();
    return level && object.firstSolidOverlap(*level);
}

Camera* camera() { return gCamera; }

}  // namespace control
