// The save file and its commands against a real content manager: the file
// (in the user folder named by the content) is compared byte for byte with
// the record layout, written anew and appended, read back, and damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "script/commands/values/save_widget_texts.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/gui_view.h"
#include "support/content_writer.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"
#include "support/values_helpers.h"
#include "ui/gui_button.h"
#include "ui/gui_item.h"

using namespace cmd;
using namespace vcmd;

namespace {

// The file's layout, written independently of the engine.
std::string i32(int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return out;
}
std::string masked(const std::string& text) {
    std::string out(1, static_cast<char>(text.size()));
    for (char c : text) out += static_cast<char>(c ^ FileStream::kMask);
    return out;
}
std::string plain(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }
std::string units(const std::u16string& text) {
    std::string out = i32(static_cast<int32_t>(text.size()));
    for (char16_t u : text) out += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return out;
}

struct Tree {
    std::string name, value;
    std::vector<Tree> children;
};
std::string treeBytes(const Tree& t) {
    std::string out = masked(t.name) + masked(t.value) + i32(static_cast<int32_t>(t.children.size()));
    for (const Tree& c : t.children) out += treeBytes(c);
    return out;
}
// A record at offset start: its end word, then the body.
std::string record(int32_t start, const std::string& body) {
    return i32(start + 4 + static_cast<int32_t>(body.size())) + body;
}
std::string wideBlock(const std::vector<std::pair<std::string, std::u16string>>& entries) {
    std::string out = plain("VarUnicode") + i32(static_cast<int32_t>(entries.size()));
    for (const auto& e : entries) out += masked(e.first) + units(e.second);
    return out;
}

// The tree as text: name=value{children}.
std::string dump(const Var* v) {
    std::string out = std::string(v->name) + "=" + v->value;
    if (!v->children.first) return out;
    out += "{";
    for (const PtrListNode<Var>* n = v->children.first; n; n = n->next) {
        if (n != v->children.first) out += ",";
        out += dump(n->value);
    }
    return out + "}";
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::map<const GuiItem*, std::u16string> gTyped;
std::vector<std::pair<int32_t, std::u16string>> gParams;

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        ContentWriter().write();
        gData = new Data();
        gData->load();
        savePath = wideToUtf8(gData->savePath);
        self = harness.script({});
        a = addVariable(self, "%a", "1");
        Var* c1 = a->addChild("c1", "x");
        c1->addChild("g", "y");
        a->addChild("c2", "");
        b = addVariable(self, "%b", "two");
    }
    void TearDown() override {
        delete gData;
        gData = nullptr;
        gTextInputText = nullptr;
        gTextSetParam = nullptr;
        EXPECT_EQ(gScriptDepth, -1);
    }

    int32_t run(const std::vector<CommandSpec>& commands) { return runOn(self, commands); }
    std::string file() { return readBytes(savePath); }
    std::string wideNames() {
        std::string out;
        for (auto* n = gData->wideTexts.first; n; n = n->next) out += std::string(n->value->name) + ";";
        return out;
    }

    const Tree aTree{"%a", "1", {{"c1", "x", {{"g", "y", {}}}}, {"c2", "", {}}}};
    TempDir dir;
    ScriptHarness harness;
    std::string savePath;
    Script* self = nullptr;
    Var* a = nullptr;
    Var* b = nullptr;
};

}  // namespace

TEST_F(SaveFile, RecordsAreWrittenAnewAndAppendedByteForByte) {
    EXPECT_TRUE(savePath.find("/MarvenneTest/Save.dat") != std::string::npos) << savePath;
    run({saveVar("%a", 0)});
    std::string first = record(0, treeBytes(aTree));
    EXPECT_EQ(file(), first);
    run({saveVar("%b", 1)});
    std::string second = record(static_cast<int32_t>(first.size()), treeBytes({"%b", "two", {}}));
    EXPECT_EQ(file(), first + second);
    // Starting anew drops every earlier record.
    run({saveVar("%b", 0)});
    EXPECT_EQ(file(), record(0, treeBytes({"%b", "two", {}})));
    // Names and values are stored masked: the plain texts never appear.
    run({saveVar("%a", 1)});
    EXPECT_EQ(file().find("c1"), std::string::npos);
    // A token that names no variable touches nothing.
    std::string before = file();
    run({saveVar("%missing", 0), saveVar("none", 1)});
    EXPECT_EQ(file(), before);
}

TEST_F(SaveFile, LoadVarReadsTheFirstRecordOfItsName) {
    run({saveVar("%a", 0), saveVar("%b", 1)});
    b->setValue("changed");
    b->addChild("extra", "1");
    setValueRegisterText(kStatusSlot, "");
    run({loadVar("%b")});
    EXPECT_STREQ(valueRegister(kStatusSlot), "Ok");
    EXPECT_EQ(dump(b), "%b=two");  // the stored variable had no children

    // A later record of the same name is never read.
    a->setValue("second");
    run({saveVar("%a", 1)});
    a->setValue("third");
    a->clearChildren();
    run({loadVar("%a")});
    EXPECT_EQ(dump(a), "%a=1{c1=x{g=y},c2=}");
}

