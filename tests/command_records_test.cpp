/*
 * Command records are written to files in a temporary folder, read back through readActionData,
 * and compared with the CommandSpec they came from. Many tests go through readOne, which
 * round-trips a single record and checks that the stream is used up, while readAll collects
 * records until the stream ends. The first fixture covers values, class names, cloning and
 * nesting, and its death-test alias covers input that must end the process. RecordUsesTest adds a
 * small content folder and the global gData, because some records load or count the sounds,
 * particles, cursors and objects they name. There gData must exist before the first record is read
 * and outlive the last one.
 */
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/files.h"
#include "script/commands/command_record.h"
#include "script/commands/records/all_records.h"
#include "script/runtime/script.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/devices/cursor_data.h"
#include "services/devices/sound.h"
#include "support/command_writer.h"
#include "support/temp_dir.h"
#include "world/object_data.h"
#include "world/particle_data.h"

namespace {

// Turns a type into its readable class name so tests can compare it with a command's name. When
// demangling fails, the raw name is returned instead. The buffer comes from malloc, so it goes
// back through free, which also accepts the null left by a failure.
std::string typeName(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : type.name();
    std::free(text);
    return name;
}

// Reads the records a file holds, in order, until it ends.
std::vector<std::unique_ptr<ActionData>> readAll(const std::string& path) {
    std::unique_ptr<FileStream> stream(openStream(path, "rb"));
    // The loop relies on each record using exactly its own bytes. One that stops early leaves
    // bytes that are then taken for the start of another record.
    std::vector<std::unique_ptr<ActionData>> records;
    while (stream->remaining() > 0) records.emplace_back(readActionData(*stream));
    return records;
}

// Round-trips one command through "one.mv", which is written afresh on each call. The leftover
// check is an EXPECT, so a record of the wrong length is reported but still returned for the
// caller to examine. The stream closes on return, so the record must not depend on it afterwards.
std::unique_ptr<ActionData> readOne(const CommandSpec& command) {
    writeCommandFile("one.mv", {command});
    std::unique_ptr<FileStream> stream(openStream("one.mv", "rb"));
    std::unique_ptr<ActionData> record(readActionData(*stream));
    EXPECT_EQ(stream->remaining(), 0) << "the record was not read to its end";
    return record;
}

// Opcode 5 has a text operand, which makes it a handy leaf: the string marks which record of a
// list or nest was read.
CommandSpec wait(const std::string& delay) {
    CommandSpec c = emptyCommand(5);
    c.operands[0].text = delay;
    return c;
}

class CommandRecordsTest : public ::testing::Test {
protected:
    // A member, so each test gets its own folder, made before the test body runs and removed after
    // it.
    TempDir dir;
};

using CommandRecordsDeathTest = CommandRecordsTest;

}  // namespace

// No length prefix: a record read one byte short or long puts every later
// record out of step, so all 139 go through one stream back to back, twice
// with different values.
TEST_F(CommandRecordsTest, EveryCommandReadsBackExactlyAndClonesDeeply) {
    std::vector<CommandSpec> written;
    // The record for opcode op and seed s lands at index s * kCommandCount + op. With 139
    // commands, index 140 is opcode 1 with the second set of values.
    for (int seed = 0; seed < 2; ++seed)
        for (int32_t op = 0; op < kCommandCount; ++op) written.push_back(sampleCommand(op, seed));
    writeCommandFile("all.mv", written);

    std::vector<std::unique_ptr<ActionData>> records = readAll("all.mv");
    // Stops the test here on a mismatch, because the loop indexes records by the size of written.
    ASSERT_EQ(records.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(commandInfo(written[i].opcode)->name);
        ASSERT_TRUE(recordMatches(records[i].get(), written[i]));
        std::unique_ptr<ActionData> copy(records[i]->clone());
        // The source is deleted before the copy is compared. A copy that still pointed at the
        // source's strings or lists would now be reading freed memory, so only a deep clone can
        // pass reliably.
        records[i].reset();
        EXPECT_TRUE(recordMatches(copy.get(), written[i]));
        // typeid on a reference to a polymorphic object gives the class of the object itself, not
        // ActionData, which is what the name check needs.
        const ActionData& copied = *copy;
        EXPECT_EQ(typeName(typeid(copied)), std::string("ActionData") + commandInfo(written[i].opcode)->name);
    }
}

