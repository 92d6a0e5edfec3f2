// Bindings read from a written block, judged against a scripted timeline of
// device events; key edges, typed text, pointer motion and the clickable area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_input.h"
#include "platform/keycodes.h"
#include "script/app/game.h"
#include "services/core/file_stream.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "support/devices_writer.h"
#include "support/temp_dir.h"

namespace {

// Fixture that drives Input by hand. A test calls start() once, which opens the devices and loads
// the bindings, then frame() for each game update. Input is reached through the global gInput,
// while the scripted devices and the game clock are members here and can be changed between
// frames.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::installInputDevices(&devices);
        gGame = &game;
        game.clock = 100.0;
        game.frameDelta = 0.02f;
        gInput = new Input();
    }

    void TearDown() override {
        // Input is deleted while the devices and gGame are still in place. The devices are then
        // uninstalled because the installed pointer refers to a member that dies with the fixture.
        delete gInput;
        gInput = nullptr;
        gGame = nullptr;
        platform::installInputDevices(nullptr);
    }

    // The timeline goes in before createDevices(): a "joy" line attaches the controller, and an
    // attachment made after the devices are opened goes unnoticed. A failed ASSERT leaves only
    // this helper, so the test body would carry on without bindings.
    void start(const std::vector<BindingEntry>& bindings, const std::string& timeline = "") {
        std::string error;
        ASSERT_TRUE(devices.addTimeline(timeline, &error)) << error;
        gInput->createDevices();
        writeFileBytes("bindings.bin", inputBindingBlock(bindings));
        FileStream stream(u"bindings.bin", u"rb");
        gInput->loadBindings(stream);
    }

    // One game update: the clock moves on, then the input snapshot.
    void frame() {
        game.clock += game.frameDelta;
        gInput->update();
    }

    // Gives null for a name that was not loaded, so a misspelt name in a test ends in a null
    // dereference, not a failed expectation.
    InputEvent* binding(const char* name) { return gInput->findEvent(name); }

    TempDir dir;
    platform::HeadlessInput devices;
    Game game;
};

TEST_F(InputTest, EdgesAreVisibleForExactlyOneFrameToEveryQuery) {
    // Each pair is device then code: {0, 4} is the Space key and {2, 0} is controller button 0.
    // Either pair alone drives the event, so one binding shows two separate presses.
    start({{"jump", {{0, 4}, {2, 0}}}},
          "2 key 0x39 down\n"
          "5 key 0x39 up\n"
          "7 joy button 0 down\n"
          "8 joy button 0 up\n");
    InputEvent* jump = binding("jump");
    ASSERT_NE(jump, nullptr);
    // Per frame: pressed (asked twice), down, released (asked twice).
    struct Expect {
        bool pressed, down, released;
    };
    const Expect expected[] = {
        {false, false, false},  // 1
        {true, true, false},    // 2 Space goes down
        {false, true, false},   // 3 held
        {false, true, false},   // 4 held
        {false, false, true},   // 5 released
        {false, false, false},  // 6
        {true, true, false},    // 7 controller button 0
        {false, false, true},   // 8
    };
    // The first frame() is timeline frame 1, so entry i holds the answers for frame i + 1.
    for (size_t i = 0; i < std::size(expected); ++i) {
        frame();
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(jump->isPressed(), expected[i].pressed);
        // Asking again must give the same answer, because several callers may look at one binding
        // in a frame. Input::isKeyPressed() differs: there the first caller takes the press.
        EXPECT_EQ(jump->isPressed(), expected[i].pressed);
        EXPECT_EQ(jump->isDown(), expected[i].down);
        EXPECT_EQ(jump->isReleased(), expected[i].released);
        EXPECT_EQ(jump->isReleased(), expected[i].released);
    }
}

