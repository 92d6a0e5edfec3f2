/*
 * Turns level specs into the byte stream of a level. levelBody writes the level's own fields and
 * then each layer through layerRecord, which puts a type, name and handlers in front of a body
 * that one of the layer functions has already encoded. The fields written here carry no names or
 * offsets, so the order of the writes is the format, and a changed, missing or extra write shifts
 * everything behind it. completeForLevels then fills the gaps in the content around the level.
 */
#include "support/world_writer.h"

#include "support/gui_writer.h"

Bytes handlerBytes(const std::vector<GroupSpec>& groups) { return handlerSetBytes(groups); }

Bytes objectTypeRecord(const ObjectTypeSpec& type) {
    ByteWriter w;
    w.i32(type.extentLeft).i32(type.extentRight).i32(type.extentUp).i32(type.extentDown);
    w.string(type.typeName).i32(type.group);
    // Each list has its length in front: set points (1, 2) and (3, 4) come out as 2, 1, 2, 3, 4.
    // The views further down are already encoded, so just their count is added.
    w.i32(static_cast<int32_t>(type.setPoints.size()));
    for (const auto& p : type.setPoints) w.i32(p.first).i32(p.second);
    w.i32(static_cast<int32_t>(type.collideGroups.size()));
    for (int32_t g : type.collideGroups) w.i32(g);
    w.i32(static_cast<int32_t>(type.views.size()));
    for (const Bytes& v : type.views) w.bytes(v);
    w.bytes(handlerBytes(type.handlers));
    return w.data();
}

Bytes placedObjectRecord(const PlacedObjectSpec& object) {
    ByteWriter w;
    w.i32(object.type).i32(object.id).i32(object.x).i32(object.y);
    // Says whether four extents follow; without them the handlers come straight after the flag.
    w.flag(object.extents.has_value());
    if (object.extents) w.i32(object.extents->left).i32(object.extents->right).i32(object.extents->up).i32(object.extents->down);
    w.bytes(handlerBytes(object.overrides));
    return w.data();
}

Bytes layerRecord(const LayerSpec& layer) {
    ByteWriter w;
    // The body goes in with no length before it, so its end can be found only from the type and
    // the counts inside it.
    w.i32(layer.type).string(layer.name).bytes(handlerBytes(layer.handlers)).bytes(layer.body);
    return w.data();
}

LayerSpec itemLayer(const std::string& name, int32_t width, int32_t height,
                    const std::vector<PlacedObjectSpec>& objects, std::vector<GroupSpec> handlers) {
    ByteWriter w;
    w.i32(width).i32(height).i32(static_cast<int32_t>(objects.size()));
    for (const PlacedObjectSpec& o : objects) w.bytes(placedObjectRecord(o));
    // The leading number is the layer type and must fit the body: 0 background, 1 tiles, 2
    // collision, 3 items, 4 road.
    return {3, name, std::move(handlers), w.data()};
}

namespace {
Bytes tileGrid(int32_t tileWidth, int32_t tileHeight, int32_t columns, int32_t rows, const std::vector<int32_t>& cells) {
    ByteWriter w;
    w.i32(tileWidth).i32(tileHeight).i32(columns).i32(rows);
    // A negative cell is empty and takes just a flag, so {5, -1} becomes true, 5, false. The
    // number of cells is not written, so it must equal columns * rows.
    for (int32_t cell : cells) {
        w.flag(cell >= 0);
        if (cell >= 0) w.i32(cell);
    }
    return w.data();
}
}  // namespace

LayerSpec tileLayer(const std::string& name, int32_t tileWidth, int32_t tileHeight, int32_t columns, int32_t rows,
                    const std::vector<int32_t>& cells, std::vector<GroupSpec> handlers) {
    return {1, name, std::move(handlers), tileGrid(tileWidth, tileHeight, columns, rows, cells)};
}

