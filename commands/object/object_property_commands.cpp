// The single-field setters, the animation-name and filler commands and the
// queries of one object.
#include "commands/object/object_property_commands.h"

#include <cmath>
#include <cstdint>

#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "services/render/object_view.h"
#include "world/layer_collision.h"
#include "world/level.h"
#include "world/object.h"
#include "world/object_data.h"

namespace {

// The object's main view as a filler, or none.
ObjectViewFiller* fillerViewOf(Object* object) {
    // The type tag is what makes the static_cast below valid, so callers may treat a non-null
    // result as a filler.
    ObjectView* view = object->view;
    if (!view || !view->data || view->data->type != ObjectViewData::kFiller) return nullptr;
    return static_cast<ObjectViewFiller*>(view);
}

// a + b with the 32-bit wrap of the engine's integer sums.
int32_t wrappingSum(int32_t a, int32_t b) {
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

Action* ActionDataSetAction::makeAction(Script* other) const { return new ActionSetAction(this, other); }
Action* ActionDataSetCollision::makeAction(Script* other) const { return new ActionSetCollision(this, other); }
Action* ActionDataSetAnim::makeAction(Script* other) const { return new ActionSetAnim(this, other); }
Action* ActionDataSetAnimName::makeAction(Script* other) const { return new ActionSetAnimName(this, other); }
Action* ActionDataSetViewFiller::makeAction(Script* other) const { return new ActionSetViewFiller(this, other); }
Action* ActionDataGet::makeAction(Script* other) const { return new ActionGet(this, other); }
Action* ActionDataGetDistance::makeAction(Script* other) const { return new ActionGetDistance(this, other); }
Action* ActionDataGetSetPoint::makeAction(Script* other) const { return new ActionGetSetPoint(this, other); }

ActionRunCode ActionSetAction::execute(Script* self) {
    if (Object* object = resolveLevelObject(record->object(), self, other.get())) object->specialMode = record->mode();
    return kRunDone;
}

ActionRunCode ActionSetCollision::execute(Script* self) {
    if (Object* object = resolveLevelObject(record->object(), self, other.get()))
        object->collisionType = record->collisionType();
    return kRunDone;
}

ActionRunCode ActionSetAnim::execute(Script* self) {
    // Stores the slot only; the view is not switched here.
    if (Object* object = resolveLevelObject(record->object(), self, other.get())) object->animIndex = record->slot();
    return kRunDone;
}

ActionRunCode ActionSetAnimName::execute(Script* self) {
    Object* object = resolveLevelObject(record->object(), self, other.get());
    if (!object) return kRunDone;
    other = object;
    const int32_t slot = record->slot();
    // The table belongs to the animation behaviours; without one there is
    // nothing to rename.
    if (!object->animNames || slot < 0 || slot >= kAnimNameCount) return kRunDone;
    const char* name = orEmpty(record->viewName());
    // The table owns its entries as new[] text. The new name comes from the record, not from the
    // old entry, so it outlives this delete.
    delete[] object->animNames[slot];
    object->animNames[slot] = strDup(name);
    if (object->animIndex == slot) object->switchView(name);
    return kRunDone;
}

ActionRunCode ActionSetViewFiller::execute(Script* self) {
    if (!started) {
        started = true;
        Object* found = resolveLevelObject(record->object(), self, other.get());
        if (!found) return kRunDone;
        object = found;
        other = found;
        // Resolved once, with the found object as the other; a later change of the token's value
        // does not move the goal.
        targetLength = static_cast<float>(resolveInt(record->target(), self, found));
        ObjectViewFiller* filler = fillerViewOf(found);
        if (!filler) return kRunDone;
        startLength = filler->fillLength;
        // From 50 to 250 at 2 seconds per 100 units: 200 / 100 * 2 = 4 seconds.
        duration = std::fabs(startLength - targetLength) / 100.0f * record->secondsPer100Units();
    }
    // Removed, or its filler switched away meanwhile: the change ends here.
    Object* target = object.get();
    if (!target || !fillerViewOf(target)) return kRunDone;
    // The first execution already counts its frame, so the filler starts to move at once.
    elapsed += gameFrameDelta();
    // Ends on the exact target instead of an overshoot. A duration of 0, as when start and target
    // are equal, also finishes here and does not reach the division below.
    if (duration <= elapsed) {
        applyFillerValue(target, targetLength);
        return kRunDone;
    }
    // One second into a 4-second run from 50 to 250 gives 50 + 200 * 1 / 4 = 100.
    applyFillerValue(target, startLength + (targetLength - startLength) * elapsed / duration);
    return record->wait() ? kRunBlocking : kRunPending;
}

// Sets the length first, then recomputes one extent from it; the three others are passed back
// unchanged. With a value of 100 and a type extent of 16 on the filler's side, that extent becomes
// 84. An unlisted direction, or an object without a type, changes the length alone.
void ActionSetViewFiller::applyFillerValue(Object* target, float value) {
    ObjectViewFiller* filler = fillerViewOf(target);
    if (!filler) return;
    filler->fillLength = value;
    const ObjectData* type = target->data;
    if (!type) return;
    int32_t left = target->extentLeft, right = target->extentRight;
    int32_t up = target->extentUp, down = target->extentDown;
    switch (static_cast<const ObjectViewFillerData*>(filler->data)->direction) {
        case 0: left = truncToInt(value - static_cast<float>(type->extentLeft)); break;
        case 1: right = truncToInt(value - static_cast<float>(type->extentRight)); break;
        case 2: up = truncToInt(value - static_cast<float>(type->extentUp)); break;
        case 3: down = truncToInt(value - static_cast<float>(type->extentDown)); break;
        default: return;
    }
    target->setExtents(left, right, up, down);
}

// A listed property is first written to the shared scratch register, replacing what it held, and
// the destination is then assigned from there.
ActionRunCode ActionGet::execute(Script* self) {
    Object* object = resolveLevelObject(record->object(), self, other.get());
    if (!object) return kRunDone;
    other = object;
    switch (record->property()) {
        case 0: setValueRegisterInt(kScratchSlot, object->id); break;
        case 1: setValueRegisterInt(kScratchSlot, truncToInt(object->x)); break;
        case 2: setValueRegisterInt(kScratchSlot, truncToInt(object->y)); break;
        case 3: setValueRegisterInt(kScratchSlot, object->dirX); break;
        case 4: setValueRegisterInt(kScratchSlot, object->dirY); break;
        case 5: setValueRegisterInt(kScratchSlot, groundYBelow(*object)); break;
        case 6: setValueRegisterText(kScratchSlot, object->onGround ? "1" : "0"); break;
        case 7: setValueRegisterInt(kScratchSlot, object->facing); break;
        case 8: setValueRegisterText(kScratchSlot, object->active ? "1" : "0"); break;
        default: break;  // the destination receives what the slot holds
    }
    // Copied: assigning may resolve through the same slot.
    char text[kRegisterTextSize];
    strCopyBounded(text, valueRegister(kScratchSlot), sizeof text);
    // The destination resolves with the queried object as its other, not the one the command was
    // made with.
    assignValue(record->destination(), text, self, object);
    return kRunDone;
}

int32_t groundYBelow(const Object& object) {
    const Level* level = object.worldLevel();
    const LayerCollision* grid = level ? level->collisionLayer : nullptr;
    if (!grid || grid->columns <= 0) return 0;
    const int32_t column = grid->columnOf(LayerCollision::kCentreColumn, object);
    // A column beside the grid would read a cell of the next or previous row.
    if (column < 0 || column >= grid->columns) return 0;
    // An object above the grid starts at a negative row, and those are stepped over until row 0;
    // one below the last row skips the loop and gets 0. A 0 can therefore mean no ground as well
    // as a row whose top is at 0.
    for (int32_t row = grid->rowOf(LayerCollision::kBottomRow, object); row < grid->rows; ++row)
        if (row >= 0 && grid->cellAt(column, row)) return truncToInt(grid->rowTop(row));
    return 0;
}

ActionRunCode ActionGetDistance::execute(Script* self) {
    Script* o = other.get();
    Item* a = resolveObjectRef(record->objectA(), self, o);
    Item* b = a ? resolveObjectRef(record->objectB(), self, o) : nullptr;
    if (!a || !b) return kRunDone;
    const float dx = b->x - a->x, dy = b->y - a->y;
    // Straight-line distance between the two positions, cut to a whole number: dx 30 and dy 40
    // give 50. The first item serves as the other for the destination.
    assignNumberText(record->destination(), truncToInt(std::sqrt(dx * dx + dy * dy)), self, a);
    return kRunDone;
}

ActionRunCode ActionGetSetPoint::execute(Script* self) {
    Object* object = resolveLevelObject(record->object(), self, other.get());
    if (!object) return kRunDone;
    other = object;
    const ObjectData* type = object->data;
    const int32_t index = record->index();
    // The index comes from the record, so it is checked against this type's count, and both arrays
    // must exist before either is read.
    if (!type || index < 0 || index >= type->setPointCount || !type->setPointX || !type->setPointY) return kRunDone;
    int32_t px = type->setPointX[index], py = type->setPointY[index];
    switch (record->mode()) {
        // Mode 0 leaves the point as the type stores it; mode 1 adds the object's position with
        // its fraction dropped, so 12 on an object at x 100.7 gives 112.
        case 0: break;
        case 1:
            px = wrappingSum(truncToInt(object->x), px);
            py = wrappingSum(truncToInt(object->y), py);
            break;
        default: return kRunDone;
    }
    // Both results are computed before the first assignment, so nothing it changes can affect the
    // y value.
    assignNumberText(record->xDestination(), px, self, object);
    assignNumberText(record->yDestination(), py, self, object);
    return kRunDone;
}
