// Command records of the sub-variable, value and save-file commands by name,
// operands in stream order (the flow, variable and log commands are in
// headless_runner.h's cmd namespace), and small readers for tests that run
// them in-process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/headless_runner.h"

class Script;
class Var;

namespace vcmd {
// Sub-variables.
CommandSpec forEachSubVar(int32_t slot, std::vector<std::string> path, std::vector<CommandSpec> bodyCommands);
CommandSpec removeSubVar(std::vector<std::string> path, int32_t mode, const std::string& key);
CommandSpec getSubVar(int32_t slot, int32_t mode, std::vector<std::string> path);
CommandSpec getSubVarCount(int32_t slot, std::vector<std::string> path);
CommandSpec getSubVarAt(int32_t slot, std::vector<std::string> path, std::vector<std::string> index);
CommandSpec randomSubVar(int32_t slot, std::vector<std::string> path, const std::string& exclusion);
CommandSpec addSubVarBuffer(int32_t slot, std::vector<std::string> path, const std::string& name,
                            const std::string& value);
CommandSpec existVar(int32_t slot, std::vector<std::string> path, const std::string& childName);

// Save file.
CommandSpec saveVar(const std::string& variable, int32_t append);
CommandSpec loadVar(const std::string& variable);
CommandSpec varUnicode(int32_t mode, std::vector<std::string> arguments);

// Values.
CommandSpec genUnique(const std::string& target);
CommandSpec random(std::vector<std::string> target, std::vector<std::string> minimum,
                   std::vector<std::string> maximum);
CommandSpec randomEnum(const std::string& target, std::vector<std::string> choices, bool differ);
CommandSpec math(const std::string& target, int32_t function, std::vector<std::string> operands);
CommandSpec convert(const std::string& target, int32_t mode, std::vector<std::string> sourcePath);
CommandSpec checkWindowSize(int32_t slot, const std::string& width, const std::string& height);
}  // namespace vcmd

// Runs commands at once on self (other as the handler's other object); the
// records live in a handler set that is freed afterwards.
int32_t runOn(Script* self, const std::vector<CommandSpec>& commands, Script* other = nullptr);

// A variable appended to a script's own list; children by name and value.
Var* addVariable(Script* script, const char* name, const char* value = "");
// The children's values (or names) joined with spaces.
std::string childValues(const Var* var);
std::string childNames(const Var* var);
