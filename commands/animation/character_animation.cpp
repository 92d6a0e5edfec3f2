/*
 * Maps an object's motion results to an animation state number and to the view that shows it. Each
 * execute() joins the object's update list and prepares the name table. From then on update()
 * reads the movement flags and frame deltas, works out the next state and calls enterState() only
 * when the number differs, so a held state does not switch its view again. The side-view rules are
 * a function of the current state and the object alone, while the top-down rules sit inside
 * update(). Because both read the motion of the current frame, they must join the list after the
 * behaviours that move the object.
 */
#include "commands/animation/character_animation.h"

#include "commands/motion/motion_support.h"
#include "services/render/object_view.h"
#include "world/level.h"
#include "world/object.h"

namespace animation {

// The index is stored before the table is looked at, so a state with no table, or one outside it,
// still counts as entered and only the view stays as it was.
void enterState(Object& o, int32_t state) {
    o.animIndex = state;
    if (o.animNames && state >= 0 && state < kAnimNameCount) o.switchView(o.animNames[state]);
}

// The entry picks the view alone. The index becomes standing whichever direction is shown, so the
// next update starts from the stand rules.
void showDirection(Object& o, int32_t entry) {
    o.animIndex = kAnimStand;
    if (o.animNames && entry >= 0 && entry < kAnimNameCount) o.switchView(o.animNames[entry]);
}

}  // namespace animation

namespace {

constexpr int32_t kModeNone = 0;
constexpr int32_t kModeLadder = 1;
constexpr int32_t kModeCreeper = 2;
constexpr int32_t kModePush = 3;
// Entered by content only: a one-shot animation that returns to standing.
constexpr int32_t kAnimOneShot = 21;

// The main view's flip mode: 0 shows the object facing left, 1 right.
int32_t flipOf(const Object& o) { return o.view ? o.view->flip : 0; }

// A dirX of 0 is neither with nor against the facing, so both tests are then false. An object
// without a view counts as facing left.
bool movingWithFacing(const Object& o) {
    const int32_t flip = flipOf(o);
    return (flip == 0 && o.dirX < 0) || (flip == 1 && o.dirX > 0);
}

bool movingAgainstFacing(const Object& o) {
    const int32_t flip = flipOf(o);
    return (flip == 1 && o.dirX < 0) || (flip == 0 && o.dirX > 0);
}

}  // namespace

// UpdateCharacter

ActionRunCode ActionUpdateCharacter::execute(Script* self) {
    Object* o = resolveLevelObject(record->object(), self, self);
    // join() answers kRunDone for a null object, so this return also guards the use of o below.
    if (join(o) == kRunDone) return kRunDone;
    o->initPlatformAnimNames();
    return kRunHandedOver;
}

// Takes one transition per call, and within a case the first test that holds wins. Negative dy is
// upward: from standing in mode 0, an airborne frame with dy -2 gives kAnimJumpUp, a later one
// with dy 1 gives kAnimJumpDown, and landing with movedX set gives kAnimMove.
int32_t ActionUpdateCharacter::nextState(int32_t s, const Object& o) {
    const int32_t m = o.specialMode;
    const float dy = o.frameDeltaY;
    const bool air = !o.onGround;
    switch (s) {
        case kAnimStand:
            if (m == kModeLadder) return kAnimLadderStand;
            if (m == kModePush) return kAnimPush;
            // Creeper mode holds the state here; kAnimCreeper is reached from the two jump states
            // or from its own stand state.
            if (m != kModeNone) return s;
            if (!air && o.movedX) return kAnimMove;
            if (air && o.movedY && dy < 0) return kAnimJumpUp;
            if (air && o.movedY && dy > 0) return kAnimJumpDown;
            return s;
        case kAnimMove:
            if (m == kModeLadder) return kAnimLadderStand;
            if (m == kModePush) return kAnimPush;
            if (m != kModeNone) return s;
            if (!air && !o.movedX) return kAnimStand;
            if (air && dy < 0) return kAnimJumpUp;
            if (air && dy > 0) return kAnimJumpDown;
            return s;
        case kAnimJumpUp:
            if (m == kModeLadder) return kAnimLadderStand;
            if (m == kModeCreeper) return kAnimCreeper;
            // A dy of 0 at the top of a jump keeps the rising state. The ground is not tested
            // here, so in mode 0 the way back to standing leads through kAnimJumpDown.
            if (m == kModeNone && dy > 0) return kAnimJumpDown;
            return s;
        case kAnimJumpDown:
            if (m == kModeLadder) return kAnimLadderStand;
            if (m == kModeCreeper) return kAnimCreeper;
            if (m != kModeNone) return s;
            if (!air) return o.movedX ? kAnimMove : kAnimStand;
            if (dy < 0) return kAnimJumpUp;
            return s;
        case kAnimLadderUp:
            // Stillness is tested before the mode, so an object that stops and leaves the ladder
            // in one frame passes through kAnimLadderStand first and stands on the next.
            if (!o.movedY) return kAnimLadderStand;
            if (m != kModeLadder) return kAnimStand;
            if (dy > 0) return kAnimLadderDown;
            return s;
        case kAnimLadderDown:
            if (!o.movedY) return kAnimLadderStand;
            if (m != kModeLadder) return kAnimStand;
            if (dy < 0) return kAnimLadderUp;
            return s;
        case kAnimLadderStand:
            // Movement comes before the mode here. Dropping off a ladder from rest therefore runs
            // kAnimLadderDown, kAnimStand and kAnimJumpDown over three frames.
            if (o.movedY) return dy > 0 ? kAnimLadderDown : kAnimLadderUp;
            if (m != kModeLadder) return kAnimStand;
            return s;
        case kAnimCreeper:
            if (!o.movedX) return kAnimCreeperStand;
            // The fall state also serves an object already on the ground: in mode 0 its own rule
            // turns it into moving or standing on the next update.
            if (m != kModeCreeper) return kAnimJumpDown;
            return s;
        case kAnimCreeperStand:
            if (o.movedX) return kAnimCreeper;
            if (m != kModeCreeper) return kAnimJumpDown;
            return s;
        case kAnimPush:
            if (!o.movedX) return kAnimPushStand;
            if (movingAgainstFacing(o)) return kAnimPull;
            if (m == kModeNone) return kAnimPushStand;
            return s;
        // Both rest states share their rules, since the direction of the next movement against the
        // facing decides between push and pull, not which of them came before.
        case kAnimPushStand:
        case kAnimPullStand:
            if (m == kModeNone) return kAnimStand;
            if (o.movedX && movingWithFacing(o)) return kAnimPush;
            if (o.movedX && movingAgainstFacing(o)) return kAnimPull;
            return s;
        case kAnimPull:
            if (!o.movedX) return kAnimPullStand;
            if (movingWithFacing(o)) return kAnimPush;
            if (m == kModeNone) return kAnimPullStand;
            return s;
        case kAnimOneShot:
            // Without a view there is no end to wait for, and the state is held.
            return o.view && o.view->isFinished() ? kAnimStand : s;
        default:
            // The top-down states, and states set by content, are held.
            return s;
    }
}

