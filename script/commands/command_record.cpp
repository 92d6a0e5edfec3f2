/*
 * Reads, deep-copies and frees the operands of a command record by walking its slots and switching
 * on the kind that the command table gives each position. A record starts with zeroed slots and is
 * then filled once, either from a stream or from another record of the same command. Only after
 * that does it take its use of a particle or sound, since the operand naming it must be in place.
 * The destructor gives that use back and frees whatever was filled, even if filling stopped
 * halfway.
 */
#include "script/commands/command_record.h"

#include <cassert>
#include <cstring>
#include <memory>

#include "script/commands/record_uses.h"
#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"

namespace {

// Null stays null. The copy includes the terminator and comes from new[], to match the delete[] in
// freeTokens and the destructor.
char* copyText(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s);
    char* copy = new char[n + 1];
    std::memcpy(copy, s, n + 1);
    return copy;
}

float millisToSeconds(int32_t ms) { return static_cast<float>(ms) * 0.001f; }

void freeTokens(TokenList& list) {
    for (int32_t i = 0; i < list.count; ++i) delete[] list.items[i];
    // Tested apart from count: a list whose first string could not be read has a block but a count
    // of 0.
    if (list.items) deleteTokenBlock(list.items);
    list = TokenList{0, false, nullptr};
}

void freeCommands(CommandList& list) {
    for (int32_t i = 0; i < list.count; ++i) delete list.records[i];
    delete[] list.records;
    list = CommandList{0, nullptr};
}

// A count that no stream of this size can hold is damage, found before any
// allocation: every string takes at least one byte, every record four.
void checkCount(FileStream& stream, int32_t count, int32_t bytesEach, const char* what) {
    // Dividing the bytes left avoids the overflow that count * bytesEach could cause. With 10
    // bytes left and 4 per record, 10 / 4 allows 2 records, so a count of 3 is fatal.
    if (count > stream.remaining() / bytesEach)
        gConsole->fatal("Damaged %s of %d entries at offset %d in [%s]!", what, count,
                        stream.tell(), stream.pathAnsi().c_str());
}

// Fills list as it reads, so a record freed halfway through holds only what
// was read.
void readTokens(FileStream& stream, TokenList& list) {
    int32_t count = stream.readI32();
    // A zero or negative count leaves the slot as the constructor zeroed it: no items and a null
    // block.
    if (count <= 0) return;
    checkCount(stream, count, 1, "token list");
    list.items = newTokenBlock(count);
    for (int32_t i = 0; i < count; ++i) {
        list.items[i] = stream.readString();
        list.count = i + 1;
    }
    classifyTokens(list);
}

void readCommands(FileStream& stream, CommandList& list, int depth) {
    int32_t count = stream.readI32();
    if (count <= 0) return;
    checkCount(stream, count, 4, "command list");
    list.records = new ActionData*[count]();
    for (int32_t i = 0; i < count; ++i) {
        list.records[i] = readActionDataNested(stream, depth + 1);
        list.count = i + 1;
    }
}

}  // namespace

CommandRecord::CommandRecord(int32_t opcode)
    : opcode_(opcode), info_(commandInfo(opcode)), operandCount_(0) {
    assert(info_);
    operandCount_ = ::operandCount(*info_);
    // The destructor may run before the operands are read, and zeroed slots make that harmless:
    // null text, and lists with count 0 and no block.
    std::memset(static_cast<void*>(operands_), 0, sizeof(operands_));
}

CommandRecord::~CommandRecord() {
    giveBackRecordUse();
    for (int i = 0; i < operandCount_; ++i) {
        switch (operandKind(i)) {
            case OperandKind::Text: delete[] operands_[i].text; break;
            case OperandKind::Tokens: freeTokens(operands_[i].tokens); break;
            case OperandKind::Commands: freeCommands(operands_[i].commands); break;
            default: break;
        }
    }
}

OperandKind CommandRecord::operandKind(int i) const { return ::operandKind(*info_, i); }

