#include "commands/collision/collide_object.h"

#include <cmath>
#include <utility>

#include "commands/collision/collision_support.h"
#include "services/core/ptr_list.h"
#include "world/level.h"
#include "world/object.h"
#include "world/object_data.h"

namespace {

enum CollisionKind : int32_t {
    kNone = 0,
    kDropOnTrigger = 1,
    kContainedTrigger = 2,
    kSolid = 3,
    kSolidTrigger = 4,
    kOneWay = 5,
    kZone = 6,
    kHorizontalZone = 7,
    kVerticalZone = 8,
};

// How far the previous box may reach past an edge for a contact to count as
// coming from that side.
constexpr float kReach = 0.1f;
// A box bottom this close to another's top stands on it.
constexpr float kResting = 0.001f;

// The support does not end on a side the other object reaches to.
void setSideFlags(Object& a, const Object& o) {
    if (o.boxRight >= a.boxRight) a.blockedByObjectRight = true;
    if (o.boxLeft <= a.boxLeft) a.blockedByObjectLeft = true;
}

bool resting(const Object& a, const Object& o) { return std::fabs(a.boxBottom - o.boxTop) < kResting; }
bool spansHorizontally(const Object& a, const Object& o) { return o.boxLeft < a.boxRight && o.boxRight > a.boxLeft; }

// A came down onto o's top (touching, not overlapping); sets the side flags
// when it did.
bool isLandingOn(Object& a, const Object& o) {
    if (!o.active || !(a.prevBoxBottom - o.prevBoxTop < kReach) || !resting(a, o) || !spansHorizontally(a, o))
        return false;
    setSideFlags(a, o);
    return true;
}

bool standsOn(const Object& a, const Object& p) {
    return p.active && !p.blockedUp && p.collisionType != kNone && resting(a, p) && spansHorizontally(a, p);
}

void release(Object& a) {
    a.onObject = false;
    a.onGround = a.onWorldGround;
}

}  // namespace

ActionRunCode ActionUpdateCollideObject::execute(Script* self) {
    Object* target = resolveLevelObject(record->object(), self, self);
    if (join(target) == kRunDone) return kRunDone;
    return kRunHandedOver;
}

bool ActionUpdateCollideObject::update() {
    Object* acting = object.get();
    if (!acting) return true;
    Object& a = *acting;
    gone_ = false;
    a.blockedByObjectLeft = false;
    a.blockedByObjectRight = false;
    std::swap(zonesNow, zonesBefore);
    zonesNow.clear();

    if (a.collisionType != kNone) {
        ride(a);
        Level* level = a.worldLevel();
        WeakRef<Level> world(level);
        // The type's groups stay while the object lives (it holds a use of
        // the type), and the walk stops as soon as it is gone.
        const ObjectData* type = a.data;
        const int32_t groupCount = type && type->collideGroups ? type->collideGroupCount : 0;
        // A handler may delete members, so the walk holds weak references
        // to the list's members as they stood when the group was reached.
        std::vector<WeakRef<Object>> members;
        for (int32_t i = 0; i < groupCount; ++i) {
            if (gone_ || a.collisionType == kNone || !world.get()) break;
            const PtrList<Object>* list = world->groupList(type->collideGroups[i]);
            if (!list) continue;
            members.clear();
            for (const PtrListNode<Object>* n = list->first; n; n = n->next) members.emplace_back(n->value);
            for (const WeakRef<Object>& member : members) {
                if (gone_ || a.collisionType == kNone) break;
                Object* other = member.get();
                if (!other || other == &a) continue;
                respond(a, *other, other->collisionType);
            }
        }
    }
    if (!gone_) leaveZones(a);
    return true;
}

void ActionUpdateCollideObject::ride(Object& a) {
    Object* p = platform.get();
    if (!p) {
        // A platform deleted under its rider lets go of it.
        if (platform.expired()) {
            platform.reset();
            release(a);
        }
        return;
    }
    // Riding is not the rider's own motion.
    const bool movedX = a.movedX, movedY = a.movedY;
    if (!a.onWorldGround) a.moveByX(p->frameDeltaX);
    a.moveByY(p->frameDeltaY);
    a.movedX = movedX;
    a.movedY = movedY;
    if (a.blockedUp) a.prevBoxBottom = a.boxBottom;
    if (standsOn(a, *p)) {
        a.moveToY(p->boxTop - static_cast<float>(a.extentDown));
    } else {
        platform.reset();
        release(a);
    }
}

bool ActionUpdateCollideObject::contact(Object& touched, Object& a, const char* event) {
    WeakRef<Object> touchedRef(&touched);
    collision::runContactHandler(touched, a, event);
    if (object.get() != &a) {
        gone_ = true;
        return false;
    }
    return touchedRef.get() != nullptr;
}

