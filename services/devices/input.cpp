/*
 * Turns raw device state into answers the game can poll. Input::update takes the snapshot in a
 * fixed order: window reports, mouse and cursor visibility, keyboard, joystick, and last the
 * pointer, which needs the joystick state just read. Named bindings are not touched there; an
 * InputEvent evaluates its pairs against the snapshot when first queried at a game clock value and
 * keeps that answer for later queries. Binding edges and consumption are therefore stamped with
 * the clock and lapse once it moves on, while the raw key and any-button edges use latches
 * instead.
 */
#include "services/devices/input.h"

#include <cmath>
#include <cstring>

#include "platform/keycodes.h"
#include "services/core/frame_clock.h"
#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/devices/content_links.h"
#include "services/devices/cursor.h"

Input* gInput = nullptr;

InputEvent* findInputEvent(const char* name) { return gInput ? gInput->findEvent(name) : nullptr; }

namespace {

constexpr float kJoystickPointerSpeed = 300.0f;  // units per second in each axis

void logLine(const char* text) { Console::log("%s", text); }

bool isDownByte(uint8_t b) { return (b & platform::kDownBit) != 0; }

}  // namespace

// ---------------------------------------------------------------------------
// InputEvent

int32_t InputEvent::mapKeyboardCode(int32_t code) {
    // The position in this table is the code stored in the content, so the order is part of the
    // data format: code 4 is space, code 9 is right control.
    static const int32_t kKeys[10] = {
        platform::kKeyLeft,      platform::kKeyRight,      platform::kKeyUp,         platform::kKeyDown,
        platform::kKeySpace,     platform::kKeyEscape,     platform::kKeyLeftShift,  platform::kKeyRightShift,
        platform::kKeyLeftControl, platform::kKeyRightControl,
    };
    return code >= 0 && code < 10 ? kKeys[code] : 0;
}

InputEvent::InputEvent(FileStream& stream, Input* input) : owner(input) {
    char* text = stream.readString();
    name = text ? text : "";
    // The array from readString belongs to the caller; name already holds a copy.
    delete[] text;
    int32_t count = stream.readI32();
    // Pairs are read one by one, so a damaged count ends at the end of the data.
    for (int32_t i = 0; i < count; ++i) {
        int32_t device = stream.readI32();
        int32_t code = stream.readI32();
        // Translated once here so that isActive can index the key array directly; the 0 given for
        // an unknown code fails its code > 0 test.
        if (device == kInputKeyboard) code = mapKeyboardCode(code);
        devices.push_back(device);
        codes.push_back(code);
    }
    pairCount = static_cast<int32_t>(devices.size());
}

// An edge is dated to the query that finds it, not to the moment the key moved. With queries at
// 5.0, 5.1 and 5.2 and a key held for the first two, pressTime is 5.0, isPressed is true only at
// 5.0, and isReleased is true at 5.2. A press that begins and ends between two queries goes
// unnoticed.
void InputEvent::update() {
    double clock = gameClock();
    // Exact comparison works because both sides are copies of the same clock value.
    if (lastEvaluated == clock) return;
    lastEvaluated = clock;
    if (isActive()) {
        if (!down) {
            down = true;
            pressTime = clock;
        }
        return;
    }
    if (down) {
        down = false;
        pressTime = 0;
        releaseTime = clock;
    } else {
        pressTime = 0;
        releaseTime = 0;
    }
}

bool InputEvent::isDown() {
    update();
    return down;
}

bool InputEvent::isPressed() {
    update();
    return down && pressTime == gameClock();
}

bool InputEvent::isReleased() {
    update();
    return !down && releaseTime == gameClock();
}

