// The background layer: a tile grid that repeats endlessly in both directions
// and moves against the camera. Per axis it either scrolls (with the camera's
// motion divided by a parallax factor, plus an automatic drift) or is
// stretched across the level (its extra size spread over the camera's travel
// from one end of the level to the other).
#pragma once
#include <cstdint>

#include "world/layer_tile.h"

class LayerBackground : public LayerTile {
public:
    LayerBackground() { type = kBackground; }

    // The tile record, then scroll flags, parallax factors (a stored 0 is
    // taken as 1) and speeds.
    void loadFromStream(FileStream& stream) override;
    // Moves the grid per axis, then the visible range (both ends included)
    // in grid indexes of any sign; each visible cell updates once.
    bool update() override;
    // Every index of that range, folded into the grid, columns outer, rows inner.
    void render() override;

    bool scrollX = false, scrollY = false;
    float factorX = 1.0f, factorY = 1.0f;
    float speedX = 0.0f, speedY = 0.0f;
    float drawOffsetX = 0.0f, drawOffsetY = 0.0f;  // where grid index (0, 0) is drawn

private:
    bool canWrap() const { return columns > 0 && rows > 0 && cells && hasCellSize(); }
};
