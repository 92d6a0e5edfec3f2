// LayerSort: an item layer kept in depth order.
#include "commands/loading/loading_commands.h"
#include "world/item.h"
#include "world/layer.h"
#include "world/layer_item.h"
#include "world/level.h"

namespace {

using ItemNode = PtrListNode<Item>;

// Stable insertion sort of the list by y: the nodes are relinked, none is
// made or freed, and items of equal y keep their order.
void sortByY(PtrList<Item>& list, bool ascending) {
    // True when an item at y `placed` may stay before one at y `moving`.
    auto staysBefore = [ascending](float placed, float moving) {
        return ascending ? placed <= moving : placed >= moving;
    };
    ItemNode* sortedEnd = list.first;
    while (sortedEnd && sortedEnd->next) {
        ItemNode* n = sortedEnd->next;
        if (staysBefore(sortedEnd->value->y, n->value->y)) {
            sortedEnd = n;
            continue;
        }
        // Out of the list...
        sortedEnd->next = n->next;
        if (n->next) n->next->prev = sortedEnd;
        else list.last = sortedEnd;
        // ...and back in before the first item it must precede.
        ItemNode* at = list.first;
        while (staysBefore(at->value->y, n->value->y)) at = at->next;
        n->next = at;
        n->prev = at->prev;
        if (at->prev) at->prev->next = n;
        else list.first = n;
        at->prev = n;
    }
}

}  // namespace

ActionRunCode ActionLayerSort::execute(Script* self) {
    Layer* found = gLevel ? gLevel->findLayer(record->layerName()) : nullptr;
    if (!found || found->type != Layer::kItem) return kRunDone;
    auto* items = static_cast<LayerItem*>(found);
    layer = items;
    items->addToUpdateList(this);
    return kRunHandedOver;
}

bool ActionLayerSort::update() {
    if (LayerItem* items = layer.get()) sortByY(items->items, record->order() == 0);
    return true;
}

Action* ActionDataLayerSort::makeAction(Script* other) const { return new ActionLayerSort(this); }
