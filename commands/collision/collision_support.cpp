#include "commands/collision/collision_support.h"

#include <memory>

#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"
#include "world/object_data.h"

namespace collision {

const char* typeNameOf(const Object& object) {
    return object.data && object.data->typeName ? object.data->typeName : "";
}

void runContactHandler(Object& touched, Object& acting, const char* event) {
    if (!touched.handlerSet) return;
    // The handler may replace the set or delete either object; the runner
    // holds the group it runs.
    std::shared_ptr<ScriptData> set = touched.handlerSet;
    const ScriptGroupData* group = set->findGroupConcat(event, typeNameOf(acting));
    if (group) acting.runGroup(group, &touched);
}

}  // namespace collision
