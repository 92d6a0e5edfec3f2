/*
 * Runs the script commands that work on variables: each one resolves its tokens or paths against
 * self and other, then reads or changes what it finds. SetVar, IfVar and IfVars are plain
 * functions over a record, called both straight from the runner and from an instance's execute, so
 * the two routes behave alike. Both If commands decide through evaluateVarCondition before they
 * run a nested list. Text handed back by a resolver may sit in the shared scratch register, so it
 * is copied wherever it has to outlast another lookup.
 */
#include "script/commands/values/variable_commands.h"

#include <string>

#include "script/commands/flow/level_lookup.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/text.h"

namespace {

// A path's value as a copy; false when a path of two or more tokens finds no
// variable (it has no text then).
bool pathText(const TokenList& path, Script* self, Script* other, std::string& out) {
    const char* text = findPathValue(path.items, path.count, self, other);
    if (!text) return false;
    out = text;
    return true;
}

ActionRunCode runNested(const CommandList& list, Script* self, Script* other) {
    if (list.empty()) return kRunDone;
    // runNestedCommands lowers gScriptDepth before the run raises it again, so the body reads the
    // same b0..b9 bank as the command itself: at depth 2 it drops to 1 and the body runs at 2.
    return self->runNestedCommands(list.records, list.count, other);
}

}  // namespace

bool evaluateVarCondition(const TokenList& left, int32_t comparison, const char* right, Script* self,
                          Script* other) {
    if (!right) right = "";
    if (comparison == kCompareVarEqual || comparison == kCompareVarDifferent) {
        Var* var = resolveVarPath(left.items, left.count, self, other);
        // Without a variable both codes answer false, so kCompareVarDifferent is not simply the
        // opposite of kCompareVarEqual.
        if (!var) return false;
        bool equal = strEquals(var->value, resolveValue(right, self, other));
        return comparison == kCompareVarEqual ? equal : !equal;
    }
    // Past this check only codes 0 to 5 remain, which is why the last default below can stand for
    // kCompareGreaterOrEqual.
    if (comparison < kCompareEqual || comparison > kCompareGreaterOrEqual) return false;
    std::string leftText;
    // A longer path that finds nothing has no value: no comparison holds.
    if (!pathText(left, self, other, leftText)) return false;
    // The left text is already a copy, so resolving the right side cannot overwrite it.
    std::string rightText = resolveValue(right, self, other);
    switch (comparison) {
    case kCompareEqual: return leftText == rightText;
    case kCompareDifferent: return leftText != rightText;
    default: break;
    }
    // Ordering compares integers, not characters: 9 is less than 10 here, though as texts "10"
    // sorts before "9".
    int32_t a = parseInt(leftText.c_str());
    int32_t b = parseInt(rightText.c_str());
    switch (comparison) {
    case kCompareLess: return a < b;
    case kCompareGreater: return a > b;
    case kCompareLessOrEqual: return a <= b;
    default: return a >= b;
    }
}

ActionRunCode ActionGetVar::execute(Script* self) {
    const TokenList& path = record->path();
    // The result is passed on even when the path finds nothing, whereas GetVarObject skips this
    // call when its object is missing.
    setVarRef(record->referenceSlot(), resolveVarPath(path.items, path.count, self, other.get()));
    return kRunDone;
}

ActionRunCode ActionAddVar::execute(Script* self) {
    Var* var = new Var();
    // The name must be set before createScopedVar, which picks the list by it; var may be gone
    // after that call.
    var->set(record->name(), resolveValue(record->value(), self, other.get()));
    createScopedVar(var, self);  // deletes it when the name chooses no list
    return kRunDone;
}

