#include "commands/motion/motion_support.h"

#include <memory>

#include "script/app/game.h"
#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

namespace motion {

void runEndEvent(Script* owner, Script* target, const char* endEvent) {
    if (!owner || !target || !endEvent || !endEvent[0] || !owner->handlerSet) return;
    // The handler may replace the owner's set or delete either script; the
    // group is held by the runner.
    std::shared_ptr<ScriptData> set = owner->handlerSet;
    target->runGroup(set->findGroup(endEvent), owner);
}

}  // namespace motion
