/*
 * Answers two collision questions at the moment a script asks and stores the answer as text "1" or
 * "0". One compares the hit polygons of two objects, boxes first and vertices after; the other
 * tries a move of one object through its own probe. Both look their objects up anew on each run,
 * from the running script and a weakly held second one. They differ on a missing object: the first
 * still writes "0", the second leaves its target untouched.
 */
#include "commands/collision/collide_queries.h"

#include "commands/collision/collision_support.h"
#include "script/runtime/registers.h"
#include "script/runtime/values.h"
#include "services/devices/input.h"
#include "services/render/object_view.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// One null covers a missing view, missing view data, no area and an area without points, so
// callers need a single check.
const InputArea* hitPolygonOf(const Object& o) {
    const ObjectViewData* description = o.view ? o.view->data : nullptr;
    const InputArea* area = description ? description->area : nullptr;
    return area && area->pointCount > 0 ? area : nullptr;
}

}  // namespace

bool ActionCollide::polygonsCollide(const Object& first, const Object& second) {
    const InputArea* a = hitPolygonOf(first);
    const InputArea* b = hitPolygonOf(second);
    if (!a || !b) return false;
    // The bounding boxes in the world, overlapping strictly on both axes.
    const float aLeft = a->minX + first.x, aRight = a->maxX + first.x;
    const float aTop = a->minY + first.y, aBottom = a->maxY + first.y;
    const float bLeft = b->minX + second.x, bRight = b->maxX + second.x;
    const float bTop = b->minY + second.y, bBottom = b->maxY + second.y;
    if (!(bRight > aLeft && bLeft < aRight && bBottom > aTop && bTop < aBottom)) return false;
    // Only the second polygon's vertices are tested, in the first's frame.
    const float dx = second.x - first.x, dy = second.y - first.y;
    const int32_t count = b->pointCount;
    // The point count is stored apart from the coordinate vectors, so the index is held below all
    // three. With first at x 25 and second at x 30, dx is 5 and a vertex at 2 is tested at 7.
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(b->xs.size()) && i < static_cast<int32_t>(b->ys.size());
         ++i)
        if (a->contains(b->xs[i] + dx, b->ys[i] + dy)) return true;
    return false;
}

ActionRunCode ActionCollide::execute(Script* self) {
    Script* kept = other.get();
    const Object* first = resolveLevelObject(record->firstObject(), self, kept);
    const Object* second = resolveLevelObject(record->secondObject(), self, kept);
    const bool hit = first && second && polygonsCollide(*first, *second);
    // v0..v9, or vs; the scratch slot and beyond are no register of the language.
    const int32_t slot = record->registerIndex();
    if (slot >= 0 && slot <= kStatusSlot) setValueRegisterText(slot, hit ? "1" : "0");
    return kRunDone;
}

ActionRunCode ActionCollideInPlace::execute(Script* self) {
    Script* kept = other.get();
    Object* o = resolveLevelObject(record->object(), self, kept);
    if (!o) return kRunDone;
    // A recorded direction of 0 gives way to the object's own: distance 5 with dirX -1 probes dx
    // -5.
    const int32_t dirX = record->directionX() != 0 ? record->directionX() : o->dirX;
    const int32_t dirY = record->directionY() != 0 ? record->directionY() : o->dirY;
    const float dx = static_cast<float>(record->distanceX()) * static_cast<float>(dirX);
    const float dy = static_cast<float>(record->distanceY()) * static_cast<float>(dirY);
    const bool blocked = o->probeBlocked(dx, dy);
    if (record->target()) assignValue(record->target(), blocked ? "1" : "0", self, kept);
    return kRunDone;
}

Action* ActionDataCollide::makeAction(Script* other) const { return new ActionCollide(this, other); }
Action* ActionDataCollideInPlace::makeAction(Script* other) const { return new ActionCollideInPlace(this, other); }
