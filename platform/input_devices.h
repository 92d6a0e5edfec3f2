// Keyboard, mouse, the first game controller and what the window reports of
// the pointer and of typed text. The engine reads one snapshot of each device
// per frame; the window-side reports collect between two frames and are taken
// once per frame.
#pragma once
#include <cstdint>
#include <string>

#include "platform/system.h"

namespace platform {

// A byte in a button or key table is down when its bit 7 is set.
constexpr uint8_t kDownBit = 0x80;

struct MouseState {
    int32_t x = 0;  // motion since the previous read
    int32_t y = 0;
    int32_t z = 0;  // wheel
    uint8_t buttons[4] = {};  // left, right, middle, fourth
};

// Axes lie in -2..2 (a 1 % dead zone about the centre); a full deflection is ±2.
struct JoystickState {
    int32_t x = 0, y = 0, z = 0;
    int32_t rx = 0, ry = 0, rz = 0;
    int32_t sliders[2] = {};
    uint32_t pov[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};  // centred
    uint8_t buttons[32] = {};
};

constexpr int32_t kJoystickAxisMin = -2;
constexpr int32_t kJoystickAxisMax = 2;

class InputDevices {
public:
    virtual ~InputDevices() = default;

    // Each answers whether that device can be used; a device that cannot is
    // left alone for the whole run.
    virtual bool openKeyboard() = 0;
    virtual bool openMouse() = 0;
    virtual bool openJoystick() = 0;  // the first attached game controller
    virtual void closeDevices() = 0;
    // Controllers the devices opened on their own since the previous call: one
    // plugged in after the start, or one taking the place of one pulled out.
    // Each is set up as one attached at the start.
    virtual int takeJoysticksOpened() { return 0; }

    // Called once at the start of every input frame, before the reads.
    virtual void beginFrame() {}
    // Snapshots; false when the read failed (the caller keeps that frame clear
    // and the device is acquired again on the next read).
    virtual bool readKeyboard(uint8_t keys[256]) = 0;  // by key code (platform/keycodes.h)
    virtual bool readMouse(MouseState& state) = 0;
    virtual bool readJoystick(JoystickState& state) = 0;

    // The latest pointer position in client pixels since the previous call;
    // false when the pointer has not moved.
    virtual bool takePointerMotion(int32_t& clientX, int32_t& clientY) = 0;
    // UTF-16 units typed since the previous call, as the keyboard layout gives
    // them: characters, and Backspace 8, Tab 9, Enter 13, Escape 27.
    virtual std::u16string takeTypedText() = 0;
    // True once after the window has been uncovered or redrawn by the system
    // (the system may have shown its cursor meanwhile).
    virtual bool takeWindowExposed() = 0;

    virtual bool pointerInsideWindow() = 0;
    virtual void warpPointer(int32_t clientX, int32_t clientY) = 0;
    virtual bool systemCursorVisible() = 0;
    virtual void setSystemCursorVisible(bool visible) = 0;
};

// Installs the devices in use (the caller keeps ownership); none restores the
// headless ones.
void installInputDevices(InputDevices* devices);

}  // namespace platform
