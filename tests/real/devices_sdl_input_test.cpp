// The desktop input devices as the event queue feeds them: presses shorter
// than a frame (synthetic SDL events, pressed and released within one pump)
// and a game controller plugged in and out while the game runs (SDL's
// virtual controllers).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/input_devices.h"
#include "platform/keycodes.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_system.h"
#include "platform/video.h"
#include "services/core/console.h"
#include "services/devices/input.h"
#include "support/temp_dir.h"

namespace {

constexpr uint8_t kF9 = 0x43;

void startSdlDevices() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::installSdlBackend();
    ASSERT_GT(platform::video().displayWidth(), 0);  // starts SDL's video and events
    ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// Attaches a virtual game controller: 2 axes, 4 buttons, no hat; its device index.
int attachController() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
}

void detachControllers() {
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
}

// The handle the devices opened for the controller at that index (none when closed).
SDL_Joystick* openedController(int index) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); }

void pushEvent(Uint32 type, const std::function<void(SDL_Event&)>& fill) {
    SDL_Event e{};
    e.type = type;
    fill(e);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void loseFocus() {
    pushEvent(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; });
}

// One kind of button as the engine reads it: how to press and release it and
// whether a read shows it down.
struct Button {
    const char* name;
    std::function<void(bool down)> push;
    std::function<bool()> read;
};

class SdlInputDevices : public ::testing::Test {
protected:
    void SetUp() override {
        startSdlDevices();
        dev().openKeyboard();
        dev().openMouse();
        controller = attachController();
        ASSERT_TRUE(dev().openJoystick());
        dev().takeJoysticksOpened();
        platform::pumpSdlEvents();
        joystickId = SDL_JoystickGetDeviceInstanceID(controller);
    }
    void TearDown() override {
        dev().closeDevices();
        detachControllers();
    }

    static platform::InputDevices& dev() { return platform::inputDevices(); }

    std::vector<Button> buttons() {
        return {
            {"key F9",
             [](bool down) {
                 pushEvent(down ? SDL_KEYDOWN : SDL_KEYUP, [&](SDL_Event& e) {
                     e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
                     e.key.keysym.scancode = SDL_SCANCODE_F9;
                 });
             },
             [] {
                 uint8_t keys[256];
                 EXPECT_TRUE(dev().readKeyboard(keys));
                 return keys[kF9] != 0;
             }},
            {"left mouse button",
             [](bool down) {
                 pushEvent(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, [&](SDL_Event& e) {
                     e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                     e.button.button = SDL_BUTTON_LEFT;
                 });
             },
             [] {
                 platform::MouseState state;
                 EXPECT_TRUE(dev().readMouse(state));
                 return state.buttons[0] != 0;
             }},
            {"controller button 2",
             [this](bool down) {
                 pushEvent(down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, [&](SDL_Event& e) {
                     e.jbutton.which = joystickId;
                     e.jbutton.button = 2;
                     e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
                 });
             },
             [] {
                 platform::JoystickState state;
                 EXPECT_TRUE(dev().readJoystick(state));
                 return state.buttons[2] != 0;
             }},
        };
    }

    int controller = -1;
    SDL_JoystickID joystickId = -1;
};

TEST_F(SdlInputDevices, EveryPressWithinOneFrameReadsDownOnceThenUp) {
    struct Case {
        const char* events;  // pressed (d), released (u), focus lost (f) within one pump
        const char* reads;   // the reads that follow: 1 down, 0 up
    };
    const Case cases[] = {
        {"du", "100"},                                  // a tap shorter than a frame
        {"dudu", "10100"},                              // two, in order
        {"dud", "10111"},                               // tapped, then held: still down afterwards
        {"ddd", "11"},                                  // key repeats are one press
        {"u", "00"},                                    // a release of a press never seen
        {"dudududududududududu", "10101010101010100"},  // a burst beyond the 8 taps kept ends up
        {"df", "00"},                                   // the window lost the focus: nothing held stays down
        {"duf", "00"},                                  // nor is a tap played back when it returns
    };
    for (const Button& button : buttons()) {
        for (const Case& c : cases) {
            for (const char* e = c.events; *e; ++e) {
                if (*e == 'f') loseFocus();
                else button.push(*e == 'd');
            }
            platform::pumpSdlEvents();
            std::string reads;
            for (const char* r = c.reads; *r; ++r) reads += button.read() ? '1' : '0';
            EXPECT_EQ(reads, c.reads) << button.name << " after " << c.events;
            // Let go of whatever is still down before the next case.
            button.push(false);
            platform::pumpSdlEvents();
            button.read();
            EXPECT_FALSE(button.read()) << button.name;
        }
    }
}

