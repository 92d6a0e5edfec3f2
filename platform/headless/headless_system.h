// Headless system services for tests and the headless runner: a counter that
// only moves when stepped, message boxes recorded (and echoed to stderr)
// instead of shown, and the data folder taken from the environment as on the
// desktop.
#pragma once
#include <string>
#include <vector>

#include "platform/system.h"

namespace platform {

struct RecordedMessageBox {
    std::string title;
    std::string text;
    MessageIcon icon;
};

class HeadlessSystem : public System {
public:
    // 10 MHz, and a start well above zero so nothing can rely on a zero counter.
    static constexpr int64_t kFrequency = 10000000;
    static constexpr int64_t kStart = 1000 * kFrequency;

    int64_t counter() override { return counter_; }
    int64_t counterFrequency() override { return kFrequency; }
    // Sleeping advances the stepped clock by the time asked for.
    void sleepMs(int milliseconds) override;
    void messageBox(const std::string& title, const std::string& text, MessageIcon icon) override;
    [[noreturn]] void exitProcess(int code) override;
    std::string appDataFolder() override;

    void advanceTicks(int64_t ticks) { counter_ += ticks; }
    void advanceSeconds(double seconds) { counter_ += static_cast<int64_t>(seconds * kFrequency + 0.5); }
    void setCounter(int64_t value) { counter_ = value; }

    std::vector<RecordedMessageBox> messageBoxes;
    int64_t sleptMs = 0;
    // When false, message boxes are not echoed to stderr.
    bool echoMessageBoxes = true;

private:
    int64_t counter_ = kStart;
};

// The headless system installed by default (and by tests).
HeadlessSystem& headlessSystem();

}  // namespace platform
