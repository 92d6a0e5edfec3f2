// Object types, placed objects, layers and levels as content bytes, for
// tests and the content writer (an object type's body goes into
// ContentWriter::objects, a level's bytes into ContentWriter::levels).
//
//     w.objects = {ContentSlot(objectTypeRecord(crate))};
//     w.levels.push_back({"Level1.mv", levelBody(level)});
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/command_writer.h"
#include "support/content_writer.h"
#include "support/content_writer_bytes.h"

struct ObjectTypeSpec {
    int32_t extentLeft = 10, extentRight = 10, extentUp = 10, extentDown = 10;
    std::string typeName = "Thing";
    int32_t group = -1;
    std::vector<std::pair<int32_t, int32_t>> setPoints;
    std::vector<int32_t> collideGroups;
    std::vector<Bytes> views;  // each with its int32 type code first (imagew::objectStaticView, ...)
    std::vector<GroupSpec> handlers;
};
Bytes objectTypeRecord(const ObjectTypeSpec& type);

struct Extents {
    int32_t left = 0, right = 0, up = 0, down = 0;
};

struct PlacedObjectSpec {
    int32_t type = 0;
    int32_t id = 0;
    int32_t x = 0, y = 0;
    std::optional<Extents> extents;
    std::vector<GroupSpec> overrides;  // merged over the type's handlers
};
Bytes placedObjectRecord(const PlacedObjectSpec& object);
PlacedObjectSpec placed(int32_t type, int32_t id, int32_t x, int32_t y, std::vector<GroupSpec> overrides = {});

// A layer record with its int32 type code first.
struct LayerSpec {
    int32_t type = 3;
    std::string name;
    std::vector<GroupSpec> handlers;
    Bytes body;  // the kind's record after the common part
};
Bytes layerRecord(const LayerSpec& layer);

LayerSpec itemLayer(const std::string& name, int32_t width, int32_t height,
                    const std::vector<PlacedObjectSpec>& objects, std::vector<GroupSpec> handlers = {});
// Cells row by row: -1 empty, else a tile record index.
LayerSpec tileLayer(const std::string& name, int32_t tileWidth, int32_t tileHeight, int32_t columns, int32_t rows,
                    const std::vector<int32_t>& cells, std::vector<GroupSpec> handlers = {});
LayerSpec backgroundLayer(const std::string& name, int32_t tileWidth, int32_t tileHeight, int32_t columns,
                          int32_t rows, const std::vector<int32_t>& cells, bool scrollX, bool scrollY, float factorX,
                          float factorY, float speedX, float speedY, std::vector<GroupSpec> handlers = {});
struct CollisionCell {
    int32_t record = -1;  // -1 empty
    int32_t value = 0;
};
LayerSpec collisionLayer(const std::string& name, int32_t cellWidth, int32_t cellHeight, int32_t columns,
                         int32_t rows, const std::vector<CollisionCell>& cells, std::vector<GroupSpec> handlers = {});
struct RoadPointSpec {
    int32_t x = 0, y = 0;
    std::string name;
    int32_t up = 0, down = 0, left = 0, right = 0;
    std::vector<int32_t> neighbours;
};
LayerSpec roadLayer(const std::string& name, int32_t width, int32_t height, const std::vector<RoadPointSpec>& points,
                    const std::vector<int32_t>& nodes, const std::vector<std::vector<int32_t>>& nextHops,
                    std::vector<GroupSpec> handlers = {});

struct LevelSpec {
    int32_t width = 2000, height = 1000;
    std::vector<GroupSpec> handlers;  // the level's own block, merged over the shared level script
    int32_t slotCount = 16;
    std::vector<LayerSpec> layers;
};
Bytes levelBody(const LevelSpec& level);

// A handler set (or merge block) in stream form.
Bytes handlerBytes(const std::vector<GroupSpec>& groups);

// A screen of one plain root widget with these handlers.
Bytes plainScreen(const std::vector<GroupSpec>& handlers = {});
// Fills in what loading a level needs and the writer does not have yet: an
// empty input-binding block, an empty shared level script, no game handlers,
// and a plain "Interface.mv".
void completeForLevels(ContentWriter& w);