TEST_F(InputTest, KeyboardCodesMapToTheirKeys) {
    // The position in this array is the binding code: 0 is Left, 4 is Space, 9 is Right Control.
    // Reordering it changes what the test demands.
    const int32_t keys[10] = {platform::kKeyLeft,      platform::kKeyRight,     platform::kKeyUp,
                              platform::kKeyDown,      platform::kKeySpace,     platform::kKeyEscape,
                              platform::kKeyLeftShift, platform::kKeyRightShift, platform::kKeyLeftControl,
                              platform::kKeyRightControl};
    std::vector<BindingEntry> entries;
    for (int code = 0; code < 10; ++code) entries.push_back({"k" + std::to_string(code), {{0, code}}});
    start(entries);
    for (int code = 0; code < 10; ++code) {
        SCOPED_TRACE(code);
        devices.setKey(static_cast<uint8_t>(keys[code]), true);
        frame();
        // Checking all ten bindings for each held key also catches two codes that share a key. The
        // key is let go after the check, so the next round has one key down again.
        for (int other = 0; other < 10; ++other)
            EXPECT_EQ(binding(("k" + std::to_string(other)).c_str())->isDown(), other == code);
        devices.setKey(static_cast<uint8_t>(keys[code]), false);
    }
}

// The values sit just past the accepted ranges or far outside them: ten keyboard codes from 0,
// controller buttons 0 to 31, controller directions 101 to 104. Devices 3 and -1 do not exist. The
// joy line attaches a controller at full deflection, so its pairs are not silent merely for want
// of one.
TEST_F(InputTest, CodesOutsideTheRangesNeverFireAndReadNoTable) {
    start({{"kb10", {{0, 10}}},
           {"kbNeg", {{0, -1}}},
           {"kbHuge", {{0, 100000}}},
           {"mouse7", {{1, 7}}},
           {"mouseNeg", {{1, -3}}},
           {"joy32", {{2, 32}}},
           {"joy100", {{2, 100}}},
           {"joy105", {{2, 105}}},
           {"joyNeg", {{2, -1}}},
           {"device3", {{3, 0}}},
           {"deviceNeg", {{-1, 0}}}},
          "0 joy axis 2 2\n");
    // Everything held at once, the pointer far off in relative mode.
    for (int code = 1; code < 256; ++code) devices.setKey(static_cast<uint8_t>(code), true);
    for (int b = 0; b < 4; ++b) devices.setMouseButton(b, true);
    for (int b = 0; b < 32; ++b) devices.setJoystickButton(b, true);
    gInput->relativeMode = true;
    gInput->pointerX = 240;
    gInput->pointerY = 240;
    frame();
    for (const auto& b : gInput->bindings) EXPECT_FALSE(b->isDown()) << b->name;
    // Code 10 is one past the last keyboard code and is held as 0. The loop above starts at key 1,
    // so key 0 is not down.
    EXPECT_EQ(binding("kb10")->codes[0], 0);
}

