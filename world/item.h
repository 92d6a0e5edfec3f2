// Anything placed in a level's item layer: a level object (kind 0) or a
// particle effect (kind 1). A script with a position, four flags, an optional
// parent it is attached to and the children attached to it. Every command
// moves an item through the six motion operations.
#pragma once
#include <cstdint>

#include "script/runtime/script.h"
#include "services/core/ptr_list.h"

// Items hang on one another in chains of at most this many (the first item
// counted): every move carries a chain along link by link.
constexpr int kMaxAttachNesting = 256;

namespace platform {
class Video;
}

class Item : public Script {
public:
    enum Kind : int32_t { kObject = 0, kParticle = 1 };

    Item() = default;
    // Detaches from the parent, stops every action, and flags every attached
    // child dead (parent none).
    ~Item() override;

    // Base motion: place and move-to set the coordinate (children stay where
    // they are); move-by adds to it and carries every child along.
    virtual void placeX(float v);
    virtual void placeY(float v);
    virtual void moveToX(float v);
    virtual void moveToY(float v);
    virtual void moveByX(float d);
    virtual void moveByY(float d);

    // Places the item at the parent's position + offset (+ extraX, which is
    // not remembered) and appends it to the parent's children, detaching it
    // from any earlier parent first. Refused (false, nothing changes) when
    // the parent is none, the item itself or one of its descendants (a cycle
    // would carry the items along without end), and when the chain would
    // grow longer than kMaxAttachNesting.
    bool attachTo(Item* newParent, float attachX, float attachY, float extraX);
    // Leaves the parent's children list; nothing without a parent.
    void detach();
    // render on the device in use, which the layer fetches once for all its
    // items; by default the item's own render.
    virtual void renderOn(platform::Video& device) { render(); }
    // True when ancestor is this item's parent, its parent's parent, ...
    bool isDescendantOf(const Item* ancestor) const;

    int32_t kind = kObject;
    bool active = true;
    bool onScreen = false;
    bool visible = true;
    bool dead = false;
    float x = 0.0f, y = 0.0f;
    Item* parent = nullptr;  // not owned
    float offsetX = 0.0f, offsetY = 0.0f;
    PtrList<Item> children{};  // not owning, in attachment order
    // A fired item whose first step the nesting guard refused: the number of
    // its layer's walk then under way (or last made), which passes it by.
    // 0 for none.
    uint32_t heldInWalk = 0;
};
