#include "world/layer_item.h"

#include "platform/video.h"
#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "world/item.h"
#include "world/level.h"
#include "world/object.h"

namespace {
// Type index, id, x, y, present byte and an empty merge block.
constexpr int32_t kSmallestPlacedObject = 21;
}  // namespace

LayerItem::~LayerItem() { items.deleteAll(); }

void LayerItem::loadFromStream(FileStream& stream) {
    Layer::loadFromStream(stream);
    width = static_cast<float>(stream.readI32());
    height = static_cast<float>(stream.readI32());
    int32_t count = content::readCount(stream, kSmallestPlacedObject);
    for (int32_t i = 0; i < count; ++i) {
        Object* object = new Object;
        if (!object->loadFromStream(stream, this)) {
            delete object;
            continue;
        }
        items.pushBack(object);
        // A handler that let go of the level while it loads: the rest is not read.
        if (!stillRunning()) break;
        if (level) level->registerPlacedObject(object);
    }
    // The halves are set once the objects are in.
    setSize(width, height);
}

bool LayerItem::stillRunning() const { return isAlive() && (!level || !level->discarded); }

bool LayerItem::update() {
    stepRunningList();
    if (!stillRunning()) return true;
    if (++walks_ == 0) ++walks_;
    PtrListNode<Item>* node = items.first;
    while (node) {
        Item* item = node->value;
        if (!item->dead) {
            // Fired in this walk with its first step refused: stepped here, it
            // would start its chain over and the walk would never end.
            if (item->heldInWalk == walks_) {
                node = node->next;
                continue;
            }
            item->update();
            if (!stillRunning()) return true;
            node = node->next;
            continue;
        }
        if (level) level->forgetItem(item);
        node = items.unlinkNode(node);
        delete item;
    }
    stepUpdateList();
    return true;
}

namespace {

// Draws the items under one caller's transform, restored once they are all
// drawn: objects leave theirs on the device, and the transform goes back only
// before an item that draws from the device's own.
class ItemWalk {
public:
    explicit ItemWalk(platform::Video& device) : device_(device), base_(device.world()) {}
    ~ItemWalk() {
        if (changed_) device_.setWorld(base_.saved);
    }
    ItemWalk(const ItemWalk&) = delete;
    ItemWalk& operator=(const ItemWalk&) = delete;

    void draw(Item* item) {
        if (!item->active || !item->onScreen) return;
        if (item->kind == Item::kObject) {
            changed_ = static_cast<Object*>(item)->renderUnder(device_, base_);
            return;
        }
        if (changed_) device_.setWorld(base_.saved);
        changed_ = false;
        item->renderOn(device_);
    }

private:
    platform::Video& device_;
    const UnturnedBase base_;
    bool changed_ = false;
};

}  // namespace

void LayerItem::render() {
    ItemWalk walk(platform::video());
    if (drawForward) {
        for (PtrListNode<Item>* n = items.first; n; n = n->next) walk.draw(n->value);
    } else {
        for (PtrListNode<Item>* n = items.last; n; n = n->prev) walk.draw(n->value);
    }
}
