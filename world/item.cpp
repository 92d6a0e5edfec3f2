/*
 * Moves items and keeps the two-way link between an item and its parent: the pointer on one side,
 * the children list on the other. Moves by a distance recurse down the tree, while setting a
 * coordinate touches one item. The checks in attachTo keep that recursion finite and bounded.
 */
#include "world/item.h"

#include <vector>

Item::~Item() {
    detach();
    clearAllActions();
    for (PtrListNode<Item>* n = children.first; n; n = n->next) {
        n->value->dead = true;
        // The children outlive this item, so their pointer must go; a later detach would otherwise
        // reach into a destroyed parent.
        n->value->parent = nullptr;
    }
    children.clear();
}

void Item::placeX(float v) { x = v; }
void Item::placeY(float v) { y = v; }
void Item::moveToX(float v) { x = v; }
void Item::moveToY(float v) { y = v; }

void Item::moveByX(float d) {
    x += d;
    for (PtrListNode<Item>* n = children.first; n; n = n->next) n->value->moveByX(d);
}

void Item::moveByY(float d) {
    y += d;
    for (PtrListNode<Item>* n = children.first; n; n = n->next) n->value->moveByY(d);
}

bool Item::isDescendantOf(const Item* ancestor) const {
    for (const Item* p = parent; p; p = p->parent)
        if (p == ancestor) return true;
    return false;
}

namespace {
// Items from the root down to item, both counted.
int chainDepth(const Item* item) {
    int depth = 0;
    for (const Item* p = item; p; p = p->parent) ++depth;
    return depth;
}

// Items on the longest way down from item, item counted; walked without
// recursion, and never further than limit.
int chainHeight(const Item* item, int limit) {
    struct Pending {
        const Item* item;
        int depth;
    };
    std::vector<Pending> pending{{item, 1}};
    int height = 0;
    // One level past limit is enough for the caller to refuse, so the walk stops there.
    while (!pending.empty() && height <= limit) {
        Pending p = pending.back();
        pending.pop_back();
        if (p.depth > height) height = p.depth;
        for (const PtrListNode<Item>* n = p.item->children.first; n; n = n->next)
            pending.push_back({n->value, p.depth + 1});
    }
    return height;
}
}  // namespace

bool Item::attachTo(Item* newParent, float attachX, float attachY, float extraX) {
    if (!newParent || newParent == this || newParent->isDescendantOf(this)) return false;
    // A parent third in its chain leaves 256 - 3 = 253 places; an item heading a chain of 254 is
    // refused.
    int room = kMaxAttachNesting - chainDepth(newParent);
    if (room <= 0 || chainHeight(this, room) > room) return false;
    detach();
    // Only this item is placed; its own children keep their positions.
    placeX(newParent->x + attachX + extraX);
    placeY(newParent->y + attachY);
    parent = newParent;
    offsetX = attachX;
    offsetY = attachY;
    newParent->children.pushBack(this);
    return true;
}

void Item::detach() {
    if (!parent) return;
    parent->children.remove(this);
    parent = nullptr;
}
