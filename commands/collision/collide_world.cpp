#include "commands/collision/collide_world.h"

#include <cmath>
#include <cstdint>

#include "commands/collision/collision_support.h"
#include "world/layer_collision.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// How far the box was beside (or above) a cell before this frame's motion
// for the contact to count as coming from that side.
constexpr float kReach = 0.1f;
// A box bottom this close to a row's top stands on it.
constexpr float kResting = 0.001f;

// A neighbouring column or row; probes of far-away objects saturate at the
// int32 range, which must not overflow.
int32_t next(int32_t v, int32_t d) {
    const int64_t n = static_cast<int64_t>(v) + d;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(n);
}

Collision* unlessSlope(Collision* cell) { return cell && cell->isSlope() ? nullptr : cell; }

// The ground value of a landing: the bottom-left cell's when it is not 0,
// else the bottom-right cell's.
int32_t groundValueOf(const Collision* left, const Collision* right) {
    if (left && left->value != 0) return left->value;
    return right ? right->value : 0;
}

}  // namespace

const char* ActionUpdateCollideWorld::eventName(int32_t mode, Contact contact) {
    switch (mode) {
    case 1: return "onCollisionWorld";
    case 2: return contact == kWallLeft || contact == kWallRight ? "onCollisionWorldH" : "onCollisionWorldV";
    case 3: {
        static const char* const kSides[] = {"onCollisionWorldL", "onCollisionWorldR", "onCollisionWorldU",
                                             "onCollisionWorldD"};
        return kSides[contact];
    }
    case 4: return contact == kLanding ? "onCollisionGround" : nullptr;
    default: return nullptr;
    }
}

ActionRunCode ActionUpdateCollideWorld::execute(Script* self) {
    Object* target = resolveLevelObject(record->object(), self, self);
    if (join(target) == kRunDone) return kRunDone;
    target->worldCollision = true;
    return kRunHandedOver;
}

bool ActionUpdateCollideWorld::update() {
    Object* o = object.get();
    if (!o || !o->worldCollision) return true;
    Level* world = o->worldLevel();
    const LayerCollision* grid = world ? world->collisionLayer : nullptr;
    if (!grid) return true;
    o_ = o;
    grid_ = grid;
    gone_ = false;

    o->groundValue = 0;
    wasBlockedLeft = o->blockedLeft;
    wasBlockedRight = o->blockedRight;
    wasBlockedUp = o->blockedUp;
    o->blockedLeft = o->blockedRight = o->blockedUp = false;
    wasOnGround = o->onGround;
    o->onGround = o->onObject;

    if (o->onWorldGround && o->frameDeltaY == 0.0f)
        collideOnGround();
    else
        collideInAir();
    o_ = nullptr;
    grid_ = nullptr;
    return true;
}

void ActionUpdateCollideWorld::computeCorners() {
    const Object& o = *o_;
    leftColumn = grid_->columnOf(LayerCollision::kLeftEdge, o);
    rightColumn = grid_->columnOf(LayerCollision::kRightEdge, o);
    topRow = grid_->rowOf(LayerCollision::kBelowTop, o);
    topLeft = grid_->cellAt(leftColumn, topRow);
    topRight = grid_->cellAt(rightColumn, topRow);
    bottomLeft = grid_->cellAt(leftColumn, bottomRow);
    bottomRight = grid_->cellAt(rightColumn, bottomRow);
}

// A slope in the centre column's bottom row, or the row above it, takes the
// object; true when one did. Leaves the bottom row's cell in centre.
bool ActionUpdateCollideWorld::landOnSlopeAtCentre() {
    const LayerCollision& grid = *grid_;
    centre = grid.cellAt(centreColumn, bottomRow);
    if (centre && centre->isSlope()) {
        landOnSlope(centreColumn, bottomRow, centre, true);
        return true;
    }
    Collision* above = grid.cellAt(centreColumn, next(bottomRow, -1));
    if (above && above->isSlope()) {
        landOnSlope(centreColumn, next(bottomRow, -1), above, true);
        return true;
    }
    return false;
}

