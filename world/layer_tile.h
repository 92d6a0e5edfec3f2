// Tile and background layers. For now they read their whole record (so the
// level stream stays in step) and keep their grid sizes, but hold no tiles:
// they update and draw nothing.
#pragma once
#include <cstdint>

#include "world/layer.h"

class LayerTile : public Layer {
public:
    LayerTile() { type = kTile; }
    // The common record, the four sizes and every cell (present byte, tile
    // record index), then the layer's size from the grid.
    void loadFromStream(FileStream& stream) override;

    float tileWidth = 0.0f, tileHeight = 0.0f;
    int32_t columns = 0, rows = 0;
    float originX = 0.0f, originY = 0.0f;
    int32_t firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;
};

class LayerBackground : public LayerTile {
public:
    LayerBackground() { type = kBackground; }
    // The tile record, then scroll flags, parallax factors and speeds.
    void loadFromStream(FileStream& stream) override;

    bool scrollX = false, scrollY = false;
    float factorX = 1.0f, factorY = 1.0f;
    float speedX = 0.0f, speedY = 0.0f;
    float drawOffsetX = 0.0f, drawOffsetY = 0.0f;
};

// Reads the cells of a grid of columns x rows, each a present byte followed
// (when present) by presentBytes further bytes; a grid larger than the rest
// of the stream is damaged content.
void skipGridCells(FileStream& stream, int32_t columns, int32_t rows, int32_t presentBytes);