TEST_F(SaveFile, LoadVarFailures) {
    setValueRegisterText(kStatusSlot, "");
    run({loadVar("%a")});  // no file yet
    EXPECT_STREQ(valueRegister(kStatusSlot), "Failed");

    run({saveVar("%b", 0)});
    setValueRegisterText(kStatusSlot, "");
    run({loadVar("%a")});  // never saved
    EXPECT_STREQ(valueRegister(kStatusSlot), "Failed");
    EXPECT_EQ(dump(a), "%a=1{c1=x{g=y},c2=}");

    setValueRegisterText(kStatusSlot, "kept");
    run({loadVar("%nothing")});  // names no variable: vs is left alone
    EXPECT_STREQ(valueRegister(kStatusSlot), "kept");
}

TEST_F(SaveFile, TheNameIsComparedAsTheTokenIsWritten) {
    // Saved through a reference, the record carries the child's own name.
    run({getVar(0, {"%a", "c1"}), saveVar("V0", 0), loadVar("V0")});
    EXPECT_STREQ(valueRegister(kStatusSlot), "Failed");
    Var* c1 = addVariable(self, "%c1", "other");
    run({loadVar("%c1")});
    EXPECT_STREQ(valueRegister(kStatusSlot), "Failed");  // "%c1" is not "c1"
    EXPECT_STREQ(c1->value, "other");
}

