/*
 * Loads the record part common to the layer kinds, keeps a layer's size together with its halves,
 * and creates the object for a type code.
 */
#include "world/layer.h"

#include "script/runtime/script_data.h"
#include "services/core/file_stream.h"
#include "world/layer_background.h"
#include "world/layer_collision.h"
#include "world/layer_item.h"
#include "world/layer_road.h"
#include "world/layer_tile.h"

Layer::~Layer() { delete[] name; }

void Layer::loadFromStream(FileStream& stream) {
    // A repeated load replaces the name, so the former one is freed first.
    delete[] name;
    name = stream.readString();
    // The handler set must be in place before onInit is fired.
    setHandlerSet(new ScriptData(stream));
    fireEvent("onInit");
    queueEvent("onCreate");
}

void Layer::setSize(float w, float h) {
    width = w;
    height = h;
    halfWidth = w * 0.5f;
    halfHeight = h * 0.5f;
}

Layer* createLayer(int32_t type) {
    switch (type) {
        case Layer::kBackground: return new LayerBackground;
        case Layer::kTile: return new LayerTile;
        case Layer::kCollision: return new LayerCollision;
        case Layer::kItem: return new LayerItem;
        case Layer::kRoad: return new LayerRoad;
        default: return nullptr;
    }
}
