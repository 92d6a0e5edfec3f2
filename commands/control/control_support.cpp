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
#include "world/object_data.h"

namespace control {

InputEvent* findBinding(const char* name) { return gInput && name ? gInput->findEvent(name) : nullptr; }

bool isHeld(InputEvent* binding) { return binding && binding->isDown(); }

bool isPressed(InputEvent* binding) { return binding && binding->isPressed(); }

Object* firstOverlapping(int32_t group, const Object& object) {
    Level* level = object.worldLevel();
    PtrList<Object>* list = level ? level->groupList(group) : nullptr;
    if (!list) return nullptr;
    for (PtrListNode<Object>* n = list->first; n; n = n->next)
        if (n->value && n->value->overlaps(object)) return n->value;
    return nullptr;
}

bool solidTouches(const Object& object) {
    Level* level = object.worldLevel();
    const ObjectData* type = object.data;
    if (!level || !type) return false;
    for (int32_t i = 0; i < type->collideGroupCount; ++i) {
        PtrList<Object>* list = level->groupList(type->collideGroups[i]);
        if (!list) continue;
        for (PtrListNode<Object>* n = list->first; n; n = n->next) {
            const Object* other = n->value;
            // An object in its own collide group does not touch itself.
            if (other && other != &object && other->collisionType == 3 && other->overlaps(object)) return true;
        }
    }
    return false;
}

Camera* camera() { return gCamera; }

}  // namespace control
