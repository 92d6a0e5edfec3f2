/*
 * Loads one waypoint and tests whether a position falls in its catch rectangle. Neighbour indexes
 * become direct pointers through the layer, which must outlive their use.
 */
#include "world/road_point.h"

#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "world/layer_road.h"

RoadPoint::~RoadPoint() {
    delete[] name;
    delete[] neighbours;
}

void RoadPoint::load(FileStream& stream, const LayerRoad& layer) {
    x = static_cast<float>(stream.readI32());
    y = static_cast<float>(stream.readI32());
    delete[] name;
    name = stream.readString();
    up = static_cast<float>(stream.readI32());
    down = static_cast<float>(stream.readI32());
    left = static_cast<float>(stream.readI32());
    right = static_cast<float>(stream.readI32());
    delete[] neighbours;
    neighbours = nullptr;
    neighbourCount = 0;
    int32_t count = content::readCount(stream, 4);
    if (count > 0) neighbours = new RoadPoint*[count];
    // Each index is read even when it names no waypoint, keeping the stream in step. In a
    // ten-point layer, 4, 99, 2 leaves two neighbours.
    for (int32_t i = 0; i < count; ++i)
        if (RoadPoint* p = layer.point(stream.readI32())) neighbours[neighbourCount++] = p;
    if (neighbourCount == 0) {
        delete[] neighbours;
        neighbours = nullptr;
    }
}

// With x 100, left 10 and right 20, px from 90 to 120 is caught, both ends included.
bool RoadPoint::catches(float px, float py) const {
    return x - left <= px && px <= x + right && y - up <= py && py <= y + down;
}
