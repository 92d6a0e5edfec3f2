// LoadingData and GetLoadingData: the incremental loading of the pictures and
// sounds that loaded levels and screens use.
#include "commands/loading/loading_commands.h"
#include "script/app/game.h"
#include "script/runtime/values.h"
#include "services/core/data.h"
#include "services/core/text.h"
#include "services/devices/wave.h"
#include "services/render/image.h"

namespace {

// Loads the waves and images in use one at a time across updates, so that no single frame carries
// the whole cost. The two predicates here decide what is still pending, both for the stepping
// loader and for the count given to scripts, which keeps progress and total in agreement. The
// loader walks the waves first, then the images, and fires its done event last.
bool wavePending(const Wave* wave) { return wave && wave->useCount != 0 && !wave->loaded; }
// An image has two loaded flags, and it stays pending until both are set.
bool imagePending(const Image* image) {
    return image && image->useCount > 0 && (!image->loaded || !image->pixelsLoaded);
}

// The first position from `from` on whose record is pending, or -1.
template <typename T, typename Pending>
int32_t nextPending(const RecordTable<T>& table, int32_t from, Pending pending) {
    // Null slots are passed on as they are; the predicates treat them as not pending.
    for (int32_t i = from < 0 ? 0 : from; i < table.count; ++i)
        if (pending(table.slots[i])) return i;
    return -1;
}

}  // namespace

ActionRunCode ActionLoadingData::execute(Script* self) {
    script = self;
    phase = kWaves;
    index = 0;
    // The game holds it, so it goes on whatever happens to the process that
    // started it.
    if (!gGame) return kRunDone;
    gGame->addToUpdateList(this);
    return kRunHandedOver;
}

bool ActionLoadingData::update() {
    auto progress = [this]() {
        // The event is skipped once the script is gone, yet true is still returned, so loading
        // continues without a listener.
        if (Script* s = script.get()) s->fireEvent(record->progressEvent());
        return true;
    };
    switch (phase) {
    case kWaves: {
        // Without gData both searches find nothing, and the command still runs through to its done
        // event. With waves 2 and 5 pending and no images, five updates pass: two loads, two phase
        // changes, then done.
        int32_t found = gData ? nextPending(gData->waves, index, wavePending) : -1;
        if (found < 0) {
            phase = kImages;
            index = 0;
            return true;
        }
        // Moving past the record before loading it means one that fails to load is not tried
        // again, so the pass always ends.
        index = found + 1;
        gData->waves.at(found)->load();
        return progress();
    }
    case kImages: {
        int32_t found = gData ? nextPending(gData->images, index, imagePending) : -1;
        if (found < 0) {
            phase = kDone;
            index = 0;
            return true;
        }
        index = found + 1;
        gData->images.at(found)->load();
        return progress();
    }
    default:
        if (Script* s = script.get()) s->fireEvent(record->doneEvent());
        return false;
    }
}

int32_t pendingLoadCount() {
    if (!gData) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < gData->images.count; ++i)
        if (imagePending(gData->images.slots[i])) ++count;
    for (int32_t i = 0; i < gData->waves.count; ++i)
        if (wavePending(gData->waves.slots[i])) ++count;
    return count;
}

ActionRunCode ActionGetLoadingData::execute(Script* self) {
    // Unloading comes first, so the count reflects the tables after the sweep.
    if (gData) gData->unloadUnused();
    // Sixteen characters are enough for any 32-bit number: the longest, -2147483648, takes 11 and
    // a terminator.
    char text[16];
    intToText(pendingLoadCount(), text);
    assignValue(record->target(), text, self, other.get());
    return kRunDone;
}

Action* ActionDataLoadingData::makeAction(Script* other) const { return new ActionLoadingData(this); }
Action* ActionDataGetLoadingData::makeAction(Script* other) const { return new ActionGetLoadingData(this, other); }