// Ties three things together by name: the command table entry, the record class and the action
// class that the record creates. A command called Wait must read as ActionDataWait and create
// ActionWait, so renaming any one of them alone fails here.
TEST_F(CommandRecordsTest, ClassesAreNamedAfterTheirCommand) {
    for (int32_t op = 0; op < kCommandCount; ++op) {
        std::unique_ptr<ActionData> record = readOne(sampleCommand(op));
        ASSERT_TRUE(record);
        const std::string name = commandInfo(op)->name;
        const ActionData& r = *record;
        EXPECT_EQ(typeName(typeid(r)), "ActionData" + name);
        // The action is declared after its record and is therefore destroyed first, so it never
        // outlives the record that created it.
        std::unique_ptr<Action> action(record->createAction(nullptr));
        ASSERT_TRUE(action) << name;
        const Action& a = *action;
        EXPECT_EQ(typeName(typeid(a)), "Action" + name);
    }
}

TEST_F(CommandRecordsTest, InstancesCarryTheKindTagsOtherCommandsSearchFor) {
    // Processes and timers are found by fixed kinds, per-frame behaviours by
    // their opcodes; the logo sequence keeps its opcode too.
    const std::map<int32_t, int32_t> kinds = {
        {47, 47}, {37, 37}, {0, 0},     {1, 1},     {2, 2},     {4, 4},     {9, 9},   {13, 13},
        {53, 53}, {69, 69}, {74, 74},   {98, 98},   {106, 106}, {111, 111}, {128, 128}, {63, 63},
    };
    // Every opcode is tried, not just those in the table. One that is missing from the table must
    // give kind -1: opcode 37 expects 37, while opcode 5 expects -1. A new command that needs a
    // tag has to be added to the table as well.
    for (int32_t op = 0; op < kCommandCount; ++op) {
        std::unique_ptr<ActionData> record = readOne(sampleCommand(op));
        std::unique_ptr<Action> action(record->createAction(nullptr));
        auto it = kinds.find(op);
        EXPECT_EQ(action->kind, it == kinds.end() ? -1 : it->second) << commandInfo(op)->name;
    }
}

TEST_F(CommandRecordsTest, WaitThenReturnReadAsTwoRecords) {
    writeCommandFile("pair.mv", {wait("250"), emptyCommand(42)});
    std::vector<std::unique_ptr<ActionData>> records = readAll("pair.mv");
    ASSERT_EQ(records.size(), 2u);
    // The casts check the class as well as the order. The delay stays the text "250" and is not
    // turned into a number by reading.
    auto* first = dynamic_cast<ActionDataWait*>(records[0].get());
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->delay(), "250");
    EXPECT_TRUE(dynamic_cast<ActionDataReturn*>(records[1].get()));
}