// Has a side effect: recentring moves the pointer, so mouse directions queried later in the same
// frame no longer see the old offset.
bool InputEvent::isActive() {
    Input* in = owner ? owner : gInput;
    if (!in) return false;
    for (int32_t i = 0; i < pairCount; ++i) {
        int32_t device = devices[static_cast<size_t>(i)];
        int32_t code = codes[static_cast<size_t>(i)];
        bool active = false;
        bool recentres = false;
        if (device == kInputKeyboard) {
            active = code > 0 && code < 256 && in->hasKeyboard && isDownByte(in->keys[code]);
            recentres = true;
        } else if (device == kInputMouse) {
            if (code >= 0 && code <= 2) {
                // Mouse codes 0 to 2 are buttons. Codes 3 to 6 are directions and work only in
                // relative mode, where the pointer is an offset from the centre.
                active = in->hasMouse && isDownByte(in->mouseState.buttons[code]);
            } else if (in->relativeMode) {
                // With the default threshold of 225 and clamp of 250, an offset of 230 fires and
                // exactly 225 does not. The clamp must stay above the threshold, or updatePointer
                // would hold the pointer short of ever firing.
                if (code == 3) active = in->pointerX < -in->directionThresholdX;
                else if (code == 4) active = in->pointerX > in->directionThresholdX;
                else if (code == 5) active = in->pointerY < -in->directionThresholdY;
                else if (code == 6) active = in->pointerY > in->directionThresholdY;
            }
        } else if (device == kInputJoystick && in->hasJoystick) {
            if (code >= 0 && code < 32) {
                active = isDownByte(in->joystickState.buttons[code]);
            } else {
                int32_t x = in->joystickX(), y = in->joystickY();
                // Axis values from -1 to 1 count as centred.
                if (code == 101) active = x < -1;
                else if (code == 102) active = x > 1;
                else if (code == 103) active = y < -1;
                else if (code == 104) active = y > 1;
                // Controller directions recentre the pointer, controller buttons do not.
                recentres = active;
            }
        }
        if (active) {
            // Using a key ends a mouse direction.
            if (recentres && in->relativeMode) in->recentrePointer();
            return true;
        }
    }
    return false;
}

// Only stamps the clock; isDown and isPressed ignore it, so a caller that respects consumption
// must also ask notConsumed. The mark lapses by itself when the clock changes.
void InputEvent::consume() { consumedTime = gameClock(); }

bool InputEvent::notConsumed() const { return consumedTime != gameClock(); }

// Blocks re-evaluation for the current clock value and drops both edges, but leaves down as it
// was. A key held across a reset therefore gives no second press, though its release is still
// reported.
void InputEvent::reset() {
    lastEvaluated = gameClock();
    pressTime = 0;
    releaseTime = 0;
}

// ---------------------------------------------------------------------------
// InputArea

InputArea::InputArea(FileStream& stream) {
    int32_t count = stream.readI32();
    for (int32_t i = 0; i < count; ++i) {
        auto x = static_cast<float>(stream.readI32());
        auto y = static_cast<float>(stream.readI32());
        addPoint(x, y);
    }
}

void InputArea::addPoint(float x, float y) {
    xs.push_back(x);
    ys.push_back(y);
    pointCount = static_cast<int32_t>(xs.size());
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
}

bool InputArea::contains(float x, float y) const {
    // A quick reject, written as a negation so that a NaN coordinate fails too. The box may be
    // larger than the polygon, so the crossing count still has to decide.
    if (!(minX < x && x < maxX && minY < y && y < maxY)) return false;
    int crossings = 0;
    for (int32_t i = 0; i < pointCount; ++i) {
        // The modulo closes the polygon: with four points, edge 3 runs from point 3 back to point
        // 0.
        int32_t j = (i + 1) % pointCount;
        float xi = xs[static_cast<size_t>(i)], yi = ys[static_cast<size_t>(i)];
        float xj = xs[static_cast<size_t>(j)], yj = ys[static_cast<size_t>(j)];
        float lo = xi < xj ? xi : xj;
        float hi = xi < xj ? xj : xi;
        // Open on the left and closed on the right, so a vertex shared by two edges is counted
        // once: for edges spanning 0..10 and 10..20, x = 10 belongs only to the first.
        if (!(lo < x && x <= hi)) continue;
        if (!(yi > y || yj >= y)) continue;
        float dx = xj - xi;
        if (std::fabs(dx) < 1e-6f) continue;
        float s = (yj - yi) / dx;
        float edgeY = yi - xi * s;
        edgeY = edgeY + x * s;
        // Counts edges at or beyond y in the direction of growing y. For the square (0,0) (10,0)
        // (10,10) (0,10) and the point (5,5), only the edge at y = 10 counts, and one crossing
        // means inside.
        if (edgeY >= y) ++crossings;
    }
    return (crossings & 1) != 0;
}

// ---------------------------------------------------------------------------
// Input

Input::Input() = default;

// Pointers handed out by findEvent dangle from here on, since the bindings are owned by this
// object.
Input::~Input() {
    bindings.clear();
    platform::inputDevices().closeDevices();
}

void Input::init() {
    createDevices();
    int32_t offset = devices::inputBindingsOffset();
    // Without a binding block the devices still work; only the named events are absent.
    if (offset < 0) return;
    FileStream* stream = devices::openRecordBody(offset);
    if (!stream) return;
    loadBindings(*stream);
    delete stream;
}

