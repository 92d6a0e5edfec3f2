/*
 * Moves a pusher and the object it holds along as a pair, frame by frame, and decides when the
 * hold ends. The caller sets the pusher and the groups, obtains a pushed object from findPushable
 * or sets one itself, calls beginPush, and then calls step once a frame. A step applies the motion
 * first and afterwards corrects it for stoppers, obstacles with chained objects, and floor edges,
 * in that order. A map shared by the instances holds one engaged push for each pusher, so a later
 * push displaces an earlier one. Script events run between these stages, which is why objects are
 * fetched again from weak references.
 */
#include "commands/push/control_push.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "commands/collision/collision_support.h"
#include "commands/motion/motion_support.h"
#include "script/app/game.h"
#include "services/core/ptr_list.h"
#include "services/render/object_view.h"
#include "world/layer_collision.h"
#include "world/level.h"
#include "world/object.h"

namespace {

constexpr float kPushAcceleration = 900.0f;
constexpr float kGrabReach = 5.0f;
constexpr float kSameLevel = 0.001f;

// The engaged push of each pusher. The key is only compared, never followed:
// an entry goes with its push, and one left by a deleted pusher can at most
// disengage a push whose pusher is gone.
std::unordered_map<const Object*, ControlPush*>& drivingPushes() {
    // Allocated once and never freed, so a ControlPush destroyed during program shutdown can still
    // reach the map from its destructor.
    static auto* pushes = new std::unordered_map<const Object*, ControlPush*>();
    return *pushes;
}

}  // namespace

// Without this the map could keep a pointer to a destroyed push, which the next engage on the same
// pusher would write through.
ControlPush::~ControlPush() { disengage(); }

// The push's own old entry goes first, as it may have driven another pusher. A displaced push only
// loses its engagement: its moving flag and pushed object stay, so its next step or endedElsewhere
// can still send "onMovingEnd".
void ControlPush::engage(const Object& p) {
    disengage();
    // operator[] inserts a null entry for a pusher that nothing drives yet, hence the null test
    // below.
    ControlPush*& driving = drivingPushes()[&p];
    if (driving && driving != this) {
        driving->engaged_ = false;
        driving->drives_ = nullptr;
    }
    driving = this;
    drives_ = &p;
    engaged_ = true;
}

void ControlPush::disengage() {
    engaged_ = false;
    if (!drives_) return;
    auto& pushes = drivingPushes();
    auto it = pushes.find(drives_);
    // Erased only while the entry names this push, so that one push cannot remove the entry of
    // another that has replaced it.
    if (it != pushes.end() && it->second == this) pushes.erase(it);
    drives_ = nullptr;
}

// A push without an owner depends on its two objects alone.
bool ControlPush::live() const {
    return pusher.get() && pushed.get() && (!owner || owner->isAlive());
}

Level* ControlPush::world() const {
    Object* p = pusher.get();
    return p ? p->worldLevel() : gLevel;
}

LayerCollision* ControlPush::grid() const {
    Level* level = world();
    return level ? level->collisionLayer : nullptr;
}

// The view's flip wins over the object's facing. Without a view a facing of 0 counts as right, so
// dirX never ends up 0, a value findPushable refuses.
void ControlPush::restoreFacing(Object& p) const {
    // The facing the main view shows.
    const bool right = p.view ? p.view->flip == 1 : p.facing >= 0;
    p.dirX = right ? 1 : -1;
}

void ControlPush::letGo(Object& p) {
    pushed.reset();
    moving = false;
    speed = 0.0f;
    disengage();
    restoreFacing(p);
    p.specialMode = 0;
}

// Leaves the pusher's specialMode and facing alone, since another push may be driving it by now.
void ControlPush::endedElsewhere() {
    disengage();
    if (!moving) return;
    // Cleared before the event, so a handler that leads back here does not send it a second time.
    moving = false;
    if (Object* q = pushed.get()) q->fireEvent("onMovingEnd");
}