// Builds the tree from the innermost record outwards, since assigning a spec to a commands list
// copies it as it stands at that moment. Changing foreachSub after ifVars has taken it would have
// no effect on what is written.
TEST_F(CommandRecordsTest, NestedListsInsideNestedListsCloneIndependently) {
    // IfVar { then: For { IfVars { else: ForeachSubVar { Wait } } }, Return; else: Wait }
    CommandSpec foreachSub = sampleCommand(8);
    foreachSub.operands[2].commands = {wait("innermost")};
    CommandSpec ifVars = sampleCommand(126);
    // One branch is left empty beside a filled one, so a reader that mixed up the two lists, or
    // skipped the count of the empty one, would fail.
    ifVars.operands[7].commands = {};
    ifVars.operands[8].commands = {foreachSub, wait("after")};
    CommandSpec loop = sampleCommand(124);
    loop.operands[1].commands = {ifVars};
    CommandSpec ifVar = sampleCommand(33);
    ifVar.operands[3].commands = {loop, emptyCommand(42)};
    ifVar.operands[4].commands = {wait("else")};

    std::unique_ptr<ActionData> record = readOne(ifVar);
    ASSERT_TRUE(recordMatches(record.get(), ifVar));
    const auto* source = dynamic_cast<const ActionDataIfVar*>(record.get());
    ASSERT_TRUE(source);
    // A dynamic_cast of null gives null, so the assertion after each cast covers both a missing
    // child and a child of the wrong class before the next level is entered.
    const auto* sourceLoop = dynamic_cast<const ActionDataFor*>(source->thenCommands().at(0));
    ASSERT_TRUE(sourceLoop);
    const auto* sourceIfVars = dynamic_cast<const ActionDataIfVars*>(sourceLoop->body().at(0));
    ASSERT_TRUE(sourceIfVars);
    EXPECT_TRUE(sourceIfVars->thenCommands().empty());
    // An empty list holds no array at all, so code that walks a list has to go by its count and
    // not by the pointer.
    EXPECT_EQ(sourceIfVars->thenCommands().records, nullptr);
    EXPECT_EQ(sourceIfVars->elseCommands().count, 2);

    std::unique_ptr<ActionData> copy(record->clone());
    const auto* copied = dynamic_cast<const ActionDataIfVar*>(copy.get());
    ASSERT_TRUE(copied);
    // Both the array and the record in it must be new. Copying the array alone would leave two
    // owners for the same child records.
    EXPECT_NE(copied->thenCommands().records, source->thenCommands().records);
    EXPECT_NE(copied->thenCommands().at(0), source->thenCommands().at(0));
    // Deleting the source takes its whole tree with it, so the last comparison walks the copy
    // through all its levels on its own memory.
    record.reset();
    EXPECT_TRUE(recordMatches(copy.get(), ifVar));
}

// A list count of zero or below means an empty list, not a damaged one. Both counts must leave the
// list with count 0 and no array, and accessors that pick an element out of it must give null.
TEST_F(CommandRecordsTest, EmptyListsHoldNothingAndNamedElementsReadAsAbsent) {
    for (int32_t count : {0, -7}) {
        SCOPED_TRACE(count);
        CommandSpec execute = sampleCommand(6);
        // A fresh OperandSpec drops the sample's tokens, so nothing follows the written count. If
        // tokens stayed behind a count of -7, they would be left unread and readOne would report
        // them.
        execute.operands[2] = OperandSpec{};
        execute.operands[2].overrideCount = true;
        execute.operands[2].count = count;
        std::unique_ptr<ActionData> record = readOne(execute);
        ASSERT_TRUE(recordMatches(record.get(), execute));
        const auto* r = dynamic_cast<const ActionDataExecute*>(record.get());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->call().count, 0);
        EXPECT_EQ(r->call().items, nullptr);
        EXPECT_EQ(r->groupName(), nullptr);
        // at() checks its index at both ends: 0 is already past the end of an empty list, and -1
        // lies before its start.
        EXPECT_EQ(r->call().at(0), nullptr);
        EXPECT_EQ(r->call().at(-1), nullptr);

        CommandSpec guiExecute = sampleCommand(86);
        guiExecute.operands[1] = execute.operands[2];
        std::unique_ptr<ActionData> gui = readOne(guiExecute);
        EXPECT_EQ(dynamic_cast<const ActionDataGuiExecute*>(gui.get())->eventName(), nullptr);

        CommandSpec loop = sampleCommand(124);
        loop.operands[1] = OperandSpec{};
        loop.operands[1].overrideCount = true;
        loop.operands[1].count = count;
        std::unique_ptr<ActionData> body = readOne(loop);
        ASSERT_TRUE(recordMatches(body.get(), loop));
        // Cloning has its own path for an empty list, so the checks are made on the copy: it too
        // must hold a null array rather than one of length zero.
        std::unique_ptr<ActionData> copy(body->clone());
        const auto* c = dynamic_cast<const ActionDataFor*>(copy.get());
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->body().empty());
        EXPECT_EQ(c->body().records, nullptr);
        EXPECT_EQ(c->body().at(0), nullptr);
    }
}

