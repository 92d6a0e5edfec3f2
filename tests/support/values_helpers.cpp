/*
 * Builds command records from a number and operands, runs them on a script, and reads variables
 * back as text. A test makes records with the vcmd functions, hands them to runOn, then checks the
 * returned code or a variable's children. Operand order is part of each record, and many
 * parameters share a type, so swapping two of them still compiles but gives a different command.
 */
#include "support/values_helpers.h"

#include <memory>

#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "script/runtime/var.h"

using cmd::body;
using cmd::flag;
using cmd::list;
using cmd::make;
using cmd::num;
using cmd::text;

namespace vcmd {

// The nested commands are themselves an operand, so another forEachSubVar can be put inside
// bodyCommands to test loops within loops.
CommandSpec forEachSubVar(int32_t slot, std::vector<std::string> path, std::vector<CommandSpec> bodyCommands) {
    return make(8, {num(slot), list(std::move(path)), body(std::move(bodyCommands))});
}
CommandSpec removeSubVar(std::vector<std::string> path, int32_t mode, const std::string& key) {
    return make(16, {list(std::move(path)), num(mode), text(key)});
}
// The mode comes before the path here, but after it in removeSubVar.
CommandSpec getSubVar(int32_t slot, int32_t mode, std::vector<std::string> path) {
    return make(65, {num(slot), num(mode), list(std::move(path))});
}
CommandSpec getSubVarCount(int32_t slot, std::vector<std::string> path) {
    return make(66, {num(slot), list(std::move(path))});
}
CommandSpec getSubVarAt(int32_t slot, std::vector<std::string> path, std::vector<std::string> index) {
    return make(70, {num(slot), list(std::move(path)), list(std::move(index))});
}
CommandSpec randomSubVar(int32_t slot, std::vector<std::string> path, const std::string& exclusion) {
    return make(119, {num(slot), list(std::move(path)), text(exclusion)});
}
CommandSpec addSubVarBuffer(int32_t slot, std::vector<std::string> path, const std::string& name,
                            const std::string& value) {
    return make(120, {num(slot), list(std::move(path)), text(name), text(value)});
}
CommandSpec existVar(int32_t slot, std::vector<std::string> path, const std::string& childName) {
    return make(129, {num(slot), list(std::move(path)), text(childName)});
}

// append goes out as a number, unlike randomEnum's differ, which is a flag.
CommandSpec saveVar(const std::string& variable, int32_t append) { return make(14, {text(variable), num(append)}); }
CommandSpec loadVar(const std::string& variable) { return make(43, {text(variable)}); }
CommandSpec varUnicode(int32_t mode, std::vector<std::string> arguments) {
    return make(138, {num(mode), list(std::move(arguments))});
}

CommandSpec genUnique(const std::string& target) { return make(58, {text(target)}); }
// The target is a list here, like the bounds, while randomEnum, math and convert take theirs as a
// single text.
CommandSpec random(std::vector<std::string> target, std::vector<std::string> minimum,
                   std::vector<std::string> maximum) {
    return make(109, {list(std::move(target)), list(std::move(minimum)), list(std::move(maximum))});
}
CommandSpec randomEnum(const std::string& target, std::vector<std::string> choices, bool differ) {
    return make(118, {text(target), list(std::move(choices)), flag(differ)});
}
CommandSpec math(const std::string& target, int32_t function, std::vector<std::string> operands) {
    return make(121, {text(target), num(function), list(std::move(operands))});
}
CommandSpec convert(const std::string& target, int32_t mode, std::vector<std::string> sourcePath) {
    return make(135, {text(target), num(mode), list(std::move(sourcePath))});
}
// The sizes are texts, so pass "640" and not 640.
CommandSpec checkWindowSize(int32_t slot, const std::string& width, const std::string& height) {
    return make(137, {num(slot), text(width), text(height)});
}

}  // namespace vcmd

int32_t runOn(Script* self, const std::vector<CommandSpec>& commands, Script* other) {
    // The local set keeps the group it holds available for the whole run and lets go of it on
    // return.
    std::shared_ptr<ScriptData> set(readHandlerSet({{"go", 0, commands}}));
    // With no other object given, the script acts as its own other.
    return self->runGroup(set->findGroup("go"), other ? other : self);
}

// Does not look for an existing variable, so calling it twice with one name appends two. The list
// holds the very pointer returned, so the caller must not delete it while it is linked.
Var* addVariable(Script* script, const char* name, const char* value) {
    Var* v = new Var();
    v->set(name, value);
    script->variables.pushBack(v);
    return v;
}

namespace {
// Children a = 1 and b = 2 give "a b" with names set and "1 2" without. A null variable gives "",
// the same as one with no children, so a lookup's result can be passed straight in.
std::string joined(const Var* var, bool names) {
    std::string out;
    if (!var) return out;
    for (const PtrListNode<Var>* n = var->children.first; n; n = n->next) {
        // Tests the text so far and not the position: values "" and "5" give "5", while "5" and ""
        // give "5 ".
        if (!out.empty()) out += ' ';
        out += names ? n->value->name : n->value->value;
    }
    return out;
}
}  // namespace

std::string childValues(const Var* var) { return joined(var, false); }
std::string childNames(const Var* var) { return joined(var, true); }
