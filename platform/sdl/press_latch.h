// What the event queue saw of a set of buttons (keys, mouse buttons or
// controller buttons), kept for the per-frame reads: a press that begins and
// ends between two reads still reads as down once and then up once. Changes
// queue up per button and every read moves a button on by one of them, so
// each press gives one press edge and one release edge, in order; with none
// waiting a button reads as the device's own state says.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class PressLatch {
public:
    explicit PressLatch(int count) : slots_(static_cast<std::size_t>(count)) {}

    // From the event queue; out-of-range buttons and repeats are ignored.
    void press(int button) { change(button, true); }
    void release(int button) { change(button, false); }
    // The state this read shows of a button the device reads as deviceDown.
    bool read(int button, bool deviceDown);
    // Forgets every change (the device is gone or was closed).
    void clear();

private:
    // A burst of taps while the game is stalled is kept up to this many
    // changes per button; older ones are dropped in press-release pairs.
    static constexpr uint8_t kMaxPending = 16;

    struct Slot {
        bool shown = false;     // what the last read showed, as far as the events go
        uint8_t pending = 0;    // changes not yet shown; they alternate from !shown
    };
    void change(int button, bool down);

    std::vector<Slot> slots_;
};

}  // namespace platform