void Input::createDevices() {
    platform::InputDevices& dev = platform::inputDevices();
    hasKeyboard = dev.openKeyboard();
    if (hasKeyboard) logLine("Init keyboard successfully");
    hasMouse = dev.openMouse();
    if (hasMouse) {
        if (gCursor && (devices::windowFullscreen() || relativeMode)) gCursor->gameDrawsCursor = true;
        logLine("Init mouse successfully");
    }
    hasJoystick = dev.openJoystick();
    if (hasJoystick) logLine("Init joystick successfully");
    // Makes the next applyCursorPolicy decide afresh, because hideSystemCursor does nothing while
    // this flag is set.
    cursorHidden = false;
}

void Input::loadBindings(FileStream& stream) {
    int32_t count = stream.readI32();
    // Appends without clearing, so after a second block an earlier binding of the same name still
    // wins in findEvent.
    for (int32_t i = 0; i < count; ++i) bindings.push_back(std::make_unique<InputEvent>(stream, this));
}

void Input::update() {
    platform::inputDevices().beginFrame();
    takeWindowReports();
    updateMouse();
    readKeyboard();
    readJoystick();
    updatePointer();
}

// What the window saw since the last frame: exposure, pointer motion, typed text.
void Input::takeWindowReports() {
    platform::InputDevices& dev = platform::inputDevices();
    // Clears cursorHidden before updateMouse runs, so the cursor policy can hide a reappeared
    // system cursor in this same frame.
    if (dev.takeWindowExposed()) onBackgroundErase();
    int32_t x = 0, y = 0;
    if (dev.takePointerMotion(x, y)) setPointerFromClient(x, y);
    // A key typed in an earlier frame and taken by no text input is dropped.
    textKeyPending = false;
    textKeyUnit = 0;
    std::u16string typed = dev.takeTypedText();
    // Searches backwards for the last usable unit: typing "ab" within one frame keeps only b.
    for (auto it = typed.rbegin(); it != typed.rend(); ++it) {
        char16_t unit = *it;
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // a typed unit is one whole character
        setTextKey(unit);
        break;
    }
}

void Input::updateMouse() {
    if (hasMouse) {
        mouseState = platform::MouseState{};
        // A failed read leaves every button up rather than stuck in its last state.
        if (!platform::inputDevices().readMouse(mouseState)) mouseState = platform::MouseState{};
    }
    applyCursorPolicy();
}

// Runs each frame, with or without a mouse. A request for the system cursor comes first, then
// fullscreen, which hides it; a window in relative mode keeps whatever state it has, and otherwise
// the cursor is hidden only while the pointer is inside the window.
void Input::applyCursorPolicy() {
    if (gCursor && gCursor->useSystemCursor) {
        if (cursorHidden) showSystemCursor();
        return;
    }
    if (devices::windowFullscreen()) {
        hideSystemCursor();
        return;
    }
    if (relativeMode) return;
    if (platform::inputDevices().pointerInsideWindow()) hideSystemCursor();
    else if (cursorHidden) showSystemCursor();
}

void Input::showSystemCursor() {
    cursorHidden = false;
    if (gCursor) gCursor->gameDrawsCursor = false;
    platform::InputDevices& dev = platform::inputDevices();
    if (!dev.systemCursorVisible()) dev.setSystemCursorVisible(true);
}

void Input::hideSystemCursor() {
    // Makes the per-frame call cheap, but also means the platform is not asked again until
    // something clears the flag.
    if (cursorHidden) return;
    cursorHidden = true;
    if (gCursor) gCursor->gameDrawsCursor = true;
    platform::InputDevices& dev = platform::inputDevices();
    if (dev.systemCursorVisible()) dev.setSystemCursorVisible(false);
}

void Input::readKeyboard() {
    std::memset(keys, 0, sizeof(keys));
    if (!hasKeyboard) return;
    if (!platform::inputDevices().readKeyboard(keys)) std::memset(keys, 0, sizeof(keys));
}

void Input::readJoystick() {
    joystickState = platform::JoystickState{};
    platform::InputDevices& dev = platform::inputDevices();
    // A controller connected after start-up is picked up here, so hasJoystick can turn true at a
    // later frame.
    for (int opened = dev.takeJoysticksOpened(); opened > 0; --opened) {
        hasJoystick = true;
        logLine("Init joystick successfully");
    }
    if (!hasJoystick) return;
    if (!dev.readJoystick(joystickState)) joystickState = platform::JoystickState{};
}