// Codes 101 to 104 are left, right, up and down. An axis counts only at 2 or -2: {1, 2} gives down
// without right, while {2, -2} gives right and up together.
TEST_F(InputTest, JoystickButtonsAndFullDeflectionDirections) {
    devices.joystickAttached = true;
    start({{"b31", {{2, 31}}}, {"left", {{2, 101}}}, {"right", {{2, 102}}}, {"up", {{2, 103}}}, {"down", {{2, 104}}}});
    struct Case {
        int32_t x, y;
        bool left, right, up, down;
    };
    const Case cases[] = {
        {-2, 0, true, false, false, false}, {-1, 0, false, false, false, false}, {2, 0, false, true, false, false},
        {0, -2, false, false, true, false}, {1, 2, false, false, false, true},   {2, -2, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        devices.setJoystickAxes(c.x, c.y);
        frame();
        EXPECT_EQ(binding("left")->isDown(), c.left);
        EXPECT_EQ(binding("right")->isDown(), c.right);
        EXPECT_EQ(binding("up")->isDown(), c.up);
        EXPECT_EQ(binding("down")->isDown(), c.down);
    }
    devices.setJoystickAxes(0, 0);
    devices.setJoystickButton(31, true);
    frame();
    EXPECT_TRUE(binding("b31")->isPressed());
}

TEST_F(InputTest, NoControllerMeansControllerPairsNeverFire) {
    start({{"b0", {{2, 0}}}});
    devices.setJoystickButton(0, true);  // attached after the devices were opened
    frame();
    // No joy line was given, so createDevices() found no controller, and the later button press
    // does not change that.
    EXPECT_FALSE(gInput->hasJoystick);
    EXPECT_FALSE(binding("b0")->isDown());
}

TEST_F(InputTest, RelativeModeDirectionsAndRecentring) {
    // For device 1, codes 3 and 4 are the pointer pushed left and right, and code 0 is a mouse
    // button.
    start({{"mouseRight", {{1, 4}}}, {"mouseLeft", {{1, 3}}}, {"key", {{0, 4}}}, {"button", {{1, 0}}}});
    gInput->relativeMode = true;
    gInput->pointerX = 240;
    gInput->pointerY = 100;
    frame();
    EXPECT_TRUE(binding("mouseRight")->isDown());
    EXPECT_FALSE(binding("mouseLeft")->isDown());
    devices.setMouseButton(0, true);
    frame();
    EXPECT_TRUE(binding("button")->isDown());
    EXPECT_EQ(gInput->pointerX, 240);  // mouse pairs do not recentre
    // The key comes last because a keyboard pair that fires puts the pointer back at 0, 0, which
    // would end the mouseRight condition checked earlier. The mouse button is still held in this
    // frame and does not prevent the recentring.
    devices.setKey(platform::kKeySpace, true);
    frame();
    EXPECT_TRUE(binding("key")->isDown());
    EXPECT_EQ(gInput->pointerX, 0);
    EXPECT_EQ(gInput->pointerY, 0);
}

// Each axis is limited to 250 either way on its own: 400 becomes 250 and -300 becomes -250.
TEST_F(InputTest, RelativeModeClampsThePointer) {
    start({});
    gInput->relativeMode = true;
    gInput->pointerX = 400;
    gInput->pointerY = -300;
    frame();
    EXPECT_EQ(gInput->pointerX, 250);
    EXPECT_EQ(gInput->pointerY, -250);
    EXPECT_GT(devices.warpCount, 0);
}

TEST_F(InputTest, RecentreAlwaysLeavesThePointerAtTheCentre) {
    start({});
    // One point is off in x alone, one in y alone and one in both, so an offset on a single axis
    // has to be enough to recentre.
    for (auto [x, y] : {std::pair{30.0f, 0.0f}, {0.0f, -12.0f}, {5.0f, 7.0f}}) {
        gInput->pointerX = x;
        gInput->pointerY = y;
        gInput->recentrePointer();
        EXPECT_EQ(gInput->pointerX, 0);
        EXPECT_EQ(gInput->pointerY, 0);
    }
}

TEST_F(InputTest, JoystickMovesThePointerAtThreeHundredUnitsPerSecond) {
    start({}, "0 joy axis 2 -1\n");
    game.frameDelta = 0.0125f;  // 3.75 units a frame
    // Whole units move the pointer and the fraction is carried over: 3.75 gives 3, then 4.5 gives
    // 4 (7), 4.25 gives 4 (11) and 4.0 gives 4 (15), leaving no carry. The y axis is only at -1
    // yet covers the same distance, so the speed does not depend on the deflection. Its -3.75
    // becomes -3, so the cut is towards zero.
    const float expectedX[] = {3, 7, 11, 15};
    for (float x : expectedX) {
        frame();
        EXPECT_EQ(gInput->pointerX, x);
        EXPECT_EQ(gInput->pointerY, -x);
    }
    EXPECT_FLOAT_EQ(gInput->joystickCarryX, 0.0f);
}

// The first isKeyPressed() call takes the press. Later calls get false, in the same frame and in
// later ones while the key stays down, so four frames count one press.
TEST_F(InputTest, KeyPressLatchesAndAnyButton) {
    start({});
    devices.setKey(platform::kKeyF9, true);
    int presses = 0;
    for (int i = 0; i < 4; ++i) {
        frame();
        presses += gInput->isKeyPressed(platform::kKeyF9) ? 1 : 0;
        EXPECT_FALSE(gInput->isKeyPressed(platform::kKeyF9));  // a second caller in the same frame
    }
    EXPECT_EQ(presses, 1);
    devices.setKey(platform::kKeyF9, false);
    devices.setKey(platform::kKeyEscape, true);
    frame();
    EXPECT_FALSE(gInput->isKeyPressed(platform::kKeyF9));
    EXPECT_FALSE(gInput->anyButtonDown());  // Escape alone is no button
    // Escape is still held here, so the mouse button is what makes the answer true.
    // anyButtonPressed() is taken by its first caller too, while anyButtonDown() stays true as
    // long as the button is held.
    devices.setMouseButton(1, true);
    frame();
    EXPECT_TRUE(gInput->anyButtonPressed());
    EXPECT_FALSE(gInput->anyButtonPressed());
    frame();
    EXPECT_TRUE(gInput->anyButtonDown());
    EXPECT_FALSE(gInput->anyButtonPressed());
    // Key numbers run from 0 to 255. One below and one above must answer false without indexing
    // the key table.
    EXPECT_FALSE(gInput->isKeyPressed(-1));
    EXPECT_FALSE(gInput->isKeyDown(256));
}

// Only one character is kept per frame, so "ab" yields b. Backspace comes from the key event 0x0E,
// not from a text line.
TEST_F(InputTest, TypedCharactersBelongToTheFrameTheyWereTypedIn) {
    start({},
          "1 text ab\n"
          "2 text c\n"
          "4 key 0x0E down\n"
          "5 text \xC3\xA9\n");
    frame();
    gInput->translateTextKey();
    EXPECT_EQ(gInput->typedChar, u'b');  // the last key of the frame
    gInput->translateTextKey();
    EXPECT_EQ(gInput->typedChar, 0);  // typed once, for the first text input
    frame();  // "c" is typed while no text input takes it
    frame();
    gInput->translateTextKey();
    // This is frame 3: the c from frame 2 was not taken in its own frame and must not turn up
    // later.
    EXPECT_EQ(gInput->typedChar, 0);
    frame();
    gInput->translateTextKey();
    EXPECT_EQ(gInput->typedChar, 0x08);  // Backspace
    frame();
    // The accented letter typed in this frame is dropped by resetEvents() before anything asks for
    // it.
    gInput->resetEvents();
    gInput->translateTextKey();
    EXPECT_EQ(gInput->typedChar, 0);
}

// reset() clears the press but leaves isDown() true. consume() lasts until the next update, which
// clears it although the button is still held.
TEST_F(InputTest, ResetForgetsEdgesButNotTheDownState) {
    start({{"fire", {{1, 0}}}}, "1 button 0 down\n");
    frame();
    InputEvent* fire = binding("fire");
    EXPECT_TRUE(fire->isPressed());
    fire->reset();
    EXPECT_FALSE(fire->isPressed());
    EXPECT_TRUE(fire->isDown());
    fire->consume();
    EXPECT_FALSE(fire->notConsumed());
    frame();
    EXPECT_TRUE(fire->notConsumed());
}

TEST_F(InputTest, FindEventMatchesExactNamesOnly) {
    // The names differ in case or repeat. The exact match at index 1 is returned, neither "Fire"
    // before it nor the duplicate after it.
    start({{"Fire", {}}, {"fire", {}}, {"fire", {{0, 1}}}});
    EXPECT_EQ(binding("fire"), gInput->bindings[1].get());
    EXPECT_EQ(binding("FIRE"), nullptr);
    EXPECT_EQ(binding(""), nullptr);
    EXPECT_EQ(binding(nullptr), nullptr);
}

TEST_F(InputTest, ReadsThatFailLeaveTheFrameClear) {
    start({{"space", {{0, 4}}}}, "1 key 0x39 down\n");
    frame();
    EXPECT_TRUE(binding("space")->isDown());
    // A failed read counts as every key up, not as the last known state. Space is still held when
    // reads work again, so it shows up as a fresh press.
    devices.failReads = true;
    frame();
    EXPECT_FALSE(binding("space")->isDown());
    devices.failReads = false;
    frame();
    EXPECT_TRUE(binding("space")->isPressed());
}

// Runs without the fixture, so the globals point at stack objects and are cleared by hand before
// those go out of scope.
TEST(InputCursorPolicy, SystemCursorFollowsTheWindowAndTheContent) {
    platform::HeadlessInput devices;
    platform::installInputDevices(&devices);
    Cursor cursor;
    gCursor = &cursor;
    Input input;
    gInput = &input;
    input.createDevices();
    input.update();  // full screen: hidden, the game draws its own
    EXPECT_FALSE(devices.cursorVisible);
    EXPECT_TRUE(cursor.gameDrawsCursor);
    input.update();
    // The second update must not hide a cursor that is already hidden, so the count stays at one.
    EXPECT_EQ(devices.cursorHideCalls, 1);
    cursor.useSystemCursor = true;
    input.update();
    EXPECT_TRUE(devices.cursorVisible);
    EXPECT_FALSE(cursor.gameDrawsCursor);
    gInput = nullptr;
    gCursor = nullptr;
    platform::installInputDevices(nullptr);
}

TEST(InputAreaTest, PointsInTheTriangle) {
    TempDir dir;
    writeFileBytes("area.bin", inputAreaRecord({{0, 0}, {10, 0}, {0, 10}}));
    FileStream stream(u"area.bin", u"rb");
    InputArea area(stream);
    EXPECT_EQ(area.pointCount, 3);
    struct Case {
        float x, y;
        bool inside;
    };
    // The slanted side is x + y = 10: {4.9, 5} adds up to 9.9 and is inside, {10, 1} to 11 and is
    // outside. {0, 5} lies exactly on the left side and counts as outside.
    for (const Case& c : {Case{2, 2, true}, Case{8, 8, false}, Case{10, 1, false}, Case{0, 5, false},
                          Case{4.9f, 5, true}, Case{-1, 1, false}}) {
        EXPECT_EQ(area.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    InputArea empty;
    EXPECT_FALSE(empty.contains(0, 0));
}

TEST(HeadlessTimeline, ParsesEveryEventKindAndRejectsMalformedLines) {
    platform::HeadlessInput devices;
    std::string error;
    // Numbers may be decimal or hexadecimal with either case of x. The plus in "+3" is only a
    // sign: both keys are down by frame 3. Text runs to the end of the line, spaces included.
    EXPECT_TRUE(devices.addTimeline("# comment\n\n3 key 67 down\n+3 key 0X1e down\n3 mouse 10 -4\n4 button 2 up\n"
                                    "5 text hello world\n6 joy button 31 down\n6 joy axis -2 1\n",
                                    &error))
        << error;
    EXPECT_TRUE(devices.joystickAttached);
    // Covers bad numbers, values one past a range, missing or trailing parts and unknown words.
    // "0x" and "+" have no digits after the prefix or sign.
    for (const char* bad : {"x key 1 down", "1 key 300 down", "1 key 5 sideways", "1 button 4 down", "1 mouse 3",
                            "1 joy button 32 down", "1 joy hat 1 2", "1 wiggle", "-1 key 1 down", "0x key 1 down",
                            "1 key 0x1g down", "1 key -0x1 down", "+ key 1 down", "1 mouse 3 4y"}) {
        EXPECT_FALSE(devices.addLine(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    devices.openKeyboard();
    devices.openJoystick();
    uint8_t keys[256] = {};
    platform::JoystickState joy;
    // Three calls reach frame 3, where the keys and the motion are due. Two more below reach the
    // text of frame 5, and one more the controller events of frame 6.
    devices.beginFrame();
    devices.beginFrame();
    devices.beginFrame();
    devices.readKeyboard(keys);
    EXPECT_EQ(keys[platform::kKeyF9], platform::kDownBit);
    EXPECT_EQ(keys[0x1e], platform::kDownBit);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(devices.takePointerMotion(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -4);
    devices.beginFrame();
    devices.beginFrame();
    EXPECT_EQ(devices.takeTypedText(), u"hello world");
    devices.beginFrame();
    devices.readJoystick(joy);
    EXPECT_EQ(joy.buttons[31], platform::kDownBit);
    EXPECT_EQ(joy.x, -2);
    EXPECT_EQ(joy.y, 1);
}

TEST(HeadlessTimeline, EventsApplyByFrameInTheOrderGivenAndLateOnesInTheNextFrame) {
    platform::HeadlessInput devices;
    std::string error;
    // Frame 0 is already past, so b joins frame 1 and keeps its place after a. Equal frames keep
    // the order given, hence "cd". 3000000000 does not fit a signed 32-bit number and must stay
    // far off, not wrap to a past frame.
    ASSERT_TRUE(devices.addTimeline("3 text c\n1 text a\n3000000000 text never\n3 text d\n0 text b\n2 text x\n",
                                    &error))
        << error;
    for (const char16_t* typed : {u"ab", u"x", u"cd"}) {
        devices.beginFrame();
        EXPECT_EQ(devices.takeTypedText(), typed) << devices.frame();
    }
    // Added after frame 3 began: one for a past frame comes with the next frame's own.
    ASSERT_TRUE(devices.addTimeline("5 text f\n2 text late\n4 text e\n", &error)) << error;
    // "late" was due in frame 2, so it arrives in frame 4, ahead of the e given after it: "latee".
    // The two empty frames show that nothing is delivered twice.
    for (const char16_t* typed : {u"latee", u"f", u"", u""}) {
        devices.beginFrame();
        EXPECT_EQ(devices.takeTypedText(), typed) << devices.frame();
    }
}

}  // namespace
