// One waypoint of a level's road graph: a named position with a catch
// rectangle around it and the waypoints directly connected to it. Made only
// by the road layer's loader.
#pragma once
#include <cstdint>

class FileStream;
class LayerRoad;

class RoadPoint {
public:
    explicit RoadPoint(int32_t pointIndex) : index(pointIndex) {}
    virtual ~RoadPoint();
    RoadPoint(const RoadPoint&) = delete;
    RoadPoint& operator=(const RoadPoint&) = delete;

    // x, y, name, up, down, left, right, then the neighbour indexes. Every
    // waypoint of the layer exists already, so a neighbour may come later in
    // the list; an index outside the list names no waypoint and is left out.
    void load(FileStream& stream, const LayerRoad& layer);
    // x - left <= px <= x + right and y - up <= py <= y + down.
    bool catches(float px, float py) const;

    int32_t index;  // position in the layer's points
    float x = 0.0f, y = 0.0f;
    // Never none once loaded. A name beginning with "+" is handed to the
    // road follower's "onRoad" handler.
    char* name = nullptr;
    float up = 0.0f, down = 0.0f, left = 0.0f, right = 0.0f;
    int32_t neighbourCount = 0;
    RoadPoint** neighbours = nullptr;  // not owning; none when the count is 0
};
