/*
 * Moves, scales, turns, fades and flickers one widget by writing its fields directly, a step per
 * call. The first four share a pattern: the first call captures the start state, and each counted
 * step recomputes the value from that start and the total elapsed time, so rounding does not build
 * up from frame to frame. Whatever else writes the same field in between is overwritten at the
 * next step. The flicker instead sets itself up in one call and is then driven through its update.
 */
#include "ui/commands/gui_animation_commands.h"

#include <cmath>
#include <cstdint>

#include "script/app/game.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/text.h"
#include "services/render/color.h"
#include "ui/commands/gui_command_support.h"
#include "ui/gui_item.h"
#include "ui/gui_reference.h"

namespace {

ActionRunCode stillRunning(bool wait) { return wait ? kRunBlocking : kRunPending; }

// The end event on self by its raw name; then the command is done.
ActionRunCode finish(Script* self, const char* endEvent) {
    // Callers have already written the target value, so a handler of this event sees the widget in
    // its final state.
    if (self && endEvent) self->fireEvent(endEvent);
    return kRunDone;
}

// A missing token counts as empty text. The result is a whole number, so fractions do not survive.
int32_t resolvedInt(const char* token, Script* self) { return parseInt(resolveValue(token ? token : "", self, self)); }

}  // namespace

ActionRunCode ActionGuiMove::execute(Script* self) {
    if (!started) {
        started = true;
        widget = resolveGuiItem(record->widget(), self);
        GuiItem* w = widget.get();
        // The started flag is already set, so a repeated call would not search again but end at
        // the check below.
        if (!w) return kRunDone;
        startX = w->x;
        startY = w->y;
        float byX = static_cast<float>(resolvedInt(record->x(), self));
        float byY = static_cast<float>(resolvedInt(record->y(), self));
        // The target is fixed once, so later changes to the values behind the tokens do not bend
        // the path. With start x 100 and a token of 50, mode 0 heads for 50 and mode 1 for 150.
        switch (record->mode()) {
        case 0: targetX = byX; targetY = byY; break;
        case 1: targetX = startX + byX; targetY = startY + byY; break;
        default: break;  // stays at (0, 0)
        }
    }
    GuiItem* w = widget.get();
    if (!w) return kRunDone;
    elapsed += gameFrameDelta();
    float duration = record->duration();
    if (duration <= elapsed) {
        w->x = targetX;
        w->y = targetY;
        return finish(self, record->endEvent());
    }
    // From 100 to 150 over a duration of 0.5, an elapsed time of 0.1 gives 100 + 50 * 0.1 / 0.5 =
    // 110.
    w->x = startX + (targetX - startX) * elapsed / duration;
    w->y = startY + (targetY - startY) * elapsed / duration;
    return stillRunning(record->wait());
}

// Unlike the move, this keeps only the start; the target scale is read from the record at each
// step. Going from 1 to 2 over 0.4, an elapsed 0.1 gives 1.25.
ActionRunCode ActionGuiScale::execute(Script* self) {
    if (!started) {
        started = true;
        widget = resolveGuiItem(record->widget(), self);
        GuiItem* w = widget.get();
        if (!w) return kRunDone;
        startX = w->scaleX;
        startY = w->scaleY;
    }
    GuiItem* w = widget.get();
    if (!w) return kRunDone;
    elapsed += gameFrameDelta();
    float duration = record->duration();
    if (duration <= elapsed) {
        w->scaleX = record->scaleX();
        w->scaleY = record->scaleY();
        return finish(self, record->endEvent());
    }
    w->scaleX = startX + (record->scaleX() - startX) * elapsed / duration;
    w->scaleY = startY + (record->scaleY() - startY) * elapsed / duration;
    return stillRunning(record->wait());
}

