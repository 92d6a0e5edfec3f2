/*
 * Loads a tile's view description by its type code and lets each grid cell make its own view from
 * it.
 */
#include "world/tile_data.h"

#include <memory>

#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/render/tile_view.h"

TileData::TileData(int32_t offset) { bodyOffset = offset; }

TileData::~TileData() { unload(); }

void TileData::load() { loadBodyOnce(); }

void TileData::unload() {
    delete viewData;
    viewData = nullptr;
    loaded = false;
}

void TileData::read(FileStream& stream) {
    int32_t type = stream.readI32();
    TileViewData* description = createTileViewData(type);
    if (!description) Console::fatal("Unknown tile view type [%d]!", type);
    description->load(stream);
    viewData = description;
}

Tile::Tile(TileData* d) : data(d) {
    // The view is made only here, so the record must be loaded beforehand; otherwise this tile
    // updates and draws nothing.
    if (data && data->viewData) view = data->viewData->createView();
}

Tile::~Tile() {
    // The view goes first, while the use still holds the record it came from.
    delete view;
    if (data) --data->useCount;
}

void Tile::update() {
    if (view) view->update();
}

void Tile::draw(float x, float y, float w, float h) {
    if (view) view->draw(x, y, w, h);
}
