// The level's collision grid. For now it reads its whole record (so the
// level stream stays in step), keeps the grid's geometry and registers as
// the level's collision layer, but holds no cells.
#pragma once
#include <cstdint>

#include "world/layer.h"

class LayerCollision : public Layer {
public:
    LayerCollision() { type = kCollision; }
    // The common record, the four sizes and every cell (present byte,
    // collision record index, cell value); then the size and registration.
    void loadFromStream(FileStream& stream) override;
    bool update() override { return true; }

    // Left edge of column c and top of row r; the grid is centred on the origin.
    float columnLeft(int32_t c) const { return static_cast<float>(c) * cellWidth - halfWidth; }
    float rowTop(int32_t r) const { return static_cast<float>(r) * cellHeight - halfHeight; }

    float cellWidth = 0.0f, cellHeight = 0.0f;
    int32_t columns = 0, rows = 0;
    int32_t cellCount = 0;
};
