/*
 * Loads a grid of optional tiles and limits each frame's work to the cells in the camera's view.
 * update turns the view rectangle into a cell range kept in the layer's fields, and render draws
 * the range the last update left there, so update has to run first. Both cut the range to the grid
 * before indexing, which also keeps them out of the cell array when the grid is empty.
 */
#include "world/layer_tile.h"

#include <cmath>
#include <cstdint>

#include "services/core/data.h"
#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/tile_data.h"

namespace tilegrid {

int32_t truncIndex(float v) {
    constexpr float kLimit = 1073741824.0f;  // 2^30
    // NaN alone differs from itself. It would pass both limit tests below, and converting it to an
    // integer is undefined.
    if (!(v == v)) return 0;
    if (v >= kLimit) return 1 << 30;
    if (v <= -kLimit) return -(1 << 30);
    return static_cast<int32_t>(v);
}

}  // namespace tilegrid

LayerTile::~LayerTile() {
    if (cells) {
        for (int32_t i = 0; i < columns * rows; ++i) delete cells[i];
        delete[] cells;
    }
}

void LayerTile::loadFromStream(FileStream& stream) {
    Layer::loadFromStream(stream);
    tileWidth = static_cast<float>(stream.readI32());
    tileHeight = static_cast<float>(stream.readI32());
    int32_t c = stream.readI32();
    int32_t r = stream.readI32();
    if (c > 0 && r > 0) {
        // Every cell takes at least its present byte.
        int64_t count = static_cast<int64_t>(c) * r;
        // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass this
        // test.
        if (count > stream.remaining()) content::damaged(stream);
        columns = c;
        rows = r;
        cells = new Tile*[count]();
        for (int64_t i = 0; i < count; ++i) {
            if (stream.readU8() == 0) continue;
            int32_t index = stream.readI32();
            // The index has been read before the lookup, so an unknown record leaves the stream at
            // the next cell.
            TileData* data = gData ? gData->getTileData(index) : nullptr;
            if (data) cells[i] = new Tile(data);
        }
    }
    setSize(static_cast<float>(columns) * tileWidth, static_cast<float>(rows) * tileHeight);
    // Needs the halves that setSize has just set. Ten columns of 32 give a half width of 160 and
    // originX 16 - 160 = -144, the middle of the cell from -160 to -128.
    originX = tileWidth * 0.5f - halfWidth;
    originY = tileHeight * 0.5f - halfHeight;
}

const Camera* LayerTile::viewCamera() const { return level ? level->camera : gCamera; }

Tile* LayerTile::tileAt(int32_t column, int32_t row) const {
    if (!cells || column < 0 || row < 0 || column >= columns || row >= rows) return nullptr;
    return cells[column + row * columns];
}

bool LayerTile::update() {
    const Camera* camera = viewCamera();
    if (!camera) return true;
    if (!hasCellSize()) {
        // An empty range makes render draw nothing, and returning here avoids dividing by a zero
        // size.
        firstColumn = endColumn = firstRow = endRow = 0;
        return true;
    }
    // The start is rounded down and the end up, so partly visible cells count. With half width
    // 160, tiles of 32 and a view from -100 to 100, 60 / 32 gives 1 and 260 / 32 gives 9: columns
    // 1 to 8.
    firstColumn = tilegrid::truncIndex((camera->viewLeft + halfWidth) / tileWidth);
    endColumn = tilegrid::truncIndex(std::ceil((camera->viewRight + halfWidth) / tileWidth));
    firstRow = tilegrid::truncIndex((camera->viewTop + halfHeight) / tileHeight);
    endRow = tilegrid::truncIndex(std::ceil((camera->viewBottom + halfHeight) / tileHeight));
    int32_t c0 = firstColumn > 0 ? firstColumn : 0, c1 = endColumn < columns ? endColumn : columns;
    int32_t r0 = firstRow > 0 ? firstRow : 0, r1 = endRow < rows ? endRow : rows;
    for (int32_t c = c0; c < c1; ++c)
        for (int32_t r = r0; r < r1; ++r)
            if (Tile* tile = cells[c + r * columns]) tile->update();
    return true;
}

void LayerTile::render() {
    int32_t c0 = firstColumn > 0 ? firstColumn : 0, c1 = endColumn < columns ? endColumn : columns;
    int32_t r0 = firstRow > 0 ? firstRow : 0, r1 = endRow < rows ? endRow : rows;
    for (int32_t c = c0; c < c1; ++c)
        for (int32_t r = r0; r < r1; ++r)
            if (Tile* tile = cells[c + r * columns])
                tile->draw(static_cast<float>(c) * tileWidth + originX, static_cast<float>(r) * tileHeight + originY,
                           tileWidth, tileHeight);
}
