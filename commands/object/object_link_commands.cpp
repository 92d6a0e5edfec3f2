// Attach, Dettach and Group: objects hung on one another and the object
// group lists.
#include "commands/object/object_lifecycle_commands.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

Action* ActionDataAttach::makeAction(Script* other) const { return new ActionAttach(this, other); }
Action* ActionDataDettach::makeAction(Script* other) const { return new ActionDettach(this, other); }
Action* ActionDataGroup::makeAction(Script* other) const { return new ActionGroup(this, other); }

ActionRunCode ActionAttach::execute(Script* self) {
    Object* holder = resolveLevelObject(record->holder(), self, other.get());
    Object* attached = resolveLevelObject(record->attached(), self, self);
    if (!holder || !attached) return kRunDone;
    // The horizontal offset is measured from the holder's box centre and
    // mirrored for an attached object that faces right.
    const float f = static_cast<float>(attached->facing);
    const float cx = holder->centreOffsetX;
    const float offsetX = record->offsetX();
    const float extra = (-f) * (cx * (-f) + offsetX) - offsetX;
    // A holder hung, directly or through others, on what it would hold is refused.
    attached->attachTo(holder, offsetX, record->offsetY(), extra);
    return kRunDone;
}

ActionRunCode ActionDettach::execute(Script* self) {
    Item* holder = resolveObjectRef(record->holder(), self, other.get());
    if (!holder) return kRunDone;
    if (Item* attached = resolveObjectRef(record->attached(), self, holder)) attached->detach();
    return kRunDone;
}

ActionRunCode ActionGroup::execute(Script* self) {
    Object* object = resolveLevelObject(record->object(), self, other.get());
    if (!object) return kRunDone;
    // The object's own level: its group lists are the ones it leaves when it
    // is deleted, and they outlive it.
    Level* level = object->worldLevel();
    PtrList<Object>* list = level ? level->groupList(record->group()) : nullptr;
    if (!list) return kRunDone;
    switch (record->mode()) {
        case 0:
            if (list->pushBackUnique(object)) object->groups.pushBack(list);
            break;
        case 1:
            list->remove(object);
            object->groups.remove(list);
            break;
        default: break;
    }
    return kRunDone;
}