// Checks that each named accessor returns the operand at its place in the stream. recordMatches
// compares records with specs as a whole, while here single operands are tied to the names that
// other code calls.
TEST_F(CommandRecordsTest, TypedAccessorsNameTheOperandsInStreamOrder) {
    CommandSpec timer = sampleCommand(37);
    auto t = readOne(timer);
    const auto* tr = dynamic_cast<const ActionDataTimer*>(t.get());
    ASSERT_TRUE(tr);
    EXPECT_EQ(tr->timerNumber(), timer.operands[0].number);
    EXPECT_TRUE(tr->enabled());
    EXPECT_EQ(tr->interval(), timer.operands[2].text);
    EXPECT_EQ(tr->eventName(), timer.operands[3].text);

    CommandSpec move = emptyCommand(85);  // GuiMove: duration in ms is held in seconds
    move.operands[2].number = 1500;
    move.operands[3].number = 2;
    move.operands[6].text = "onMoved";
    auto m = readOne(move);
    const auto* mr = dynamic_cast<const ActionDataGuiMove*>(m.get());
    ASSERT_TRUE(mr);
    EXPECT_FALSE(mr->wait());
    // 1500 ms divided by 1000 is 1.5, so the conversion happens in the record and callers must not
    // divide again.
    EXPECT_FLOAT_EQ(mr->duration(), 1.5f);
    EXPECT_EQ(mr->mode(), 2);
    EXPECT_STREQ(mr->endEvent(), "onMoved");

    CommandSpec fire = emptyCommand(107);  // offsets are held as floats
    fire.operands[2].number = 3;
    fire.operands[4].number = -12;
    fire.operands[5].number = 40;
    fire.operands[6].number = 1;
    auto f = readOne(fire);
    const auto* fr = dynamic_cast<const ActionDataFire*>(f.get());
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->objectType(), 3);
    // Exact comparison is fine here because small whole numbers such as -12 and 40 have exact
    // float values.
    EXPECT_EQ(fr->offsetX(), -12.0f);
    EXPECT_EQ(fr->offsetY(), 40.0f);
    EXPECT_EQ(fr->aim(), 1);

    CommandSpec ladder = sampleCommand(81);  // nine operands, the most of any command
    auto l = readOne(ladder);
    const auto* lr = dynamic_cast<const ActionDataControlLadder*>(l.get());
    ASSERT_TRUE(lr);
    // Operand 4 is in the middle and operand 8 is the last of the nine, so a field skipped or
    // swapped earlier in the record would show up in one of them.
    EXPECT_EQ(lr->stepDown(), ladder.operands[4].number);
    EXPECT_EQ(lr->jumpRightBinding(), ladder.operands[8].text);
}

// Reads the set back by hand, field by field, so that the writer the other tests use is itself
// pinned down. The order is the number of handlers, then for each one its name, a number, its
// record count and the records.
TEST_F(CommandRecordsTest, HandlerSetsAreWrittenInTheStreamLayout) {
    {
        std::unique_ptr<FileStream> out(openStream("set.mv", "wb"));
        // The inner block closes the output stream before the same file is opened for reading, so
        // all bytes have reached the file by then.
        writeHandlerSet(*out, {{"onInit", 0, {wait("10"), emptyCommand(42)}}, {"onClick", 3, {}}});
    }
    std::unique_ptr<FileStream> in(openStream("set.mv", "rb"));
    EXPECT_EQ(in->readI32(), 2);
    // readString hands over a new char array that the caller must release with delete[], hence the
    // array form of unique_ptr.
    std::unique_ptr<char[]> name(in->readString());
    EXPECT_STREQ(name.get(), "onInit");
    EXPECT_EQ(in->readI32(), 0);
    // An ASSERT, because the two reads below take it for granted that two records follow.
    ASSERT_EQ(in->readI32(), 2);
    std::unique_ptr<ActionData> first(readActionData(*in));
    std::unique_ptr<ActionData> second(readActionData(*in));
    EXPECT_TRUE(recordMatches(first.get(), wait("10")));
    EXPECT_EQ(second->opcode(), 42);
    name.reset(in->readString());
    EXPECT_STREQ(name.get(), "onClick");
    EXPECT_EQ(in->readI32(), 3);
    EXPECT_EQ(in->readI32(), 0);
    EXPECT_EQ(in->remaining(), 0);
}

