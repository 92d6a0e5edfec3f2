#include "commands/motion/motion_support.h"

#include <memory>

#include "script/app/game.h"
#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

namespace motion {

Object* resolveObject(const char* reference, Script* self, Script* other) {
    if (!reference) return nullptr;
    Item* item = resolveObjectRef(reference, self, other);
    if (!item || item->kind != Item::kObject) return nullptr;
    return dynamic_cast<Object*>(item);
}

float frameDelta() { return gGame ? gGame->frameDelta : 0.0f; }

void runEndEvent(Script* owner, Script* target, const char* endEvent) {
    if (!owner || !target || !endEvent || !endEvent[0] || !owner->handlerSet) return;
    // The handler may replace the owner's set or delete either script; the
    // group is held by the runner.
    std::shared_ptr<ScriptData> set = owner->handlerSet;
    target->runGroup(set->findGroup(endEvent), owner);
}

}  // namespace motion
