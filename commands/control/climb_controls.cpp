/*
 * Lets a controllable object grab, move along and leave ladders and creepers, one update per
 * frame. The object's specialMode says which of the two holds it, and each control keeps a weak
 * reference to what it holds. A grab sets both and a leave clears both, so mode 0 with a reference
 * still set means that something else ended the hold, and the control then finishes the leave
 * itself. Contact handlers run last in a grab or leave because they may delete either object.
 */
#include "commands/control/climb_controls.h"

#include "services/devices/input.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// How far the camera looks ahead while climbing, at a grab (times the
// previous grab's entry direction) and while hanging.
constexpr float kClimbLook = 100.0f;
constexpr float kGrabLook = -150.0f;
constexpr float kHangLook = 200.0f;

void lookWhileHeld(float lookY) {
    if (Camera* c = control::camera()) {
        c->verticalFollow = false;
        c->lookY = lookY;
    }
}

void lookNormally() {
    if (Camera* c = control::camera()) {
        c->lookY = 0.0f;
        c->verticalFollow = true;
    }
}

float widthOf(const Object& o) { return static_cast<float>(o.extentLeft + o.extentRight); }

}  // namespace

// ControlLadder

ActionRunCode ActionControlLadder::execute(Script* self) {
    // The bindings are looked up once, after the join has succeeded; update then works only with
    // the stored events.
    ActionRunCode code = join(resolveLevelObject(record->object(), self, self));
    if (code == kRunHandedOver) {
        up = findInputEvent(record->upBinding());
        down = findInputEvent(record->downBinding());
        jumpLeft = findInputEvent(record->jumpLeftBinding());
        jumpRight = findInputEvent(record->jumpRightBinding());
    }
    return code;
}

void ActionControlLadder::grabLadder(Object& climber, Object& found, int32_t entry) {
    // The offset follows the entry of the grab before this one.
    lookWhileHeld(kGrabLook * static_cast<float>(entryDirection));
    ladder = &found;
    climber.moveToX(found.x);
    climber.specialMode = kLadderMode;
    climber.onGround = false;
    climber.onWorldGround = false;
    climber.groundValue = 0;
    climber.speedX = 0.0f;
    climber.speedY = 0.0f;
    // Stored after the look offset was computed, so it acts on the next grab: a grab in the air
    // stores -1 and the next one looks 150, a step down stores 0 and the next one looks 0.
    entryDirection = entry;
    if (entry == 0) {
        climber.moveByY(1.0f);
        // With both bottoms equal, a check that compares them sees no downward motion from this
        // step.
        climber.prevBoxBottom = climber.boxBottom;
    }
    control::runContactHandler(found, climber, "onLadder");
}

void ActionControlLadder::leaveLadder(Object& climber) {
    lookNormally();
    climber.specialMode = 0;
    // Taken before the reference is cleared, so that the handler runs with the climber already
    // free of the ladder.
    Object* held = ladder.get();
    ladder = nullptr;
    // A deleted ladder has no handlers left to run.
    if (held) control::runContactHandler(*held, climber, "onLadderOff");
}

// A trial move at the climber's present height; x is put back whatever the answer.
bool ActionControlLadder::canStepOnto(Object& climber, const Object& found) {
    const float savedX = climber.x;
    climber.setXOnly(found.x - climber.centreOffsetX);
    const bool blocked = control::solidTouches(climber);
    climber.setXOnly(savedX);
    return !blocked;
}

// On the ground only the down direction grabs, after a step down. In the air no key is needed, but
// the box bottom must be deep enough: with a margin of 8 and a ladder top at 100, a bottom at 108
// grabs and one at 107 does not.
void ActionControlLadder::searchLadder(Object& climber, int32_t dir) {
    Object* found = control::firstOverlapping(record->ladderGroup(), climber);
    if (!found) return;
    if (climber.onGround) {
        if (dir == 1 && canStepOnto(climber, *found)) {
            climber.moveByY(static_cast<float>(record->stepDown()));
            grabLadder(climber, *found, 0);
        }
    } else if (climber.boxBottom - found->boxTop >= static_cast<float>(record->topMargin())) {
        grabLadder(climber, *found, -1);
    }
}

void ActionControlLadder::jumpOff(Object& climber, Object& held, int32_t side) {
    // Half of both widths plus one unit: a ladder 20 wide and a climber 30 wide give 26, which
    // separates boxes centred on their positions, so the next search does not grab the same ladder
    // again.
    const float reach = 0.5f * widthOf(held) + 0.5f * widthOf(climber) + 1.0f;
    const auto pop = static_cast<float>(record->popOffSpeed());
    climber.moveByX(static_cast<float>(side) * reach);
    climber.setHorizontalMotion(side, pop);
    climber.setVerticalMotion(-1, pop);
    leaveLadder(climber);
}

void ActionControlLadder::climb(Object& climber, Object& held, int32_t dir) {
    if (Camera* c = control::camera()) c->lookY = static_cast<float>(dir) * kClimbLook;
    climber.setVerticalMotion(dir, kClimbSpeed);
    // The step is taken here, so the test below sees the new position and can correct it in the
    // same frame.
    climber.stepVertical();
    // Climbing up under something solid at the ladder's top stops just below it.
    if (dir == -1 && climber.boxTop <= held.boxTop + 1.0f && control::solidTouches(climber)) {
        climber.moveToY(held.boxTop + 1.0f + static_cast<float>(climber.extentUp));
        climber.movedY = false;
    }
}

