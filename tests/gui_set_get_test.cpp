// GuiSet and GuiGet as real command records on a written screen: every
// property through a table of cases (with the value counts and widget kinds
// that make them do nothing), button pictures replaced from a file, and the
// read-back of every property into registers and variables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/app/game.h"
#include "script/commands/action.h"
#include "script/runtime/registers.h"
#include "script/runtime/var.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "services/render/color.h"
#include "services/render/gui_view.h"
#include "services/render/image.h"
#include "support/command_writer.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "ui/gui.h"
#include "ui/gui_button.h"
#include "ui/gui_direction_arrow.h"
#include "ui/gui_element_row.h"
#include "ui/gui_image.h"
#include "ui/gui_progress_bar.h"
#include "ui/gui_text.h"
#include "ui/gui_text_input.h"
#include "world/item.h"
#include "world/level.h"

using imagew::ViewBase;

namespace {

// The commands below name widgets by number in plain strings, "1" to "12", so the order here must
// not change. The last value is 12, and with root 0 that makes the table size of 13.
enum : int32_t {
    kImage = 1, kButton, kText, kCounter, kInput, kBar, kArrow, kRow, kOuter, kInner, kDeep, kSource
};

// A static view of 8 by 16, the size of one frame of the strip image. Id and name are separate
// from the view's place in the list, since GuiSet can look a view up by either.
Bytes still(int32_t id, const std::string& name, int32_t frame) {
    ViewBase b;
    b.id = id;
    b.name = name;
    b.w = 8;
    b.h = 16;
    return imagew::guiStaticView(b, 0, frame);
}

// One widget of each kind that GuiSet or GuiGet treats specially, below a common root. View ids,
// names and indexes differ where a test has to tell which of them was used.
GuiWidgetSpec widgetTree() {
    ViewBase textBase;
    textBase.id = 30;
    GuiButtonTail button;
    // Three states have a view of their own, states 1 and 3 share view 1, and view 3, the text
    // view, belongs to no state at first.
    button.states[0] = 0, button.states[1] = 1, button.states[2] = 2, button.states[3] = 1, button.states[4] = 4;
    button.normalExtras = {1, 2};
    button.downExtras = {2};
    button.disabledExtras = {4};
    GuiProgressTail bar;
    // Four segments make the arithmetic easy to follow: a maximum of 200 gives 50 per segment.
    bar.segments = 4;
    // The image's views have ids 10 and 11 at indexes 0 and 1, so id and index cannot be confused.
    // The nested panels place widget 11 at (5, 6) inside (30, 40) inside (100, 200), which sums to
    // (135, 246). The text widgets name their string last: 1 for the text, 3 for the counter and 2
    // for the source, which therefore composes "Hello".
    std::vector<GuiWidgetSpec> children = {
        guiWidgetSpec(kGuiImage, kImage, 10, 20, 8, 16, guiImageTail({still(10, "a", 0), still(11, "b", 1)}, 0)),
        guiWidgetSpec(kGuiButton, kButton, 0, 0, 8, 16,
                      guiButtonTail({still(0, "n", 0), still(1, "o", 1), still(2, "d", 2),
                                     imagew::guiTextView(textBase, 0, 0, 2), still(4, "x", 4)},
                                    0, button)),
        guiWidgetSpec(kGuiText, kText, 0, 0, 100, 40, guiTextTail(0, 0, 0, 1)),
        guiWidgetSpec(kGuiCounter, kCounter, 0, 0, 100, 40, guiCounterTail(0, 0, 0, 3, 100, false)),
        guiWidgetSpec(kGuiTextInput, kInput, 0, 0, 100, 40, guiTextInputTail(0, 0, 100, 0, 0, 2)),
        guiWidgetSpec(kGuiProgress, kBar, 0, 0, 8, 16,
                      guiProgressTail({still(0, "s0", 0), still(1, "s1", 1), still(2, "s2", 2), still(3, "s3", 3)},
                                      0, bar)),
        guiWidgetSpec(kGuiDirection, kArrow, 0, 0, 8, 16, guiDirectionTail({still(0, "arrow", 5)}, 0, 0, 180, 0, 0)),
        guiWidgetSpec(kGuiElements, kRow, 0, 0, 8, 16,
                      guiElementsTail({still(1, "heart", 6), still(3, "star", 7)}, 0, 10)),
        guiPanelSpec(kOuter, {guiPanelSpec(kInner, {guiPlainSpec(kDeep, 5, 6, 1, 1, 0)}, 30, 40)}, 100, 200),
        guiWidgetSpec(kGuiText, kSource, 0, 0, 100, 40, guiTextTail(0, 0, 0, 2)),
    };
    return guiPanelSpec(0, children, 0, 0, 1024, 768);
}

// The operands stand in the order the command's record reads them: widget token, property number,
// value list. The length of the list matters, as many properties do nothing when it has the wrong
// number of values.
CommandSpec guiSet(const std::string& widget, int32_t property, std::vector<std::string> values) {
    return cmd::make(45, {cmd::text(widget), cmd::num(property), cmd::list(std::move(values))});
}
// The destination is a token as well: a value register such as "v1" or a variable such as "%out".
CommandSpec guiGet(const std::string& widget, int32_t property, const std::string& destination) {
    return cmd::make(28, {cmd::text(widget), cmd::num(property), cmd::text(destination)});
}

class GuiSetGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        gGame = &game;
        // Registers are global and would carry values over from an earlier test.
        resetAllRegisters();
        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("strip")), ContentSlot(imagew::imageRecord("glyphs"))};
        // The first image is a sheet of 64 by 16 cut into frames of 8 by 16, which gives frames 0
        // to 7, the range the views above use. The second holds glyphs for the letters of the test
        // strings.
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(64, 16), imagew::frameTable(8, imagew::gridFrames(64, 16, 8, 16)))},
            {1, guiGlyphPackEntry(u"ABHelox")}};
        w.fonts = {ContentSlot(imagew::fontRecord(1, 2, 20, 1.0f, false))};
        w.stringCount = 4;
        // A bracketed part appears in the composed text once its parameter has a value. With no
        // parameters this string gives "x"; with "Hello" as parameter 1 it gives "xHello".
        w.setString(1, u"[%v]x[%v]");
        w.setString(2, u"Hello");
        w.setString(3, u"[%v]");
        w.levelHandlers = noHandlers();
        w.guis = {{"Set.mv", guiScreen({}, 13, widgetTree())}};
        w.write();
        // Two loose pictures of different size, 20 by 10 and 30 by 12, so that a widget's size
        // tells which of them was loaded.
        imagew::writeFile("pic.png", imagew::png(imagew::Rgba(20, 10)));
        imagew::writeFile("wide.png", imagew::png(imagew::Rgba(30, 12)));
        session = std::make_unique<ContentSession>();
        gui = std::make_unique<Gui>();
        gui->load("Set.mv");
        level = new Level();
        // The level finds this object under its id, -2. It is a member of the fixture and outlives
        // the level, which is deleted in TearDown.
        thing.id = -2;
        thing.x = 50;
        thing.y = 60;
        level->addDynamicObject(&thing);
        // The variables are allocated here and handed to the screen's list. Tokens such as "%px"
        // then resolve to 33 and "%w" to 1, the id of the image.
        Var* px = new Var();
        px->set("%px", "33");
        gui->variables.pushBack(px);
        Var* w1 = new Var();
        w1->set("%w", "1");
        gui->variables.pushBack(w1);
    }
    // Level and screen go first, then the objects waiting in the retired list, and after them the
    // content session they were built on.
    void TearDown() override {
        delete level;
        level = nullptr;
        gui.reset();
        deleteRetired();
        session.reset();
        gGame = nullptr;
    }

    // Reads the command back from its stream form and runs it once on the
    // screen (self) with `other`.
    void run(const CommandSpec& spec, Script* other = nullptr) {
        // The record is written to a file and read back through the same reader that loads
        // commands.
        writeCommandFile("command.bin", {spec});
        std::unique_ptr<FileStream> in(openStream("command.bin", "rb"));
        std::unique_ptr<ActionData> record(readActionData(*in));
        // The other script is bound when the action is created, while self is passed to execute.
        std::unique_ptr<Action> action(record->createAction(other));
        ASSERT_NE(action, nullptr);
        // GuiSet and GuiGet finish in their first step, also when the widget or property does not
        // exist.
        EXPECT_EQ(action->execute(gui.get()), kRunDone);
    }
    template <class Kind>
    Kind* widget(int32_t id) {
        // Gives null when the widget is of another kind, so a wrong id in a test shows up at once.
        return dynamic_cast<Kind*>(gui->itemAt(id));
    }
    GuiImage* image() { return widget<GuiImage>(kImage); }
    GuiButton* button() { return widget<GuiButton>(kButton); }
    GuiText* text() { return widget<GuiText>(kText); }
    GuiCounter* counter() { return widget<GuiCounter>(kCounter); }
    GuiTextInput* input() { return widget<GuiTextInput>(kInput); }
    GuiProgress* bar() { return widget<GuiProgress>(kBar); }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Gui> gui;
    Level* level = nullptr;
    Item thing;  // run-time object -2 of the level
    Item other;
};

