/*
 * Queues objects already marked gone in one list until deleteRetired frees them.
 */
#include "services/core/lifetime.h"

namespace {
std::vector<Tracked*>& retiredObjects() {
    static std::vector<Tracked*> list;
    return list;
}
}  // namespace

void retire(Tracked* object) {
    // A repeated retire stops here, so nothing is queued twice.
    if (!object || !object->isAlive()) return;
    object->markGone();
    retiredObjects().push_back(object);
}

void deleteRetired() {
    std::vector<Tracked*>& list = retiredObjects();
    while (!list.empty()) {
        // A destructor may call retire, and growing the list being walked would invalidate the
        // loop.
        std::vector<Tracked*> batch;
        batch.swap(list);
        for (Tracked* t : batch) delete t;
    }
}

int retiredCount() { return static_cast<int>(retiredObjects().size()); }
