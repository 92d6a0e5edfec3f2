/*
 * Builds a level from its stream, steps and draws it, answers object lookups and takes it apart
 * again. Loading follows the stream's order, so no read can move, and steps that may run script
 * handlers are followed by a test of stillRunning, since a handler can let go of the level midway.
 * Teardown has two stages: detachContents moves the pointers out of the public fields into
 * detached_, and freeDetached deletes them, at once in the destructor or later when shutDown came
 * first. The free functions reach the current level through gLevel.
 */
#include "world/level.h"

#include <memory>

#include "script/commands/flow/level_lookup.h"
#include "script/runtime/scopes.h"
#include "script/runtime/script_data.h"
#include "script/runtime/values.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "world/camera.h"
#include "world/item.h"
#include "world/layer.h"
#include "world/layer_collision.h"
#include "world/object.h"
#include "world/world_screen.h"

Level* gLevel = nullptr;

namespace {

// Far above any real level; a larger slot count is damaged content, not a
// table to allocate.
constexpr int32_t kMaxSlots = 1 << 24;
// Type code, an empty name and an empty handler set.
constexpr int32_t kSmallestLayer = 9;

// Reads gLevel at the time of the call, so the hook the constructor installs stays valid when the
// level is replaced or deleted; it then answers with the newer level or none.
Script* levelAsScope() { return gLevel; }
Script* levelObjectById(int32_t id) {
    return gLevel ? static_cast<Script*>(gLevel->findObject(id)) : nullptr;
}

// An optional '-' and at least one decimal digit, nothing else.
bool isDecimalNumber(const char* text) {
    const char* p = text;
    if (*p == '-') ++p;
    // Rejects both "" and a lone "-"; "-12" goes on to the digit test.
    if (!*p) return false;
    for (; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

}  // namespace

Level::Level() {
    gLevel = this;
    gLevelScope = &levelAsScope;
    gLevelObjectLookup = &levelObjectById;
    groupCount = gData ? gData->groupCount : 0;
    if (groupCount > 0) {
        groupLists = new PtrList<Object>*[groupCount];
        for (int32_t i = 0; i < groupCount; ++i) groupLists[i] = new PtrList<Object>();
    }
    if (gData) {
        std::unique_ptr<FileStream> stream(gData->openLevelScript());
        setHandlerSet(new ScriptData(*stream));
    }
}

Level::~Level() {
    // After shutDown the contents are already detached and "onEnd" has fired, so only the memory
    // is left to free; firing again would run the handler twice.
    if (!shutDown_) {
        detachContents();
        freeDetached();
        fireEvent("onEnd");
        if (gLevel == this) gLevel = nullptr;
    } else {
        freeDetached();
    }
}

// Pointers and counts are cleared together, so loops and lookups that run afterwards see an empty
// level instead of memory about to be freed.
void Level::detachContents() {
    Detached& d = detached_;
    d.layers = layers;
    d.layerCount = layerCount;
    d.groupLists = groupLists;
    d.groupCount = groupCount;
    d.slots = slots;
    d.camera = camera;
    d.gui = gui;
    layers = nullptr;
    layerCount = 0;
    collisionLayer = nullptr;
    groupLists = nullptr;
    groupCount = 0;
    slots = nullptr;
    slotCount = 0;
    runtimeObjects.clear();
    camera = nullptr;
    gui = nullptr;
    // Gone as far as the scripts can tell.
    if (gCamera == d.camera) gCamera = nullptr;
}

void Level::freeDetached() {
    // The fields are emptied before the first delete, so a second call finds nothing to free
    // again.
    Detached d = detached_;
    detached_ = Detached();
    // The item layers delete their objects, which leave their group lists.
    for (int32_t i = 0; i < d.layerCount; ++i) delete d.layers[i];
    delete[] d.layers;
    for (int32_t i = 0; i < d.groupCount; ++i) {
        d.groupLists[i]->clear();
        delete d.groupLists[i];
    }
    delete[] d.groupLists;
    delete[] d.slots;
    delete d.camera;
    delete d.gui;
}

void Level::shutDown() {
    if (shutDown_) return;
    // Both flags are set before "onEnd" fires: a handler that asks for the shutdown again returns
    // at once, and the interrupted update or load sees stillRunning fail.
    shutDown_ = true;
    discarded = true;
    detachContents();
    fireEvent("onEnd");
    if (gLevel == this) gLevel = nullptr;
}

void Level::load(const char* name) {
    std::unique_ptr<FileStream> stream(gData->openLevel(name));
    width = stream->readI32();
    height = stream->readI32();
    halfWidth = static_cast<float>(width) * 0.5f;
    halfHeight = static_cast<float>(height) * 0.5f;

    camera = new Camera();
    camera->level = this;
    gCamera = camera;
    // Truncated to whole units: a width of 1025 gives halfWidth 512.5 but camera bounds of -512 to
    // 512.
    int32_t hw = static_cast<int32_t>(halfWidth), hh = static_cast<int32_t>(halfHeight);
    camera->setBounds(-hw, hw, -hh, hh);

    if (!handlerSet) setHandlerSet(new ScriptData());
    handlerSet->merge(*stream);

    // At this point the camera exists but the slot table and layers do not, so "onInit" finds no
    // placed object and no layer.
    fireEvent("onInit");
    // A handler that let go of this level while it loads: the rest is not read.
    if (!stillRunning()) return;

    int32_t count = stream->readI32();
    if (count > kMaxSlots) content::damaged(*stream);
    if (count > 0) {
        // Zero-filled, so an id that no object registers answers none. A count of zero or less
        // leaves no table, and every registration is then refused.
        slots = new Object*[count]();
        slotCount = count;
    }

    count = content::readCount(*stream, kSmallestLayer);
    if (count > 0) {
        // The full count is published while the entries are still empty, which is why the loops
        // over layers test each entry.
        layers = new Layer*[count]();
        layerCount = count;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = stream->readI32();
        Layer* layer = createLayer(type);
        // Each kind's record has its own length: nothing after it can be read.
        if (!layer) Console::fatal("Unknown layer type [%d]!", type);
        // The level is set before the layer loads because an item layer registers its objects
        // through it. Storing the layer first also lets teardown find it if a handler ends the
        // level during the load.
        layer->level = this;
        layers[i] = layer;
        layer->loadFromStream(*stream);
        // Needed before the next turn: shutDown has emptied layers, and storing another layer
        // would write through a null pointer.
        if (!stillRunning()) return;
    }
    stream.reset();

    gui = newInterfaceScreen();
    gui->load(kInterfaceScreen);
    if (!stillRunning()) return;
    queueEvent("onCreate");
}

bool Level::update() {
    if (!frozen) {
        stepRunningList();
        if (!stillRunning()) return true;
        if (camera) camera->update();
        if (layersForward) {
            for (int32_t i = 0; i < layerCount && stillRunning(); ++i)
                if (layers[i]) layers[i]->update();
        } else {
            // Unlike the forward loop, this one does not read layerCount again, so stillRunning
            // alone keeps it from indexing the array after shutDown has cleared it.
            for (int32_t i = layerCount - 1; i >= 0 && stillRunning(); --i)
                if (layers[i]) layers[i]->update();
        }
        if (!stillRunning()) return true;
    }
    if (gui) gui->update();
    if (!stillRunning()) return true;
    if (!frozen) stepUpdateList();
    return true;
}

// Drawing order ignores layersForward, which turns round the update only.
void Level::render() {
    if (camera) camera->apply();
    for (int32_t i = 0; i < layerCount; ++i)
        if (layers[i]) layers[i]->render();
    if (gui) gui->render();
}

Layer* Level::findLayer(const char* name) const {
    if (!name) return nullptr;
    for (int32_t i = 0; i < layerCount; ++i)
        if (layers[i] && layers[i]->name && strEquals(layers[i]->name, name)) return layers[i];
    return nullptr;
}

Item* Level::findObject(int32_t id) const {
    // With 5 slots, ids 0 to 4 can answer and 5 gives none. Negative ids are searched in the
    // run-time list, whose ids start at -2 because takeRuntimeId decrements from -1 first.
    if (id >= 0) return slots && id < slotCount ? slots[id] : nullptr;
    for (PtrListNode<Item>* n = runtimeObjects.first; n; n = n->next)
        if (n->value->id == id) return n->value;
    return nullptr;
}

Object* Level::placedObject(const Script* script) const {
    const int32_t id = script ? script->id : -1;
    if (!slots || id < 0 || id >= slotCount) return nullptr;
    Object* object = slots[id];
    // Comparing addresses matters because a script can carry an id whose slot holds another
    // object.
    return object && static_cast<const Script*>(object) == script ? object : nullptr;
}

namespace {
// Most scripts a command names are placed objects: their slot answers
// without a type test.
Item* asItem(const Level& level, Script* script) {
    if (Object* placed = level.placedObject(script)) return placed;
    // Gives none for a null script and for one that is no Item, such as the level itself.
    return dynamic_cast<Item*>(script);
}
}  // namespace

Item* Level::resolveObjectRef(const char* text, Script* self, Script* other) const {
    if (!text) return nullptr;
    // A lone letter stands for itself: no variable or register to look at.
    const bool letter = text[0] >= 'a' && text[0] <= 'z' && !text[1];
    const char* value = letter ? text : resolveValue(text, self, other);
    // Only the first character is tested, so a value of "other" works like "o". Otherwise "12"
    // looks in slot 12 and "-3" in the run-time list.
    switch (value[0]) {
        case 'n': return nullptr;
        case 'o': return asItem(*this, other);
        case 't': return asItem(*this, self);
        default: break;
    }
    // A text that is not a number names no object (not object 0).
    if (!isDecimalNumber(value)) return nullptr;
    return findObject(parseInt(value));
}

Item* resolveObjectRef(const char* text, Script* self, Script* other) {
    if (gLevel) return gLevel->resolveObjectRef(text, self, other);
    if (!text) return nullptr;
    const char* value = resolveValue(text, self, other);
    if (value[0] == 'o') return dynamic_cast<Item*>(other);
    if (value[0] == 't') return dynamic_cast<Item*>(self);
    return nullptr;
}

Object* resolveLevelObject(const char* reference, Script* self, Script* other) {
    if (!reference) return nullptr;
    // "t" and "o", the references most written, name self and the other
    // object: a placed object answers from its slot.
    if (gLevel && (reference[0] == 't' || reference[0] == 'o') && !reference[1])
        if (Object* placed = gLevel->placedObject(reference[0] == 't' ? self : other)) return placed;
    Item* item = resolveObjectRef(reference, self, other);
    // The kind test turns away other items before the slower type test is reached.
    if (!item || item->kind != Item::kObject) return nullptr;
    if (gLevel)
        if (Object* placed = gLevel->placedObject(item)) return placed;
    return dynamic_cast<Object*>(item);
}

void Level::addDynamicObject(Item* item) {
    // The id must be -2 or lower, since forgetItem takes nothing off this list for other ids and a
    // deleted item would stay in it.
    if (item) runtimeObjects.pushBack(item);
}

PtrList<Object>* Level::groupList(int32_t group) const {
    return groupLists && group >= 0 && group < groupCount ? groupLists[group] : nullptr;
}

void Level::registerPlacedObject(Object* object) {
    int32_t objectId = object->id;
    if (!slots || objectId < 0 || objectId >= slotCount) {
        Console::log("Object id [%d] is outside the level's table [%d]", objectId, slotCount);
        return;
    }
    // With a duplicate id the later object takes the slot.
    slots[objectId] = object;
}

void Level::forgetItem(Item* item) {
    int32_t itemId = item->id;
    if (itemId >= 0) {
        // The slot is cleared only if it still holds this item, so a dying object cannot remove
        // another that took over its id.
        if (slots && itemId < slotCount && slots[itemId] == item) slots[itemId] = nullptr;
    } else if (itemId <= -2) {
        runtimeObjects.remove(item);
    }
}
