// Handler sets read from written streams: lookups, copies and the merge modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/commands/action.h"
#include "script/runtime/script_data.h"
#include "services/core/file_stream.h"
#include "support/command_writer.h"
#include "support/temp_dir.h"

namespace {

// Operand-free or simple commands, told apart by opcode.
constexpr int32_t kA = 5;   // Wait
// The tests compare lists of these numbers to tell which commands a group holds and in which
// order, so the four values must stay distinct: two equal ones would let a wrong order or a wrong
// group pass.
constexpr int32_t kB = 42;  // Return
constexpr int32_t kX = 96;  // WaitFrame
constexpr int32_t kY = 48;  // Clear

// Builds a description in memory; nothing is written until writeSet gets it. An empty opcode list
// gives a group without commands. Tests later call sampleCommand again with the same opcode and
// expect an equal record, so its result must depend on the opcode alone.
GroupSpec group(const std::string& name, int32_t mode, const std::vector<int32_t>& opcodes) {
    GroupSpec g;
    g.name = name;
    g.mergeMode = mode;
    for (int32_t op : opcodes) g.commands.push_back(sampleCommand(op));
    return g;
}

// The stream is destroyed on return, so a test can open the same path for reading straight
// afterwards.
void writeSet(const std::string& path, const std::vector<GroupSpec>& groups) {
    std::unique_ptr<FileStream> stream(openStream(path, "wb"));
    writeHandlerSet(*stream, groups);
}

// The remaining check shows that the constructor consumes exactly what was written. It is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. The
// stream is gone when the caller gets the set, so whatever a test reads from the set must not
// depend on it.
std::unique_ptr<ScriptData> readSet(const std::string& path) {
    std::unique_ptr<FileStream> stream(openStream(path, "rb"));
    auto set = std::make_unique<ScriptData>(*stream);
    EXPECT_EQ(stream->remaining(), 0);
    return set;
}

// Merges in place through a real file, which later calls reuse under the same name. The whole
// block must be consumed even when a group's mode leaves the set as it was; otherwise data
// following a block in a longer stream would be read from the wrong position.
void mergeInto(ScriptData& set, const std::vector<GroupSpec>& block) {
    writeSet("block.mv", block);
    std::unique_ptr<FileStream> stream(openStream("block.mv", "rb"));
    set.merge(*stream);
    EXPECT_EQ(stream->remaining(), 0);
}

// A null group gives an empty list, so a missing group and one without commands compare equal
// here. Tests that must tell them apart check the pointer or the names as well.
std::vector<int32_t> opcodesOf(const ScriptGroupData* g) {
    std::vector<int32_t> out;
    if (!g) return out;
    for (int32_t i = 0; i < g->commandCount(); ++i) out.push_back(g->commandRecords()[i]->opcode());
    return out;
}

// Keeps index order, duplicates and empty names, so one comparison checks both the number and the
// position of the groups.
std::vector<std::string> namesOf(const ScriptData& set) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < set.groupCount(); ++i) out.push_back(set.groupAt(i)->name);
    return out;
}

TEST(HandlerSet, ReadsGroupsInStreamOrder) {
    TempDir dir;
    writeSet("set.mv", {group("onInit", 0, {kA, kB}), group("onClick", 7, {}), group("proc", 3, {kX})});
    auto set = readSet("set.mv");
    ASSERT_EQ(set->groupCount(), 3);
    EXPECT_EQ(namesOf(*set), (std::vector<std::string>{"onInit", "onClick", "proc"}));
    // 7 is not one of the modes that merging acts on (1, 2 and 3); reading keeps the stored number
    // as it is.
    EXPECT_EQ(set->groupAt(1)->mergeMode, 7);
    EXPECT_EQ(opcodesOf(set->groupAt(0)), (std::vector<int32_t>{kA, kB}));
    // A group without commands holds no array.
    EXPECT_EQ(set->groupAt(1)->commands, nullptr);
    EXPECT_EQ(set->groupAt(1)->commandCount(), 0);
    // opcodesOf sees only opcodes, so the record itself is compared with a freshly built sample.
    EXPECT_TRUE(recordMatches(set->groupAt(0)->commandRecords()[0], sampleCommand(kA)));
}

