#include "commands/motion/fade_commands.h"

#include <cstdint>

#include "commands/motion/motion_support.h"
#include "script/app/game.h"
#include "services/render/color.h"
#include "services/render/object_view.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// The main view's alpha; an object without a view or tint has nothing to fade.
void setAlpha(Object& object, float alpha) {
    ObjectView* view = object.view;
    if (!view) return;
    if (!view->color) view->color = new Color();
    view->color->a = alpha;
}

// The first execute keeps the object; later ones find it again (none once it
// is gone).
Object* heldObject(bool& started, WeakRef<Object>& object, const char* reference, Script* self) {
    if (!started) {
        started = true;
        object = resolveLevelObject(reference, self, self);
    }
    return object.get();
}

}  // namespace

ActionRunCode ActionFlicker::execute(Script* self) {
    Object* o = heldObject(started, object, record->object(), self);
    if (!o) return kRunDone;
    elapsed += gameFrameDelta();
    const float duration = record->duration();
    if (duration > 0.0f && duration <= elapsed) {
        setAlpha(*o, 1.0f);
        return kRunDone;
    }
    const float a = record->alphaA();
    const float b = record->alphaB();
    const float half = record->halfPeriod();
    if (!(half > 0.0f)) {
        setAlpha(*o, b);
    } else {
        // Whole half periods gone by, in 64 bits so that a long flicker with a
        // short period cannot overflow.
        const float halves = elapsed / half;
        const int64_t n = halves < 9.0e18f ? static_cast<int64_t>(halves) : 0;
        const float r = (elapsed - static_cast<float>(n) * half) / half * (b - a);
        setAlpha(*o, n % 2 == 0 ? b - r : a + r);
    }
    return record->wait() ? kRunBlocking : kRunPending;
}

ActionRunCode ActionFade::execute(Script* self) {
    Object* o = heldObject(started, object, record->object(), self);
    if (!o) return kRunDone;
    elapsed += gameFrameDelta();
    const float duration = record->duration();
    if (duration <= elapsed) {
        setAlpha(*o, record->to());
        return kRunDone;
    }
    // duration > elapsed >= 0 here: no division by zero.
    setAlpha(*o, record->from() + (record->to() - record->from()) * elapsed / duration);
    return record->wait() ? kRunBlocking : kRunPending;
}

Action* ActionDataFlicker::makeAction(Script* other) const { return new ActionFlicker(this); }
Action* ActionDataFade::makeAction(Script* other) const { return new ActionFade(this); }
