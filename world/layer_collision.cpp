#include "world/layer_collision.h"

#include "services/core/file_stream.h"
#include "world/layer_tile.h"
#include "world/level.h"

void LayerCollision::loadFromStream(FileStream& stream) {
    Layer::loadFromStream(stream);
    cellWidth = static_cast<float>(stream.readI32());
    cellHeight = static_cast<float>(stream.readI32());
    columns = stream.readI32();
    rows = stream.readI32();
    // Checked against the stream first, so the product fits.
    skipGridCells(stream, columns, rows, 8);
    cellCount = columns > 0 && rows > 0 ? columns * rows : 0;
    setSize(static_cast<float>(columns) * cellWidth, static_cast<float>(rows) * cellHeight);
    if (level) level->collisionLayer = this;
}
