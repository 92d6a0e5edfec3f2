#include "script/commands/flow/call.h"

#include <string>

#include "script/app/game.h"
#include "script/commands/flow/level_lookup.h"
#include "script/runtime/scopes.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/text.h"

namespace {

// A source named by a letter counts as this id when a target id is compared.
constexpr int32_t kLetterSourceId = -1;

}  // namespace

void performCall(Script* self, Script* other, const char* targetSelector, const char* sourceSelector,
                 const TokenList& call, const char* switchValue) {
    if (call.empty() || !call.first()) return;
    // 1. Arguments into the next depth's bank; slots beyond them keep their
    // texts. A called group runs one depth deeper; past the last bank of b
    // registers the call is refused rather than run without arguments (a
    // procedure that calls itself without end stops here).
    if (!passCallArguments(call.items, call.count, self, other)) return;
    if (!targetSelector) targetSelector = "";
    if (!sourceSelector) sourceSelector = "";

    // The switch value is resolved once, before the source.
    std::string suffix;
    if (switchValue) suffix = resolveValue(switchValue, self, other);

    // 2. Source.
    const char* sourceName = sourceSelector[0] == 'n' ? targetSelector : sourceSelector;
    Script* source = nullptr;
    int32_t sourceId = kLetterSourceId;
    Script* sourceOther = nullptr;  // what a handler run on 't' or another id sees as other
    switch (sourceName[0]) {
    case 'g': source = gameScopeOwner(); sourceOther = other; break;
    case 'l': source = levelScopeOwner(); sourceOther = other; break;
    case 'o': source = other; sourceOther = other; break;
    case 't': source = self; sourceOther = self; break;
    default:
        sourceId = resolveInt(sourceName, self, other);
        source = findLevelObject(sourceId);
        sourceOther = source;
        break;
    }
    if (!source || !source->handlerSet) return;

    // 3. Group.
    std::shared_ptr<ScriptData> set = source->handlerSet;
    const ScriptGroupData* group = switchValue ? set->findGroupConcat(call.first(), suffix.c_str())
                                               : set->findGroup(call.first());
    if (!group) return;

    // 4. Target and the other object its handler sees.
    Script* target = nullptr;
    Script* handlerOther = nullptr;
    switch (targetSelector[0]) {
    case 't': target = self; handlerOther = sourceOther; break;
    case 'o': target = other; handlerOther = self; break;
    case 'l': target = levelScopeOwner(); handlerOther = self; break;
    case 'g': target = gameScopeOwner(); handlerOther = self; break;
    default: {
        int32_t id = resolveInt(targetSelector, self, other);
        if (id == sourceId) {
            target = source;
            handlerOther = source;
        } else {
            target = findLevelObject(id);
            handlerOther = sourceOther;
        }
        break;
    }
    }
    if (!target) return;

    // 5. Run now; whatever the group answers, the command is done.
    target->runGroup(group, handlerOther);
}

ActionRunCode ActionExecute::execute(Script* self) {
    performCall(self, other.get(), record->target(), record->source(), record->call(), nullptr);
    return kRunDone;
}

ActionRunCode ActionExecuteSwitch::execute(Script* self) {
    const char* value = record->switchValue();
    performCall(self, other.get(), record->target(), record->source(), record->call(), value ? value : "");
    return kRunDone;
}

ActionRunCode ActionExecuteWait::execute(Script* self) {
    if (!started) {
        started = true;
        delay = static_cast<float>(resolveInt(record->delay(), self, other.get())) * 0.001f;
    }
    if (delay > 0.0f) {
        elapsed += gameFrameDelta();
        if (delay > elapsed) return record->blocking() ? kRunBlocking : kRunPending;
    }
    performCall(self, other.get(), record->target(), record->source(), record->call(), nullptr);
    return kRunDone;
}

Action* ActionDataExecute::makeAction(Script* other) const { return new ActionExecute(this, other); }
Action* ActionDataExecuteSwitch::makeAction(Script* other) const { return new ActionExecuteSwitch(this, other); }
Action* ActionDataExecuteWait::makeAction(Script* other) const { return new ActionExecuteWait(this, other); }
