// Input devices for tests and the headless runner: a scripted timeline of key,
// mouse, controller and text events by frame, and a record of what the engine
// asked of the pointer and the system cursor.
//
// Timeline lines (blank lines and lines starting with '#' are skipped):
//   FRAME key CODE down|up         key code (decimal or 0x hex, platform/keycodes.h)
//   FRAME mouse X Y                pointer moved to client pixel (X, Y)
//   FRAME button N down|up         mouse button 0 left, 1 right, 2 middle, 3 fourth
//   FRAME text UTF-8...            the rest of the line is typed (UTF-16 units)
//   FRAME joy button N down|up     controller button 0..31
//   FRAME joy axis X Y             controller stick position, each -2..2
// A number out of its range, or words after the event, make a line malformed.
// FRAME counts input frames from 1 (the first game update); an event applies at
// the start of that frame (frame 0 and 1 both mean the first frame). Lines need
// not be in frame order; events of one frame apply in the order given. A held key
// or button stays down until its "up" line. Any "joy" line attaches a game
// controller. A key-down of Backspace, Tab, Enter or Escape also types its unit,
// as a keyboard layout does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_devices.h"

namespace platform {

struct HeadlessInputEvent {
    enum class Kind { Key, Mouse, Button, Text, JoyButton, JoyAxis };
    int frame = 0;
    Kind kind = Kind::Key;
    int32_t a = 0;  // key code, button, x
    int32_t b = 0;  // y
    bool down = false;
    std::u16string text;
};

class HeadlessInput : public InputDevices {
public:
    // Parses one timeline line; false with a message for a malformed one.
    bool addLine(std::string_view line, std::string* error = nullptr);
    // Every line of a text; stops at the first malformed line (1-based number in the message).
    bool addTimeline(std::string_view text, std::string* error = nullptr);
    bool loadTimelineFile(const std::string& path, std::string* error = nullptr);
    void addEvent(const HeadlessInputEvent& event);
    // Forgets the timeline, the state and the records; devices attached as at start.
    void reset();

    // Direct control of the current state (tests).
    void setKey(uint8_t code, bool down);
    void setMouseButton(int button, bool down);
    void movePointer(int32_t clientX, int32_t clientY);
    void type(const std::u16string& units);
    void setJoystickButton(int button, bool down);
    void setJoystickAxes(int32_t x, int32_t y);
    void expose() { exposed_ = true; }

    // Input frames begun so far.
    int frame() const { return frame_; }

    // Which devices open, and where the system pointer is.
    bool keyboardAttached = true;
    bool mouseAttached = true;
    bool joystickAttached = false;
    bool pointerInside = true;
    // Make the next reads fail (a lost device).
    bool failReads = false;

    // Records.
    int warpCount = 0;
    int32_t lastWarpX = 0;
    int32_t lastWarpY = 0;
    bool cursorVisible = true;
    int cursorShowCalls = 0;
    int cursorHideCalls = 0;
    bool keyboardOpen = false, mouseOpen = false, joystickOpen = false;

    // InputDevices
    bool openKeyboard() override;
    bool openMouse() override;
    bool openJoystick() override;
    void closeDevices() override;
    void beginFrame() override;
    bool readKeyboard(uint8_t keys[256]) override;
    bool readMouse(MouseState& state) override;
    bool readJoystick(JoystickState& state) override;
    bool takePointerMotion(int32_t& clientX, int32_t& clientY) override;
    std::u16string takeTypedText() override;
    bool takeWindowExposed() override;
    bool pointerInsideWindow() override { return pointerInside; }
    void warpPointer(int32_t clientX, int32_t clientY) override;
    bool systemCursorVisible() override { return cursorVisible; }
    void setSystemCursorVisible(bool visible) override;

private:
    // An event as the timeline keeps it: its text is a piece of texts_.
    struct QueuedEvent {
        HeadlessInputEvent::Kind kind;
        bool down;
        int32_t a, b;
        uint32_t textStart, textSize;
    };
    void apply(const QueuedEvent& event);

    // The events in the order added, and what is still to come: a key per
    // event, the frame it is due (after the one begun when it was added) above
    // its index, so sorting the keys sorts by frame and keeps the order added
    // within a frame. The keys from nextEvent_ on are pending; sorted unless
    // timelineSorted_ is false.
    std::vector<QueuedEvent> timeline_;
    std::u16string texts_;
    std::vector<uint64_t> order_;
    size_t nextEvent_ = 0;
    bool timelineSorted_ = true;
    int frame_ = 0;
    uint8_t keys_[256] = {};
    uint8_t buttons_[4] = {};
    JoystickState joystick_{};
    bool moved_ = false;
    int32_t pointerX_ = 0, pointerY_ = 0;
    int32_t motionX_ = 0, motionY_ = 0;
    std::u16string typed_;
    bool exposed_ = false;
};

// Splits a timeline line at white space into at most `count` words (views
// into the line); gives how many it found and leaves the other slots as they were.
size_t timelineWords(std::string_view line, std::string_view* words, size_t count);
// The next line of a timeline's text, as getline gives it (without its '\n'),
// and the rest after it; false at the end.
bool takeTimelineLine(std::string_view& text, std::string_view& line);

// The headless devices installed by default.
HeadlessInput& headlessInput();

}  // namespace platform
