// The layer that owns a level's objects and particle effects: it updates
// them in list order (passing by an item held in the walk), deletes the ones flagged dead and draws the active,
// on-screen ones.
#pragma once
#include <cstdint>

#include "services/core/ptr_list.h"
#include "world/layer.h"

class Item;

class LayerItem : public Layer {
public:
    LayerItem() { type = kItem; }
    // Deletes every item.
    ~LayerItem() override;

    // The common record, width and height, then the placed objects: each
    // runs its "onInit" and queues its "onCreate" as it loads, joins the
    // list and is entered in the level's slot table at its id.
    void loadFromStream(FileStream& stream) override;
    // The running list; every item in list order (a dead one is taken out
    // of the level's tables and deleted instead); the update list. True.
    bool update() override;
    // Active, on-screen items, head to tail (tail to head when not drawForward).
    void render() override;
    // The number of the walk of update under way, or of the last one (from 1).
    uint32_t walkNumber() const { return walks_; }

    bool drawForward = true;
    PtrList<Item> items{};  // owned

private:
    // False once the level has let go of this layer's frame (its process
    // reloaded or closed it from inside this update).
    bool stillRunning() const;

    uint32_t walks_ = 0;
};
