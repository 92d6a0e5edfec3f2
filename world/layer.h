// The base of the five layer kinds of a level (0 background, 1 tile,
// 2 collision, 3 item, 4 road): a script with a name and a size, updated and
// drawn by its level. Every layer record begins with the layer's name and a
// complete handler set; the layer fires "onInit" while it loads and queues
// "onCreate" (which runs only for kinds that step their running list).
#pragma once
#include <cstdint>

#include "script/runtime/script.h"

class FileStream;
class Level;

class Layer : public Script {
public:
    enum Type : int32_t { kBackground = 0, kTile = 1, kCollision = 2, kItem = 3, kRoad = 4 };

    Layer() = default;
    ~Layer() override;

    // The common layer record: name, handler set, "onInit" now, "onCreate"
    // queued. Every derived loader calls it first.
    virtual void loadFromStream(FileStream& stream);
    void setSize(float w, float h);

    int32_t type = kBackground;
    char* name = nullptr;  // new[], none until loaded
    float width = 0.0f, height = 0.0f;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    // The level that owns the layer; its tables are the ones this layer keeps.
    Level* level = nullptr;
};

// A new, empty layer of that type code; none for any other code.
Layer* createLayer(int32_t type);
