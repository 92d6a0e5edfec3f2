// The operating-system services the engine needs, behind one interface so the
// engine runs the same on the real desktop backend and on the headless one
// used by tests. Texts crossing this boundary are UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum class MessageIcon { Information, Warning, Error };

class System {
public:
    virtual ~System() = default;

    // High-resolution counter: ticks since some fixed moment, and ticks per second.
    virtual int64_t counter() = 0;
    virtual int64_t counterFrequency() = 0;
    virtual void sleepMs(int milliseconds) = 0;
    // A modal box with an OK button. The headless backend records it and never blocks.
    virtual void messageBox(const std::string& title, const std::string& text, MessageIcon icon) = 0;
    // Ends the process at once: no destructors, no teardown.
    [[noreturn]] virtual void exitProcess(int code) = 0;
    // The per-user application-data folder ($XDG_DATA_HOME, else ~/.local/share), no trailing '/'.
    virtual std::string appDataFolder() = 0;
};

// The backend in use. Until one is installed, a headless system is used, so
// unit tests need no set-up. Later device interfaces (window, graphics,
// input, sound) are added here beside the system.
class Video;         // window and graphics device (platform/video.h)
class InputDevices;  // keyboard, mouse, game controller, typed text (platform/input_devices.h)
class SoundDevice;   // sound output (platform/sound_device.h)

struct Backend {
    System* system = nullptr;
    Video* video = nullptr;
    InputDevices* input = nullptr;
    SoundDevice* sound = nullptr;
};

Backend& backend();
System& sys();
// Installs a backend; the caller keeps ownership of its parts.
void installSystem(System* system);
// Each gives the installed device, or the headless one when none is installed.
// Defined beside each interface.
Video& video();
InputDevices& inputDevices();
SoundDevice& soundDevice();

}  // namespace platform
