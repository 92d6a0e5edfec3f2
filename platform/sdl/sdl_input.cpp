// Keyboard, mouse and the first game controller through SDL2. Keys and
// buttons are read as SDL's state, translated to the engine's codes, with what
// the event queue saw of them since the previous read latched over it (a tap
// shorter than a frame is still read); pointer motion, typed text, exposure
// and controllers coming and going come from the event queue, which the video
// backend pumps and hands to this listener.
#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/input_devices.h"
#include "platform/keycodes.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/press_latch.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/sdl_system.h"

namespace platform {

namespace {

void appendUtf8(std::u16string& out, const char* s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        uint32_t cp = *p;
        int extra = cp < 0x80 ? 0 : (cp & 0xE0) == 0xC0 ? 1 : (cp & 0xF0) == 0xE0 ? 2 : (cp & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        cp = extra == 0 ? cp : extra == 1 ? (cp & 0x1F) : extra == 2 ? (cp & 0x0F) : (cp & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (!ok) {
            ++p;
            continue;
        }
        p += extra + 1;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
}

// -32768..32767 to -2..2 with a 1 % dead zone.
int32_t axisValue(Sint16 raw) {
    double n = raw / 32767.0;
    if (n < -1.0) n = -1.0;
    if (std::fabs(n) < 0.01) return 0;
    return static_cast<int32_t>(std::lround(n * 2.0));
}

uint32_t hatValue(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

// The engine's mouse button of an SDL one: left, right, middle, fourth; -1 for others.
int mouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

constexpr int kMouseButtons = 4;
constexpr int kJoystickButtons = 32;

class SdlInput : public InputDevices {
public:
    bool openKeyboard() override {
        keyboard_ = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        if (keyboard_) SDL_StartTextInput();
        return keyboard_;
    }

    bool openMouse() override {
        mouse_ = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        return mouse_;
    }

    bool openJoystick() override {
        if (!joystickSystem_) {
            if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
            joystickSystem_ = true;
        }
        // One plugged in later is opened when the event queue reports it.
        return openFirstJoystick();
    }

    void closeDevices() override {
        closeJoystick();
        if (joystickSystem_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        joystickSystem_ = false;
        joysticksOpened_ = 0;
        keyboard_ = mouse_ = false;
        keyLatch_.clear();
        mouseLatch_.clear();
    }

    int takeJoysticksOpened() override {
        int opened = joysticksOpened_;
        joysticksOpened_ = 0;
        return opened;
    }

    // SDL lets go of every key when the window loses the focus, so a window in
    // the background reads no keys.
    bool readKeyboard(uint8_t keys[256]) override {
        std::memset(keys, 0, 256);
        if (!keyboard_) return false;
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
            // Every key is read, so that each moves on through its latched changes.
            if (!keyLatch_.read(sc, sc < count && state[sc])) continue;
            if (uint8_t code = keyCodeOfScancode(sc)) keys[code] = kDownBit;
        }
        return true;
    }

    bool readMouse(MouseState& state) override {
        if (!mouse_) return false;
        Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        state.x = motionX_;
        state.y = motionY_;
        state.z = wheel_;
        motionX_ = motionY_ = wheel_ = 0;
        const Uint8 sdlButtons[kMouseButtons] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
        for (int i = 0; i < kMouseButtons; ++i)
            state.buttons[i] = mouseLatch_.read(i, (buttons & SDL_BUTTON(sdlButtons[i])) != 0) ? kDownBit : 0;
        return true;
    }

    // The state as of the last event pump (which updates the controllers), so
    // that it agrees with the button events the pump handed over.
    bool readJoystick(JoystickState& state) override {
        if (!joystick_ || !SDL_JoystickGetAttached(joystick_)) return false;
        int axes = SDL_JoystickNumAxes(joystick_);
        int32_t* slots[6] = {&state.x, &state.y, &state.z, &state.rx, &state.ry, &state.rz};
        for (int i = 0; i < 6 && i < axes; ++i) *slots[i] = axisValue(SDL_JoystickGetAxis(joystick_, i));
        int buttons = SDL_JoystickNumButtons(joystick_);
        for (int i = 0; i < kJoystickButtons; ++i) {
            bool down = i < buttons && SDL_JoystickGetButton(joystick_, i);
            state.buttons[i] = joystickLatch_.read(i, down) ? kDownBit : 0;
        }
        int hats = SDL_JoystickNumHats(joystick_);
        for (int i = 0; i < 4 && i < hats; ++i) state.pov[i] = hatValue(SDL_JoystickGetHat(joystick_, i));
        return true;
    }

    bool takePointerMotion(int32_t& clientX, int32_t& clientY) override {
        if (!moved_) return false;
        moved_ = false;
        clientX = pointerX_;
        clientY = pointerY_;
        return true;
    }

    std::u16string takeTypedText() override {
        std::u16string out;
        out.swap(typed_);
        return out;
    }

    bool takeWindowExposed() override {
        bool was = exposed_;
        exposed_ = false;
        return was;
    }

    bool pointerInsideWindow() override { return SDL_GetMouseFocus() != nullptr; }

    void warpPointer(int32_t clientX, int32_t clientY) override {
        SDL_Window* window = windowId_ ? SDL_GetWindowFromID(windowId_) : nullptr;
        if (!window) window = SDL_GetKeyboardFocus();
        if (!window) window = SDL_GetMouseFocus();
        if (!window) return;
        // The motion the warp itself reports is not the player's.
        warpEcho_ = true;
        warpX_ = clientX;
        warpY_ = clientY;
        SDL_WarpMouseInWindow(window, clientX, clientY);
    }

    bool systemCursorVisible() override { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

    void setSystemCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEMOTION:
                windowId_ = e.motion.windowID;
                motionX_ += e.motion.xrel;
                motionY_ += e.motion.yrel;
                if (warpEcho_ && e.motion.x == warpX_ && e.motion.y == warpY_) {
                    warpEcho_ = false;
                    break;
                }
                warpEcho_ = false;
                moved_ = true;
                pointerX_ = e.motion.x;
                pointerY_ = e.motion.y;
                break;
            case SDL_MOUSEWHEEL:
                wheel_ += e.wheel.y;
                break;
            case SDL_TEXTINPUT:
                windowId_ = e.text.windowID;
                appendUtf8(typed_, e.text.text);
                break;
            case SDL_KEYDOWN:
                windowId_ = e.key.windowID;
                keyLatch_.press(e.key.keysym.scancode);
                if (char16_t unit = editingKeyUnit(keyCodeOfScancode(e.key.keysym.scancode))) typed_.push_back(unit);
                break;
            case SDL_KEYUP:
                keyLatch_.release(e.key.keysym.scancode);
                break;
            case SDL_MOUSEBUTTONDOWN:
                mouseLatch_.press(mouseButtonIndex(e.button.button));
                break;
            case SDL_MOUSEBUTTONUP:
                mouseLatch_.release(mouseButtonIndex(e.button.button));
                break;
            case SDL_JOYBUTTONDOWN:
                if (isOurJoystick(e.jbutton.which)) joystickLatch_.press(e.jbutton.button);
                break;
            case SDL_JOYBUTTONUP:
                if (isOurJoystick(e.jbutton.which)) joystickLatch_.release(e.jbutton.button);
                break;
            case SDL_JOYDEVICEADDED:
                if (joystickSystem_ && !joystick_ && openFirstJoystick()) ++joysticksOpened_;
                break;
            case SDL_JOYDEVICEREMOVED:
                // Another controller still attached takes its place.
                if (isOurJoystick(e.jdevice.which)) {
                    closeJoystick();
                    if (openFirstJoystick(e.jdevice.which)) ++joysticksOpened_;
                }
                break;
            case SDL_WINDOWEVENT:
                windowId_ = e.window.windowID;
                // An inactive window reads nothing; when it is back, what
                // was pressed before it went is not played back.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    keyLatch_.clear();
                    mouseLatch_.clear();
                    joystickLatch_.clear();
                }
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    exposed_ = true;
                break;
            default:
                break;
        }
    }

private:
    // The first attached controller that opens, other than the one just removed.
    bool openFirstJoystick(SDL_JoystickID removed = -1) {
        int count = SDL_NumJoysticks();
        for (int i = 0; i < count && !joystick_; ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) != removed) joystick_ = SDL_JoystickOpen(i);
        return joystick_ != nullptr;
    }

    void closeJoystick() {
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        joystickLatch_.clear();
    }

    bool isOurJoystick(SDL_JoystickID id) const { return joystick_ && SDL_JoystickInstanceID(joystick_) == id; }

    bool keyboard_ = false;
    bool mouse_ = false;
    bool joystickSystem_ = false;
    SDL_Joystick* joystick_ = nullptr;
    int joysticksOpened_ = 0;
    PressLatch keyLatch_{SDL_NUM_SCANCODES};
    PressLatch mouseLatch_{kMouseButtons};
    PressLatch joystickLatch_{kJoystickButtons};
    Uint32 windowId_ = 0;
    bool moved_ = false;
    int32_t pointerX_ = 0, pointerY_ = 0;
    int32_t motionX_ = 0, motionY_ = 0, wheel_ = 0;
    bool warpEcho_ = false;
    int32_t warpX_ = 0, warpY_ = 0;
    std::u16string typed_;
    bool exposed_ = false;
};

SdlInput& sdlInput() {
    static SdlInput* instance = new SdlInput();  // never destroyed: used up to exit
    return *instance;
}

void onSdlEvent(const SDL_Event& event) { sdlInput().handle(event); }

}  // namespace

void installSdlInput() {
    installInputDevices(&sdlInput());
    setSdlEventListener(&onSdlEvent);
}

}  // namespace platform
