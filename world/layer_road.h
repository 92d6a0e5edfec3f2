// The level's road graph. For now it reads its whole record (so the level
// stream stays in step) and keeps its size, but holds no waypoints.
#pragma once

#include "world/layer.h"

class LayerRoad : public Layer {
public:
    LayerRoad() { type = kRoad; }
    // The common record, the size, every waypoint record, the node list and
    // the next-hop rows.
    void loadFromStream(FileStream& stream) override;
};
