#include "platform/sdl/press_latch.h"

namespace platform {

void PressLatch::change(int button, bool down) {
    if (button < 0 || static_cast<std::size_t>(button) >= slots_.size()) return;
    Slot& s = slots_[static_cast<std::size_t>(button)];
    bool latest = s.shown != ((s.pending & 1) != 0);
    if (down == latest) return;  // a key repeat, or a release of a press never seen
    if (s.pending >= kMaxPending) {
        // Undoing the last queued change lands on the same state as adding this one.
        --s.pending;
        return;
    }
    ++s.pending;
}

bool PressLatch::read(int button, bool deviceDown) {
    if (button < 0 || static_cast<std::size_t>(button) >= slots_.size()) return deviceDown;
    Slot& s = slots_[static_cast<std::size_t>(button)];
    if (s.pending == 0) return s.shown || deviceDown;
    s.shown = !s.shown;
    --s.pending;
    return s.shown;
}

void PressLatch::clear() {
    for (Slot& s : slots_) s = Slot{};
}

}  // namespace platform
