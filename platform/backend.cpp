/*
 * Holds the one shared Backend; sys() falls back to the headless system whenever no other is
 * installed.
 */
#include "platform/headless/headless_system.h"
#include "platform/system.h"

namespace platform {

Backend& backend() {
    static Backend instance;
    return instance;
}

System& sys() {
    Backend& b = backend();
    if (!b.system) b.system = &headlessSystem();
    return *b.system;
}

void installSystem(System* system) { backend().system = system; }

}  // namespace platform