TEST(HandlerSet, CountOfZeroOrLessGivesNoGroups) {
    TempDir dir;
    for (int32_t count : {0, -3}) {
        std::unique_ptr<FileStream> out(openStream("empty.mv", "wb"));
        // The count is the whole file. For -3 as for 0, the remaining check in readSet then proves
        // that the count is consumed and that no group is looked for.
        out->writeI32(count);
        // The writer has to go before readSet opens the same file.
        out.reset();
        auto set = readSet("empty.mv");
        EXPECT_EQ(set->groupCount(), 0);
        EXPECT_EQ(set->findGroup("onInit"), nullptr);
        EXPECT_EQ(set->indexOfGroup("onInit"), -1);
    }
}

TEST(HandlerSet, NegativeCommandCountGivesGroupWithoutCommands) {
    TempDir dir;
    {
        std::unique_ptr<FileStream> out(openStream("neg.mv", "wb"));
        // The fields are written by hand in stream order: one group, its name, its merge mode,
        // then its command count. A GroupSpec could not express -5, since its commands are a
        // vector.
        out->writeI32(1);
        out->writeString("onInit");
        out->writeI32(0);
        out->writeI32(-5);
    }
    auto set = readSet("neg.mv");
    ASSERT_EQ(set->groupCount(), 1);
    EXPECT_EQ(set->groupAt(0)->commandCount(), 0);
}

TEST(HandlerSet, LookupIsExactAndFindsTheFirst) {
    TempDir dir;
    // "onHit" stands at index 0 and again at index 2, with "onhit" between them. Lookup must give
    // the first with kA; the one with kX can be reached by index only.
    writeSet("set.mv", {group("onHit", 0, {kA}), group("onhit", 0, {kB}), group("onHit", 0, {kX}), group("", 0, {kY})});
    auto set = readSet("set.mv");
    EXPECT_EQ(opcodesOf(set->findGroup("onHit")), (std::vector<int32_t>{kA}));
    EXPECT_EQ(opcodesOf(set->findGroup("onhit")), (std::vector<int32_t>{kB}));
    // One character short and one too many: a comparison that accepts a prefix in either direction
    // would find a group here.
    EXPECT_EQ(set->findGroup("onHi"), nullptr);
    EXPECT_EQ(set->findGroup("onHitt"), nullptr);
    EXPECT_EQ(set->indexOfGroup("onHit"), 0);
    EXPECT_EQ(set->indexOfGroup("onhit"), 1);
    // An empty name never has an index, though findGroup matches it exactly.
    EXPECT_EQ(set->indexOfGroup(""), -1);
    EXPECT_EQ(opcodesOf(set->findGroup("")), (std::vector<int32_t>{kY}));
}

TEST(HandlerSet, JoinedNamesUseTheSharedBufferAndAreCutAt35) {
    TempDir dir;
    // Exactly as long as the cut result, so the lookup below succeeds only if the 50 joined
    // characters are cut to 35; 34 or 36 would match no group.
    const std::string longName(35, 'n');
    writeSet("set.mv", {group("onCollisionBarrel", 0, {kA}), group(longName, 0, {kB})});
    auto set = readSet("set.mv");
    EXPECT_EQ(opcodesOf(set->findGroupConcat("onCollision", "Barrel")), (std::vector<int32_t>{kA}));
    // The joined name stays in the global buffer after the call, and the next joined lookup
    // overwrites it, so it is checked before that.
    EXPECT_STREQ(gEventNameBuffer, "onCollisionBarrel");
    EXPECT_EQ(set->findGroupConcat("onCollision", "Crate"), nullptr);
    // 20 + 30 characters join into 35; the rest is cut, nothing overflows.
    EXPECT_EQ(opcodesOf(set->findGroupConcat(std::string(20, 'n').c_str(), std::string(30, 'n').c_str())),
              (std::vector<int32_t>{kB}));
    EXPECT_EQ(std::string(gEventNameBuffer), longName);
}

