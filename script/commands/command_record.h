// The common body of every command record: its operands, held in stream order
// as the command table lays them out, with reading, deep cloning and freeing
// done once for all 139 commands. Each ActionData<Name> adds only its typed
// accessors and the creation of its running instance.
#pragma once
#include <cassert>
#include <cstdint>

#include "script/commands/action.h"
#include "script/commands/command_table.h"
#include "script/runtime/token_list.h"

// Operand kinds are checked in the builds made to find faults; the
// optimised game reads operands on every command it runs.
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__)
#define MARVENNE_OPERAND_CHECK(condition) assert(condition)
#else
#define MARVENNE_OPERAND_CHECK(condition) ((void)0)
#endif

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
    // the table gives that position (unoptimised and sanitised builds check
    // it). Inline: commands read them every time they run.
    const char* text(int i) const {
        MARVENNE_OPERAND_CHECK(holds(i, OperandKind::Text));
        return operands_[i].text;
    }
    int32_t integer(int i) const {
        MARVENNE_OPERAND_CHECK(holds(i, OperandKind::Int));
        return operands_[i].integer;
    }
    uint8_t byte(int i) const {
        MARVENNE_OPERAND_CHECK(holds(i, OperandKind::Byte));
        return operands_[i].byte;
    }
    // F, M (seconds), X
    float real(int i) const {
        MARVENNE_OPERAND_CHECK(holds(i, OperandKind::Float) || holds(i, OperandKind::Millis) ||
                               holds(i, OperandKind::IntAsFloat));
        return operands_[i].real;
    }
    const TokenList& tokens(int i) const {
        MARVENNE_OPERAND_CHECK(holds(i, OperandKind::Tokens));
        return operands_[i].tokens;
    }
    const CommandList& commands(int i) const {
        MARVENNE_OPERAND_CHECK(holds(i, OperandKind::Commands));
        return operands_[i].commands;
    }

    // Reads the operands from stream (used by readActionData); depth is the
    // nesting of command lists around this record.
    void readOperands(FileStream& stream, int depth);

protected:
    // The running instance of this command, bound to this record and other.
    virtual Action* makeAction(Script* other) const = 0;
    // An empty record of the same command (clone fills it).
    virtual CommandRecord* makeEmpty() const = 0;

private:
    bool holds(int i, OperandKind kind) const {
        return i >= 0 && i < operandCount_ && static_cast<OperandKind>(info_->layout[i]) == kind;
    }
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