TEST_F(GuiSetGetTest, EveryPropertyOfGuiSet) {
    // A command and the condition that must hold after it. The condition is a closure, evaluated
    // after the run, so it sees the changed widget and not the state in which the table was built.
    struct Case {
        std::string name;
        CommandSpec command;
        std::function<bool()> holds;
    };
    // Exact comparison is fine here, as the coordinates are small whole numbers that a float holds
    // without error.
    auto xy = [this](float x, float y) { return image()->x == x && image()->y == y; };
    // The cases run in order on one screen and build on each other, so moving or inserting one can
    // break those after it. After (6, 8), the letter q keeps the position and adds the offsets 1
    // and 33, giving (7, 41). A new text template drops the old parameters, hence "x" and not
    // "33x". For the bar, p stores 120 without recounting, so fullSegments stays 0; the change to
    // two segments of 100 each then counts 1. Filling 200 in 0.5 seconds makes the speed 400.
    std::vector<Case> cases = {
        // Flags: only the exact text "true" sets one.
        {"active off", guiSet("1", 0, {"True"}), [&] { return !image()->active; }},
        {"active on", guiSet("1", 0, {"true", "extra"}), [&] { return image()->active; }},
        {"token resolved", guiSet("%w", 1, {"false"}), [&] { return !image()->visible; }},
        {"enabled alone", guiSet("2", 2, {"false"}),
         [&] { return !button()->enabled && button()->state == kButtonNormal; }},
        {"locked", guiSet("1", 22, {"true"}), [&] { return image()->locked; }},
        {"no values", guiSet("1", 22, {}), [&] { return image()->locked; }},
        {"no widget", guiSet("99", 22, {"false"}), [&] { return image()->locked; }},
        {"no property 26", guiSet("1", 26, {"false"}), [&] { return image()->locked; }},
        {"no property -1", guiSet("1", -1, {"false"}), [&] { return image()->locked; }},
        // Placement; values resolved (%px is 33).
        {"place", guiSet("1", 3, {"%px", "-7"}), [&] { return xy(33, -7); }},
        {"place needs two", guiSet("1", 3, {"1", "2", "3"}), [&] { return xy(33, -7); }},
        {"at a widget, summed to the root", guiSet("1", 4, {"g", "11"}), [&] { return xy(135, 246); }},
        {"at a widget, its own", guiSet("1", 4, {"l", "11", "1", "2"}), [&] { return xy(6, 8); }},
        {"other letter keeps, then offsets", guiSet("1", 4, {"q", "11", "1", "%px"}), [&] { return xy(7, 41); }},
        {"no such widget", guiSet("1", 4, {"l", "99", "1", "2"}), [&] { return xy(7, 41); }},
        {"at an object", guiSet("1", 5, {"-2", "3", "4"}), [&] { return xy(53, 64); }},
        {"at an object, no offsets with two", guiSet("1", 5, {"-2", "3"}), [&] { return xy(50, 60); }},
        // Scale, rotation, colours: raw decimals.
        {"scale raw", guiSet("1", 6, {"1.5", "%px"}),
         [&] { return image()->scaleX == 1.5f && image()->scaleY == parseFloat("%px"); }},
        {"scale needs two", guiSet("1", 6, {"2"}), [&] { return image()->scaleX == 1.5f; }},
        {"rotation", guiSet("1", 7, {"45.5"}), [&] { return image()->rotation == 45.5f; }},
        {"rotation needs one", guiSet("1", 7, {"1", "2"}), [&] { return image()->rotation == 45.5f; }},
        {"alpha", guiSet("1", 8, {"0.25"}), [&] { return image()->color->a == 0.25f; }},
        {"colour", guiSet("1", 18, {"0.5", "0.25", "0.75", "1"}),
         [&] { return image()->color->r == 0.5f && image()->color->b == 0.75f && image()->color->a == 1; }},
        {"colour needs four", guiSet("1", 18, {"0", "0", "0"}), [&] { return image()->color->r == 0.5f; }},
        {"size", guiSet("1", 19, {"30", "%px"}),
         [&] { return image()->width == 30 && image()->height == 33 && image()->halfHeight == 16.5f; }},
        {"pointer Full", guiSet("1", 20, {"Full"}), [&] { return image()->pointerMode == kPointerFull; }},
        {"pointer case", guiSet("1", 20, {"check"}), [&] { return image()->pointerMode == kPointerNone; }},
        {"pointer Check", guiSet("1", 20, {"Check"}), [&] { return image()->pointerMode == kPointerCheck; }},
        // Views of images and progress bars.
        {"view by id", guiSet("1", 9, {"11"}), [&] { return image()->currentView == 1; }},
        {"view by name", guiSet("1", 9, {"n", "a"}), [&] { return image()->currentView == 0; }},
        {"view by id letter", guiSet("1", 9, {"i", "11"}), [&] { return image()->currentView == 1; }},
        {"no view letter", guiSet("1", 9, {"z", "10"}), [&] { return image()->currentView == 1; }},
        {"bar view", guiSet("6", 9, {"2"}), [&] { return bar()->currentView == 2; }},
        {"button is no image", guiSet("2", 9, {"1"}), [&] { return button()->currentView == 0; }},
        // Text: template and parameters, a counter is no text.
        {"template", guiSet("3", 10, {"A[%v]"}), [&] { return std::u16string(text()->composed) == u"A"; }},
        {"parameter", guiSet("3", 10, {"0", "%px"}), [&] { return std::u16string(text()->composed) == u"A33"; }},
        {"counter is no text", guiSet("4", 10, {"Z"}), [&] { return std::u16string(counter()->composed) == u""; }},
        {"template string", guiSet("3", 23, {"1"}), [&] { return std::u16string(text()->composed) == u"x"; }},
        {"parameter string", guiSet("3", 23, {"1", "2"}),
         [&] { return std::u16string(text()->composed) == u"xHello"; }},
        {"composed of another", guiSet("3", 25, {"12"}),
         [&] { return std::u16string(text()->composed) == u"Hello" && text()->paramCount == 2; }},
        {"composed of a counter", guiSet("3", 25, {"4"}), [&] { return std::u16string(text()->composed) == u"Hello"; }},
        // Buttons.
        {"normal view", guiSet("2", 11, {"n", "3"}), [&] { return button()->stateViews[0] == 3; }},
        {"disabled view", guiSet("2", 11, {"d", "2"}), [&] { return button()->stateViews[4] == 2; }},
        {"normal extra 1", guiSet("2", 11, {"in1", "4"}), [&] { return button()->normalExtras.entries[1] == 4; }},
        {"down extra", guiSet("2", 11, {"ip", "0"}), [&] { return button()->downExtras.entries[0] == 0; }},
        {"extra past the list", guiSet("2", 11, {"in2", "0"}),
         [&] { return button()->normalExtras.entries[1] == 4 && button()->normalExtras.count == 2; }},
        {"state selected", guiSet("2", 12, {"l"}), [&] { return button()->state == kButtonSelected; }},
        {"state other letter", guiSet("2", 12, {"q"}), [&] { return button()->state == kButtonSelected; }},
        {"state disabled", guiSet("2", 12, {"d"}),
         [&] { return button()->state == kButtonDisabled && !button()->enabled; }},
        {"enable", guiSet("2", 24, {"true"}), [&] { return button()->state == kButtonNormal && button()->enabled; }},
        {"text view", guiSet("2", 21, {"3", "t", "%px"}),
         [&] { return std::u16string(static_cast<GuiViewText*>(button()->views[3])->text) == u"33"; }},
        {"text view string", guiSet("2", 21, {"3", "l", "2"}),
         [&] { return std::u16string(static_cast<GuiViewText*>(button()->views[3])->text) == u"Hello"; }},
        {"frame", guiSet("2", 21, {"1", "f", "6"}),
         [&] { return static_cast<GuiViewStatic*>(button()->views[1])->frame == 6; }},
        {"frame of a text view", guiSet("2", 21, {"3", "f", "6"}),
         [&] { return std::u16string(static_cast<GuiViewText*>(button()->views[3])->text) == u"Hello"; }},
        {"view past the table", guiSet("2", 21, {"5", "f", "6"}), [&] { return true; }},
        // Progress bar.
        {"bar max", guiSet("6", 13, {"m", "200"}),
         [&] { return bar()->maximum == 200 && bar()->valuePerSegment == 50; }},
        {"bar value", guiSet("6", 13, {"v", "%px"}), [&] { return bar()->value == 33 && bar()->target == 33; }},
        {"bar target", guiSet("6", 13, {"e", "80"}), [&] { return bar()->target == 80 && bar()->value == 33; }},
        {"bar raw", guiSet("6", 13, {"p", "120"}), [&] { return bar()->value == 120 && bar()->fullSegments == 0; }},
        {"bar segments", guiSet("6", 13, {"c", "2"}),
         [&] { return bar()->segmentCount == 2 && bar()->fullSegments == 1; }},
        {"bar fill time", guiSet("6", 13, {"t", "0.5"}), [&] { return bar()->speedUp == 400; }},
        {"bar reversed", guiSet("6", 13, {"x", "down"}), [&] { return bar()->reversed == 1; }},
        {"bar forward", guiSet("6", 13, {"x", "Up"}), [&] { return bar()->reversed == 0; }},
        {"bar needs two", guiSet("6", 13, {"m"}), [&] { return bar()->maximum == 200; }},
        // Counter.
        {"counter both", guiSet("4", 14, {"b", "7"}), [&] { return counter()->shown == 7 && counter()->target == 7; }},
        {"counter target", guiSet("4", 14, {"v", "9"}),
         [&] { return counter()->target == 9 && counter()->shown == 7; }},
        {"counter shown", guiSet("4", 14, {"c", "3"}),
         [&] { return counter()->shown == 3 && std::u16string(counter()->composed) == u"3"; }},
        // Element row.
        {"element added", guiSet("8", 16, {"s", "3"}), [&] { return widget<GuiElements>(kRow)->elements.count == 1; }},
        {"element removed", guiSet("8", 16, {"h", "3"}),
         [&] { return widget<GuiElements>(kRow)->elements.count == 0; }},
    };
    // A case that expects no effect is a real check because the state left by the case before it
    // differs from what the command would have set.
    for (const Case& c : cases) {
        run(c.command);
        EXPECT_TRUE(c.holds()) << c.name;
    }

    // Text input: cleared by c only.
    GuiTextInput* field = input();
    // Text and length are set by hand, as if typed, and have to agree with each other.
    wstrCopy(field->text, u"AB");
    field->length = 2;
    run(guiSet("5", 17, {"x"}));
    EXPECT_EQ(field->length, 2);
    // The whole word works like its first letter.
    run(guiSet("5", 17, {"clear"}));
    EXPECT_EQ(field->length, 0);

    // Arrow objects: b the source, d the target, named with self and other.
    GuiDirection* arrow = widget<GuiDirection>(kArrow);
    // The token "o" stands for the other script, which is why this run passes one. The next run
    // needs none, since -2 is looked up in the level.
    run(guiSet("7", 15, {"b", "o"}), &other);
    run(guiSet("7", 15, {"d", "-2"}));
    EXPECT_EQ(arrow->source.get(), &other);
    EXPECT_EQ(arrow->target.get(), &thing);
    // An object that cannot be found clears the target; the arrow does not keep pointing at the
    // old one.
    run(guiSet("7", 15, {"d", "-9"}));
    EXPECT_EQ(arrow->target.get(), nullptr);
}

