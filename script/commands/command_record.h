// The common body of every command record: its operands, held in stream order
// as the command table lays them out, with reading, deep cloning and freeing
// done once for all 139 commands. Each ActionData<Name> adds only its typed
// accessors and the creation of its running instance.
#pragma once
#include <cstdint>

#include "script/commands/action.h"
#include "script/commands/command_table.h"

// A token list: count texts, none when the count read was 0 or below.
struct TokenList {
    int32_t count;
    char** items;

    // Element i (from 0), or null when the list is shorter.
    const char* at(int32_t i) const { return i >= 0 && i < count ? items[i] : nullptr; }
    const char* first() const { return at(0); }
    bool empty() const { return count <= 0; }
};

// A nested command list: count records, none when the count read was below 1.
// The records are owned; a runner executes them as a command list.
struct CommandList {
    int32_t count;
    ActionData** records;

    ActionData* at(int32_t i) const { return i >= 0 && i < count ? records[i] : nullptr; }
    bool empty() const { return count <= 0; }
};

union OperandSlot {
    char* text;
    int32_t integer;
    uint8_t byte;
    float real;
    TokenList tokens;
    CommandList commands;
};

class CommandRecord : public ActionData {
public:
    explicit CommandRecord(int32_t opcode);
    ~CommandRecord() override;
    CommandRecord(const CommandRecord&) = delete;
    CommandRecord& operator=(const CommandRecord&) = delete;

    int32_t opcode() const final { return opcode_; }
    // A new record of the same command with a deep copy of every operand.
    ActionData* clone() const final;
    // The command's instance, carrying the kind tag of its command.
    Action* createAction(Script* other) const final;

    const CommandInfo& info() const { return *info_; }
    int operandCount() const { return operandCount_; }
    OperandKind operandKind(int i) const;

    // Operands by position in stream order. Each accessor expects the kind
    // the table gives that position (debug builds check it).
    const char* text(int i) const;          // S
    int32_t integer(int i) const;           // I
    uint8_t byte(int i) const;              // B
    float real(int i) const;                // F, M (seconds), X
    const TokenList& tokens(int i) const;   // L
    const CommandList& commands(int i) const;  // C

    // Reads the operands from stream (used by readActionData); depth is the
    // nesting of command lists around this record.
    void readOperands(FileStream& stream, int depth);

protected:
    // The running instance of this command, bound to this record and other.
    virtual Action* makeAction(Script* other) const = 0;
    // An empty record of the same command (clone fills it).
    virtual CommandRecord* makeEmpty() const = 0;

private:
    void copyOperandsFrom(const CommandRecord& source);
    void takeRecordUse();
    void addRecordUse();
    void giveBackRecordUse();

    int32_t opcode_;
    const CommandInfo* info_;
    int operandCount_;
    bool holdsUse_ = false;
    OperandSlot operands_[kMaxCommandOperands];
};

template <class Derived, int32_t Opcode>
class CommandRecordOf : public CommandRecord {
public:
    static constexpr int32_t kOpcode = Opcode;
    CommandRecordOf() : CommandRecord(Opcode) {}

protected:
    CommandRecord* makeEmpty() const override { return new Derived(); }
};

// Command lists may nest no deeper than this: a damaged stream that nests
// without end is fatal instead of exhausting the stack.
constexpr int kMaxCommandNesting = 256;

// readActionData with the nesting depth of the list being read.
ActionData* readActionDataNested(FileStream& stream, int depth);
