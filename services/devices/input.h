// The per-frame snapshot of keyboard, mouse and game controller, the pointer
// in game units, key edges, typed text, and the content's named bindings.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input_devices.h"

class FileStream;
class Input;

// Device numbers of a binding pair.
enum InputDevice : int32_t { kInputKeyboard = 0, kInputMouse = 1, kInputJoystick = 2 };

// A named binding: down while any of its (device, code) pairs is active, with
// its press and release judged once per value of the game clock so that every
// query in a frame sees the same edges.
class InputEvent {
public:
    InputEvent() = default;
    // Reads one binding record; keyboard codes 0..9 become their keys, any
    // other keyboard code is stored as 0 and never fires.
    InputEvent(FileStream& stream, Input* owner);
    virtual ~InputEvent() = default;

    void update();
    bool isDown();
    bool isPressed();
    bool isReleased();
    // The first active pair decides; in relative mode a keyboard key or a
    // controller direction recentres the pointer.
    bool isActive();
    void consume();
    bool notConsumed() const;
    void reset();

    // Keyboard binding codes 0..9 to key codes; 0 for anything else.
    static int32_t mapKeyboardCode(int32_t code);

    std::string name;
    int32_t pairCount = 0;
    std::vector<int32_t> devices;
    std::vector<int32_t> codes;
    bool down = false;
    double lastEvaluated = 0;
    double pressTime = 0;
    double releaseTime = 0;
    double consumedTime = 0;
    Input* owner = nullptr;
};

// A clickable polygon with its bounding box (which always holds the origin).
class InputArea {
public:
    InputArea() = default;
    explicit InputArea(FileStream& stream);
    virtual ~InputArea() = default;

    void addPoint(float x, float y);
    // Strictly inside the box and an odd number of edge crossings.
    bool contains(float x, float y) const;

    int32_t pointCount = 0;
    std::vector<float> xs;
    std::vector<float> ys;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

class Input {
public:
    Input();
    virtual ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Devices, then the bindings from the content's input-binding block.
    void init();
    void createDevices();
    // Reads a binding block: int32 count, then the bindings.
    void loadBindings(FileStream& stream);

    // Once per game update, first.
    void update();

    bool isKeyDown(int32_t code) const;
    bool isKeyPressed(int32_t code);
    bool anyButtonDown() const;
    bool anyButtonPressed();

    // The unit a key typed in this frame (the last one typed). It is kept for
    // this frame only: a key typed while no text input takes it is not typed
    // later.
    void setTextKey(char16_t unit);
    // typedChar := the remembered unit, which is then forgotten.
    void translateTextKey();

    void setPointerFromClient(int32_t x, int32_t y);
    void warpCursor();
    // Always leaves the pointer at (0, 0).
    void recentrePointer();

    InputEvent* findEvent(const char* name) const;
    void resetEvents();

    // Window hook: the system may have shown its cursor again.
    void onBackgroundErase() { cursorHidden = false; }

    int32_t bindingCount() const { return static_cast<int32_t>(bindings.size()); }
    // The first joystick axes, as the pairs of the bindings read them.
    int32_t joystickX() const { return joystickState.x; }
    int32_t joystickY() const { return joystickState.y; }

    bool hasKeyboard = false;
    bool hasMouse = false;
    bool hasJoystick = false;
    uint8_t keys[256] = {};
    bool anyButtonLatch = false;
    bool textKeyPending = false;
    char16_t textKeyUnit = 0;
    char16_t typedChar = 0;
    uint8_t keyLatches[256] = {};
    bool relativeMode = false;
    platform::MouseState mouseState{};
    float pointerX = 0;
    float pointerY = 0;
    float relativeClampX = 250;
    float relativeClampY = 250;
    float directionThresholdX = 225;
    float directionThresholdY = 225;
    bool cursorHidden = false;
    float joystickCarryX = 0;
    float joystickCarryY = 0;
    platform::JoystickState joystickState{};
    std::vector<std::unique_ptr<InputEvent>> bindings;

private:
    void takeWindowReports();
    void updateMouse();
    void applyCursorPolicy();
    void showSystemCursor();
    void hideSystemCursor();
    void readKeyboard();
    void readJoystick();
    void updatePointer();
};

extern Input* gInput;

// gInput's binding of that exact name; none without input or for no name.
InputEvent* findInputEvent(const char* name);
