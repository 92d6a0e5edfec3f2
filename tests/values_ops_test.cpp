// The value operators on variables and registers, assignment, and the Var
// tree operations with their save-file form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "services/core/file_stream.h"
#include "services/core/lifetime.h"
#include "support/command_writer.h"
#include "support/temp_dir.h"

namespace {

// Script depth 3 makes the b registers used here live in bank 3, away from the default bank 0. The
// three variables in self and the "6" in v7 are what the operand tokens "%a", "%caret" and "v7"
// resolve to.
class ValueOps : public ::testing::Test {
protected:
    void SetUp() override {
        resetAllRegisters();
        gScriptDepth = 3;
        target = new Var();
        target->set("%t", "");
        createScopedVar(target, &self);
        auto* a = new Var();
        a->set("%a", "5");
        createScopedVar(a, &self);
        caret = new Var();
        caret->set("%caret", "^lit");
        createScopedVar(caret, &self);
        setValueRegisterText(7, "6");
    }
    // Registers and depth are globals shared with later tests. They are reset here, before the
    // fixture's own Script goes away, because AssignIsAPlainCopy leaves reference slot 4 pointing
    // at target.
    void TearDown() override {
        gScriptDepth = -1;
        resetAllRegisters();
        deleteRetired();
    }

    Script self;
    Var* target = nullptr;
    Var* caret = nullptr;
};

struct OpCase {
    int op;
    const char* start;
    const char* operand;  // a token: resolved before the operator applies
    // Two expected texts are needed because variables and registers differ in two cases: a
    // resolved text that starts with '^', and an operator number that does not exist.
    const char* onVar;
    const char* onRegister;
};

TEST_F(ValueOps, EveryOperatorOnAVariableAndOnRegisters) {
    // Results that are easy to get wrong: op 6 takes a percentage and truncates, so 50 percent of
    // 7 is 3. Op 7 drops to a multiple towards zero, so -7 by 4 gives -4, not -8. Op 8 is that
    // multiple plus one step: 8 gives 8 + 4 = 12 and -7 gives -4 + 4 = 0. Op 9 keeps the sign of
    // the left side. A zero divisor gives 0 in ops 5, 7, 8 and 9, and sums and products wrap at 32
    // bits, so 65536 * 65536 is 0.
    const OpCase cases[] = {
        // set and append: text operators
        {0, "old", "new", "new", "new"},
        {0, "old", "%a", "5", "5"},
        {0, "old", "^$a", "$a", "$a"},
        {0, "old", "^", "", ""},
        {0, "old", "%caret", "lit", "^lit"},  // only a variable strips a resolved '^'
        {3, "x=", "^b0", "x=b0", "x=b0"},
        {3, "x=", "%a", "x=5", "x=5"},
        {3, "abc", "def", "abcdef", "abcdef"},
        {3, "", "%caret", "lit", "^lit"},
        // arithmetic
        {1, "", "1", "1", "1"},
        {1, "2", "v7", "8", "8"},
        {1, "2147483647", "1", "-2147483648", "-2147483648"},
        {2, "10", "3", "7", "7"},
        {2, "-2147483648", "1", "2147483647", "2147483647"},
        {4, "6", "7", "42", "42"},
        {4, "65536", "65536", "0", "0"},
        {5, "-7", "2", "-3", "-3"},
        {5, "5", "0", "0", "0"},
        {5, "-2147483648", "-1", "-2147483648", "-2147483648"},
        {6, "7", "50", "3", "3"},
        {6, "-7", "50", "-3", "-3"},
        {7, "-7", "4", "-4", "-4"},
        {7, "9", "4", "8", "8"},
        {7, "9", "0", "0", "0"},
        {8, "8", "4", "12", "12"},
        {8, "-7", "4", "0", "0"},
        {8, "-9", "4", "-4", "-4"},
        {8, "8", "0", "0", "0"},
        {9, "-7", "4", "-3", "-3"},
        {9, "7", "0", "0", "0"},
        {9, "-2147483648", "-1", "0", "0"},
        // not an operator: a variable keeps its own integer, a register gets "0"
        {12, "0012", "5", "12", "0"},
        {12, "12", "5", "12", "0"},
        {-1, "", "5", "0", "0"},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(std::string("op ") + std::to_string(c.op) + " on '" + c.start + "' with '" + c.operand + "'");
        target->setValue(c.start);
        applyValueOp("%t", c.operand, c.op, &self, &self);
        EXPECT_STREQ(target->value, c.onVar);
        for (const char* reg : {"v0", "x5", "b2", "vs"}) {
            SCOPED_TRACE(reg);
            // setRegister resolves its source, while setValue above stores the text as it is. A
            // start text in the table must therefore stand for itself, or the registers would
            // begin from something else than the variable.
            setRegister(reg, c.start, &self, &self);
            applyValueOp(reg, c.operand, c.op, &self, &self);
            EXPECT_STREQ(resolveValue(reg, &self, &self), c.onRegister);
        }
    }
    // b registers are those of the current depth.
    EXPECT_STREQ(localRegisterAt(3, 2), "0");
    // The "0" in bank 3 is what the last row of the table left in b2, so a new last row can change
    // that expectation. Bank 2 stays empty because no write went to the caller's depth.
    EXPECT_STREQ(localRegisterAt(2, 2), "");
}

// Unlike operator 0, assignment keeps a leading '^': "^x" arrives whole, where operator 0 turns
// "^$a" into "$a". Tokens such as "%a" are still resolved, but just once, so the "^lit" read from
// v3 reaches b9 unchanged.
TEST_F(ValueOps, AssignIsAPlainCopy) {
    assignValue("%t", "^x", &self, &self);
    EXPECT_STREQ(target->value, "^x");
    assignValue("%t", "%a", &self, &self);
    EXPECT_STREQ(target->value, "5");
    // Source and target are the same variable here, so the text must survive being copied onto
    // itself.
    assignValue("%t", "%t", &self, &self);
    EXPECT_STREQ(target->value, "5");
    assignValue("v3", "%caret", &self, &self);
    EXPECT_STREQ(valueRegister(3), "^lit");
    assignValue("b9", "v3", &self, &self);
    EXPECT_STREQ(localRegisterAt(3, 9), "^lit");
    // A target that names neither a variable nor a register: nothing changes.
    assignValue("%missing", "1", &self, &self);
    assignValue("plain", "1", &self, &self);
    // Still the three variables from SetUp: assigning to "%missing" does not create it.
    EXPECT_EQ(self.variables.count, 3);
    // A reference slot target writes the referenced variable.
    setVarRef(4, target);
    assignValue("V4", "via ref", &self, &self);
    EXPECT_STREQ(target->value, "via ref");
}

// The operand may resolve to the very buffer that is being changed. Appending must not read text
// it has already overwritten, so "ab" on itself has to end as "abab", and 9 times itself as 81.
TEST_F(ValueOps, ApplyingToAnAliasOfItself) {
    target->setValue("ab");
    applyValueOp("%t", "%t", 3, &self, &self);
    EXPECT_STREQ(target->value, "abab");
    setValueRegisterText(1, "cd");
    applyValueOp("v1", "v1", 3, &self, &self);
    EXPECT_STREQ(valueRegister(1), "cdcd");
    setValueRegisterText(1, "9");
    applyValueOp("v1", "v1", 4, &self, &self);
    EXPECT_STREQ(valueRegister(1), "81");
}

// Lists the direct children in list order as name=value. Deeper levels are left out, so tests that
// care about them call this again on the child.
std::vector<std::string> childValues(const Var& v) {
    std::vector<std::string> out;
    for (auto* n = v.children.first; n; n = n->next) out.push_back(std::string(n->value->name) + "=" + n->value->value);
    return out;
}

// Values compare as numbers, since as text "7" would come before "10". The empty value of f counts
// as 0 and lands between 3 and -1, and the equal a and c keep the order in which they were added.
TEST(VarTree, SortIsStableLargestFirst) {
    Var list;
    list.addChild("a", "3");
    list.addChild("b", "10");
    list.addChild("c", "3");
    list.addChild("d", "7");
    list.addChild("e", "-1");
    list.addChild("f", "");
    list.sortChildren();
    EXPECT_EQ(childValues(list), (std::vector<std::string>{"b=10", "d=7", "a=3", "c=3", "f=", "e=-1"}));
}

// Case matters and a prefix does not match. With two children named "item", lookup and removal
// both take the first one added, so removing it once uncovers the one holding "3". Removing
// something absent changes nothing.
TEST(VarTree, ChildLookupsAreExactAndFindTheOldest) {
    Var v;
    v.addChild("item", "1");
    v.addChild("Item", "2");
    v.addChild("item", "3");
    EXPECT_STREQ(v.findChild("item")->value, "1");
    EXPECT_STREQ(v.findChild("Item")->value, "2");
    EXPECT_FALSE(v.hasChild("ite"));
    v.removeChild("item");
    EXPECT_STREQ(v.findChild("item")->value, "3");
    v.removeChildByValue("2");
    v.removeChildByValue("nothing");
    v.removeChild("nothing");
    EXPECT_EQ(childValues(v), (std::vector<std::string>{"item=3"}));
    deleteRetired();
}

TEST(VarTree, CopyChildrenIsDeepAndKeepsExistingOnes) {
    Var source, dest;
    Var* a = source.addChild("a", "1");
    a->addChild("deep", "2");
    dest.addChild("own", "0");
    dest.copyChildrenFrom(&source);
    EXPECT_EQ(childValues(dest), (std::vector<std::string>{"own=0", "a=1"}));
    Var* copied = dest.findChild("a");
    EXPECT_NE(copied, a);
    a->findChild("deep")->setValue("changed");
    EXPECT_STREQ(copied->findChild("deep")->value, "2");
    // Into itself: the copies are made first, so it ends.
    dest.copyChildrenFrom(&dest);
    // Names are not merged: the copies go behind the existing children even when the names are
    // already there. A null source, as in the next call, is accepted and adds nothing.
    EXPECT_EQ(childValues(dest), (std::vector<std::string>{"own=0", "a=1", "own=0", "a=1"}));
    dest.copyChildrenFrom(nullptr);
}

TEST(VarTree, SetersCutAtTheLimits) {
    Var v;
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int literal.
    // Names keep 31 characters and values 63.
    v.setInt(std::string(40, 'n').c_str(), -2147483647 - 1);
    EXPECT_EQ(std::string(v.name), std::string(31, 'n'));
    EXPECT_STREQ(v.value, "-2147483648");
    v.setValue(std::string(70, 'v').c_str());
    EXPECT_EQ(std::string(v.value), std::string(63, 'v'));
    // Operator 3 appends, but the value is already full at 63 characters, so nothing of "tail"
    // fits.
    v.applyOp("tail", 3);
    EXPECT_EQ(std::string(v.value), std::string(63, 'v'));
    v.set(nullptr, nullptr);
    EXPECT_STREQ(v.name, "");
    EXPECT_STREQ(v.value, "");
}

// The tree is written twice in a row to show that reading consumes exactly one tree: the second
// read starts where the first stopped and leaves nothing over. The "stale" child shows that read
// replaces the existing children instead of adding to them.
TEST(VarSave, TreeRoundTripsThroughTheMaskedForm) {
    TempDir dir;
    Var root;
    root.set("$inv", "2");
    Var* sword = root.addChild("sword", "1");
    sword->addChild("damage", "12");
    sword->addChild("name", "Edge");
    root.addChild("shield", "");
    {
        std::unique_ptr<FileStream> out(openStream("var.sav", "wb"));
        root.write(*out);
        root.write(*out);
    }
    const std::string bytes = readFileText("var.sav");
    EXPECT_EQ(bytes.find("sword"), std::string::npos) << "names are masked";
    std::unique_ptr<FileStream> in(openStream("var.sav", "rb"));
    Var loaded;
    loaded.addChild("stale", "x");
    loaded.read(*in);
    EXPECT_STREQ(loaded.name, "$inv");
    EXPECT_STREQ(loaded.value, "2");
    EXPECT_EQ(childValues(loaded), (std::vector<std::string>{"sword=1", "shield="}));
    EXPECT_EQ(childValues(*loaded.findChild("sword")), (std::vector<std::string>{"damage=12", "name=Edge"}));
    Var second;
    second.read(*in);
    EXPECT_EQ(in->remaining(), 0);
    EXPECT_EQ(childValues(second), childValues(loaded));
    deleteRetired();
}

// The file is written by hand as name, value and child count per node. A count of 1 in all but the
// last node makes one chain 100000 levels deep. Reading, cloning, writing and deleting must all
// walk it without one nested call per level, or the stack would run out.
TEST(VarSave, DeepTreesNeitherOverflowTheStackNorLeak) {
    TempDir dir;
    const int depth = 100000;
    {
        std::unique_ptr<FileStream> out(openStream("deep.sav", "wb"));
        for (int i = 0; i < depth; ++i) {
            out->writeMaskedString("n");
            out->writeMaskedString("v");
            out->writeI32(i + 1 < depth ? 1 : 0);
        }
    }
    std::unique_ptr<FileStream> in(openStream("deep.sav", "rb"));
    auto* root = new Var();
    root->read(*in);
    std::unique_ptr<Var> copy(root->clone());
    {
        std::unique_ptr<FileStream> out(openStream("again.sav", "wb"));
        copy->write(*out);
    }
    // Comparing the bytes checks the clone and the writer at once, without a walk over the deep
    // tree in the test itself.
    EXPECT_EQ(readFileText("again.sav"), readFileText("deep.sav"));
    // The two trees are freed in different ways: root through the retire list, the clone by its
    // unique_ptr when the test ends.
    retireVar(root);
    deleteRetired();
}

// The text has characters outside ASCII, and U+20AC does not fit in one byte, so a narrowing save
// would lose it. The limits match those of Var: 80 units are cut to 63 and a 40 character name to
// 31.
TEST(VarSave, UnicodeVariableRoundTrips) {
    TempDir dir;
    const std::u16string typed = u"Zo\u00eb \u20ac";
    {
        VarUnicode v("player", typed.c_str());
        std::unique_ptr<FileStream> out(openStream("uni.sav", "wb"));
        v.write(*out);
    }
    std::unique_ptr<FileStream> in(openStream("uni.sav", "rb"));
    VarUnicode loaded(*in);
    EXPECT_STREQ(loaded.name, "player");
    EXPECT_EQ(std::u16string(loaded.value), typed);
    const std::u16string longText(80, u'w');
    VarUnicode cut(std::string(40, 'n').c_str(), longText.c_str());
    EXPECT_EQ(std::u16string(cut.value), std::u16string(63, u'w'));
    EXPECT_EQ(std::string(cut.name), std::string(31, 'n'));
}

}  // namespace