void Input::updatePointer() {
    if (relativeMode) {
        if (pointerX < -relativeClampX) pointerX = -relativeClampX;
        if (pointerX > relativeClampX) pointerX = relativeClampX;
        if (pointerY < -relativeClampY) pointerY = -relativeClampY;
        if (pointerY > relativeClampY) pointerY = relativeClampY;
        // Puts the system pointer back at the clamped position, so it cannot drift beyond the
        // range.
        warpCursor();
        return;
    }
    // With the stick centred the pointer is not warped, which leaves it to the mouse.
    if (!hasJoystick || (joystickState.x == 0 && joystickState.y == 0)) return;
    float delta = gameFrameDelta();
    // Only the sign of the axis matters, not how far it is pushed. The pointer moves in whole
    // units and the fraction is carried over: at a delta of 0.016 each frame adds 4.8, so the
    // first moves 4 and keeps 0.8, and the next has 5.6, moves 5 and keeps 0.6.
    auto step = [&](int32_t axis, float& carry, float& coordinate) {
        if (axis == 0) return;
        float sign = axis > 0 ? 1.0f : -1.0f;
        float move = sign * delta;
        move = move * kJoystickPointerSpeed;
        carry += move;
        float whole = 0;
        carry = std::modf(carry, &whole);
        coordinate += whole;
    };
    step(joystickState.x, joystickCarryX, pointerX);
    step(joystickState.y, joystickCarryY, pointerY);
    warpCursor();
}

bool Input::isKeyDown(int32_t code) const {
    return hasKeyboard && code >= 0 && code < 256 && isDownByte(keys[code]);
}

// The latch is shared by all callers, so the first to ask takes the press and a second query in
// the same frame gets false. It is released only by a call made while the key is up.
bool Input::isKeyPressed(int32_t code) {
    if (code < 0 || code >= 256) return false;
    if (isKeyDown(code)) {
        if (keyLatches[code]) return false;
        keyLatches[code] = 1;
        return true;
    }
    keyLatches[code] = 0;
    return false;
}

// Escape and the joystick axes do not count as a button.
bool Input::anyButtonDown() const {
    if (hasKeyboard) {
        for (int code = 0; code < 256; ++code)
            if (code != platform::kKeyEscape && isDownByte(keys[code])) return true;
    }
    if (hasMouse) {
        for (uint8_t b : mouseState.buttons)
            if (isDownByte(b)) return true;
    }
    if (hasJoystick) {
        for (uint8_t b : joystickState.buttons)
            if (isDownByte(b)) return true;
    }
    return false;
}

// One latch covers all devices, so pressing a second button while the first is held is not a new
// press.
bool Input::anyButtonPressed() {
    if (anyButtonDown()) {
        if (anyButtonLatch) return false;
        anyButtonLatch = true;
        return true;
    }
    anyButtonLatch = false;
    return false;
}

void Input::setTextKey(char16_t unit) {
    textKeyUnit = unit;
    textKeyPending = unit != 0;
}

// Taking the unit empties it, so a second call in the same frame sets typedChar to 0.
void Input::translateTextKey() {
    typedChar = 0;
    if (textKeyPending) typedChar = textKeyUnit;
    textKeyPending = false;
    textKeyUnit = 0;
}

void Input::setPointerFromClient(int32_t x, int32_t y) {
    devices::clientToPointer(static_cast<float>(x), static_cast<float>(y), pointerX, pointerY);
}

void Input::warpCursor() {
    // Far outside any screen (or not a number): there is nowhere to put it.
    if (!(std::fabs(pointerX) < 1e6f && std::fabs(pointerY) < 1e6f)) return;
    int32_t x = 0, y = 0;
    devices::pointerToClient(pointerX, pointerY, x, y);
    platform::inputDevices().warpPointer(x, y);
}

void Input::recentrePointer() {
    pointerX = 0;
    pointerY = 0;
    warpCursor();
}

// Matches exactly, case included. The result stays owned by bindings.
InputEvent* Input::findEvent(const char* name) const {
    if (!name || !*name) return nullptr;
    for (const auto& binding : bindings)
        if (binding->name == name) return binding.get();
    return nullptr;
}

// Clearing the latch lets a button that is still held count as a new press in anyButtonPressed;
// the per-key latches are left alone.
void Input::resetEvents() {
    anyButtonLatch = false;
    textKeyPending = false;
    textKeyUnit = 0;
    for (const auto& binding : bindings) binding->reset();
}