TEST(HandlerSet, ACopySharesTheGroupsAndAMergeChangesOnlyItsOwn) {
    TempDir dir;
    writeSet("set.mv", {group("onInit", 2, {kA, kB}), group("proc", 0, {}), group("kept", 0, {kY})});
    auto set = readSet("set.mv");
    auto copy = std::make_unique<ScriptData>(*set);
    ASSERT_EQ(copy->groupCount(), 3);
    // Compares pointers, not contents: copying a set makes no new groups.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(copy->groupAt(i), set->groupAt(i)) << i;
    // Appending and prepending to a shared group give the copy a group of its
    // own first: the original set keeps its commands.
    mergeInto(*copy, {group("onInit", 3, {kX}), group("proc", 2, {kY})});
    EXPECT_EQ(opcodesOf(set->findGroup("onInit")), (std::vector<int32_t>{kA, kB}));
    EXPECT_EQ(opcodesOf(set->findGroup("proc")), (std::vector<int32_t>{}));
    EXPECT_EQ(opcodesOf(copy->findGroup("onInit")), (std::vector<int32_t>{kA, kB, kX}));
    EXPECT_EQ(opcodesOf(copy->findGroup("proc")), (std::vector<int32_t>{kY}));
    // The block's mode 3 only chose how to merge; the group keeps the mode 2 it was read with.
    EXPECT_EQ(copy->findGroup("onInit")->mergeMode, 2);
    // A group the block does not name is still shared after the merge.
    EXPECT_EQ(copy->findGroup("kept"), set->findGroup("kept"));
    set.reset();  // the copy's records outlive the set they came from
    EXPECT_STREQ(copy->groupAt(0)->name, "onInit");
    EXPECT_TRUE(recordMatches(copy->groupAt(0)->commandRecords()[0], sampleCommand(kA)));
    EXPECT_TRUE(recordMatches(copy->groupAt(0)->commandRecords()[1], sampleCommand(kB)));
    EXPECT_TRUE(recordMatches(copy->findGroup("kept")->commandRecords()[0], sampleCommand(kY)));
}

TEST(HandlerSet, MergedOverABaseReturnsTheBaseForAnEmptyBlockAndLeavesItUnchanged) {
    TempDir dir;
    writeSet("set.mv", {group("onHit", 0, {kA})});
    std::shared_ptr<ScriptData> base = readSet("set.mv");
    writeSet("none.mv", {});
    writeSet("block.mv", {group("onHit", 3, {kB}), group("onNew", 0, {kX})});
    {
        std::unique_ptr<FileStream> stream(openStream("none.mv", "rb"));
        // With nothing to merge, the very same object comes back, not an equal copy.
        EXPECT_EQ(ScriptData::mergedOver(base, *stream), base);
    }
    {
        std::unique_ptr<FileStream> stream(openStream("none.mv", "rb"));
        // Without a base, an empty block still gives a set with no groups, so the caller does not
        // get null.
        std::shared_ptr<ScriptData> empty = ScriptData::mergedOver(nullptr, *stream);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->groupCount(), 0);
    }
    std::unique_ptr<FileStream> stream(openStream("block.mv", "rb"));
    std::shared_ptr<ScriptData> merged = ScriptData::mergedOver(base, *stream);
    EXPECT_EQ(stream->remaining(), 0);
    ASSERT_NE(merged, base);
    EXPECT_EQ(namesOf(*merged), (std::vector<std::string>{"onHit", "onNew"}));
    EXPECT_EQ(opcodesOf(merged->findGroup("onHit")), (std::vector<int32_t>{kA, kB}));
    EXPECT_EQ(namesOf(*base), (std::vector<std::string>{"onHit"}));
    EXPECT_EQ(opcodesOf(base->findGroup("onHit")), (std::vector<int32_t>{kA}));
}

