#include "world/layer_tile.h"

#include <cstdint>

#include "services/core/data_reading.h"
#include "services/core/file_stream.h"

void skipGridCells(FileStream& stream, int32_t columns, int32_t rows, int32_t presentBytes) {
    if (columns <= 0 || rows <= 0) return;
    int64_t cells = static_cast<int64_t>(columns) * rows;
    if (cells > stream.remaining()) content::damaged(stream);
    for (int64_t i = 0; i < cells; ++i)
        if (stream.readU8() != 0) content::skip(stream, presentBytes);
}

void LayerTile::loadFromStream(FileStream& stream) {
    Layer::loadFromStream(stream);
    tileWidth = static_cast<float>(stream.readI32());
    tileHeight = static_cast<float>(stream.readI32());
    columns = stream.readI32();
    rows = stream.readI32();
    skipGridCells(stream, columns, rows, 4);
    setSize(static_cast<float>(columns) * tileWidth, static_cast<float>(rows) * tileHeight);
    originX = tileWidth * 0.5f - halfWidth;
    originY = tileHeight * 0.5f - halfHeight;
}

void LayerBackground::loadFromStream(FileStream& stream) {
    LayerTile::loadFromStream(stream);
    scrollX = stream.readU8() != 0;
    scrollY = stream.readU8() != 0;
    factorX = stream.readF32();
    factorY = stream.readF32();
    speedX = stream.readF32();
    speedY = stream.readF32();
    if (factorX == 0.0f) factorX = 1.0f;
    if (factorY == 0.0f) factorY = 1.0f;
}