LayerSpec backgroundLayer(const std::string& name, int32_t tileWidth, int32_t tileHeight, int32_t columns,
                          int32_t rows, const std::vector<int32_t>& cells, bool scrollX, bool scrollY, float factorX,
                          float factorY, float speedX, float speedY, std::vector<GroupSpec> handlers) {
    ByteWriter w;
    // Starts with the same grid bytes as a tile layer; the scroll settings follow it.
    w.bytes(tileGrid(tileWidth, tileHeight, columns, rows, cells));
    w.flag(scrollX).flag(scrollY).f32(factorX).f32(factorY).f32(speedX).f32(speedY);
    return {0, name, std::move(handlers), w.data()};
}

LayerSpec collisionLayer(const std::string& name, int32_t cellWidth, int32_t cellHeight, int32_t columns,
                         int32_t rows, const std::vector<CollisionCell>& cells, std::vector<GroupSpec> handlers) {
    ByteWriter w;
    w.i32(cellWidth).i32(cellHeight).i32(columns).i32(rows);
    for (const CollisionCell& cell : cells) {
        // record alone decides whether the cell is filled; the value of an empty cell is dropped.
        w.flag(cell.record >= 0);
        if (cell.record >= 0) w.i32(cell.record).i32(cell.value);
    }
    return {2, name, std::move(handlers), w.data()};
}

LayerSpec roadLayer(const std::string& name, int32_t width, int32_t height, const std::vector<RoadPointSpec>& points,
                    const std::vector<int32_t>& nodes, const std::vector<std::vector<int32_t>>& nextHops,
                    std::vector<GroupSpec> handlers) {
    ByteWriter w;
    w.i32(width).i32(height).i32(static_cast<int32_t>(points.size()));
    for (const RoadPointSpec& p : points) {
        w.i32(p.x).i32(p.y).string(p.name).i32(p.up).i32(p.down).i32(p.left).i32(p.right);
        w.i32(static_cast<int32_t>(p.neighbours.size()));
        for (int32_t n : p.neighbours) w.i32(n);
    }
    w.i32(static_cast<int32_t>(nodes.size()));
    for (int32_t n : nodes) w.i32(n);
    // Only the number of rows is written, not their lengths: {1, 2} and {3, 4} become 2, 1, 2, 3,
    // 4. A row of the wrong length would shift all that follows.
    w.i32(static_cast<int32_t>(nextHops.size()));
    for (const auto& row : nextHops)
        for (int32_t hop : row) w.i32(hop);
    return {4, name, std::move(handlers), w.data()};
}

Bytes levelBody(const LevelSpec& level) {
    ByteWriter w;
    w.i32(level.width).i32(level.height).bytes(handlerBytes(level.handlers));
    // slotCount is taken from the spec as it stands, not worked out from the ids of the placed
    // objects.
    w.i32(level.slotCount).i32(static_cast<int32_t>(level.layers.size()));
    for (const LayerSpec& layer : level.layers) w.bytes(layerRecord(layer));
    return w.data();
}

Bytes plainScreen(const std::vector<GroupSpec>& handlers) {
    return guiScreen(handlerBytes(handlers), 1, guiPlainSpec(0, 0, 0, 10, 10, 0));
}

// Touches only what is still empty, so anything a test has set is kept. It has to run before the
// content is written.
void completeForLevels(ContentWriter& w) {
    if (w.inputBindings.empty()) w.inputBindings = ByteWriter().i32(0).data();
    if (w.levelHandlers.empty()) w.levelHandlers = handlerBytes({});
    if (w.gameHandlers.empty()) w.gameHandlers = handlerBytes({});
    bool hasInterface = false;
    // Only this exact name counts, so a test's other screens do not stop the plain one from being
    // added.
    for (const NamedContent& g : w.guis) hasInterface = hasInterface || g.name == "Interface.mv";
    if (!hasInterface) w.guis.push_back({"Interface.mv", plainScreen()});
}

// Leaves extents alone; a test that wants its own box sets them on the result.
PlacedObjectSpec placed(int32_t type, int32_t id, int32_t x, int32_t y, std::vector<GroupSpec> overrides) {
    PlacedObjectSpec p;
    p.type = type;
    p.id = id;
    p.x = x;
    p.y = y;
    p.overrides = std::move(overrides);
    return p;
}
