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

void LayerItem::render() {
    platform::Video& device = platform::video();
    if (drawForward) {
        for (PtrListNode<Item>* n = items.first; n; n = n->next)
            if (n->value->active && n->value->onScreen) n->value->renderOn(device);
    } else {
        for (PtrListNode<Item>* n = items.last; n; n = n->prev)
            if (n->value->active && n->value->onScreen) n->value->renderOn(device);
    }
}
