/*
 * Turns CommandSpec values into the binary form of command records and compares records read back
 * with the specs they came from. The operand kinds that commandInfo lists for an opcode decide how
 * operands are filled, written and compared, so a new kind needs a case in each of the three
 * switches. Nested command lists go through the same functions recursively. Specs can carry a
 * false element count or an unknown opcode on purpose, for tests of how such input is read.
 */
#include "support/command_writer.h"

#include <memory>

#include "script/commands/command_record.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"

namespace {

// An unknown opcode fails the test without ending it. The entry of opcode 0 stands in so that
// callers still get a valid reference, which means opcode 0 must exist.
const CommandInfo& infoOf(int32_t opcode) {
    const CommandInfo* info = commandInfo(opcode);
    if (!info) {
        ADD_FAILURE() << "no command with opcode " << opcode;
        return *commandInfo(0);
    }
    return *info;
}

// An override changes only the count that goes into the stream; the elements themselves are still
// written in full.
int32_t writtenCount(const OperandSpec& op, size_t size) {
    return op.overrideCount ? op.count : static_cast<int32_t>(size);
}

std::string where(const CommandSpec& command, int i) {
    return std::string(infoOf(command.opcode).name) + " operand " + std::to_string(i);
}

}  // namespace

// recordMatches compares the result with ==, so it has to round exactly as the record's own
// conversion does. Dividing by 1000 can differ in the last bit.
float heldSeconds(int32_t milliseconds) { return static_cast<float>(milliseconds) * 0.001f; }

CommandSpec emptyCommand(int32_t opcode) {
    CommandSpec command;
    command.opcode = opcode;
    command.operands.resize(operandCount(infoOf(opcode)));
    return command;
}

// Values are built from the opcode, the operand index and the seed, so that mixed-up operands show
// as a mismatch. For opcode 12, operand 1 and seed 0, a text is "text.c12.1.0" and an int is
// -(12000 + 10 + 0 + 1) = -12011.
CommandSpec sampleCommand(int32_t opcode, int32_t seed) {
    CommandSpec command = emptyCommand(opcode);
    const CommandInfo& info = infoOf(opcode);
    const std::string tag = "c" + std::to_string(opcode) + ".";
    for (int i = 0; i < operandCount(info); ++i) {
        OperandSpec& op = command.operands[i];
        const std::string at = tag + std::to_string(i) + "." + std::to_string(seed);
        // The added 1 keeps the value off zero even for opcode 0, operand 0 and seed 0, so an
        // operand that was never read can't pass as a zero.
        const int32_t magnitude = opcode * 1000 + i * 10 + seed + 1;
        switch (operandKind(info, i)) {
            case OperandKind::Text: op.text = "text." + at; break;
            case OperandKind::Int:
            case OperandKind::IntAsFloat: op.number = (i % 2) ? -magnitude : magnitude; break;
            case OperandKind::Millis: op.number = opcode * 100 + i + seed + 1; break;
            // The remainder plus 1 stays within 1 to 255 and so is never 0: a sum of 19 gives 20,
            // a sum of 255 gives 1.
            case OperandKind::Byte: op.byte = static_cast<uint8_t>((opcode + i * 7 + seed) % 255 + 1); break;
            // The steps are binary fractions, which a float holds exactly at this size, so an
            // exact comparison works after the round trip.
            case OperandKind::Float: op.real = static_cast<float>(opcode) + i * 0.25f + seed * 0.5f + 0.125f; break;
            case OperandKind::Tokens:
                // The second token is long enough for a two-byte length prefix.
                op.tokens = {"tok0." + at, "tok1." + at + std::string(140, 'x')};
                break;
            case OperandKind::Commands: {
                // The nested records come from emptyCommand, not from sampleCommand, so the
                // nesting ends after one level.
                CommandSpec wait = emptyCommand(5);
                wait.operands[0].text = "wait." + at;
                op.commands = {wait, emptyCommand(42)};
                break;
            }
        }
    }
    return command;
}

void writeCommand(FileStream& stream, const CommandSpec& command) {
    const CommandInfo* info = commandInfo(command.opcode);
    stream.writeI32(command.opcode);
    if (!info) return;  // a bad opcode is written on its own, for the fatal path
    const int n = operandCount(*info);
    // A wrong operand count is reported, and the loop below then writes only the operands that
    // both sides have.
    if (static_cast<int>(command.operands.size()) != n)
        ADD_FAILURE() << info->name << " needs " << n << " operands, got " << command.operands.size();
    for (int i = 0; i < n && i < static_cast<int>(command.operands.size()); ++i) {
        const OperandSpec& op = command.operands[i];
        switch (operandKind(*info, i)) {
            case OperandKind::Text: stream.writeString(op.text.c_str()); break;
            case OperandKind::Int:
            // Milliseconds and ints held as floats are stored as plain int32 values; the
            // conversion belongs to reading, and recordMatches repeats it for its comparison.
            case OperandKind::Millis:
            case OperandKind::IntAsFloat: stream.writeI32(op.number); break;
            case OperandKind::Byte: stream.writeU8(op.byte); break;
            case OperandKind::Float: stream.writeF32(op.real); break;
            case OperandKind::Tokens:
                stream.writeI32(writtenCount(op, op.tokens.size()));
                for (const std::string& t : op.tokens) stream.writeString(t.c_str());
                break;
            case OperandKind::Commands:
                stream.writeI32(writtenCount(op, op.commands.size()));
                // The nested records follow their count directly, each starting with its own
                // opcode.
                writeCommands(stream, op.commands);
                break;
        }
    }
}