TEST_F(CommandRecordsDeathTest, OpcodeOutsideTheSetIsFatal) {
    // Valid opcodes run from 0 to 138, so these are the nearest values outside on either side.
    for (int32_t op : {139, -1}) {
        CommandSpec bad;
        bad.opcode = op;
        writeCommandFile("bad.mv", {bad});
        // The expected text is a regular expression, so the square brackets are escaped; left bare
        // they would form a character class.
        const std::string message = "Can't create action with index\\[" + std::to_string(op) + "\\]!";
        // EXPECT_EXIT runs the block in a child process, so the exit ends only the child and the
        // loop goes on. The message is matched against what the child prints to stderr.
        EXPECT_EXIT(
            {
                std::unique_ptr<FileStream> in(openStream("bad.mv", "rb"));
                delete readActionData(*in);
            },
            ::testing::ExitedWithCode(1), message);
    }
}

TEST_F(CommandRecordsDeathTest, DamagedStreamsAreFatalNotACrash) {
    struct Case {
        const char* what;
        CommandSpec command;
        const char* message;
    };
    std::vector<Case> cases;
    {
        CommandSpec c = sampleCommand(6);  // a token count no file of this size can hold
        // overrideCount makes the written count differ from the number of tokens that follow,
        // while the tokens themselves are still written.
        c.operands[2].overrideCount = true;
        c.operands[2].count = 0x7fffffff;
        cases.push_back({"huge token list", c, "Damaged token list"});
    }
    {
        CommandSpec c = sampleCommand(124);
        c.operands[1].overrideCount = true;
        // With eight-byte pointers, 1 << 29 entries need 2^32 bytes, which becomes 0 in 32-bit
        // arithmetic. The count therefore has to be rejected before it is turned into a size.
        c.operands[1].count = 1 << 29;
        cases.push_back({"huge command list", c, "Damaged command list"});
    }
    {
        CommandSpec c = sampleCommand(33);  // says three records, holds two
        c.operands[3].overrideCount = true;
        c.operands[3].count = 3;
        // The else list is emptied as well. Had it kept its records, one of them could be read as
        // the missing third record and the error would surface elsewhere.
        c.operands[4].commands = {};
        c.operands[4].overrideCount = true;
        c.operands[4].count = 0;
        cases.push_back({"short command list", c, "Unexpected end of file"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeCommandFile("damaged.mv", {c.command});
        EXPECT_EXIT(
            {
                std::unique_ptr<FileStream> in(openStream("damaged.mv", "rb"));
                delete readActionData(*in);
            },
            ::testing::ExitedWithCode(1), c.message);
    }

    // A record cut off in the middle of its texts.
    writeCommandFile("whole.mv", {sampleCommand(97)});
    std::string bytes = readFileText("whole.mv");
    {
        std::unique_ptr<FileStream> out(openStream("cut.mv", "wb"));
        // Dropping three bytes leaves the file ending inside its last field or just short of it,
        // so the reader finds its beginning in order and fails only near the end.
        out->writeBytes(bytes.data(), static_cast<int>(bytes.size()) - 3);
    }
    EXPECT_EXIT(
        {
            std::unique_ptr<FileStream> in(openStream("cut.mv", "rb"));
            delete readActionData(*in);
        },
        ::testing::ExitedWithCode(1), "Unexpected end of file");
}

TEST_F(CommandRecordsDeathTest, NestingIsBoundedAndDeepLegalNestingReads) {
    // Wraps from the inside out: depth 2 gives a For that holds a For that holds the Wait. The
    // Wait itself is not counted in depth.
    auto nestedFors = [](int depth) {
        CommandSpec inner = wait("core");
        for (int i = 0; i < depth; ++i) {
            CommandSpec loop = sampleCommand(124);
            loop.operands[1].commands = {inner};
            inner = loop;
        }
        return inner;
    };
    // The limit itself is still legal and only one more level is fatal, so this pair of cases
    // fixes the exact boundary. The clone is tested at full depth too, since it descends through
    // the same levels.
    CommandSpec deep = nestedFors(kMaxCommandNesting);
    std::unique_ptr<ActionData> record = readOne(deep);
    EXPECT_TRUE(recordMatches(record.get(), deep));
    std::unique_ptr<ActionData> copy(record->clone());
    EXPECT_TRUE(recordMatches(copy.get(), deep));

    writeCommandFile("too-deep.mv", {nestedFors(kMaxCommandNesting + 1)});
    EXPECT_EXIT(
        {
            std::unique_ptr<FileStream> in(openStream("too-deep.mv", "rb"));
            delete readActionData(*in);
        },
        ::testing::ExitedWithCode(1), "nested too deeply");
}

namespace {

// A loose content layout whose main file is all zeros: every record read from
// offset 0 is an empty one (no waves, no views, no emitters, no handlers).
class RecordUsesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Content is made first because Content/Data is created inside it.
        ASSERT_TRUE(platform::createDirectory("Content"));
        ASSERT_TRUE(platform::createDirectory("Content/Data"));
        {
            std::unique_ptr<FileStream> main(openStream("Content/Data/Data.mv", "wb"));
            for (int i = 0; i < 64; ++i) main->writeI32(0);
            // Taken before the body is written, so it points at the body's first byte: 64 numbers
            // of four bytes each give offset 256.
            objectBodyOffset = main->tell();
            writeSelfFiringObjectType(*main);
        }
        gData = new Data();
        gData->sounds.allocate(3);
        gData->particles.allocate(3);
        gData->cursors.allocate(3);
        // One slot more than the other tables have: objects 0 to 2 read the zeros at offset 0, and
        // object 3 reads the body written after them.
        gData->objects.allocate(4);
        for (int i = 0; i < 3; ++i) {
            gData->sounds.slots[i] = new Sound(0);
            gData->particles.slots[i] = new ParticleData(0);
            gData->cursors.slots[i] = new CursorData(0);
            gData->objects.slots[i] = new ObjectData(0);
        }
        gData->objects.slots[3] = new ObjectData(objectBodyOffset);
    }
    // Runs after the test's own records are gone and before the folder is removed. That order
    // matters, because deleting a record can give a use back to something gData holds. The null
    // leaves nothing stale for the next test.
    void TearDown() override {
        delete gData;
        gData = nullptr;
    }

    // An object type (index 3) whose "onInit" fires an object of type 3.
    static void writeSelfFiringObjectType(FileStream& out) {
        for (int i = 0; i < 4; ++i) out.writeI32(8);  // extents
        out.writeString("Self");
        out.writeI32(-1);  // no group
        out.writeI32(0);   // set points
        out.writeI32(0);   // collide groups
        out.writeI32(0);   // views
        CommandSpec fire = sampleCommand(107);
        // Operand 2 is the object type that Fire names. Setting it to 3, the slot this body is
        // placed in, is what makes the type refer to itself.
        fire.operands[2].number = 3;
        writeHandlerSet(out, {{"onInit", 0, {fire}}});
    }

    // Takes a sample record and replaces only the operand that names a resource, so the other
    // operands stay valid. The caller has to know which operand that is for the opcode.
    static std::unique_ptr<ActionData> readWithIndex(int32_t opcode, int operand, int32_t index) {
        CommandSpec c = sampleCommand(opcode);
        c.operands[operand].number = index;
        return readOne(c);
    }

    TempDir dir;
    int32_t objectBodyOffset = 0;
};

}  // namespace

