// Create, Fire and Remove: objects made at run time and objects let go of.
#include "commands/object/object_lifecycle_commands.h"

#include <cmath>
#include <cstdint>

#include "script/app/game.h"
#include "script/runtime/values.h"
#include "services/core/data.h"
#include "services/core/text.h"
#include "world/item.h"
#include "world/layer.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

Action* ActionDataCreate::makeAction(Script* other) const { return new ActionCreate(this, other); }
Action* ActionDataFire::makeAction(Script* other) const { return new ActionFire(this, other); }
Action* ActionDataRemove::makeAction(Script* other) const { return new ActionRemove(this, other); }

ActionRunCode ActionCreate::execute(Script* self) {
    Level* level = gLevel;
    if (!level) return kRunDone;
    Script* o = other.get();
    Item* anchor = resolveObjectRef(record->anchor(), self, o);
    Layer* named = level->findLayer(record->layer());
    LayerItem* layer = named && named->type == Layer::kItem ? dynamic_cast<LayerItem*>(named) : nullptr;
    if (!layer) return kRunDone;

    Object* object = new Object();
    object->id = level->takeRuntimeId();
    // A type that cannot be set up ends the command here, before the object has joined the level's
    // list or the layer, so a plain delete is enough.
    if (!object->initFromData(resolveInt(record->type(), self, o), layer)) {
        delete object;
        return kRunDone;
    }
    level->addDynamicObject(object);
    layer->items.pushBack(object);
    if (anchor) {
        // With an anchor the numbers are offsets from it: an x of 10 beside an anchor at 200
        // places the object at 210.
        object->placeX(static_cast<float>(resolveInt(record->x(), self, o)) + anchor->x);
        object->placeY(static_cast<float>(resolveInt(record->y(), self, o)) + anchor->y);
    } else {
        // Without an anchor they are absolute, and the running script also stands in as the other
        // for their tokens.
        object->placeX(static_cast<float>(resolveInt(record->x(), self, self)));
        object->placeY(static_cast<float>(resolveInt(record->y(), self, self)));
    }
    // Kept before "onInit" runs, so the result below does not read the object after its handlers.
    const int32_t newId = object->id;
    // "onInit" runs here, on an object already in place.
    object->finishInit();

    if (gData) gData->loadReferencedImages();
    if (gGame) gGame->tick();
    const char* result = record->result();
    // other is read again, not taken from o: the weak reference comes back empty if that script
    // went away during "onInit".
    if (!strEquals(orEmpty(result), "none")) assignNumberText(result, newId, self, other.get());
    return kRunDone;
}

namespace {

// What Fire reads from its source; kept so that a source gone meanwhile
// leaves the last values seen.
struct SourceState {
    float x = 0.0f, y = 0.0f;
    int32_t dirX = -1, dirY = 1;

    void readFrom(const Object* source) {
        if (!source) return;
        x = source->x;
        y = source->y;
        dirX = source->dirX;
        dirY = source->dirY;
    }
};

// Keeps the configured horizontal speed on the axis with the longer distance and scales the other
// in proportion. With maxSpeedX 200, dx 30 and dy -40, m is 40, so the speeds become 150 and 200
// and the directions 1 and -1.
void aimAt(Object* object, const Object* target) {
    const float dx = target->x - object->x, dy = target->y - object->y;
    const int32_t ax = truncToInt(std::fabs(dx)), ay = truncToInt(std::fabs(dy));
    const int32_t m = ax > ay ? ax : ay;
    // Less than one unit away on both axes: no proportion to take, so the
    // configured speeds stay as they are.
    if (m > 0) {
        const float c = object->maxSpeedX;
        object->maxSpeedX = c * static_cast<float>(ax) / static_cast<float>(m);
        object->maxSpeedY = c * static_cast<float>(ay) / static_cast<float>(m);
    }
    // A difference of exactly 0 counts as -1; that axis then has speed 0, unless both distances
    // are under one unit.
    object->dirX = dx > 0.0f ? 1 : -1;
    object->dirY = dy > 0.0f ? 1 : -1;
}

}  // namespace

ActionRunCode ActionFire::execute(Script* self) {
    Script* o = other.get();
    Object* sourceFound = resolveLevelObject(record->source(), self, o);
    Object* targetFound = resolveLevelObject(record->target(), self, o);
    if (!sourceFound || !targetFound) return kRunDone;
    WeakRef<Object> source(sourceFound), target(targetFound);
    SourceState seen;
    seen.readFrom(sourceFound);

    LayerItem* layer = sourceFound->layer;
    Object* object = new Object();
    if (!object->initFromData(record->objectType(), layer)) {
        delete object;
        return kRunDone;
    }
    bool owned = false;
    if (layer && (record->insert() == 0 || record->insert() == 1)) {
        if (record->insert() == 0) layer->items.insertBefore(sourceFound, object);
        else layer->items.insertAfter(sourceFound, object);
        owned = true;
    }
    WeakRef<Object> made(object);

    // "onInit" sees the object at (0, 0).
    object->finishInit();
    seen.readFrom(source.get());
    if (Object* fired = made.get()) {
        fired->setFacing(seen.dirX);
        fired->placeX(record->offsetX() * static_cast<float>(seen.dirX) + seen.x);
        fired->placeY(record->offsetY() + seen.y);
        // Its queued "onCreate" runs now, with the object in place. Refused
        // for nesting, it waits for the next frame: the walk under way would
        // reach it and start the chain over.
        if (!fired->stepRunningListNested() && owned) fired->heldInWalk = layer->walkNumber();
    }
    seen.readFrom(source.get());
    if (Object* fired = made.get()) {
        if (record->aim() != 0) {
            fired->dirX = seen.dirX;
            fired->dirY = seen.dirY;
        } else if (const Object* aimed = target.get()) {
            aimAt(fired, aimed);
        }
        fired->resetMotion();
    }
    // In no layer nothing would ever update, draw or free it.
    if (!owned && made.get()) retire(object);
    return kRunDone;
}

ActionRunCode ActionRemove::execute(Script* self) {
    if (Item* item = resolveObjectRef(record->object(), self, other.get())) item->dead = true;
    return kRunDone;
}