namespace {

// SetVar, IfVar and IfVars always finish at once: the runner runs them
// straight from the record, and their instances (made for a list that waits)
// run the same functions.
// SetVar with a path on either side; apart, so that the one-token form
// stays small.
[[gnu::noinline]] ActionRunCode runSetVarPath(const ActionDataSetVar& record, Script* self, Script* o) {
    const TokenList& target = record.target();
    const TokenList& source = record.source();
    const int32_t op = record.valueOperator();
    // Owned here, so changing the target cannot disturb the source text while it is being applied.
    // A source path without a value leaves the target as it was.
    std::string text;
    if (target.count == 1) {
        if (!pathText(source, self, o, text)) return kRunDone;
        applyValueOp(target.first(), text.c_str(), op, self, o);
    } else if (target.count > 1) {
        Var* var = resolveVarPath(target.items, target.count, self, o);
        if (!var || !pathText(source, self, o, text)) return kRunDone;
        var->applyOp(text.c_str(), op);
    }
    return kRunDone;
}

[[gnu::always_inline]] inline ActionRunCode runSetVar(const ActionDataSetVar& record, Script* self, Script* o) {
    const TokenList& target = record.target();
    const TokenList& source = record.source();
    const int32_t op = record.valueOperator();
    if (target.count == 1 && source.count == 1) {
        // The source is resolved here and once more as it is applied.
        const char* text = resolveValue(source, 0, self, o);
        Var* var = resolveVar(target, 0, self, o);
        if (!var) {
            // No variable answers to the token, so it is handed on as a register name.
            applyRegisterOp(target.first(), text, op, self, o);
            return kRunDone;
        }
        // Because of the second resolve, a source of b0 that holds the text v3 gives the content
        // of v3, not the text "v3".
        const TokenForm* form = source.formAt(0);
        // A text that stands for itself resolves to itself again.
        if (form->shape == TokenShape::Text) var->applyOp(text, form->number, op);
        else var->applyOp(resolveValue(text, self, o), op);
        return kRunDone;
    }
    return runSetVarPath(record, self, o);
}

// The branch is chosen once, before the body runs, so a body may change the tested variable
// freely. A body that blocks queues only its own remaining commands and still answers kRunDone, so
// the commands after the IfVar go on at once.
ActionRunCode runIfVar(const ActionDataIfVar& record, Script* self, Script* o) {
    bool condition = evaluateVarCondition(record.left(), record.comparison(), record.right(), self, o);
    return runNested(condition ? record.thenCommands() : record.elseCommands(), self, o);
}

ActionRunCode runIfVars(const ActionDataIfVars& record, Script* self, Script* o) {
    bool first = evaluateVarCondition(record.left1(), record.comparison1(), record.right1(), self, o);
    // Evaluated even when the first condition has already settled the outcome.
    bool second = evaluateVarCondition(record.left2(), record.comparison2(), record.right2(), self, o);
    bool condition = false;
    switch (record.combination()) {
    case 0: condition = first && second; break;
    case 1: condition = first || second; break;
    // An unknown combination counts as false, so the else list runs.
    default: condition = false; break;
    }
    return runNested(condition ? record.thenCommands() : record.elseCommands(), self, o);
}

}  // namespace

// The run code is passed through unchanged: a kRunAbortList from a nested body also ends the list
// that holds the IfVar.
#define MARVENNE_RUNS_AT_ONCE(Name)                                                            \
    ActionRunCode Action##Name::execute(Script* self) { return run##Name(*record, self, other.get()); } \
    bool ActionData##Name::runAtOnce(Script* self, Script* other, ActionRunCode* code) const {   \
        *code = run##Name(*this, self, other);                                                   \
        return true;                                                                             \
    }

MARVENNE_RUNS_AT_ONCE(SetVar)
MARVENNE_RUNS_AT_ONCE(IfVar)
MARVENNE_RUNS_AT_ONCE(IfVars)

#undef MARVENNE_RUNS_AT_ONCE

