/*
 * Execution needs both the object and the enable variable; without either it is done and never
 * joins the update list. From then on each update is one turn of a two-state machine kept in
 * looking. Entering it moves the camera's target and mode into saved fields, panning reads the
 * saved target as its centre, and leaving puts both back.
 */
#include "commands/control/look_around.h"

#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/devices/input.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/object.h"

namespace {

int32_t clampStep(int32_t step) { return step < -1 ? -1 : (step > 1 ? 1 : step); }

}  // namespace

ActionRunCode ActionControlLookAround::execute(Script* self) {
    Object* o = resolveLevelObject(record->object(), self, self);
    if (!o) return kRunDone;
    Var* variable = record->enableVariable() ? resolveVar(record->enableVariable(), self, o) : nullptr;
    if (!variable) return kRunDone;
    enable = variable;
    hold = findInputEvent(record->holdBinding());
    left = findInputEvent(record->leftBinding());
    right = findInputEvent(record->rightBinding());
    up = findInputEvent(record->upBinding());
    down = findInputEvent(record->downBinding());
    return join(o);
}

void ActionControlLookAround::begin(Object& o) {
    Camera* c = control::camera();
    Object* target = c ? c->target.get() : nullptr;
    // Without a followed object there is nothing to look around.
    if (!target) return;
    o.controllable = false;
    looking = true;
    savedTarget = target;
    // The target must be saved before this line: from here on pan and end can reach it only
    // through savedTarget.
    c->target = nullptr;
    savedMode = c->mode;
    c->mode = Camera::kPan;
    c->setGoalX(target->x);
    c->setGoalY(target->y);
    o.fireEvent("onLookAroundBegin");
}

void ActionControlLookAround::pan() {
    Camera* c = control::camera();
    Object* centre = savedTarget.get();
    if (!c || !centre) return;
    const auto distance = static_cast<float>(record->distance());
    const int32_t dx = (control::isPressed(right) ? 1 : 0) - (control::isPressed(left) ? 1 : 0);
    if (dx != 0) {
        // With distance 100 and stepX 0, a right press gives 1 and a goal 100 beyond the centre; a
        // second right press stays at 1, and a left press returns to 0.
        stepX = clampStep(stepX + dx);
        c->setGoalX(centre->x + static_cast<float>(stepX) * distance);
    }
    const int32_t dy = (control::isPressed(down) ? 1 : 0) - (control::isPressed(up) ? 1 : 0);
    if (dy != 0) {
        stepY = clampStep(stepY + dy);
        c->setGoalY(centre->y + static_cast<float>(stepY) * distance);
    }
}

void ActionControlLookAround::end(Object& o) {
    looking = false;
    if (Camera* c = control::camera()) {
        // A target deleted during the look reads as null, which leaves the camera without one.
        c->target = savedTarget.get();
        c->mode = savedMode;
    }
    o.fireEvent("onLookAroundEnd");
}

bool ActionControlLookAround::update() {
    Object* o = object.get();
    if (!o) return true;
    // A variable deleted since the command ran no longer disables the look.
    const Var* variable = enable.get();
    if (variable && variable->value[0] == '0') {
        // Control stays off: whoever disabled the look gives it back.
        if (looking) end(*o);
        return true;
    }
    if (control::isHeld(hold)) {
        if (!looking) {
            // A look starts only from a controllable object, so setting controllable to true on
            // release gives back the state the look found.
            if (o->controllable) begin(*o);
        } else {
            pan();
        }
        return true;
    }
    if (looking) {
        o->controllable = true;
        end(*o);
    }
    return true;
}

Action* ActionDataControlLookAround::makeAction(Script* other) const { return new ActionControlLookAround(this); }