void ActionUpdateCollideObject::respond(Object& a, Object& o, int32_t type) {
    switch (type) {
    case kDropOnTrigger:
    case kContainedTrigger:
        if (!o.overlaps(a)) return;
        if (type == kContainedTrigger && !(a.boxLeft <= o.boxLeft && o.boxRight <= a.boxRight)) return;
        // From above when the previous bottom was not yet into the trigger.
        contact(o, a, a.prevBoxBottom - o.boxTop < kReach ? "onDropOn" : "onCollision");
        return;
    case kSolid:
        respondSolid(a, o);
        return;
    case kSolidTrigger: {
        if (!o.overlaps(a)) return;
        if (!contact(o, a, "onCollision")) return;
        const int32_t now = o.collisionType;
        if (now == kSolidTrigger)
            respondSolid(a, o);
        else if (now != kNone && a.collisionType != kNone)
            respond(a, o, now);
        return;
    }
    case kOneWay:
        if (!o.overlaps(a)) {
            if (isLandingOn(a, o) && !platform.get()) landOn(a, o);
        } else if (!a.blockedUp && a.prevBoxBottom - o.prevBoxTop < kReach) {
            landOn(a, o);
        }
        return;
    case kZone:
    case kHorizontalZone:
    case kVerticalZone:
        if (o.overlaps(a)) enterZone(a, o);
        return;
    default:
        return;
    }
}

void ActionUpdateCollideObject::respondSolid(Object& a, Object& o) {
    if (!o.overlaps(a)) {
        if (isLandingOn(a, o) && !platform.get()) landOn(a, o);
        return;
    }
    // Tested on the previous boxes, the first that holds decides.
    if (a.prevBoxRight - o.boxLeft < kReach || a.prevBoxRight - o.prevBoxLeft < kReach) {
        a.blockedRight = true;
        a.speedX = 0.0f;
        a.moveToX(o.boxLeft - static_cast<float>(a.extentRight));
        contact(o, a, "onCollision");
    } else if (a.prevBoxLeft - o.boxRight > -kReach || a.prevBoxLeft - o.prevBoxRight > -kReach) {
        a.blockedLeft = true;
        a.speedX = 0.0f;
        a.moveToX(o.boxRight + static_cast<float>(a.extentLeft));
        contact(o, a, "onCollision");
    } else if (a.prevBoxBottom - o.boxTop < kReach) {
        if (!platform.get()) landOn(a, o);
    } else if (a.prevBoxTop - o.boxBottom > -kReach || a.prevBoxTop - o.prevBoxBottom > -kReach) {
        // Bumped from below: the rise ends, without an event.
        platform.reset();
        a.blockedUp = true;
        a.onGround = false;
        a.onObject = false;
        a.moveToY(o.boxBottom + static_cast<float>(a.extentUp));
        if (a.dirY == -1) {
            a.dirY = 1;
            a.speedY = 0.0f;
        }
    }
}

void ActionUpdateCollideObject::landOn(Object& a, Object& o) {
    platform = &o;
    if (!a.onGround && !a.blockedByObjectLeft && !a.blockedByObjectRight) {
        if (!contact(o, a, "onDropOn")) return;
    }
    setSideFlags(a, o);
    a.moveToY(o.boxTop - static_cast<float>(a.extentDown));
    a.speedY = 0.0f;
    a.groundValue = -1;
    a.onGround = true;
    a.onObject = true;
}

void ActionUpdateCollideObject::enterZone(Object& a, Object& zone) {
    zonesNow.emplace_back(&zone);
    for (WeakRef<Object>& before : zonesBefore) {
        if (before.get() == &zone) {
            before.reset();
            return;
        }
    }
    contact(zone, a, "onEnter");
}

void ActionUpdateCollideObject::leaveZones(Object& a) {
    // By index: the handlers run between the steps.
    for (size_t i = 0; i < zonesBefore.size() && !gone_; ++i) {
        Object* zone = zonesBefore[i].get();
        zonesBefore[i].reset();
        if (!zone) continue;
        const char* event = nullptr;
        switch (zone->collisionType) {
        case kZone: event = "onLeave"; break;
        case kHorizontalZone: event = zone->boxRight < a.boxLeft ? "onLeaveRight" : "onLeaveLeft"; break;
        case kVerticalZone: event = zone->boxBottom < a.boxTop ? "onLeaveDown" : "onLeaveUp"; break;
        default: break;
        }
        if (event) contact(*zone, a, event);
    }
}

Action* ActionDataUpdateCollideObject::makeAction(Script*) const { return new ActionUpdateCollideObject(this); }