ActionRunCode ActionWaitVar::execute(Script* self) {
    Script* o = other.get();
    if (!variable) variable = resolveVar(record->variable(), self, o);
    Var* var = variable.get();
    // No variable (yet, or any more): nothing holds the text, keep waiting.
    if (!var) return kRunBlocking;
    // While this blocks, the step of the running list ends here, so the actions queued behind it
    // wait too, including those of other handlers.
    return strEquals(var->value, resolveValue(record->value(), self, o)) ? kRunDone : kRunBlocking;
}

ActionRunCode ActionRemoveVar::execute(Script* self) {
    Script* o = other.get();
    // The roles are exchanged: '%' names the other object's variables, '@' self's.
    Var* var = resolveVar(record->variable(), o, self);
    // The lookup used o as self, so the deletion has to name o as well for '%' to mean the same
    // list.
    if (var) deleteScopedVar(var, o);
    return kRunDone;
}

ActionRunCode ActionCopyVar::execute(Script* self) {
    Script* o = other.get();
    Var* destination = resolveVar(record->destination(), self, o);
    const TokenList& path = record->sourcePath();
    // Both ends are looked up before anything is copied; if either is missing, nothing changes.
    Var* source = resolveVarPath(path.items, path.count, self, o);
    // Copies are made before any is appended, so a copy into itself or into
    // one of its own children ends.
    if (destination && source) destination->copyChildrenFrom(source);
    return kRunDone;
}

ActionRunCode ActionSortVar::execute(Script* self) {
    if (Var* var = resolveVar(record->variable(), self, other.get())) var->sortChildren();
    return kRunDone;
}

ActionRunCode ActionGetVarObject::execute(Script* self) {
    int32_t id = resolveInt(record->objectId(), self, other.get());
    Script* object = findLevelObject(id);
    // The object stands in for both roles, so '%' and '@' each name its own variables. With no
    // such object the slot keeps its earlier reference.
    if (object) setVarRef(record->referenceSlot(), resolveVar(record->variable(), object, object));
    return kRunDone;
}

ActionRunCode ActionGetVarName::execute(Script* self) {
    Script* o = other.get();
    const TokenList& path = record->sourcePath();
    Var* source = resolveVarPath(path.items, path.count, self, o);
    if (!source) return kRunDone;
    // A local copy keeps the name steady while the target is looked up and written, even when the
    // target is the source itself.
    char name[kVarNameSize];
    copyTextBounded(name, source->name, sizeof name);
    const TokenList& target = record->target();
    if (target.count == 1) {
        assignValue(target.first(), name, self, o);
    } else if (target.count > 1) {
        // A longer path writes only to a variable that already exists; none is created.
        if (Var* var = resolveVarPath(target.items, target.count, self, o)) var->setValue(name);
    }
    return kRunDone;
}

// Each instance only borrows its record, which the hold set by the runner keeps alive, and keeps
// other as a weak reference.
Action* ActionDataGetVar::makeAction(Script* other) const { return new ActionGetVar(this, other); }
Action* ActionDataAddVar::makeAction(Script* other) const { return new ActionAddVar(this, other); }
Action* ActionDataSetVar::makeAction(Script* other) const { return new ActionSetVar(this, other); }
Action* ActionDataIfVar::makeAction(Script* other) const { return new ActionIfVar(this, other); }
Action* ActionDataIfVars::makeAction(Script* other) const { return new ActionIfVars(this, other); }
Action* ActionDataWaitVar::makeAction(Script* other) const { return new ActionWaitVar(this, other); }
Action* ActionDataRemoveVar::makeAction(Script* other) const { return new ActionRemoveVar(this, other); }
Action* ActionDataCopyVar::makeAction(Script* other) const { return new ActionCopyVar(this, other); }
Action* ActionDataSortVar::makeAction(Script* other) const { return new ActionSortVar(this, other); }
Action* ActionDataGetVarObject::makeAction(Script* other) const { return new ActionGetVarObject(this, other); }
Action* ActionDataGetVarName::makeAction(Script* other) const { return new ActionGetVarName(this, other); }