bool ActionControlLadder::update() {
    Object* climber = object.get();
    if (!climber || !climber->controllable) return true;
    Object* held = ladder.get();
    // Any other special mode is left alone, since leaving would reset it to 0 under the control
    // that set it.
    if (ladder.expired() && (climber->specialMode == 0 || climber->specialMode == kLadderMode)) {
        leaveLadder(*climber);
        return true;
    }
    // Both keys held cancel out to 0.
    const int32_t dir = (control::isHeld(down) ? 1 : 0) - (control::isHeld(up) ? 1 : 0);
    if (climber->specialMode == 0) {
        // Something else ended the ladder mode.
        if (held) leaveLadder(*climber);
        else searchLadder(*climber, dir);
        return true;
    }
    if (climber->specialMode != kLadderMode || !held) return true;
    if (control::isPressed(jumpLeft)) {
        jumpOff(*climber, *held, -1);
        return true;
    }
    if (control::isPressed(jumpRight)) {
        jumpOff(*climber, *held, 1);
        return true;
    }
    // Without a direction the overlap test below is not reached, so a climber at rest stays on the
    // ladder.
    if (dir == 0) return true;
    const float belowTop = climber->boxBottom - held->boxTop;
    // Uses the same margin as the search in the air, from the other side: below it the climber
    // pops off, and at that height the search will not take it back. A speed of 0 turns the pop
    // off.
    if (record->popOffSpeed() != 0 && dir == -1 && belowTop < static_cast<float>(record->topMargin())) {
        climber->setVerticalMotion(-1, static_cast<float>(record->popOffSpeed()));
        leaveLadder(*climber);
        return true;
    }
    if (!held->overlaps(*climber)) {
        leaveLadder(*climber);
        return true;
    }
    climb(*climber, *held, dir);
    return true;
}

// ControlCreeper

ActionRunCode ActionControlCreeper::execute(Script* self) {
    ActionRunCode code = join(resolveLevelObject(record->object(), self, self));
    if (code == kRunHandedOver) {
        left = findInputEvent(record->leftBinding());
        right = findInputEvent(record->rightBinding());
        drop = findInputEvent(record->dropBinding());
    }
    return code;
}

void ActionControlCreeper::grabCreeper(Object& hanger, Object& found) {
    lookWhileHeld(kHangLook);
    creeper = &found;
    // Sets y to the creeper's y plus the offset: creeper at 50, offset 20 and hanger at 75 move it
    // by -5 to 70. The horizontal speed is kept.
    hanger.moveByY(found.y - hanger.y + static_cast<float>(record->hangOffset()));
    hanger.specialMode = kCreeperMode;
    hanger.speedY = 0.0f;
    control::runContactHandler(found, hanger, "onCreeper");
}

void ActionControlCreeper::leaveCreeper(Object& hanger) {
    lookNormally();
    hanger.specialMode = 0;
    Object* held = creeper.get();
    creeper = nullptr;
    if (held) control::runContactHandler(*held, hanger, "onCreeperOff");
}

bool ActionControlCreeper::update() {
    Object* hanger = object.get();
    if (!hanger || !hanger->controllable) return true;
    if (creeper.expired() && (hanger->specialMode == 0 || hanger->specialMode == kCreeperMode)) {
        leaveCreeper(*hanger);
        return true;
    }
    if (hanger->specialMode == 0) {
        if (creeper.get()) {
            leaveCreeper(*hanger);
            return true;
        }
        if (Object* found = control::firstOverlapping(record->creeperGroup(), *hanger)) grabCreeper(*hanger, *found);
        // The handler may have deleted the hanger.
        hanger = object.get();
        if (!hanger) return true;
    }
    // Also ends the frame when nothing was found or the handler changed the mode; otherwise a
    // fresh grab goes on to the keys at once.
    if (hanger->specialMode != kCreeperMode) return true;
    if (control::isPressed(drop)) {
        // The top one unit below the creeper.
        if (Object* held = creeper.get()) hanger->moveByY(held->boxBottom - hanger->boxTop + 1.0f);
        leaveCreeper(*hanger);
        return true;
    }
    const int32_t dir = (control::isHeld(right) ? 1 : 0) - (control::isHeld(left) ? 1 : 0);
    if (dir == 0) return true;
    // Looked up again before each step, so the hanger passes from one creeper to an overlapping
    // next one without leave or grab events.
    creeper = control::firstOverlapping(record->creeperGroup(), *hanger);
    if (!creeper.get()) {
        // Off the end: no creeper is held any more, so none hears of the leave.
        leaveCreeper(*hanger);
        return true;
    }
    hanger->setHorizontalMotion(dir, kTraverseSpeed);
    hanger->setFacing(dir);
    hanger->stepHorizontal();
    return true;
}

// The other script is not passed on: execute resolves the object with the running script in both
// roles.
Action* ActionDataControlLadder::makeAction(Script* other) const { return new ActionControlLadder(this); }
Action* ActionDataControlCreeper::makeAction(Script* other) const { return new ActionControlCreeper(this); }