TEST_F(GuiSetGetTest, ButtonPictureFromAFile) {
    GuiButton* b = button();
    // The view object stays the same through all replacements and just changes its image, so this
    // pointer can be kept for the whole test.
    auto* normal = static_cast<GuiViewStatic*>(b->views[0]);
    Image* strip = (*session)->images.at(0);
    // Many views share the strip image, so the test notes the count it finds and checks the
    // difference, not a fixed number.
    int32_t stripUses = strip->useCount;
    // A missing file, or a view that is not static, changes nothing.
    run(guiSet("2", 11, {"e0", "missing.png"}));
    run(guiSet("2", 11, {"e3", "pic.png"}));
    EXPECT_EQ(normal->image, strip);
    // Neither attempt may leave a loaded picture behind, even though pic.png itself exists.
    EXPECT_EQ((*session)->externalImages.count, 0);

    run(guiSet("2", 11, {"e0", "pic.png"}));
    ASSERT_NE(normal->image, strip);
    Image* first = normal->image;
    // The new picture has a single frame, so the view starts at frame 0, and its size becomes that
    // of the picture, 20 by 10.
    EXPECT_EQ(normal->frame, 0);
    EXPECT_FLOAT_EQ(normal->w, 20);
    EXPECT_FLOAT_EQ(normal->h, 10);
    // View 0 also sizes the button.
    EXPECT_FLOAT_EQ(b->width, 20);
    EXPECT_FLOAT_EQ(b->halfHeight, 5);
    // The view gives back its use of the strip and holds the one use of the new picture. Without
    // the release the shared image would never be freed; releasing twice would free it under the
    // other views.
    EXPECT_EQ(strip->useCount, stripUses - 1);
    EXPECT_EQ(first->useCount, 1);

    // Another view takes its own size only; a picture replaced again is freed.
    run(guiSet("2", 11, {"e4", "wide.png"}));
    EXPECT_FLOAT_EQ(b->views[4]->w, 30);
    EXPECT_FLOAT_EQ(b->width, 20);
    run(guiSet("2", 11, {"e0", "wide.png"}));
    EXPECT_NE(normal->image, first);
    // Three pictures have been loaded and two remain, one for view 0 and one for view 4. The same
    // file loaded for two views gives two images, not a shared one; the picture of 20 by 10 has
    // left the list.
    EXPECT_EQ((*session)->externalImages.count, 2);
    EXPECT_FLOAT_EQ(b->width, 30);

    // The normal view restarts on x (an animated view would go back to its
    // first frame; a static one simply stays).
    run(guiSet("2", 11, {"x"}));
    EXPECT_EQ(normal->frame, 0);
}

