// Trial moves that ask whether an object would run into the collision grid
// or a solid object. They touch at most four cells plus the members of the
// object's collide groups, allocate nothing and put the object back exactly
// where it was.
#include "services/core/ptr_list.h"
#include "world/layer_collision.h"
#include "world/level.h"
#include "world/object.h"
#include "world/object_data.h"

namespace {

// The collision type that stops the probes.
constexpr int32_t kSolid = 3;

// An object probes the world it lives in (an older level's objects never
// see a newer level's grid or groups).

struct SavedPlace {
    explicit SavedPlace(Object& o)
        : object(o), x(o.x), y(o.y), left(o.boxLeft), right(o.boxRight), top(o.boxTop), bottom(o.boxBottom) {}
    ~SavedPlace() {
        object.x = x;
        object.y = y;
        object.boxLeft = left;
        object.boxRight = right;
        object.boxTop = top;
        object.boxBottom = bottom;
    }
    Object& object;
    float x, y, left, right, top, bottom;
};

}  // namespace

Object* Object::firstSolidOverlap(const Level& world) const {
    const ObjectData* type = data;
    if (!type || !type->collideGroups) return nullptr;
    for (int32_t i = 0; i < type->collideGroupCount; ++i) {
        const PtrList<Object>* members = world.groupList(type->collideGroups[i]);
        if (!members) continue;
        for (const PtrListNode<Object>* n = members->first; n; n = n->next) {
            Object* other = n->value;
            if (other && other != this && other->collisionType == kSolid && other->overlaps(*this)) return other;
        }
    }
    return nullptr;
}

bool Object::probeBlocked(float dx, float dy) {
    SavedPlace saved(*this);
    x += dx;
    y += dy;
    recomputeBoxX();
    recomputeBoxY();

    Level* world = worldLevel();
    if (!world) return false;
    if (const LayerCollision* grid = world->collisionLayer) {
        const int32_t left = grid->columnOf(LayerCollision::kLeftEdge, *this);
        const int32_t right = grid->columnOf(LayerCollision::kRightEdge, *this);
        const int32_t bottom = grid->rowOf(LayerCollision::kAboveBottom, *this);
        const int32_t top = grid->rowOf(LayerCollision::kBelowTop, *this);
        if (grid->cellAt(right, top) || grid->cellAt(left, top) || grid->cellAt(right, bottom) ||
            grid->cellAt(left, bottom))
            return true;
    }
    return firstSolidOverlap(*world) != nullptr;
}

bool Object::probeGap(float dx, int32_t probe) {
    Level* world = worldLevel();
    const LayerCollision* grid = world ? world->collisionLayer : nullptr;
    // Without a grid there is nothing to fall off.
    if (!grid) return false;
    SavedPlace saved(*this);
    setXOnly(x + dx);
    return !grid->cellAt(grid->columnOf(probe, *this), grid->rowOf(LayerCollision::kBottomRow, *this));
}