// The object stood on the grid and has not moved vertically in this frame.
void ActionUpdateCollideWorld::collideOnGround() {
    Object& o = *o_;
    const LayerCollision& grid = *grid_;
    centreColumn = grid.columnOf(LayerCollision::kCentreColumn, o);
    bottomRow = grid.rowOf(LayerCollision::kBottomRow, o);
    if (landOnSlopeAtCentre()) return;
    // Leaving a slope onto the floor or slope one row lower snaps down to it.
    // A cell in the bottom row itself (the top of a climb onto a block) is
    // the ground to stand on instead: snapping past it would sink the object
    // into the block.
    if (o.onSlope && !centre) {
        if (Collision* below = grid.cellAt(centreColumn, next(bottomRow, 1))) {
            landOnSlope(centreColumn, next(bottomRow, 1), below, false);
            return;
        }
    }
    o.onSlope = false;
    o.onWorldGround = false;

    computeCorners();
    bottomLeft = unlessSlope(bottomLeft);
    bottomRight = unlessSlope(bottomRight);
    // Nothing around: the object is in the air and falls from the next frame on.
    if (!topLeft && !topRight && !bottomLeft && !bottomRight) return;
    landOnGround(bottomRow, groundValueOf(bottomLeft, bottomRight));
    if (gone_) return;

    // Walls at foot height.
    const int32_t foot = grid.rowOf(LayerCollision::kAboveBottom, o);
    const Collision* footLeft = unlessSlope(grid.cellAt(leftColumn, foot));
    const Collision* footRight = unlessSlope(grid.cellAt(rightColumn, foot));
    if (footRight || (topRight && !topRight->isSlope()))
        hitWallRight(rightColumn);
    else if (footLeft || topLeft)
        hitWallLeft(leftColumn);
}

void ActionUpdateCollideWorld::collideInAir() {
    Object& o = *o_;
    const LayerCollision& grid = *grid_;
    o.onWorldGround = false;
    o.onSlope = false;
    centreColumn = grid.columnOf(LayerCollision::kCentreColumn, o);
    bottomRow = grid.rowOf(LayerCollision::kBottomRow, o);
    if (o.frameDeltaY > 0.0f && landOnSlopeAtCentre()) return;

    computeCorners();
    bottomRight = unlessSlope(bottomRight);
    bottomLeft = unlessSlope(bottomLeft);
    const int32_t L = leftColumn, R = rightColumn, T = topRow, B = bottomRow;
    // Fill the gaps between corners, each step seeing the ones before.
    if (topLeft) {
        if (!topRight) topRight = grid.cellAt(next(L, 1), T);
        if (!bottomLeft) bottomLeft = grid.cellAt(L, next(T, 1));
    }
    if (topRight) {
        if (!topLeft) topLeft = grid.cellAt(next(R, -1), T);
        if (!bottomRight) bottomRight = grid.cellAt(R, next(T, 1));
    }
    if (bottomLeft) {
        if (!topLeft) topLeft = grid.cellAt(L, next(B, -1));
        if (!bottomRight) bottomRight = grid.cellAt(next(L, 1), B);
    }
    if (bottomRight) {
        if (!topRight) topRight = grid.cellAt(R, next(B, -1));
        if (!bottomLeft) bottomLeft = grid.cellAt(next(R, -1), B);
    }
    // One-way cells are passed from below and the sides.
    if (topLeft && topLeft->isOneWay()) topLeft = nullptr;
    if (topRight && topRight->isOneWay()) topRight = nullptr;

    const Collision* TL = topLeft;
    const Collision* TR = topRight;
    const Collision* BL = bottomLeft;
    const Collision* BR = bottomRight;
    const int count = (TL ? 1 : 0) + (TR ? 1 : 0) + (BL ? 1 : 0) + (BR ? 1 : 0);
    if (count == 0 || count == 4) return;

    // Reaches of the previous box: below 0.1 the object was beside (or
    // above) the cell before this frame's motion.
    const float reachLeft = grid.edgeDistanceX(L, -1, o) + (o.boxLeft - o.prevBoxLeft);
    const float reachRight = grid.edgeDistanceX(R, 1, o) - (o.boxRight - o.prevBoxRight);
    const float reachBottom = grid.edgeDistanceY(B, 1, o) - (o.boxBottom - o.prevBoxBottom);

    if (count == 1) {
        if (TL) {
            if (reachLeft < kReach)
                hitWallLeft(L);
            else
                hitCeiling(T);
        } else if (TR) {
            if (reachRight < kReach)
                hitWallRight(R);
            else
                hitCeiling(T);
        } else {
            const Collision* cell = BR ? BR : BL;
            const bool right = BR != nullptr;
            if (cell->isOneWay()) {
                if (reachBottom < kReach) landOnGround(B, cell->value);
            } else if (wasOnGround && std::fabs(grid.edgeDistanceY(B, 1, o)) < kResting) {
                // Still resting on the row the object stood on.
                o.onGround = true;
                o.onWorldGround = true;
            } else if ((right ? reachRight : reachLeft) < kReach) {
                if (right)
                    hitWallRight(R);
                else
                    hitWallLeft(L);
            } else {
                landOnGround(B, cell->value);
            }
        }
        return;
    }

    const int32_t value = groundValueOf(BL, BR);
    if (count == 2) {
        if (TL && TR) {
            hitCeiling(T);
        } else if (TR && BR) {
            hitWallRight(R);
        } else if (BL && BR) {
            if (BL->isOneWay() && BR->isOneWay()) {
                if (reachBottom <= kReach) landOnGround(B, value);
            } else {
                landOnGround(B, value);
            }
        } else {
            // TL and BL, or a diagonal pair.
            hitWallLeft(L);
        }
        return;
    }

    // Three corners; one-way cells count like full ones.
    if (!BL) {
        hitWallRight(R);
        if (!gone_) hitCeiling(T);
    } else if (!BR) {
        hitWallLeft(L);
        if (!gone_) hitCeiling(T);
    } else if (!TR) {
        hitWallLeft(L);
        if (!gone_) landOnGround(B, value);
    } else {
        hitWallRight(R);
        if (!gone_) landOnGround(B, value);
    }
}