TEST_F(SdlInputDevices, FiveQuickTapsInFiveFramesGiveFivePressEdges) {
    for (const Button& button : buttons()) {
        int presses = 0, releases = 0;
        bool was = false;
        auto readOnce = [&] {
            bool now = button.read();
            presses += now && !was;
            releases += !now && was;
            was = now;
        };
        for (int tap = 0; tap < 5; ++tap) {
            button.push(true);
            button.push(false);
            platform::pumpSdlEvents();
            readOnce();
        }
        for (int frame = 0; frame < 12; ++frame) readOnce();
        EXPECT_EQ(presses, 5) << button.name;
        EXPECT_EQ(releases, 5) << button.name;
        EXPECT_FALSE(was) << button.name;
    }
}

// The engine's input over the desktop devices, with the console log in a
// temporary folder.
class SdlEngineInput : public ::testing::Test {
protected:
    void SetUp() override {
        startSdlDevices();
        setConsoleLogPath("Console.txt");
    }
    void TearDown() override {
        delete input;
        detachControllers();
        setConsoleLogPath(nullptr);
    }

    // One turn of the main loop: the events, then the input frame.
    void frame() {
        std::vector<platform::VideoEvent> events;
        platform::video().pumpEvents(events);
        input->update();
    }

    int linesSaying(const std::string& text) {
        std::string log = readFileText("Console.txt");
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    TempDir dir;
    Input* input = new Input();
};

TEST_F(SdlEngineInput, TapsOfF9ShorterThanAFrameAreEachOnePress) {
    input->createDevices();
    int pressed = 0;
    for (int tap = 0; tap < 5; ++tap) {
        for (bool down : {true, false})
            pushEvent(down ? SDL_KEYDOWN : SDL_KEYUP, [&](SDL_Event& e) {
                e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
                e.key.keysym.scancode = SDL_SCANCODE_F9;
            });
        frame();
        pressed += input->isKeyPressed(kF9);
        frame();  // the game's next turn, a frame later
        pressed += input->isKeyPressed(kF9);
    }
    EXPECT_EQ(pressed, 5);
}

TEST_F(SdlEngineInput, AControllerPluggedInLaterIsSetUpAndReadLikeOneAttachedAtStart) {
    input->createDevices();
    EXPECT_FALSE(input->hasJoystick);
    EXPECT_EQ(linesSaying("Init joystick successfully"), 0);

    int index = attachController();
    frame();
    EXPECT_EQ(linesSaying("Init joystick successfully"), 1);
    EXPECT_TRUE(input->hasJoystick);
    SDL_Joystick* pad = openedController(index);
    ASSERT_NE(pad, nullptr);

    // Full deflections are ±2; a nudge inside the 1 % dead zone is none.
    struct Case {
        Sint16 raw;
        int32_t read;
    };
    for (const Case& c : {Case{32767, 2}, Case{-32768, -2}, Case{16384, 1}, Case{300, 0}, Case{-300, 0}}) {
        SDL_JoystickSetVirtualAxis(pad, 0, c.raw);
        frame();
        EXPECT_EQ(input->joystickX(), c.read) << c.raw;
    }
    SDL_JoystickSetVirtualButton(pad, 1, SDL_PRESSED);
    frame();
    EXPECT_TRUE(input->anyButtonDown());
    EXPECT_NE(input->joystickState.buttons[1], 0);

    // Pulled out: nothing reads as down; plugged in again: set up once more.
    SDL_JoystickDetachVirtual(index);
    frame();
    EXPECT_FALSE(input->anyButtonDown());
    EXPECT_EQ(input->joystickX(), 0);
    index = attachController();
    frame();
    EXPECT_EQ(linesSaying("Init joystick successfully"), 2);
    pad = openedController(index);
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, 3, SDL_PRESSED);
    frame();
    EXPECT_NE(input->joystickState.buttons[3], 0);
}

TEST_F(SdlEngineInput, AControllerAttachedAtStartIsSetUpOnce) {
    int index = attachController();
    input->createDevices();
    EXPECT_TRUE(input->hasJoystick);
    for (int i = 0; i < 3; ++i) frame();  // its arrival is also in the event queue
    EXPECT_EQ(linesSaying("Init joystick successfully"), 1);
    SDL_Joystick* pad = openedController(index);
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
    frame();
    EXPECT_NE(input->joystickState.buttons[0], 0);
}

}  // namespace
