#include "world/tile_data.h"

#include <memory>

#include "services/core/data.h"
#include "services/core/file_stream.h"

TileData::TileData(int32_t offset) { bodyOffset = offset; }

TileData::~TileData() { unload(); }

void TileData::load() {
    if (loaded || loading) return;
    loading = true;
    std::unique_ptr<FileStream> stream(gData->openAt(bodyOffset));
    read(*stream);
    loading = false;
    loaded = true;
}

void TileData::unload() {
    if (!loaded) return;
    loaded = false;
}

// The view description is read here once tile views exist.
void TileData::read(FileStream&) {}
