// Text, counter and text-input widgets: template composition (codes, limits,
// content text that looks like a format), line layout against the glyph
// quads actually drawn, a counter counting over 1/64 s frames, and text
// inputs taking scripted typing with Backspace and Enter, the caret and
// clones for an object's GUI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_input.h"
#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "script/commands/values/save_widget_texts.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "services/devices/input.h"
#include "services/render/font.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/log_tail.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "ui/gui.h"
#include "ui/gui_panel.h"
#include "ui/gui_text.h"
#include "ui/gui_text_input.h"

using platform::RecordedDraw;

namespace {

constexpr float kStep = 1.0f / 64.0f;
const std::u16string kGlyphs = u"ABCDEW0123456789:.I";

std::u16string composedOf(const GuiText& t) { return std::u16string(t.composed); }

float leftOf(const RecordedDraw& d) { return std::min(std::min(d.x[0], d.x[1]), std::min(d.x[2], d.x[3])); }
float topOf(const RecordedDraw& d) { return std::max(std::max(d.y[0], d.y[1]), std::max(d.y[2], d.y[3])); }
float widthOf(const RecordedDraw& d) {
    return std::max(std::max(d.x[0], d.x[1]), std::max(d.x[2], d.x[3])) - leftOf(d);
}

TEST(GuiTextCompose, TemplatesCodesAndLimits) {
    struct Case {
        const char16_t* templ;
        std::vector<std::u16string> params;
        const char16_t* shown;
        int32_t paramCount;
    } cases[] = {
        {u"[%v]", {u"n"}, u"", 1},
        {u"[%v]", {u"Hi"}, u"Hi", 1},
        {u"[%m]:[%s]", {u"125", u"125"}, u"02:05", 2},
        {u"[%m]:[%s]", {u"3725", u"3725"}, u"62:05", 2},
        {u"[%c]", {u"1234567"}, u"1.234.567", 1},
        {u"[%c]", {u"-1234"}, u"-1.234", 1},
        // A slot that is no code shows its text and takes no parameter.
        {u"[Word]", {u"x"}, u"Word", 1},
        {u"[Gold][%v]", {u"5"}, u"Gold5", 2},
        {u"%x[%v]", {u"1"}, u"%x1", 1},
        // Content text that looks like a format stays text.
        {u"100%s done [%v]", {u"%s%n%x"}, u"100%s done %s%n%x", 1},
        // "[" inside a slot restarts it, "]" outside one is text, an
        // unclosed slot is dropped.
        {u"A[x[%v]B]", {u"1"}, u"A1B]", 1},
        {u"A[%v", {}, u"A", 0},
        // More codes than slots: the extra code shows nothing.
        {u"%v[%v]", {u"7"}, u"7", 1},
    };
    for (const Case& c : cases) {
        GuiText text;
        text.setTemplate(c.templ);
        for (size_t i = 0; i < c.params.size(); ++i) text.setParam(static_cast<int32_t>(i), c.params[i].c_str());
        EXPECT_EQ(composedOf(text), std::u16string(c.shown)) << wideToUtf8(c.templ);
        EXPECT_EQ(text.paramCount, c.paramCount) << wideToUtf8(c.templ);
    }

    GuiText gold;
    gold.setTemplate(u"Gold: [%c]\\Time [%m]:[%s]");
    ASSERT_EQ(gold.segmentCount, 6);
    EXPECT_EQ(std::u16string(gold.segments[0]), u"Gold: ");
    EXPECT_EQ(std::u16string(gold.segments[2]), u"\\Time ");
    EXPECT_EQ(gold.paramCount, 3);
    gold.setParamNarrow(0, "1000");
    gold.setParamNarrow(2, "61");
    EXPECT_EQ(composedOf(gold), u"Gold: 1.000\\Time 00:01");
    EXPECT_EQ(gold.lineCount, 2);
    // Indices outside the parameters change nothing.
    gold.setParamNarrow(-1, "5");
    gold.setParamNarrow(3, "5");
    EXPECT_EQ(composedOf(gold), u"Gold: 1.000\\Time 00:01");

    // Limits: a parameter keeps 127 units, the composed text 255, and %c
    // groups 24 digits at most.
    GuiText longText;
    longText.setTemplate(u"[%v][%v][%v][%c]");
    std::u16string big(300, u'x');
    for (int32_t i = 0; i < 3; ++i) longText.setParam(i, big.c_str());
    EXPECT_EQ(std::u16string(longText.params[0]).size(), 127u);
    EXPECT_EQ(composedOf(longText).size(), 255u);
    GuiText digits;
    digits.setTemplate(u"[%c]");
    digits.setParam(0, std::u16string(100, u'9').c_str());
    EXPECT_EQ(composedOf(digits), u"999.999.999.999.999.999.999.999");
}

// Widgets of the screen "Text.mv"; see widgetTree.
enum : int32_t { kRight = 1, kSnapped = 2, kCentred = 3, kFast = 4, kSlow = 5, kInput = 6, kInputRight = 7 };

GuiWidgetSpec widgetTree() {
    std::vector<GuiWidgetSpec> children = {
        guiWidgetSpec(kGuiText, kRight, 100, 50, 200, 100, guiTextTail(0, 1, 0, 1)),
        guiWidgetSpec(kGuiText, kSnapped, 0, 0, 101, 60, guiTextTail(1, 1, 2, 1)),
        guiWidgetSpec(kGuiText, kCentred, -100, -100, 50, 50, guiTextTail(0, 2, 1, 1)),
        guiWidgetSpec(kGuiCounter, kFast, 0, 200, 100, 20, guiCounterTail(0, 0, 0, 2, 100, true)),
        guiWidgetSpec(kGuiCounter, kSlow, 0, 250, 100, 20, guiCounterTail(0, 0, 0, 2, 100, false)),
        guiWidgetSpec(kGuiTextInput, kInput, 0, -200, 200, 30, guiTextInputTail(0, 0, 60, 0, 'I', 2)),
        guiWidgetSpec(kGuiTextInput, kInputRight, 0, -300, 200, 30, guiTextInputTail(0, 1, 400, 0, 'I', 2)),
    };
    children[kInput - 1].handlers = guiLoggingHandlers("6", {"onInput", "onReturn", "onDown"});
    children[kInputRight - 1].handlers = guiLoggingHandlers("7", {"onInput", "onReturn"});
    return guiPanelSpec(0, children, 0, 0, 1024, 768, kPointerCheck);
}

class GuiTextWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::video().setWorld(platform::identityMatrix());
        gGame = &game;
        game.clock = 100.0;
        game.frameDelta = kStep;
        platform::installInputDevices(&devices);
        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("glyphs"))};
        w.graphicsPack = std::vector<PackEntry>{{0, guiGlyphPackEntry(kGlyphs, 8, {{u'W', 12}})}};
        w.fonts = {ContentSlot(imagew::fontRecord(0, 2, 20, 1.0f, false)),
                   ContentSlot(imagew::fontRecord(0, 2, 20, 1.0f, true))};
        w.stringCount = 3;
        w.setString(1, u"AB\\CDE");
        w.setString(2, u"[%v]");
        w.inputBindings = emptyBindings();
        w.guis = {{"Text.mv", guiScreen({}, 8, widgetTree())}};
        w.write();
        session = std::make_unique<ContentSession>();
        gInput = new Input();
        gInput->init();
        gui = std::make_unique<Gui>();
        gui->load("Text.mv");
        (*session)->images.at(0)->load();
        frame();  // the queued "onCreate" groups
    }
    void TearDown() override {
        gui.reset();
        deleteRetired();
        delete gInput;
        gInput = nullptr;
        session.reset();
        platform::installInputDevices(nullptr);
        gGame = nullptr;
    }

    template <class Kind>
    Kind* widget(int32_t id) {
        auto* w = dynamic_cast<Kind*>(gui->itemAt(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    // One frame: the input snapshot, then the screen; the log lines of that frame.
    std::string frame() {
        game.clock += kStep;
        gInput->update();
        gui->update();
        return logTail.take();
    }
    std::vector<RecordedDraw> drawn(GuiItem* item) {
        rendertest::takeDraws();
        item->render();
        return rendertest::takeDraws();
    }
    Font* font(int32_t i) { return (*session)->fonts.at(i); }

    TempDir dir;
    Game game;
    platform::HeadlessInput devices;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Gui> gui;
    LogTail logTail;
};

TEST_F(GuiTextWidgetsTest, LinesAreLaidOutWhereTheirGlyphsAreDrawn) {
    // Glyphs 8 wide with spacing 2: "AB" measures 18, "CDE" 28; line height
    // 20, glyph height 16. Drawing is y up, so a glyph's top is -(its game y).
    struct Glyph {
        float left, top;
    };
    struct Case {
        int32_t id;
        std::vector<Glyph> glyphs;  // A, B, C, D, E
        float firstLine;
    } cases[] = {
        // Right, top: offsets ceil(100 - 18) and ceil(100 - 28) from x 100;
        // the block's top on the top edge (y 50 - 50).
        {kRight, {{182, 0}, {192, 0}, {172, -20}, {182, -20}, {192, -20}}, -50},
        // Snapped font, right, centred: 33 and 23 are odd and become 34 and
        // 24; two centred lines start 0.5 x -1 x 20 - 8 = -18 from y.
        {kSnapped, {{34, 18}, {44, 18}, {24, -2}, {34, -2}, {44, -2}}, -18},
        // Centred, bottom: -9 and -14 from x -100; 25 - 20 - 16 = -11 from y
        // -100, so the last glyph row ends on the bottom edge (-75).
        {kCentred, {{-109, 111}, {-99, 111}, {-114, 91}, {-104, 91}, {-94, 91}}, -11},
    };
    for (const Case& c : cases) {
        GuiText* text = widget<GuiText>(c.id);
        ASSERT_EQ(text->lineCount, 2);
        EXPECT_FLOAT_EQ(text->firstLineOffset, c.firstLine) << c.id;
        EXPECT_EQ(text->textHeight(), 40);
        std::vector<RecordedDraw> d = drawn(text);
        ASSERT_EQ(d.size(), 5u) << c.id;  // the backslash is not drawn
        for (size_t i = 0; i < d.size(); ++i) {
            EXPECT_EQ(d[i].frame, 'A' + static_cast<int>(i)) << c.id;
            EXPECT_FLOAT_EQ(leftOf(d[i]), c.glyphs[i].left) << c.id << " glyph " << i;
            EXPECT_FLOAT_EQ(topOf(d[i]), c.glyphs[i].top) << c.id << " glyph " << i;
            EXPECT_FLOAT_EQ(widthOf(d[i]), 8) << c.id;
        }
    }
    EXPECT_EQ(font(0)->useCount, 2 + 2 + 2);  // two texts, two counters, two inputs
    EXPECT_EQ(font(1)->useCount, 1);

    // A template that is never set draws nothing.
    GuiText blank;
    EXPECT_TRUE(drawn(&blank).empty());
}

TEST_F(GuiTextWidgetsTest, CounterCountsTowardItsTargetOverFrames) {
    GuiCounter* fast = widget<GuiCounter>(kFast);
    GuiCounter* slow = widget<GuiCounter>(kSlow);
    EXPECT_FLOAT_EQ(fast->stepInterval, 0.1f);
    EXPECT_TRUE(fast->fast);
    // A target equal to the shown value refreshes the text at once.
    EXPECT_EQ(composedOf(*fast), u"");
    fast->setTarget(0);
    EXPECT_EQ(composedOf(*fast), u"0");

    fast->setTarget(10);
    slow->setTarget(-3);
    std::vector<int32_t> fastSteps = {0}, slowSteps = {0};
    std::vector<int> stepFrames;
    for (int f = 1; f <= 80; ++f) {
        frame();
        if (fast->shown != fastSteps.back()) {
            fastSteps.push_back(fast->shown);
            stepFrames.push_back(f);
        }
        if (slow->shown != slowSteps.back()) slowSteps.push_back(slow->shown);
        EXPECT_EQ(composedOf(*fast), utf8ToWide(std::to_string(fast->shown)));
    }
    EXPECT_EQ(fastSteps, (std::vector<int32_t>{0, 3, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(slowSteps, (std::vector<int32_t>{0, -1, -2, -3}));
    // One step each 0.1 s: 6.4 frames of 1/64 s, the remainder carried.
    ASSERT_EQ(stepFrames.size(), 7u);
    EXPECT_EQ(stepFrames[0], 7);
    for (size_t i = 1; i < stepFrames.size(); ++i) {
        int gap = stepFrames[i] - stepFrames[i - 1];
        EXPECT_TRUE(gap == 6 || gap == 7) << gap;
    }

    // A long way in one go; setShown and setValue write the text at once.
    fast->setValue(2000000000);
    EXPECT_EQ(composedOf(*fast), u"2000000000");
    fast->setTarget(-2000000000);
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_LT(fast->shown, 2000000000);
    EXPECT_GT(fast->shown, -2000000000);
    slow->setShown(42);
    EXPECT_EQ(composedOf(*slow), u"42");
    EXPECT_EQ(slow->target, -3);
}

TEST_F(GuiTextWidgetsTest, TextInputTakesTypedCharactersBackspaceAndEnter) {
    GuiTextInput* input = widget<GuiTextInput>(kInput);
    GuiTextInput* right = widget<GuiTextInput>(kInputRight);
    EXPECT_EQ(gTextInputText(input), input->text);
    // Typing goes to the first field updated in a frame (the earlier one in
    // record order); the other sees nothing.
    // Input frames counted from the next one.
    struct Line {
        int frame;
        const char* event;
    } lines[] = {
        {1, "text A"},
        {2, "text B"},
        {3, "key 0x1C down"},  // Enter: "onReturn"; the font has no glyph for it, so no "onInput"
        {4, "key 0x1C up"},
        {4, "key 0x0E down"},  // Backspace
        {5, "key 0x0E up"},
        {5, "key 0x0E down"},
        {6, "key 0x0E up"},
        {6, "key 0x0E down"},  // on an empty text: nothing
        {7, "key 0x0E up"},
        {7, "key 0x1C down"},  // Enter on an empty text: nothing
        {8, "key 0x1C up"},
        {8, "text x"},         // no glyph: not added, no "onInput"
        {9, "text ABCDEA"},    // the last unit typed in a frame is the one taken
    };
    std::string timeline;
    for (const Line& line : lines) timeline += std::to_string(devices.frame() + line.frame) + " " + line.event + "\n";
    ASSERT_TRUE(devices.addTimeline(timeline));
    std::vector<std::string> logs;
    std::vector<std::u16string> texts;
    for (int f = 1; f <= 9; ++f) {
        logs.push_back(frame());
        texts.push_back(input->text);
    }
    EXPECT_EQ(logs, (std::vector<std::string>{"6:Input ", "6:Input ", "6:Return ", "6:Input ", "6:Input ", "", "",
                                              "", "6:Input "}));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"A", u"AB", u"AB", u"A", u"", u"", u"", u"", u"A"}));
    EXPECT_EQ(right->length, 0);
    EXPECT_EQ(input->textWidth, 8);
    EXPECT_TRUE(input->hasText());

    // The widest text accepted is 60: "AAAAAA" measures 58, a seventh unit
    // would reach 68.
    for (int i = 0; i < 6; ++i) {
        devices.type(u"A");
        frame();
    }
    EXPECT_EQ(std::u16string(input->text), u"AAAAAA");
    EXPECT_EQ(input->textWidth, 58);

    // Full at 31 units: a further unit is not added but still fires "onInput".
    input->active = false;
    for (int i = 0; i < 32; ++i) {
        devices.type(u"0");
        std::string log = frame();
        if (i == 31) {
            EXPECT_EQ(log, "7:Input ");
        }
    }
    EXPECT_EQ(right->length, 31);
    EXPECT_EQ(std::u16string(right->text), std::u16string(31, u'0'));
    // Right-aligned: the text ends on the box's right edge (x + 100).
    EXPECT_FLOAT_EQ(right->textX, 100.0f - static_cast<float>(right->textWidth));

    right->clear();
    EXPECT_EQ(right->length, 0);
    EXPECT_FALSE(right->hasText());
    EXPECT_FLOAT_EQ(right->textX, 100.0f);
    devices.type(u" ");
    frame();  // no glyph for the space
    EXPECT_FALSE(right->hasText());
    right->onPointerDown();
    input->onPointerDown();
    EXPECT_EQ(logTail.take(), "6:Down ");
}

TEST_F(GuiTextWidgetsTest, CaretBlinksAtTheEndOfTheText) {
    GuiTextInput* input = widget<GuiTextInput>(kInput);
    devices.type(u"AB");  // one unit per frame: the last
    frame();
    devices.type(u"A");
    frame();
    EXPECT_EQ(std::u16string(input->text), u"BA");
    // Text from the box's left edge (x - 100) and top (y - 15 = -215).
    EXPECT_FLOAT_EQ(input->textX, -100);
    EXPECT_FLOAT_EQ(input->textY, -215);
    std::vector<RecordedDraw> d = drawn(input);
    bool shown = input->caretShown;
    ASSERT_EQ(d.size(), shown ? 3u : 2u);
    EXPECT_FLOAT_EQ(leftOf(d[0]), -100);
    EXPECT_FLOAT_EQ(topOf(d[0]), 215);
    if (shown) {
        EXPECT_EQ(d[2].frame, 'I');
        EXPECT_FLOAT_EQ(leftOf(d[2]), -100 + 18);
        EXPECT_FLOAT_EQ(widthOf(d[2]), 2);
        EXPECT_FLOAT_EQ(topOf(d[2]), 215);
    }
    // The caret flips every half second (32 frames of 1/64 s).
    int flips = 0;
    for (int f = 0; f < 64; ++f) {
        bool before = input->caretShown;
        frame();
        if (input->caretShown != before) ++flips;
    }
    EXPECT_EQ(flips, 2);
}

TEST_F(GuiTextWidgetsTest, ClonesKeepTheirTextFontAndTyping) {
    GuiPanel* root = dynamic_cast<GuiPanel*>(gui->root);
    ASSERT_NE(root, nullptr);
    widget<GuiTextInput>(kInput)->active = false;
    int32_t uses = font(0)->useCount;
    {
        std::unique_ptr<Gui> own(Gui::createForObject(root));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(font(0)->useCount, uses * 2);
        auto* text = dynamic_cast<GuiText*>(own->itemAt(kRight));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(composedOf(*text), u"AB\\CDE");
        EXPECT_EQ(text->lineOffsets[1], 72);
        auto* counter = dynamic_cast<GuiCounter*>(own->itemAt(kFast));
        ASSERT_NE(counter, nullptr);
        EXPECT_FLOAT_EQ(counter->stepInterval, 0.1f);
        auto* input = dynamic_cast<GuiTextInput*>(own->itemAt(kInput));
        ASSERT_NE(input, nullptr);
        input->active = true;
        devices.type(u"C");
        game.clock += kStep;
        gInput->update();
        own->updateRoot();
        EXPECT_EQ(std::u16string(input->text), u"C");
    }
    EXPECT_EQ(font(0)->useCount, uses);
}

}  // namespace

namespace {

// Loads a screen whose only widget has the given tail; exits 0 when that
// does not end the process. Runs in the death test's child, so the caller
// owns the folder (the child never reaches a destructor).
void loadBadScreen(int32_t type, const Bytes& tail) {
    Game game;
    gGame = &game;
    ContentWriter w;
    w.guis = {{"Bad.mv", guiScreen({}, 2, guiPanelSpec(0, {guiWidgetSpec(type, 1, 0, 0, 10, 10, tail)}))}};
    w.write();
    loadContentOnly();
    Gui gui;
    gui.load("Bad.mv");
    std::exit(0);
}

// A widget record whose tail ends early is fatal, for every kind built here.
TEST(GuiWidgetTailsDamage, CutTailsAreFatal) {
    auto cut = [](Bytes tail) {
        tail.resize(tail.size() - 1);
        return tail;
    };
    GuiProgressTail bar;
    struct Case {
        int32_t type;
        Bytes tail;
    } cases[] = {
        {kGuiText, cut(guiTextTail(0, 0, 0, 1))},
        {kGuiCounter, cut(guiCounterTail(0, 0, 0, 1, 100, true))},
        {kGuiTextInput, cut(guiTextInputTail(0, 0, 10, 0, 0, 2))},
        {kGuiProgress, cut(guiProgressTail({}, 0, bar))},
        {kGuiDirection, cut(guiDirectionTail({}, 0, 1, 90, 4, 30))},
        {kGuiWindow, cut(guiWindowTail(0, {}, 1, 1, 1, 1, 0, 0))},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EXPECT_EXIT(loadBadScreen(c.type, c.tail), ::testing::ExitedWithCode(1), "Unexpected end of file") << c.type;
    }
}

}  // namespace