ActionRunCode ActionGuiRotate::execute(Script* self) {
    if (!started) {
        started = true;
        widget = resolveGuiItem(record->widget(), self);
        GuiItem* w = widget.get();
        if (!w) return kRunDone;
        start = w->rotation;
        duration = static_cast<float>(resolvedInt(record->duration(), self)) * 0.001f;
        // The turn follows the plain difference of the numbers, not the shorter way round: from
        // 350 to 10 it goes back through 340 degrees.
        target = static_cast<float>(resolvedInt(record->angle(), self));
    }
    GuiItem* w = widget.get();
    if (!w) return kRunDone;
    elapsed += gameFrameDelta();
    if (duration <= elapsed) {
        w->rotation = target;
        return finish(self, record->endEvent());
    }
    if (record->easing() == 0) {
        w->rotation = start + (target - start) * elapsed / duration;
    } else {
        // The check above keeps c below 1, so the power never gets a negative base, which would
        // give NaN. Half-way through the time, 0.5 + 0.5 * 0.5^1.6 is about 0.66 of the turn: fast
        // at first, slower towards the end.
        float c = elapsed / duration;
        w->rotation = start + (c + c * std::pow(1.0f - c, 1.6f)) * (target - start);
    }
    return stillRunning(record->wait());
}

ActionRunCode ActionGuiFade::execute(Script* self) {
    if (!started) {
        started = true;
        widget = resolveGuiItem(record->widget(), self);
        GuiItem* w = widget.get();
        if (!w) return kRunDone;
        startAlpha = w->tint().a;
        // Leaving before time is counted means that even a fade of duration 0 needs a second call
        // to reach its alpha.
        return stillRunning(record->wait());
    }
    GuiItem* w = widget.get();
    if (!w) return kRunDone;
    elapsed += gameFrameDelta();
    float duration = record->duration();
    if (duration <= elapsed) {
        w->tint().a = record->alpha();
        return finish(self, record->endEvent());
    }
    w->tint().a = startAlpha + (record->alpha() - startAlpha) * elapsed / duration;
    return stillRunning(record->wait());
}

ActionRunCode ActionGuiFlicker::execute(Script* script) {
    self = script;
    widget = resolveGuiItem(record->widget(), script);
    if (!widget.get() || !script) return kRunDone;
    // Sets the alpha before the list's first turn. The result is not used, so a flicker whose
    // duration has already passed still joins the list and ends at its next update.
    update();
    script->addToUpdateList(this);
    return kRunHandedOver;
}

bool ActionGuiFlicker::update() {
    GuiItem* w = widget.get();
    if (!w) return false;
    elapsed += gameFrameDelta();
    float duration = record->duration();
    // With a duration of 0 or less, only the loss of the widget makes this return false.
    if (duration > 0.0f && elapsed >= duration) {
        w->tint().a = 1.0f;
        return false;
    }
    float a = record->alphaA();
    float b = record->alphaB();
    float period = record->period();
    // Written as a negation so that a NaN period is caught as well as 0 and below.
    if (!(period > 0.0f)) {
        w->tint().a = b;
        return true;
    }
    // Whole periods gone by; 64 bits so that a long flicker with a short
    // period cannot overflow.
    float periods = elapsed / period;
    // The bound lies just under the largest 64-bit value, since casting a larger float would be
    // undefined.
    int64_t k = periods < 9.0e18f ? static_cast<int64_t>(periods) : 0;
    // f is the part of the swing covered in the current period. With A 0.2, B 1 and period 0.5, an
    // elapsed 0.1 gives k 0, f 0.16 and alpha 0.84; an elapsed 0.6 gives k 1, f 0.16 and alpha
    // 0.36.
    float f = (elapsed - static_cast<float>(k) * period) / period * (b - a);
    w->tint().a = (k % 2 == 0) ? b - f : a + f;
    return true;
}

// Each action has its own progress and only points to the shared record, which must outlive it.
Action* ActionDataGuiMove::makeAction(Script* other) const { return new ActionGuiMove(this); }
Action* ActionDataGuiScale::makeAction(Script* other) const { return new ActionGuiScale(this); }
Action* ActionDataGuiRotate::makeAction(Script* other) const { return new ActionGuiRotate(this); }
Action* ActionDataGuiFade::makeAction(Script* other) const { return new ActionGuiFade(this); }
Action* ActionDataGuiFlicker::makeAction(Script* other) const { return new ActionGuiFlicker(this); }
