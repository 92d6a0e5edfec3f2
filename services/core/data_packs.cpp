// The indexes of the graphics and sound packs, read once at start.
#include "services/core/data.h"
#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "services/core/pack_index.h"
#include "services/devices/wave.h"
#include "services/render/image.h"

void Data::loadPacks() {
    if (!packed) return;
    // A missing pack leaves its records to load from their loose paths.
    if (fileExists(content::widen(graphicsPath).c_str())) {
        FileStream stream(content::widen(graphicsPath).c_str(), u"rb");
        stream.mapWhole();
        content::readPackIndex(stream, images);
    }
    if (fileExists(content::widen(soundPath).c_str())) {
        FileStream stream(content::widen(soundPath).c_str(), u"rb");
        stream.mapWhole();
        content::readPackIndex(stream, waves);
    }
}
