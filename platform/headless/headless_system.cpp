/*
 * Stands in for the operating system with a counter that moves only when told to, so a sleep
 * returns at once and timed code sees the same times on each run.
 */
#include "platform/headless/headless_system.h"

#include <cstdio>
#include <cstdlib>

#include "platform/data_folder.h"

namespace platform {

void HeadlessSystem::sleepMs(int milliseconds) {
    if (milliseconds <= 0) return;
    sleptMs += milliseconds;
    // At 10 MHz a millisecond is 10000 ticks.
    counter_ += static_cast<int64_t>(milliseconds) * (kFrequency / 1000);
}

void HeadlessSystem::messageBox(const std::string& title, const std::string& text, MessageIcon icon) {
    messageBoxes.push_back({title, text, icon});
    if (echoMessageBoxes) {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
    }
}

void HeadlessSystem::exitProcess(int code) {
    // _Exit does not promise to flush open streams.
    std::fflush(nullptr);
    std::_Exit(code);
}

std::string HeadlessSystem::appDataFolder() { return xdgDataHome(); }

HeadlessSystem& headlessSystem() {
    static HeadlessSystem* instance = new HeadlessSystem();  // never destroyed: used up to exit
    return *instance;
}

}  // namespace platform
