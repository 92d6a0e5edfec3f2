/*
 * Three behaviours that join the controlled object's update list and read their bindings on each
 * update. They meet only in the object's motion state: the jump sets vertical motion, the move
 * control steps gravity and horizontal motion, and onGround tells the jump which branch applies.
 * Bindings are looked up once, when join reports the command handed over. Each update returns true
 * even when it skips its work, so a pause does not end the control.
 */
#include "commands/control/walk_controls.h"

#include "script/app/game.h"
#include "services/devices/input.h"
#include "world/level.h"
#include "world/object.h"

// ControlInput

ActionRunCode ActionControlInput::execute(Script* self) {
    ActionRunCode code = join(resolveLevelObject(record->object(), self, self));
    if (code == kRunHandedOver) binding = findInputEvent(record->binding());
    return code;
}

bool ActionControlInput::update() {
    Object* o = object.get();
    if (!o || !o->controllable || o->specialMode != 0) return true;
    if (control::isPressed(binding) && record->eventName()) o->fireEvent(record->eventName());
    return true;
}

// ControlMove

ActionRunCode ActionControlMove::execute(Script* self) {
    ActionRunCode code = join(resolveLevelObject(record->object(), self, self));
    if (code == kRunHandedOver) {
        left = findInputEvent(record->leftBinding());
        right = findInputEvent(record->rightBinding());
    }
    return code;
}

bool ActionControlMove::update() {
    Object* o = object.get();
    if (!o || o->specialMode != 0) return true;
    // Only steering depends on control; the two steps at the end run regardless, so an object that
    // is not controllable still slows down and falls.
    if (o->controllable) {
        const int32_t dir = (control::isHeld(right) ? 1 : 0) - (control::isHeld(left) ? 1 : 0);
        // At 60 frames a second each frame adds 15. With maxSpeedX 60 the speed goes 40, 55, 70
        // and then back to 60, where it stays.
        if (dir != 0) {
            // The speed may pass the limit by less than one frame's gain; the
            // next frame clamps it.
            if (o->maxSpeedX > walkSpeed) walkSpeed += kAcceleration * gameFrameDelta();
            else walkSpeed = o->maxSpeedX;
            o->setHorizontalMotion(dir, walkSpeed);
            o->setFacing(dir);
        } else if (o->speedX == 0.0f) {
            // The reset waits for rest, so a key pressed again while the object still slides, or a
            // change of direction, carries on from the speed already gained.
            walkSpeed = kStartSpeed;
        }
    }
    // Released keys leave the deceleration to bring the object to rest.
    o->stepHorizontal();
    o->stepGravity();
    return true;
}

// ControlJump

ActionRunCode ActionControlJump::execute(Script* self) {
    ActionRunCode code = join(resolveLevelObject(record->object(), self, self));
    if (code == kRunHandedOver) binding = findInputEvent(record->binding());
    return code;
}

bool ActionControlJump::update() {
    Object* o = object.get();
    if (!o || !o->controllable || o->specialMode != 0) return true;
    switch (record->jumpMode()) {
        case kSimple:
            if (o->onGround && control::isPressed(binding)) o->setVerticalMotion(-1, o->maxSpeedY);
            break;
        case kHeldBoost:
            heldBoost(*o);
            break;
        case kDoubleJump:
            doubleJump(*o);
            break;
        default:
            break;
    }
    return true;
}

void ActionControlJump::heldBoost(Object& o) {
    if (o.onGround) {
        if (control::isPressed(binding)) {
            airFlag = false;
            o.setVerticalMotion(-1, o.maxSpeedY);
            // The stamp identifies this press. A release and a new press in the air carry another
            // time and so earn no boost.
            pressTime = binding->pressTime;
        }
        return;
    }
    // Once per jump, only for the press that started it.
    if (!airFlag && control::isHeld(binding) && binding->pressTime == pressTime &&
        gameClock() - pressTime > kBoostDelay) {
        airFlag = true;
        // The current speedY is added with its sign: factor 0.5, maxSpeedY 400 and speedY -100
        // give 100.
        o.setVerticalMotion(-1, record->factor() * o.maxSpeedY + o.speedY);
    }
}

void ActionControlJump::doubleJump(Object& o) {
    if (o.onGround) {
        // Walking off an edge leaves no air jump.
        airFlag = true;
        if (control::isPressed(binding)) {
            // Only a press on the ground clears the flag, and the air jump sets it again, so each
            // ground jump allows one air jump.
            airFlag = false;
            o.setVerticalMotion(-1, o.maxSpeedY);
        }
        return;
    }
    if (!airFlag && control::isPressed(binding)) {
        airFlag = true;
        o.setVerticalMotion(-1, record->factor() * o.maxSpeedY);
        o.fireEvent("onDoubleJump");
    }
}

Action* ActionDataControlInput::makeAction(Script* other) const { return new ActionControlInput(this); }
Action* ActionDataControlMove::makeAction(Script* other) const { return new ActionControlMove(this); }
Action* ActionDataControlJump::makeAction(Script* other) const { return new ActionControlJump(this); }