void ActionUpdateCollideWorld::hitWallLeft(int32_t column) {
    if (gone_) return;
    Object& o = *o_;
    o.moveToX(grid_->columnRight(column) + static_cast<float>(o.extentLeft));
    o.speedX = 0.0f;
    o.blockedLeft = true;
    if (!wasBlockedLeft) fire(kWallLeft);
}

void ActionUpdateCollideWorld::hitWallRight(int32_t column) {
    if (gone_) return;
    Object& o = *o_;
    o.moveToX(grid_->columnLeft(column) - static_cast<float>(o.extentRight));
    o.speedX = 0.0f;
    o.blockedRight = true;
    if (!wasBlockedRight) fire(kWallRight);
}

void ActionUpdateCollideWorld::hitCeiling(int32_t row) {
    if (gone_) return;
    Object& o = *o_;
    o.moveToY(grid_->rowBottom(row) + static_cast<float>(o.extentUp));
    o.speedY = 0.0f;
    o.blockedUp = true;
    if (!wasBlockedUp) fire(kCeiling);
}

void ActionUpdateCollideWorld::landOnGround(int32_t row, int32_t value) {
    if (gone_) return;
    Object& o = *o_;
    // An object moving up never lands.
    if (!(o.prevBoxBottom <= o.boxBottom)) return;
    o.moveToY(grid_->rowTop(row) - static_cast<float>(o.extentDown));
    o.groundValue = value;
    o.onGround = true;
    o.onWorldGround = true;
    o.speedY = 0.0f;
    if (!wasOnGround) fire(kLanding);
}

void ActionUpdateCollideWorld::landOnSlope(int32_t column, int32_t row, const Collision* cell, bool slope) {
    if (gone_ || !cell) return;
    Object& o = *o_;
    // How deep the box bottom lies below the cell's surface.
    const float depth = grid_->shapeDistanceY(column, row, cell, 1, o);
    if (!o.onWorldGround && depth < 0.0f) return;
    o.moveToY(o.y - depth);
    o.groundValue = cell->value;
    o.onGround = true;
    o.onWorldGround = true;
    o.onSlope = slope;
    o.speedY = 0.0f;
    if (!wasOnGround) fire(kLanding);
}

void ActionUpdateCollideWorld::fire(Contact contact) {
    const char* name = eventName(record->eventMode(), contact);
    if (!name) return;
    const LayerCollision* grid = grid_;
    o_->fireEvent(name);
    // The handler may have deleted the object or let go of its level.
    Object* o = object.get();
    Level* world = o ? o->worldLevel() : nullptr;
    if (!o || !world || world->collisionLayer != grid) gone_ = true;
}

Action* ActionDataUpdateCollideWorld::makeAction(Script*) const { return new ActionUpdateCollideWorld(this); }