// Expects the zeroed slots of a new record: a second read would overwrite owned pointers without
// freeing them.
void CommandRecord::readOperands(FileStream& stream, int depth) {
    for (int i = 0; i < operandCount_; ++i) {
        OperandSlot& slot = operands_[i];
        switch (operandKind(i)) {
            case OperandKind::Text: slot.text = stream.readString(); break;
            case OperandKind::Int: slot.integer = stream.readI32(); break;
            case OperandKind::Byte: slot.byte = stream.readU8(); break;
            case OperandKind::Float: slot.real = stream.readF32(); break;
            case OperandKind::Millis: slot.real = millisToSeconds(stream.readI32()); break;
            // Converted once here, so real() serves all three float kinds. Integers beyond 2^24
            // are rounded: 16777217 becomes 16777216.
            case OperandKind::IntAsFloat: slot.real = static_cast<float>(stream.readI32()); break;
            case OperandKind::Tokens: readTokens(stream, slot.tokens); break;
            case OperandKind::Commands: readCommands(stream, slot.commands, depth); break;
        }
    }
    // Comes last because it reads an operand. A record cut short never gets here, so holdsUse_
    // stays false and nothing is given back for it.
    takeRecordUse();
}

void CommandRecord::copyOperandsFrom(const CommandRecord& source) {
    for (int i = 0; i < operandCount_; ++i) {
        const OperandSlot& from = source.operands_[i];
        OperandSlot& to = operands_[i];
        switch (operandKind(i)) {
            case OperandKind::Text: to.text = copyText(from.text); break;
            case OperandKind::Tokens:
                if (from.tokens.count > 0) {
                    to.tokens.items = newTokenBlock(from.tokens.count);
                    for (int32_t k = 0; k < from.tokens.count; ++k) {
                        to.tokens.items[k] = copyText(from.tokens.items[k]);
                        to.tokens.count = k + 1;
                    }
                    // Only the strings are taken from the source list, so the copy is classified
                    // anew, as readTokens does after reading.
                    classifyTokens(to.tokens);
                }
                break;
            case OperandKind::Commands:
                if (from.commands.count > 0) {
                    to.commands.records = new ActionData*[from.commands.count]();
                    for (int32_t k = 0; k < from.commands.count; ++k) {
                        const ActionData* nested = from.commands.records[k];
                        to.commands.records[k] = nested ? nested->clone() : nullptr;
                        to.commands.count = k + 1;
                    }
                }
                break;
            // Copies the whole union, which is right only for kinds that own no memory. A new kind
            // with a pointer needs its own case here and in the destructor, or two records would
            // share the block.
            default: to = from; break;
        }
    }
}

ActionData* CommandRecord::clone() const {
    std::unique_ptr<CommandRecord> copy(makeEmpty());
    copy->copyOperandsFrom(*this);
    copy->addRecordUse();
    return copy.release();
}

Action* CommandRecord::createAction(Script* other) const {
    Action* action = makeAction(other);
    // Set here for all commands, so makeAction need not do it; makeAction may return null.
    if (action) action->kind = info_->kind;
    return action;
}

void CommandRecord::takeRecordUse() {
    const int u = info_->useOperand;
    switch (info_->use) {
        case RecordUse::Particle: holdsUse_ = takeParticleUse(operands_[u].integer); break;
        case RecordUse::Sound: holdsUse_ = takeSoundUse(operands_[u].integer); break;
        case RecordUse::Cursor:
            // SetCursor: operation 0 names the cursor record by its first value.
            if (operands_[0].integer == 0 && operands_[u].tokens.first())
                preloadCursor(parseInt(operands_[u].tokens.first()));
            break;
        case RecordUse::ObjectType: takeObjectTypeUse(operands_[u].integer); break;
        case RecordUse::None: break;
    }
}

void CommandRecord::addRecordUse() {
    const int u = info_->useOperand;
    switch (info_->use) {
        case RecordUse::Particle: holdsUse_ = addParticleUse(operands_[u].integer); break;
        case RecordUse::Sound: holdsUse_ = addSoundUse(operands_[u].integer); break;
        default: break;  // the cursor is only preloaded; a Fire clone counts nothing
    }
}

// Clearing the flag first makes a second call do nothing. The operand must still hold the value it
// had when the use was taken.
void CommandRecord::giveBackRecordUse() {
    if (!holdsUse_) return;
    holdsUse_ = false;
    const int u = info_->useOperand;
    switch (info_->use) {
        case RecordUse::Particle: giveBackParticleUse(operands_[u].integer); break;
        case RecordUse::Sound: giveBackSoundUse(operands_[u].integer); break;
        default: break;
    }
}