TEST(HandlerSet, TheSameBlockOverTheSameBaseGivesTheSetMergedBefore) {
    TempDir dir;
    writeSet("set.mv", {group("onHit", 0, {kA})});
    std::shared_ptr<ScriptData> base = readSet("set.mv");
    // Same file, same contents, but another object. It shows below that reuse depends on which
    // base object is passed, not on what it contains.
    std::shared_ptr<ScriptData> otherBase = readSet("set.mv");
    writeSet("x.mv", {group("onNew", 0, {kX})});
    writeSet("y.mv", {group("onNew", 0, {kY})});
    auto mergeFile = [](const std::shared_ptr<ScriptData>& over, const char* path) {
        std::unique_ptr<FileStream> stream(openStream(path, "rb"));
        std::shared_ptr<ScriptData> merged = ScriptData::mergedOver(over, *stream);
        // Checked for reused results too: the block must be consumed even when a set merged
        // earlier is returned.
        EXPECT_EQ(stream->remaining(), 0) << path;
        return merged;
    };
    std::shared_ptr<ScriptData> x = mergeFile(base, "x.mv");
    std::shared_ptr<ScriptData> y = mergeFile(base, "y.mv");
    EXPECT_NE(x, y);
    // x and y are both still held here, so each block finds its own earlier result, and merging y
    // in between has not displaced x.
    EXPECT_EQ(mergeFile(base, "x.mv"), x);
    EXPECT_EQ(mergeFile(base, "y.mv"), y);
    std::shared_ptr<ScriptData> xOverOther = mergeFile(otherBase, "x.mv");
    EXPECT_NE(xOverOther, x);
    EXPECT_EQ(opcodesOf(xOverOther->findGroup("onNew")), (std::vector<int32_t>{kX}));
    // Once nothing holds it, the same block is merged afresh.
    x.reset();
    // Only the contents are checked, as x no longer has a pointer to compare with.
    std::shared_ptr<ScriptData> again = mergeFile(base, "x.mv");
    EXPECT_EQ(namesOf(*again), (std::vector<std::string>{"onHit", "onNew"}));
    EXPECT_EQ(opcodesOf(again->findGroup("onNew")), (std::vector<int32_t>{kX}));
}

TEST(HandlerSet, AMergeNeverChangesAGroupARunningActionHolds) {
    TempDir dir;
    writeSet("set.mv", {group("onHit", 0, {kA, kB})});
    auto set = readSet("set.mv");
    // What a running action keeps of its group.
    std::shared_ptr<const void> hold = set->findGroup("onHit")->shared_from_this();
    // The record array as it was before the merge. An action walking it needs both the array and
    // its records to stay in place.
    ActionData* const* held = set->findGroup("onHit")->commandRecords();
    mergeInto(*set, {group("onHit", 2, {kX})});
    EXPECT_EQ(opcodesOf(set->findGroup("onHit")), (std::vector<int32_t>{kX, kA, kB}));
    auto* heldGroup = static_cast<const ScriptGroupData*>(hold.get());
    // The same address as before: the merge built its result in another group, and the set now
    // finds that one instead.
    EXPECT_EQ(heldGroup->commandRecords(), held);
    EXPECT_EQ(opcodesOf(heldGroup), (std::vector<int32_t>{kA, kB}));
}

// One row of MergeModes. Each row starts from the same three groups, first {kB}, onHit {kX, kY}
// and last {}, so it states only the block and the outcome.
struct MergeCase {
    const char* what;
    std::vector<GroupSpec> block;
    std::vector<std::string> names;     // the set's groups after the merge
    std::vector<int32_t> existing;      // commands of "onHit" after the merge
};