bool ActionUpdateCharacter::update() {
    Object* o = object.get();
    if (!o) return true;
    const int32_t next = nextState(o->animIndex, *o);
    if (next != o->animIndex) animation::enterState(*o, next);
    return true;
}

// UpdateCharacterOrtho

ActionRunCode ActionUpdateCharacterOrtho::execute(Script* self) {
    Object* o = resolveLevelObject(record->object(), self, self);
    if (join(o) == kRunDone) return kRunDone;
    o->initEightWayAnimNames();
    // Unlike the side-view machine, this one starts from standing whatever state the object had.
    o->animIndex = kAnimStand;
    return kRunHandedOver;
}

bool ActionUpdateCharacterOrtho::update() {
    Object* o = object.get();
    if (!o) return true;
    const int32_t s = o->animIndex;
    const float dx = o->frameDeltaX;
    const float dy = o->frameDeltaY;
    if (s == kAnimStand) {
        // Only a diagonal move leaves the stand view.
        if (dx == 0.0f || dy == 0.0f) return true;
        // Both deltas are non-zero here, so each else branch means strictly negative: dx 1 with dy
        // -1 gives kAnimMoveUpRight.
        if (dx > 0) animation::enterState(*o, dy > 0 ? kAnimMoveDownRight : kAnimMoveUpRight);
        else animation::enterState(*o, dy > 0 ? kAnimMoveDownLeft : kAnimMoveUpLeft);
        return true;
    }
    // The four diagonal states are treated as one unbroken range, so their numbers must stay
    // adjacent with these two at the ends.
    if (s < kAnimMoveUpRight || s > kAnimMoveDownLeft) return true;
    if (dx == 0.0f && dy == 0.0f) {
        // The stand view of the same diagonal.
        animation::showDirection(*o, s - kAnimMoveUpRight + kAnimStandUpRight);
        return true;
    }
    const bool wasLeft = s == kAnimMoveUpLeft || s == kAnimMoveDownLeft;
    const bool wasUp = s == kAnimMoveUpRight || s == kAnimMoveUpLeft;
    const bool left = dx < 0;
    bool up = wasUp;
    // A horizontal turn reads up or down afresh, with dy 0 counting as down; without a turn dy 0
    // keeps the old half. From kAnimMoveUpLeft, dx 3 with dy 0 gives kAnimMoveDownRight, while
    // from kAnimMoveUpRight it changes nothing.
    if (left != wasLeft) up = dy < 0;
    else if (wasUp && dy > 0) up = false;
    else if (!wasUp && dy < 0) up = true;
    const int32_t next =
        left ? (up ? kAnimMoveUpLeft : kAnimMoveDownLeft) : (up ? kAnimMoveUpRight : kAnimMoveDownRight);
    if (next != s) animation::enterState(*o, next);
    return true;
}

Action* ActionDataUpdateCharacter::makeAction(Script* other) const { return new ActionUpdateCharacter(this); }
Action* ActionDataUpdateCharacterOrtho::makeAction(Script* other) const { return new ActionUpdateCharacterOrtho(this); }
