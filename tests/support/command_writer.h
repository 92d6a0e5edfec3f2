// Writes command records and handler sets in the content stream's layout,
// driven by the same command table the engine reads with, and compares read
// records with what was written.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "script/commands/command_table.h"

class ActionData;
class FileStream;

struct CommandSpec;

// One operand as written. Which field counts follows the table's code:
// S text; I, M (milliseconds), X number; B byte; F real; L tokens; C commands.
struct OperandSpec {
    std::string text;
    int32_t number = 0;
    uint8_t byte = 0;
    float real = 0.0f;
    std::vector<std::string> tokens;
    std::vector<CommandSpec> commands;
    // When set, this count is written for an L or C operand in place of the
    // real size (0 or negative: the reader takes an empty list).
    bool overrideCount = false;
    int32_t count = 0;
};

struct CommandSpec {
    int32_t opcode = 0;
    std::vector<OperandSpec> operands;  // one per operand of the opcode's layout
};

// A record of the opcode with operand values that tell every position and
// every command apart (seed varies them further). Lists hold two tokens;
// command lists hold a Wait and a Return.
CommandSpec sampleCommand(int32_t opcode, int32_t seed = 0);
// A record of the opcode with every operand empty or zero.
CommandSpec emptyCommand(int32_t opcode);

void writeCommand(FileStream& stream, const CommandSpec& command);
void writeCommands(FileStream& stream, const std::vector<CommandSpec>& commands);

// Handler sets: i32 group count; per group its name, i32 merge mode, i32
// command count and the command records. A merge block has the same form.
struct GroupSpec {
    std::string name;
    int32_t mergeMode = 0;
    std::vector<CommandSpec> commands;
};
void writeHandlerSet(FileStream& stream, const std::vector<GroupSpec>& groups);

// Writes a file (path relative to the working directory) with the writer's output.
void writeCommandFile(const std::string& path, const std::vector<CommandSpec>& commands);
// Opens a file for reading or writing with narrow path and mode texts.
FileStream* openStream(const std::string& path, const char* mode);

// The value a reader holds for an M operand written as ms, and for an X one.
float heldSeconds(int32_t milliseconds);

// Every operand of record equals what command wrote, nested records included.
::testing::AssertionResult recordMatches(const ActionData* record, const CommandSpec& command);