TEST_F(SaveFile, AppendingToAMissingFileIsFatal) {
    EXPECT_EXIT(run({saveVar("%a", 1)}), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(run({varUnicode(5, {})}), ::testing::ExitedWithCode(1), "");
    std::vector<std::string> lines = consoleLog();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Error: File not found [" + savePath + "]!");
    EXPECT_FALSE(pathExists(savePath));
}

TEST_F(SaveFile, WideTextBlocks) {
    run({varUnicode(0, {"n1", "H\xE9"}), setVar({"v0"}, 0, {"n2"}), varUnicode(0, {"v0", "second"}),
         varUnicode(0, {"v9", "x"}), varUnicode(2, {"v9"}), varUnicode(2, {"absent"})});
    EXPECT_EQ(wideNames(), "n1;n2;");
    EXPECT_TRUE(wstrEquals(gData->wideTexts.first->value->value, u"H\u00e9"));

    run({saveVar("%b", 0), varUnicode(5, {})});
    std::string varRecord = record(0, treeBytes({"%b", "two", {}}));
    std::string block = record(static_cast<int32_t>(varRecord.size()),
                               wideBlock({{"n1", u"H\u00e9"}, {"n2", u"second"}}));
    EXPECT_EQ(file(), varRecord + block);

    // A second block is appended, and loading reads only the first.
    run({varUnicode(0, {"n3", "later"}), varUnicode(5, {})});
    std::string later = record(static_cast<int32_t>(varRecord.size() + block.size()),
                               wideBlock({{"n1", u"H\u00e9"}, {"n2", u"second"}, {"n3", u"later"}}));
    EXPECT_EQ(file(), varRecord + block + later);
    run({varUnicode(2, {"n1"}), varUnicode(2, {"n2"}), varUnicode(2, {"n3"}), varUnicode(6, {}), varUnicode(6, {})});
    EXPECT_EQ(wideNames(), "n1;n2;n1;n2;");
    // The block is no variable record: a variable named like its tag is not found in it.
    addVariable(self, "%VarUnicode", "v");
    run({loadVar("%VarUnicode")});
    EXPECT_STREQ(valueRegister(kStatusSlot), "Failed");
    run({loadVar("%b")});
    EXPECT_STREQ(valueRegister(kStatusSlot), "Ok");

    // Starting anew drops the blocks too.
    run({saveVar("%a", 0), varUnicode(2, {"n1"}), varUnicode(6, {})});
    EXPECT_EQ(wideNames(), "n2;n1;n2;");
    EXPECT_EQ(file(), record(0, treeBytes(aTree)));
}

TEST_F(SaveFile, WideTextsLongerThanTheirFieldsAreCut) {
    std::string longName(40, 'n');
    std::string longText(80, 't');
    run({varUnicode(0, {longName, longText})});
    ASSERT_EQ(gData->wideTexts.count, 1);
    EXPECT_EQ(std::string(gData->wideTexts.first->value->name), longName.substr(0, 31));
    EXPECT_EQ(wstrLength(gData->wideTexts.first->value->value), 63);
    // The long name still finds the entry it made.
    run({varUnicode(2, {longName})});
    EXPECT_EQ(gData->wideTexts.count, 0);
}

TEST_F(SaveFile, DamagedFilesAreReadAsFarAsTheyHold) {
    const std::string good = treeBytes({"%a", "fromfile", {}});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"too short for an end word", std::string("\x05\x00\x00", 3)},
        {"end word 0", i32(0) + good},
        {"end word leading back", record(0, treeBytes({"%z", "", {}})) + i32(4) + good},
        {"end word before its own start", i32(-8) + good},
        {"end word past the end", i32(1000) + treeBytes({"%z", "", {}}) + good},
        {"first text past the end", i32(100) + std::string("\x32" "ab", 3)},
        {"named record cut short", i32(64) + masked("%a") + masked("v") + i32(5) + masked("c")},
        {"named record with a huge child count", i32(64) + masked("%a") + masked("v") + i32(0x7FFFFFFF)},
        {"value past the end", i32(64) + masked("%a") + std::string("\x40" "x", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(savePath, c.bytes);
        a->setValue("keep");
        setValueRegisterText(kStatusSlot, "");
        run({loadVar("%a"), varUnicode(6, {})});
        EXPECT_STREQ(valueRegister(kStatusSlot), "Failed");
        EXPECT_STREQ(a->value, "keep");
        EXPECT_EQ(a->children.count, 2);
        EXPECT_EQ(gData->wideTexts.count, 0);
    }
    // A record of another name is stepped over by its end word, whatever it holds.
    writeBytes(savePath, i32(14) + masked("%q") + "garbage" + record(14, good));
    run({loadVar("%a")});
    EXPECT_STREQ(valueRegister(kStatusSlot), "Ok");
    EXPECT_STREQ(a->value, "fromfile");
    // A wide-text block whose entries run past the end adds nothing.
    writeBytes(savePath, i32(100) + plain("VarUnicode") + i32(2) + masked("e") + units(u"ok") + masked("f") + i32(50));
    run({varUnicode(6, {})});
    EXPECT_EQ(gData->wideTexts.count, 0);
}

TEST_F(SaveFile, WidgetModesUseTheTextWidgets) {
    gTextInputText = [](GuiItem* input) -> const char16_t* {
        auto it = gTyped.find(input);
        return it == gTyped.end() ? nullptr : it->second.c_str();
    };
    gTextSetParam = [](GuiItem*, int32_t index, const char16_t* value) { gParams.emplace_back(index, value); };
    gParams.clear();

    GuiItem input(kGuiTextInput), text(kGuiText), plainWidget(kGuiPlain);
    GuiButton button;
    gTyped[&input] = u"  secret ";
    gTyped[&plainWidget] = u"secret";
    run({varUnicode(0, {"pw", "secret"}), varUnicode(0, {"title", "Hello"})});

    // Mode 7: "0" first, "1" when the typed text equals the entry's apart from spaces.
    runOn(&input, {varUnicode(7, {"t", "pw", "v1"}), varUnicode(7, {"t", "title", "v2"})});
    EXPECT_STREQ(valueRegister(1), "1");
    EXPECT_STREQ(valueRegister(2), "0");
    runOn(&plainWidget, {varUnicode(7, {"t", "pw", "v3"})});  // not a text input
    EXPECT_STREQ(valueRegister(3), "0");

    // Mode 1: a copy of the typed text; other kinds add nothing.
    runOn(&input, {varUnicode(1, {"typed", "t"})});
    runOn(&plainWidget, {varUnicode(1, {"typed2", "t"})});
    ASSERT_EQ(gData->wideTexts.count, 3);
    EXPECT_TRUE(wstrEquals(gData->wideTexts.last->value->value, u"  secret "));

    // Mode 3: the parameter index as stored, the entry's text.
    setValueRegisterText(4, "1");
    runOn(&text, {varUnicode(3, {"t", "2", "title"}), varUnicode(3, {"t", "v4", "title"}), varUnicode(3, {"t", "0", "absent"})});
    runOn(&button, {varUnicode(3, {"t", "0", "title"})});
    ASSERT_EQ(gParams.size(), 2u);
    EXPECT_EQ(gParams[0], std::make_pair(2, std::u16string(u"Hello")));
    EXPECT_EQ(gParams[1].first, parseInt("v4"));  // not resolved

    // Mode 4: a text view of the button gets the text; other views and indexes nothing.
    auto* textView = new GuiViewText();
    button.views = new GuiView*[2]{new GuiViewStatic(), textView};
    button.viewCount = 2;
    runOn(&button, {varUnicode(4, {"t", "0", "title"}), varUnicode(4, {"t", "5", "title"}), varUnicode(4, {"t", "1", "title"})});
    ASSERT_NE(textView->text, nullptr);
    EXPECT_TRUE(wstrEquals(textView->text, u"Hello"));
    runOn(&text, {varUnicode(4, {"t", "1", "pw"})});  // not a button
    EXPECT_TRUE(wstrEquals(textView->text, u"Hello"));
}

TEST_F(SaveFile, WidgetModesWithoutTheWidgetKindsDoNothing) {
    GuiItem input(kGuiTextInput);
    run({varUnicode(0, {"pw", "secret"})});
    setValueRegisterText(1, "x");
    runOn(&input, {varUnicode(7, {"t", "pw", "v1"}), varUnicode(1, {"typed", "t"}), varUnicode(9, {"t"})});
    EXPECT_STREQ(valueRegister(1), "0");
    EXPECT_EQ(gData->wideTexts.count, 1);
}
