// The desktop system services: monotonic counter, real sleep, SDL message
// boxes (stderr when no display is available).
#pragma once
#include "platform/system.h"

namespace platform {

class SdlSystem : public System {
public:
    int64_t counter() override;
    int64_t counterFrequency() override { return 1000000000; }
    void sleepMs(int milliseconds) override;
    void messageBox(const std::string& title, const std::string& text, MessageIcon icon) override;
    [[noreturn]] void exitProcess(int code) override;
    std::string appDataFolder() override;
};

// Installs the desktop backend's parts into platform::backend().
void installSdlBackend();
// The parts, each defined beside its device.
void installSdlVideo();
void installSdlInput();
void installSdlSound();

}  // namespace platform
