/*
 * Reads a level's road graph from the content stream and answers routing questions from its
 * ready-made table, so no path is searched for at run time. The parts load in the order they
 * depend on each other: waypoints, then nodes that point to them, then table rows as long as the
 * node list. A follower's question goes through nextHopToward, which turns the destination into a
 * table column with nodeIndex and lets nextHop read the entry.
 */
#include "world/layer_road.h"

#include <cstdint>

#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "world/road_point.h"

namespace {
// x, y, the name's length prefix, the four rectangle sides, the neighbour count.
constexpr int32_t kSmallestPoint = 29;
}  // namespace

LayerRoad::~LayerRoad() {
    for (int32_t i = 0; i < pointCount; ++i) delete points[i];
    delete[] points;
    delete[] nodes;
    for (int32_t r = 0; r < rowCount; ++r) delete[] nextHops[r];
    delete[] nextHops;
}

void LayerRoad::loadFromStream(FileStream& stream) {
    Layer::loadFromStream(stream);
    float w = static_cast<float>(stream.readI32());
    float h = static_cast<float>(stream.readI32());

    int32_t n = content::readCount(stream, kSmallestPoint);
    if (n > 0) {
        points = new RoadPoint*[n];
        for (int32_t i = 0; i < n; ++i) points[i] = new RoadPoint(i);
        // Set before the records are read, because point() answers none for an index at or past
        // pointCount and each waypoint's load is handed this layer.
        pointCount = n;
    }
    for (int32_t i = 0; i < n; ++i) points[i]->load(stream, *this);

    int32_t m = content::readCount(stream, 4);
    if (m > 0) {
        nodes = new RoadPoint*[m];
        for (int32_t i = 0; i < m; ++i) nodes[i] = point(stream.readI32());
        nodeCount = m;
    }

    if (m > 0) {
        int32_t k = content::readCount(stream, m * 4);
        if (k > 0) {
            nextHops = new int32_t*[k]();
            rowCount = k;
            for (int32_t r = 0; r < k; ++r) {
                nextHops[r] = new int32_t[m];
                for (int32_t i = 0; i < m; ++i) nextHops[r][i] = stream.readI32();
            }
        }
    } else {
        // Rows of no entries: only their count is there.
        stream.readI32();
    }
    setSize(w, h);
}

RoadPoint* LayerRoad::point(int32_t pointIndex) const {
    return pointIndex >= 0 && pointIndex < pointCount ? points[pointIndex] : nullptr;
}

RoadPoint* LayerRoad::findPoint(const char* name) const {
    if (!name) return nullptr;
    for (int32_t i = 0; i < pointCount; ++i)
        if (points[i]->name && strEquals(points[i]->name, name)) return points[i];
    return nullptr;
}

RoadPoint* LayerRoad::pointAt(int32_t x, int32_t y) const {
    float px = static_cast<float>(x), py = static_cast<float>(y);
    for (int32_t i = 0; i < pointCount; ++i)
        if (points[i]->catches(px, py)) return points[i];
    return nullptr;
}

RoadPoint* LayerRoad::nextHop(int32_t pointIndex, int32_t node) const {
    if (pointIndex < 0 || pointIndex >= rowCount || node < 0 || node >= nodeCount) return nullptr;
    // The row is a waypoint index, the column a position in the node list, and the entry a
    // waypoint index again.
    int32_t hop = nextHops[pointIndex][node];
    // Entry 4 in row 4 gives waypoint 4 when the column's node is waypoint 4, and none when that
    // node is waypoint 7.
    if (hop == pointIndex && nodes[node] != point(pointIndex)) return nullptr;
    return point(hop);
}

int32_t LayerRoad::nodeIndex(const RoadPoint* p) const {
    if (!p) return -1;
    for (int32_t i = 0; i < nodeCount; ++i)
        if (nodes[i] == p) return i;
    return -1;
}

RoadPoint* LayerRoad::nextHopToward(const RoadPoint* from, RoadPoint* destination) const {
    if (!destination) return nullptr;
    int32_t node = nodeIndex(destination);
    // A destination outside the node list has no column, so it is approached directly.
    if (node < 0) return destination;
    return from ? nextHop(from->index, node) : nullptr;
}
