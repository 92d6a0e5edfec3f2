// Loading passes, the unload sweep and teardown.
#include "services/core/frame_clock.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/data_records.h"
#include "services/core/localization.h"
#include "services/devices/cursor_data.h"
#include "services/devices/sound.h"
#include "services/devices/wave.h"
#include "services/render/font.h"
#include "services/render/image.h"

namespace {

// A record with no uses left (or fewer than none) is unloaded.
template <typename T>
void unloadUnusedOf(RecordTable<T>& table) {
    for (int32_t i = 0; i < table.count; ++i)
        if (T* record = table.made(i); record && record->useCount <= 0) record->unload();
}

// Sounds and waves go only at exactly zero: a count below zero is a
// bookkeeping fault of a command, and the sound stays playable.
template <typename T>
void unloadUnheldOf(RecordTable<T>& table) {
    for (int32_t i = 0; i < table.count; ++i)
        if (T* record = table.made(i); record && record->useCount == 0) record->unload();
}

}  // namespace

void Data::loadReferencedImages() {
    for (int32_t i = 0; i < images.count; ++i) {
        Image* image = images.made(i);
        if (image && image->useCount > 0 && (!image->loaded || !image->pixelsLoaded)) image->load();
    }
    if (gFrameClock) gFrameClock->resetClock();
}

// Users before what they use: each pass gives back the image and wave uses
// that the later passes read.
void Data::unloadUnused() {
    unloadUnusedOf(collisions);
    unloadUnusedOf(tiles);
    unloadUnusedOf(objects);
    unloadUnusedOf(fonts);
    unloadUnusedOf(particles);
    unloadUnusedOf(images);
    unloadUnheldOf(sounds);
    unloadUnheldOf(waves);
}

Data::~Data() {
    guis.deleteAll();
    levels.deleteAll();
    delete[] guiNameHashes;
    delete[] levelNameHashes;
    guiNameHashes = levelNameHashes = nullptr;
    // Every record that uses images or waves goes before them.
    collisions.deleteAll();
    tiles.deleteAll();
    objects.deleteAll();
    particles.deleteAll();
    cursors.deleteAll();
    fonts.deleteAll();
    // A table image given a picture file of its own stays the table's to delete.
    for (auto* n = externalImages.first; n;) {
        auto* next = n->next;
        for (int32_t i = 0; i < images.capacity; ++i) {
            if (images.made(i) == n->value) {
                externalImages.unlinkNode(n);
                break;
            }
        }
        n = next;
    }
    images.deleteAll();
    sounds.deleteAll();
    waves.deleteAll();
    delete[] groupNames_;
    delete[] groupMarks_;
    groupNames_ = nullptr;
    groupMarks_ = nullptr;
    groupCount = 0;
    strings.deleteAll();
    texts.clear();
    externalImages.deleteAll();
    wideTexts.deleteAll();
    if (gData == this) gData = nullptr;
}
