// The tile layer: a fixed grid of tiles laid out once across its area and
// centred on the world origin. Each frame it works out, from the camera's
// view rectangle, which cells are visible, and updates and draws only those.
#pragma once
#include <cstdint>

#include "world/layer.h"

class Camera;
class Tile;

class LayerTile : public Layer {
public:
    LayerTile() { type = kTile; }
    ~LayerTile() override;

    // The common record, tile width and height, columns and rows, then every
    // cell row by row from the top-left (a present byte, then an int32 tile
    // record index). A cell whose record is not in the table stays empty; a
    // grid with no columns or no rows holds nothing; a grid larger than the
    // rest of the stream is damaged content.
    void loadFromStream(FileStream& stream) override;
    // The visible range (end excluded, cut to the grid); its tiles update.
    bool update() override;
    // The tiles of that range, columns outer, rows inner.
    void render() override;

    // The cell at (column, row) of the grid, or none (also outside it).
    Tile* tileAt(int32_t column, int32_t row) const;

    float tileWidth = 0.0f, tileHeight = 0.0f;
    int32_t columns = 0, rows = 0;
    Tile** cells = nullptr;  // owned, columns x rows, row-major; none for an empty cell
    // Centre of cell (0, 0); a background layer's running position.
    float originX = 0.0f, originY = 0.0f;
    int32_t firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;

protected:
    // The camera the layer is seen through: its own level's (none once that
    // level has let go of it), or gCamera for a layer outside any level.
    const Camera* viewCamera() const;
    bool hasCellSize() const { return tileWidth > 0.0f && tileHeight > 0.0f; }
};

namespace tilegrid {
// Truncation toward zero, kept within +-2^30 (NaN gives 0) so that grid
// loops over the result can neither overflow nor run away.
int32_t truncIndex(float v);
// A grid index of any sign folded into 0 .. n - 1 (n > 0).
inline int32_t wrap(int64_t i, int32_t n) {
    int64_t r = i % n;
    return static_cast<int32_t>(r < 0 ? r + n : r);
}
}  // namespace tilegrid

