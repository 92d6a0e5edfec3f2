/*
 * Builds an object by hand and links the same pointer into the layer's items and the level's
 * slots, so that both ways of finding it agree.
 */
#include "support/test_objects.h"

#include "script/runtime/var.h"
#include "services/render/object_view.h"
#include "support/headless_runner.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

Object* placeTestObject(Level* level, LayerItem* layer, int32_t id, float x, float y,
                        const std::vector<GroupSpec>& groups, const char* tag) {
    auto* o = new Object();
    o->id = id;
    o->layer = layer;
    o->level = level;
    o->x = x;
    o->y = y;
    // At x = 50 the box runs from 40 to 60.
    o->setExtents(10, 10, 20, 0);
    o->view = new ObjectViewEmpty();
    o->setHandlerSet(readHandlerSet(groups));
    auto* v = new Var();
    v->set("%tag", tag);
    o->variables.pushBack(v);
    layer->items.pushBack(o);
    // A second object with the same id takes over the slot, but the first is not taken out of its
    // layer's items.
    level->slots[id] = o;
    return o;
}