TEST(HandlerSet, MergeModes) {
    TempDir dir;
    // Prepending keeps the block's own order: {kA, kB} before {kX, kY} gives kA, kB, kX, kY. In
    // the last row, appending kA gives kX, kY, kA, and prepending kB to that gives kB, kX, kY, kA.
    const std::vector<MergeCase> cases = {
        {"1 replaces in place", {group("onHit", 1, {kA, kB})}, {"first", "onHit", "last"}, {kA, kB}},
        {"2 prepends", {group("onHit", 2, {kA, kB})}, {"first", "onHit", "last"}, {kA, kB, kX, kY}},
        {"3 appends", {group("onHit", 3, {kA, kB})}, {"first", "onHit", "last"}, {kX, kY, kA, kB}},
        {"0 leaves it", {group("onHit", 0, {kA, kB})}, {"first", "onHit", "last"}, {kX, kY}},
        {"5 leaves it", {group("onHit", 5, {kA, kB})}, {"first", "onHit", "last"}, {kX, kY}},
        {"-1 leaves it", {group("onHit", -1, {kA, kB})}, {"first", "onHit", "last"}, {kX, kY}},
        {"1 with no commands empties it", {group("onHit", 1, {})}, {"first", "onHit", "last"}, {}},
        {"2 with no commands leaves it", {group("onHit", 2, {})}, {"first", "onHit", "last"}, {kX, kY}},
        {"new names go at the end whatever the mode",
         {group("onNew", 0, {kA}), group("onOther", 2, {kB})},
         {"first", "onHit", "last", "onNew", "onOther"},
         {kX, kY}},
        {"an empty name is always added", {group("", 1, {kA}), group("", 1, {kB})},
         {"first", "onHit", "last", "", ""}, {kX, kY}},
        {"groups merge in block order", {group("onHit", 3, {kA}), group("onHit", 2, {kB})},
         {"first", "onHit", "last"}, {kB, kX, kY, kA}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Written and read anew for each row, because the merge changes the set in place.
        writeSet("set.mv", {group("first", 0, {kB}), group("onHit", 0, {kX, kY}), group("last", 0, {})});
        auto set = readSet("set.mv");
        mergeInto(*set, c.block);
        EXPECT_EQ(namesOf(*set), c.names);
        EXPECT_EQ(opcodesOf(set->findGroup("onHit")), c.existing);
        // Replacing is the one case that takes over the block's mode; otherwise the 0 from the
        // file stays. Looking at the first block group is enough as long as no row replaces
        // "onHit" with a later one.
        EXPECT_EQ(set->groupAt(1)->mergeMode, c.block[0].name == "onHit" && c.block[0].mergeMode == 1 ? 1 : 0);
    }
}

TEST(HandlerSet, MergeIntoAnExistingGroupWithoutCommandsGivesItTheClones) {
    TempDir dir;
    // With no commands there to go before or after, prepending and appending must give the same
    // list.
    for (int32_t mode : {2, 3}) {
        writeSet("set.mv", {group("onHit", 0, {})});
        auto set = readSet("set.mv");
        mergeInto(*set, {group("onHit", mode, {kA, kB})});
        EXPECT_EQ(opcodesOf(set->findGroup("onHit")), (std::vector<int32_t>{kA, kB}));
    }
}

TEST(HandlerSet, MergeIntoASetWithoutGroupsCreatesThem) {
    TempDir dir;
    {
        std::unique_ptr<FileStream> out(openStream("empty.mv", "wb"));
        out->writeI32(0);
    }
    auto set = readSet("empty.mv");
    // The first "onInit" is added as a new group although its mode says replace. The second must
    // then find that group and append to it, so groups added by a block are visible to the rest of
    // the same block.
    mergeInto(*set, {group("onInit", 1, {kA}), group("onInit", 3, {kB})});
    EXPECT_EQ(namesOf(*set), (std::vector<std::string>{"onInit"}));
    EXPECT_EQ(opcodesOf(set->findGroup("onInit")), (std::vector<int32_t>{kA, kB}));
}

TEST(HandlerSet, MergedRecordsAreClonesThatOutliveTheBlock) {
    TempDir dir;
    writeSet("set.mv", {group("onHit", 0, {kX})});
    auto set = readSet("set.mv");
    // Covers both ways a record enters a set: appended to an existing group, where kA lands at
    // index 1 behind kX, and as part of a new group.
    mergeInto(*set, {group("onHit", 3, {kA}), group("onNew", 0, {kB})});
    // The block's own records were deleted after the merge: the clones must
    // still read as what was written (a use-after-free fails under ASan).
    EXPECT_TRUE(recordMatches(set->findGroup("onHit")->commandRecords()[1], sampleCommand(kA)));
    EXPECT_TRUE(recordMatches(set->findGroup("onNew")->commandRecords()[0], sampleCommand(kB)));
}

// EXPECT_EXIT runs its statement in a child process, so the exit with code 1 does not end the test
// program. The empty pattern accepts whatever is printed.
TEST(HandlerSetDeathTest, TruncatedStreamIsFatal) {
    TempDir dir;
    {
        std::unique_ptr<FileStream> out(openStream("cut.mv", "wb"));
        // Two groups are announced, but the data ends inside the first, after a single opcode.
        out->writeI32(2);
        out->writeString("onInit");
        out->writeI32(0);
        out->writeI32(100000000);  // far more commands than the file holds
        out->writeI32(kB);
    }
    EXPECT_EXIT(
        {
            std::unique_ptr<FileStream> stream(openStream("cut.mv", "rb"));
            ScriptData set(*stream);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
