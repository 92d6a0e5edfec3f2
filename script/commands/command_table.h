// The one table of the 139 script commands: opcode, name, the operands of its
// record in stream order, the kind tag of its running instances and the use of
// a content record that reading its record takes. Reading, cloning, deleting
// and the test writer are all driven by it, so a layout is written down once.
#pragma once
#include <cstdint>

constexpr int32_t kCommandCount = 139;
// No command has more operands than this (ControlLadder and IfVars have nine).
constexpr int kMaxCommandOperands = 9;

// Operand codes of a layout text, one letter per operand:
//   S  narrow string with the variable-length length prefix
//   I  int32
//   B  uint8
//   F  float32
//   M  int32 milliseconds, held as float seconds (value x 0.001)
//   X  int32, held as float
//   L  token list: int32 count, then that many strings (a count of 0 or below: empty)
//   C  command list: int32 count, then that many command records (below 1: no list)
enum class OperandKind : char {
    Text = 'S',
    Int = 'I',
    Byte = 'B',
    Float = 'F',
    Millis = 'M',
    IntAsFloat = 'X',
    Tokens = 'L',
    Commands = 'C',
};

// A content record that a command record holds a use of from the moment it is
// read (the operand names the record's index).
enum class RecordUse : uint8_t {
    None,
    Particle,    // getParticleData + changeParticleRef(+1); each clone +1, each destructor -1
    Sound,       // getSound + changeSoundRef(+1); each clone +1, each destructor -1
    Cursor,      // SetCursor operation 0 with a value: getCursorData(parseInt(value 1)) loads it; nothing counted
    ObjectType,  // getObjectData (loads, counts one use); a clone counts nothing, nor gives back
};

struct CommandInfo {
    int32_t opcode;
    const char* name;     // "Wait": the classes are ActionDataWait / ActionWait
    const char* layout;   // operand codes above, in stream order ("" for none)
    int32_t kind;         // kind tag its createAction gives the instance (-1: none)
    RecordUse use;
    int8_t useOperand;    // operand holding the record index (-1 with RecordUse::None)
};

// The entry of an opcode, null outside 0..138.
const CommandInfo* commandInfo(int32_t opcode);
// The entry whose name equals text exactly, null when none.
const CommandInfo* findCommandInfo(const char* name);

int operandCount(const CommandInfo& info);
OperandKind operandKind(const CommandInfo& info, int index);
