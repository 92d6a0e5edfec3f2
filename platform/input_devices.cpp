/*
 * Hands out the installed input devices, storing the headless ones in the backend when none are
 * set.
 */
#include "platform/input_devices.h"

#include "platform/headless/headless_input.h"

namespace platform {

InputDevices& inputDevices() {
    Backend& b = backend();
    if (!b.input) b.input = &headlessInput();
    return *b.input;
}

void installInputDevices(InputDevices* devices) { backend().input = devices; }

}  // namespace platform
