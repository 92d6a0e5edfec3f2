#include "world/item.h"

Item::~Item() {
    detach();
    clearAllActions();
    for (PtrListNode<Item>* n = children.first; n; n = n->next) {
        n->value->dead = true;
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

bool Item::attachTo(Item* newParent, float attachX, float attachY, float extraX) {
    if (!newParent || newParent == this || newParent->isDescendantOf(this)) return false;
    detach();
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