TEST_F(GuiSetGetTest, EveryPropertyOfGuiGet) {
    // Positions are returned as whole numbers cut towards zero: -2.7 gives "-2", not "-3", and 3.9
    // gives "3", not "4".
    image()->x = -2.7f;
    image()->y = 3.9f;
    counter()->setShown(12);
    GuiTextInput* field = input();
    wstrCopy(field->text, u"%px");  // a typed text that names a variable stays text
    field->length = 3;
    // The order of these calls matters: setValue moves the target along with the value, so the
    // target has to be set last. A value of 50 out of 200 reads back as 25 for property 7, the
    // share in percent.
    bar()->setMax(200);
    bar()->setValue(50);
    bar()->setTarget(150);
    // A case names a widget, a property and the text the register should hold afterwards. Where
    // the kind does not have the property, as with property 3 on a plain text, or where the token
    // names no widget, nothing is assigned.
    struct Case {
        std::string widget;
        int32_t property;
        const char* expected;  // null: nothing assigned
    } cases[] = {
        {"1", 0, "1"},   {"1", 1, "-2"},   {"1", 2, "3"},   {"4", 3, "12"},  {"3", 3, nullptr}, {"5", 4, "1"},
        {"1", 4, nullptr}, {"5", 5, "%px"}, {"1", 6, "1"},  {"6", 7, "25"},  {"6", 8, "150"},  {"6", 9, "50"},
        {"3", 10, "20"}, {"4", 10, nullptr}, {"99", 0, nullptr}, {"t", 0, nullptr},  // the screen is no widget
    };
    for (const Case& c : cases) {
        // The register is filled with a known text before each read. Without it, a command that
        // assigns nothing could pass on the result of the case before.
        setValueRegisterText(1, "old");
        run(guiGet(c.widget, c.property, "v1"));
        EXPECT_STREQ(valueRegister(1), c.expected ? c.expected : "old") << c.widget << " " << c.property;
    }
    // Property 6 read "1" in the table; after this change it must read "0", so the answer follows
    // the live flag.
    image()->active = false;
    run(guiGet("1", 6, "v1"));
    EXPECT_STREQ(valueRegister(1), "0");

    // A property past the table passes the scratch register on as it stands.
    setValueRegisterText(kScratchSlot, "kept");
    run(guiGet("1", 11, "v2"));
    EXPECT_STREQ(valueRegister(2), "kept");

    // Into a variable, taken literally.
    Var* out = new Var();
    out->set("%out", "");
    gui->variables.pushBack(out);
    // If the typed text were resolved on its way, "%px" would arrive as "33", the value of the
    // screen's variable of that name.
    run(guiGet("5", 5, "%out"));
    EXPECT_STREQ(out->value, "%px");
    // Property 4 tells whether the field holds text: "1" in the table above, "0" once it is
    // cleared.
    field->clear();
    run(guiGet("5", 4, "%out"));
    EXPECT_STREQ(out->value, "0");
}

}  // namespace
