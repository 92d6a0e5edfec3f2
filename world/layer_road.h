// The level's road graph (the layer road followers find by the name
// "Roads"): waypoints, the list of destination nodes, and the next-hop table
// the content was built with, which for every waypoint and every node names
// the waypoint to go to next. It draws nothing and does nothing in its update.
#pragma once
#include <cstdint>

#include "world/layer.h"

class RoadPoint;

class LayerRoad : public Layer {
public:
    static constexpr const char* kRoadsName = "Roads";

    LayerRoad() { type = kRoad; }
    ~LayerRoad() override;

    // The common record; width and height; the waypoints (all made before any
    // is read); the node list; the table rows of one entry per node. A count
    // larger than the rest of the stream is damaged content.
    void loadFromStream(FileStream& stream) override;

    // The first waypoint in index order with exactly that name, or none.
    RoadPoint* findPoint(const char* name) const;
    // The first waypoint in index order whose catch rectangle holds the
    // point (edges included), or none.
    RoadPoint* pointAt(int32_t x, int32_t y) const;
    // The waypoint at that index, or none outside the list.
    RoadPoint* point(int32_t pointIndex) const;
    // The waypoint that follows waypoint pointIndex on the way to node
    // nodeIndex. None when either index lies outside the table or the entry
    // names no waypoint (the table's mark for a node that cannot be reached),
    // and when the entry stays on the waypoint itself while it is not that
    // node (a hop that goes nowhere). At the node itself it is the node.
    RoadPoint* nextHop(int32_t pointIndex, int32_t nodeIndex) const;
    // The position of the waypoint in the node list (first match), or -1;
    // -1 for none.
    int32_t nodeIndex(const RoadPoint* point) const;
    // Where to walk next from `from` toward `destination`: the table's next
    // hop when the destination is a node, else the destination itself. None
    // without a destination, and toward a node from no waypoint.
    RoadPoint* nextHopToward(const RoadPoint* from, RoadPoint* destination) const;

    int32_t pointCount = 0;
    RoadPoint** points = nullptr;  // owned array of owned waypoints
    int32_t nodeCount = 0;
    // Not owning. An entry that named no waypoint is kept empty, so that the
    // positions still match the table's columns.
    RoadPoint** nodes = nullptr;
    int32_t rowCount = 0;
    int32_t** nextHops = nullptr;  // rowCount owned rows of nodeCount waypoint indexes
};