// The first match in list order wins, not the nearest one.
bool ControlPush::findPushable() {
    Object* p = pusher.get();
    if (!p || p->dirX == 0) return false;
    Level* level = world();
    const PtrList<Object>* list = level ? level->groupList(pushGroup) : nullptr;
    if (!list) return false;
    for (PtrListNode<Object>* n = list->first; n; n = n->next) {
        Object* o = n->value;
        // Nobody grabs itself or an object on its way out.
        if (!o || o == p || o->dead) continue;
        if (std::fabs(o->prevBoxBottom - p->prevBoxBottom) >= kSameLevel) continue;
        // Signed distance between the two facing sides: facing right, a pusher edge at 100 and an
        // object edge at 103 give -3. Only the size is compared with the reach, so an overlap of
        // up to 5 is accepted as well.
        const float gap = p->dirX > 0 ? p->prevBoxRight - o->prevBoxLeft : p->prevBoxLeft - o->prevBoxRight;
        if (std::fabs(gap) > kGrabReach) continue;
        pushed = o;
        probeFloorEdges();
        // Starting with last equal to now keeps leftovers of an earlier push from looking like an
        // edge lost in the first frame.
        leftLast = leftNow;
        rightLast = rightNow;
        return true;
    }
    return false;
}

void ControlPush::beginPush() {
    Object* p = pusher.get();
    Object* q = pushed.get();
    if (!p || !q) return;
    // The mode and the engagement are both set before the handler runs, because step regards a
    // push lacking either as over.
    p->specialMode = 3;
    engage(*p);
    p->speedX = 0.0f;
    // The pusher closes the gap and the object stays put: with the object's left side at 103 and
    // the pusher's right side at 100, the pusher moves by +3.
    if (q->x > p->x)
        p->moveByX(q->boxLeft - p->boxRight);
    else
        p->moveByX(q->boxRight - p->boxLeft);
    collision::runContactHandler(*q, *p, "onPushBegin");
}

void ControlPush::endPush(const char* eventName) {
    Object* p = pusher.get();
    if (!p) return;
    Object* q = pushed.get();
    if (!q) {
        letGo(*p);
        return;
    }
    if (moving) {
        moving = false;
        q->fireEvent("onMovingEnd");
        // The handler may have deleted either object, so the earlier pointers are no longer
        // usable.
        p = pusher.get();
        q = pushed.get();
        if (!p) return;
        if (!q) {
            letGo(*p);
            return;
        }
    }
    // The pusher is freed before eventName runs. A push begun by that handler would otherwise be
    // undone here right after it started.
    restoreFacing(*p);
    p->specialMode = 0;
    disengage();
    if (eventName) collision::runContactHandler(*q, *p, eventName);
}

// Both objects shift by the same amount, which keeps them in contact. With a frame motion of 2, a
// dx of -1.9995 is rounded to exactly -2.
void ControlPush::moveBoth(float dx) {
    Object* p = pusher.get();
    Object* q = pushed.get();
    if (!p || !q) return;
    // The frame's motion cancels exactly instead of leaving a crumb.
    if (std::fabs(p->frameDeltaX + dx) < 0.001f) dx = -p->frameDeltaX;
    p->moveByX(dx);
    q->moveByX(dx);
    p->speedX = 0.0f;
    q->movedX = false;
}

// Looks for what the object has run into on side dir and yields the shift that clears it.
// Collision cells are asked before solid objects, and of the cells only two rows, the lower one
// first. When the answer is false, correction is left untouched.
bool ControlPush::probeObstacle(int32_t dir, Object& o, float& correction) const {
    if (const LayerCollision* cells = grid()) {
        const int32_t column = cells->columnOf(dir, o);
        int32_t row = cells->rowOf(LayerCollision::kAboveBottom, o);
        const Collision* cell = cells->cellAt(column, row);
        if (!cell) {
            row = cells->rowOf(LayerCollision::kBelowTop, o);
            cell = cells->cellAt(column, row);
        }
        if (cell) {
            correction = static_cast<float>(-dir) * cells->shapeDistanceX(column, row, cell, dir, o);
            return true;
        }
    }
    const Level* level = world();
    const Object* solid = level ? o.firstSolidOverlap(*level) : nullptr;
    if (!solid) return false;
    // Facing right, a solid whose left side is at 200 against a right side at 206 gives -6.
    correction = dir == 1 ? solid->boxLeft - o.boxRight : solid->boxRight - o.boxLeft;
    return true;
}