TEST_F(RecordUsesTest, ParticleAndSoundRecordsHoldAUseFromReadingToDeletion) {
    struct Case {
        int32_t opcode;
        int operand;
        bool sound;
    };
    // Each row gives an opcode, the position of its resource index among the operands, and whether
    // that index names a sound or a particle.
    const Case cases[] = {{23, 1, false}, {49, 1, false}, {24, 1, false}, {51, 0, true}, {62, 1, true}, {88, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(commandInfo(c.opcode)->name);
        DataBase* target = c.sound ? static_cast<DataBase*>(gData->sounds.at(1)) : gData->particles.at(1);
        const DataBase* neighbour = c.sound ? static_cast<DataBase*>(gData->sounds.at(0)) : gData->particles.at(0);
        // Slot 1 is shared by several rows and stays loaded after the first of them. Without this
        // reset, later rows would pass even if reading loaded nothing.
        target->loaded = false;
        std::unique_ptr<ActionData> record = readWithIndex(c.opcode, c.operand, 1);
        EXPECT_TRUE(target->loaded) << "reading the record loads what it names";
        EXPECT_EQ(target->useCount, 1);
        std::unique_ptr<ActionData> copy(record->clone());
        EXPECT_EQ(target->useCount, 2);
        record.reset();
        EXPECT_EQ(target->useCount, 1);
        // Cloned after the original is gone, so a copy must be able to take a use for its own
        // clone. The count goes 1, 2, 1, 2 and ends at 0 once both copies are deleted.
        std::unique_ptr<ActionData> copyOfCopy(copy->clone());
        EXPECT_EQ(target->useCount, 2);
        copy.reset();
        copyOfCopy.reset();
        EXPECT_EQ(target->useCount, 0);
        EXPECT_EQ(neighbour->useCount, 0);
    }
}

TEST_F(RecordUsesTest, IndexesThatNameNoRecordCountNothing) {
    // One index below the range, the first past the three sounds and particles, and one far
    // beyond. Reading must accept them all, because a record may hold an index that names nothing.
    for (int32_t index : {-1, 3, 1 << 30}) {
        SCOPED_TRACE(index);
        std::unique_ptr<ActionData> music = readWithIndex(88, 0, index);  // negative: stop the music
        std::unique_ptr<ActionData> particle = readWithIndex(23, 1, index);
        std::unique_ptr<ActionData> fire = readWithIndex(107, 2, index);
        std::unique_ptr<ActionData> copy(music->clone());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(gData->sounds.at(i)->useCount, 0);
            EXPECT_EQ(gData->particles.at(i)->useCount, 0);
            EXPECT_EQ(gData->objects.at(i)->useCount, 0);
        }
    }
}