// Writes no count of its own: callers that need one write it first, and writeCommandFile produces
// bare records.
void writeCommands(FileStream& stream, const std::vector<CommandSpec>& commands) {
    for (const CommandSpec& c : commands) writeCommand(stream, c);
}

void writeHandlerSet(FileStream& stream, const std::vector<GroupSpec>& groups) {
    stream.writeI32(static_cast<int32_t>(groups.size()));
    for (const GroupSpec& g : groups) {
        stream.writeString(g.name.c_str());
        stream.writeI32(g.mergeMode);
        stream.writeI32(static_cast<int32_t>(g.commands.size()));
        writeCommands(stream, g.commands);
    }
}

// The caller owns the returned stream and has to delete it.
FileStream* openStream(const std::string& path, const char* mode) {
    std::u16string widePath = utf8ToWide(path);
    std::u16string wideMode = utf8ToWide(mode);
    return new FileStream(widePath.c_str(), wideMode.c_str());
}

void writeCommandFile(const std::string& path, const std::vector<CommandSpec>& commands) {
    std::unique_ptr<FileStream> stream(openStream(path, "wb"));
    writeCommands(*stream, commands);
}

::testing::AssertionResult recordMatches(const ActionData* record, const CommandSpec& command) {
    if (!record) return ::testing::AssertionFailure() << "no record";
    if (record->opcode() != command.opcode)
        return ::testing::AssertionFailure() << "opcode " << record->opcode() << ", wrote " << command.opcode;
    // The opcode alone doesn't prove the class, and the operand accessors below need a
    // CommandRecord.
    const auto* r = dynamic_cast<const CommandRecord*>(record);
    if (!r) return ::testing::AssertionFailure() << "not a command record";
    const CommandInfo& info = infoOf(command.opcode);
    // Both sides are checked against the table before the loop, which indexes the spec's operands
    // without a bounds check.
    if (r->operandCount() != operandCount(info) ||
        static_cast<int>(command.operands.size()) != operandCount(info))
        return ::testing::AssertionFailure() << info.name << ": operand count differs";
    for (int i = 0; i < r->operandCount(); ++i) {
        const OperandSpec& op = command.operands[i];
        switch (operandKind(info, i)) {
            case OperandKind::Text:
                // The null test has to come first, because comparing a std::string with a null
                // pointer is undefined. An empty text must therefore be read back as an empty
                // string, not as null.
                if (!r->text(i) || op.text != r->text(i))
                    return ::testing::AssertionFailure()
                           << where(command, i) << ": \"" << (r->text(i) ? r->text(i) : "(null)")
                           << "\", wrote \"" << op.text << "\"";
                break;
            case OperandKind::Int:
                if (r->integer(i) != op.number)
                    return ::testing::AssertionFailure()
                           << where(command, i) << ": " << r->integer(i) << ", wrote " << op.number;
                break;
            case OperandKind::Millis:
                if (r->real(i) != heldSeconds(op.number))
                    return ::testing::AssertionFailure()
                           << where(command, i) << ": " << r->real(i) << " s, wrote " << op.number << " ms";
                break;
            case OperandKind::IntAsFloat:
                // Both sides go through float, since ints above 16777216 may not fit exactly:
                // 16777217 becomes 16777216.
                if (r->real(i) != static_cast<float>(op.number))
                    return ::testing::AssertionFailure()
                           << where(command, i) << ": " << r->real(i) << ", wrote " << op.number;
                break;
            case OperandKind::Byte:
                if (r->byte(i) != op.byte)
                    return ::testing::AssertionFailure()
                           << where(command, i) << ": " << int(r->byte(i)) << ", wrote " << int(op.byte);
                break;
            case OperandKind::Float:
                if (r->real(i) != op.real)
                    return ::testing::AssertionFailure()
                           << where(command, i) << ": " << r->real(i) << ", wrote " << op.real;
                break;
            case OperandKind::Tokens: {
                const TokenList& list = r->tokens(i);
                // An overridden count of zero or less must be read back as an empty list, even if
                // the spec holds tokens. A positive override is not used here; the spec's own size
                // is expected.
                const bool empty = op.overrideCount && op.count <= 0;
                const size_t expected = empty ? 0 : op.tokens.size();
                // An empty list has to have a null array and a filled one a real array, so both
                // count and pointer are checked before the elements are read.
                if (list.count != static_cast<int32_t>(expected) || (expected == 0) != (list.items == nullptr))
                    return ::testing::AssertionFailure()
                           << where(command, i) << ": " << list.count << " tokens, wrote " << expected;
                for (size_t k = 0; k < expected; ++k)
                    if (!list.at(k) || op.tokens[k] != list.at(k))
                        return ::testing::AssertionFailure() << where(command, i) << ": token " << k << " differs";
                break;
            }
            case OperandKind::Commands: {
                const CommandList& list = r->commands(i);
                const bool empty = op.overrideCount && op.count <= 0;
                const size_t expected = empty ? 0 : op.commands.size();
                if (list.count != static_cast<int32_t>(expected) || (expected == 0) != (list.records == nullptr))
                    return ::testing::AssertionFailure()
                           << where(command, i) << ": " << list.count << " records, wrote " << expected;
                for (size_t k = 0; k < expected; ++k) {
                    ::testing::AssertionResult nested = recordMatches(list.at(k), op.commands[k]);
                    // Each level puts its operand and record index in front of the inner message,
                    // so a deep mismatch reads as a path from the outer command to the differing
                    // operand.
                    if (!nested)
                        return ::testing::AssertionFailure()
                               << where(command, i) << ", record " << k << ": " << nested.message();
                }
                break;
            }
        }
    }
    return ::testing::AssertionSuccess();
}