// Lines the pushed object up with the column that probe selects and takes the pusher along. Facing
// right, the left sides meet: a column starting at 96 and a box starting at 93 shift both by +3.
// Otherwise the right sides meet.
void ControlPush::alignToCell(int32_t probe) {
    Object* p = pusher.get();
    Object* q = pushed.get();
    const LayerCollision* cells = grid();
    if (!p || !q || !cells) return;
    const int32_t column = cells->columnOf(probe, *q);
    const float dx = p->dirX == 1 ? cells->columnLeft(column) - q->boxLeft : cells->columnRight(column) - q->boxRight;
    p->moveByX(dx);
    q->moveByX(dx);
}

// Only cells of the collision layer count as floor here. An object underneath is not noticed,
// which is why checkPushDown ignores the result while the pushed object stands on one.
void ControlPush::probeFloorEdges() {
    Object* q = pushed.get();
    const LayerCollision* cells = grid();
    if (!q || !cells) {
        // Without a grid there is no floor to lose.
        leftNow = rightNow = true;
        return;
    }
    const int32_t row = cells->rowOf(LayerCollision::kBottomRow, *q);
    leftNow = cells->cellAt(cells->columnOf(LayerCollision::kLeftEdge, *q), row) != nullptr;
    rightNow = cells->cellAt(cells->columnOf(LayerCollision::kRightEdge, *q), row) != nullptr;
}

std::vector<WeakRef<Object>> ControlPush::membersOf(int32_t group) const {
    std::vector<WeakRef<Object>> out;
    const Level* level = world();
    const PtrList<Object>* list = level && group >= 0 ? level->groupList(group) : nullptr;
    if (!list) return out;
    for (const PtrListNode<Object>* n = list->first; n; n = n->next)
        if (n->value) out.emplace_back(n->value);
    return out;
}

void ControlPush::stopAtStoppers() {
    if (stopGroup == -1) return;
    for (const WeakRef<Object>& ref : membersOf(stopGroup)) {
        Object* o = ref.get();
        Object* p = pusher.get();
        Object* q = pushed.get();
        if (!p || !q) return;
        // The two held objects never stop themselves.
        if (!o || o == p || o == q || o->collisionType == 0 || !o->overlaps(*q)) continue;
        // Backs the pair off the stopper: facing right, a stopper side at 300 and an object side
        // at 304 move both by -4. The next stopper is tested for overlap only after this shift.
        moveBoth(p->dirX == 1 ? o->boxLeft - q->boxRight : o->boxRight - q->boxLeft);
    }
}

void ControlPush::moveChain(bool withObstacles) {
    if (chainGroup == -1) return;
    for (const WeakRef<Object>& ref : membersOf(chainGroup)) {
        // Asked anew for each member, because the handlers of the previous one may have deleted
        // the pusher, the pushed object or the owner.
        if (!live()) return;
        Object* o = ref.get();
        Object* p = pusher.get();
        Object* q = pushed.get();
        // A pushed object of the chain's own type is not dragged by itself.
        if (!o || o == p || o == q || o->collisionType == 0 || !o->overlaps(*q)) continue;
        o->moveByX(p->frameDeltaX);
        o->fireEvent("onPushing");
        if (!withObstacles || !live()) continue;
        o = ref.get();
        p = pusher.get();
        float correction = 0.0f;
        if (!o || !probeObstacle(p->dirX, *o, correction)) continue;
        o->moveByX(correction);
        moveBoth(correction);
        o->fireEvent("onSquash");
    }
}

void ControlPush::firePrecipice() {
    motion::runEndEvent(pushed.get(), pusher.get(), "onPushPrecipice");
}

void ControlPush::checkPrecipice() {
    Object* p = pusher.get();
    const LayerCollision* cells = grid();
    if (!p || !cells) return;
    if (p->blockedByObjectLeft && p->blockedByObjectRight) return;
    // When the object is pushed ahead it reaches an edge first, and checkPushDown deals with that.
    // Only in a pull does the pusher lead, so only then is its own footing tested.
    if (direction == side) return;
    if (!p->onObject) {
        const int32_t column = cells->columnOf(LayerCollision::kCentreColumn, *p);
        if (cells->cellAt(column, cells->rowOf(LayerCollision::kBottomRow, *p))) return;
        // The pusher's centre is over the gap: back onto the gap's edge behind it.
        const float edge = direction == 1 ? cells->columnLeft(column) : cells->columnRight(column);
        // Moving right, a gap starting at 160 and a centre at 162 give -2. After a frame motion of
        // 5 the pair goes back by 2; after a motion of 1 just that 1 is undone, so the correction
        // never exceeds the frame's motion.
        const float d = edge - (p->x + p->centreOffsetX);
        if (std::fabs(p->frameDeltaX) > std::fabs(d))
            moveBoth(d);
        else
            moveBoth(-p->frameDeltaX);
        firePrecipice();
        return;
    }
    if (cells->cellAt(cells->columnOf(LayerCollision::kFarAhead, *p), cells->rowOf(LayerCollision::kBottomRow, *p)))
        return;
    // Riding a platform: only where the platform ends on that side.
    if ((direction == 1 && !p->blockedByObjectRight) || (direction == -1 && !p->blockedByObjectLeft)) firePrecipice();
}