TEST_F(RecordUsesTest, SetCursorPreloadsTheCursorOfOperationZeroWithoutCounting) {
    struct Case {
        int32_t operation;
        std::vector<std::string> values;
        bool loads;
    };
    // The first token is the cursor index and a second one changes nothing. Another operation with
    // the same token, or operation 0 without tokens, must leave the cursor alone.
    const Case cases[] = {{0, {"2"}, true}, {0, {"2", "x"}, true}, {1, {"2"}, false}, {0, {}, false}};
    for (const Case& c : cases) {
        CursorData* cursor = gData->cursors.at(2);
        cursor->loaded = false;
        CommandSpec command = emptyCommand(57);
        command.operands[0].number = c.operation;
        command.operands[1].tokens = c.values;
        std::unique_ptr<ActionData> record = readOne(command);
        std::unique_ptr<ActionData> copy(record->clone());
        EXPECT_EQ(cursor->loaded, c.loads) << "operation " << c.operation << ", " << c.values.size() << " values";
        EXPECT_EQ(cursor->useCount, 0);
    }
}

// Unlike sound and particle records, Fire takes its use only on reading and does not return it on
// deletion. A clone must therefore not add one either, and the count stays 1 through cloning and
// both deletions.
TEST_F(RecordUsesTest, FireCountsItsObjectTypeOnceAndClonesCountNothing) {
    ObjectData* type = gData->objects.at(1);
    {
        std::unique_ptr<ActionData> record = readWithIndex(107, 2, 1);
        EXPECT_TRUE(type->loaded);
        EXPECT_EQ(type->useCount, 1);
        std::unique_ptr<ActionData> copy(record->clone());
        EXPECT_EQ(type->useCount, 1);
    }
    EXPECT_EQ(type->useCount, 1) << "the use taken at reading is never given back";

    // Read while the type's own body is being read: counted, not read again.
    ObjectData* loading = gData->objects.at(2);
    // Set by hand to imitate a type whose body is halfway through being read. The record must then
    // count its use without starting a second read, so loaded stays false.
    loading->loading = true;
    std::unique_ptr<ActionData> nested = readWithIndex(107, 2, 2);
    EXPECT_EQ(loading->useCount, 1);
    EXPECT_FALSE(loading->loaded);
    loading->loading = false;
}

// Reading the record loads type 3, whose own handler fires type 3 again. If the handlers are read
// with the body, the inner Fire meets the loading flag and only counts, which stops the recursion.
// That gives two uses, and one if the handlers are not read, hence the range.
TEST_F(RecordUsesTest, AnObjectTypeThatFiresItselfLoadsOnce) {
    ObjectData* type = gData->objects.at(3);
    std::unique_ptr<ActionData> record = readWithIndex(107, 2, 3);
    EXPECT_TRUE(type->loaded);
    EXPECT_FALSE(type->loading);
    EXPECT_GE(type->useCount, 1);
    EXPECT_LE(type->useCount, 2);  // two once the type's handlers are read with it
}