// Compares the floor under both edges with the previous frame. Hanging over on one side does not
// end the push: floor on both sides before and on the left alone now leaves probe at 0.
void ControlPush::checkPushDown() {
    Object* q = pushed.get();
    if (!q) return;
    probeFloorEdges();
    if (!q->onObject) {
        int32_t probe = 0;
        // With no floor left on either side, the side that had it last decides, the left one
        // first. The two branches below catch floor that swapped sides within a frame: left only
        // before and right only now gives -1.
        if (!leftNow && !rightNow) {
            if (leftLast)
                probe = -1;
            else if (rightLast)
                probe = 1;
        } else if (!leftNow && rightNow) {
            if (leftLast && !rightLast) probe = -1;
        } else if (leftNow && !rightNow) {
            if (!leftLast && rightLast) probe = 1;
        }
        if (probe != 0) {
            alignToCell(probe);
            endPush("onPushDown");
        }
    }
    leftLast = leftNow;
    rightLast = rightNow;
}

void ControlPush::step(int32_t dir) {
    Object* p = pusher.get();
    if (!p) return;
    if (!engaged_ || p->specialMode != 3) {
        // Never begun here, let go by another (a grab press of the push
        // control) or taken over by another push: nothing more to push.
        endedElsewhere();
        return;
    }
    Object* q = pushed.get();
    if (!q) {
        // The pushed object was deleted: let go.
        letGo(*p);
        return;
    }
    WeakRef<Object> pusherRef(p);
    // The pushed object has dropped or risen away from the pusher's level, so the hold ends, but
    // the pusher still gets its gravity for this frame.
    if (std::fabs(q->prevBoxBottom - p->prevBoxBottom) > kSameLevel) {
        endPush("onPushDown");
        if ((p = pusherRef.get()) && (!owner || owner->isAlive())) p->stepGravity();
        return;
    }
    direction = dir;
    // Standing still keeps the hold; only the speed and the moving state end.
    if (dir == 0) {
        speed = 0.0f;
        if (moving) {
            moving = false;
            q->fireEvent("onMovingEnd");
            if (!live()) return;
        }
        pusher->stepGravity();
        return;
    }
    const bool blocked = dir > 0 ? q->blockedRight : q->blockedLeft;
    if (!blocked) {
        // The limit is tested before the increase. With a limit of 100 and a gameFrameDelta of
        // 0.02, a speed of 90 grows by 18 to 108 and is set to 100 in the next frame.
        const float max = p->maxSpeedX * speedFactor;
        if (speed < max)
            speed += kPushAcceleration * gameFrameDelta();
        else
            speed = max;
        p->setHorizontalMotion(dir, speed);
    }
    q->resetMotion();
    // The pusher moves first, and its result, signed by dirX, is applied to the pushed object so
    // that both cover the same distance.
    const float s = static_cast<float>(p->dirX) * p->stepHorizontal();
    q->moveByX(s);
    side = q->x > p->x ? 1 : -1;
    stopAtStoppers();
    float correction = 0.0f;
    // Whichever of the two leads is tested for obstacles: the pushed object in a push, the pusher
    // in a pull. Chained objects are tested only in a push.
    if (side == p->dirX) {
        if (probeObstacle(p->dirX, *q, correction)) moveBoth(correction);
        moveChain(true);
    } else {
        if (probeObstacle(p->dirX, *p, correction)) moveBoth(correction);
        moveChain(false);
    }
    if (!live()) return;
    checkPrecipice();
    if (!live()) return;
    checkPushDown();
    if (!live()) return;
    if (!moving) {
        moving = true;
        pushed->fireEvent("onMovingBegin");
        if (!live()) return;
    }
    pushed->clearDeltas();
    pusher->stepGravity();
}
