// One playable map: a script that owns a camera, an interface screen
// ("Interface.mv"), an ordered array of layers, and the tables through which
// commands find objects: the slot table of placed objects (ids 0 and up),
// the run-time objects (ids -2, -3, ...) and one object list per object
// group. A process builds it, loads it by name, updates and draws it every
// frame while active and deletes it when it ends.
//
// Two levels can be alive at once (a process reloads or another process
// starts one): each layer and object keeps the level it was built in for its
// table upkeep, while script lookups go through gLevel.
#pragma once
#include <cstdint>

#include "script/runtime/script.h"
#include "services/core/ptr_list.h"

class Camera;
class WorldScreen;
class Item;
class Layer;
class LayerCollision;
class Object;

class Level : public Script {
public:
    static constexpr const char* kInterfaceScreen = "Interface.mv";

    // An empty level with the shared level script as its handler set; it
    // becomes gLevel.
    Level();
    // Layers (with their objects), group lists, slot table, run-time list,
    // camera and interface screen go first, each field cleared before it is
    // freed, so lookups made from "onEnd" find nothing; then "onEnd" fires;
    // then gLevel becomes empty when it named this level.
    ~Level() override;

    // Ends the level now for a process that lets go of it while it may be
    // running (a handler reloading or closing its own process): every table,
    // layer, the camera and the interface are taken out of reach (gCamera
    // empty when it named this camera), "onEnd" fires, gLevel becomes empty
    // when it named this level, and the level is discarded. The layers,
    // objects, camera and interface stay allocated until the destructor, so
    // code still running in them finishes its step safely. Once only.
    void shutDown();

    // Reads the level stream (Data::openLevel): size, camera (gCamera) with
    // bounds of the level's half size, the level's own handlers merged over
    // the shared ones, "onInit", the slot table, the layers, the interface
    // screen, and "onCreate" queued for the first update. A layer type code
    // outside 0..4 is fatal: nothing after it could be read.
    void load(const char* name) override;
    // Unless frozen: running list, camera, layers (first to last, or last to
    // first unless layersForward); always the interface screen; unless
    // frozen: the update list. True.
    bool update() override;
    // Camera transform, every layer first to last, then the interface
    // screen in screen space.
    void render() override;

    // The first layer of that exact name, or none.
    Layer* findLayer(const char* name) const;
    // id >= 0: the slot (none outside the table or once the object is gone);
    // id < 0: the first run-time item with that id.
    Item* findObject(int32_t id) const;
    // The placed object that is this very script, found through its slot
    // (no type test); none for any other script.
    Object* placedObject(const Script* script) const;
    // The object a script token names, resolved first as a variable or
    // register: 'n'... none, 'o'... the other object, 't'... self, a decimal
    // number: findObject. Any other text names none.
    Item* resolveObjectRef(const char* text, Script* self, Script* other) const;
    // Appends the item (its id already given) to the run-time objects.
    void addDynamicObject(Item* item);
    // nextRuntimeId - 1, taken: the id a new findable run-time item gets.
    int32_t takeRuntimeId() { return --nextRuntimeId; }
    // The object list of a group, or none for a group outside the table.
    PtrList<Object>* groupList(int32_t group) const;

    // Enters a placed object in the slot table at its id; an id outside the
    // table is logged and the object stays unregistered.
    void registerPlacedObject(Object* object);
    // Takes a dying item out of the slot table (when it holds it) and the
    // run-time list.
    void forgetItem(Item* item);

    bool frozen = false;
    int32_t width = 0, height = 0;
    float halfWidth = 0.0f, halfHeight = 0.0f;
    float maxStep = 49.0f;
    bool inputEnabled = true;
    bool layersForward = true;
    Camera* camera = nullptr;                 // owned
    WorldScreen* gui = nullptr;               // owned: the interface screen
    int32_t layerCount = 0;
    Layer** layers = nullptr;                 // owned array of owned layers
    LayerCollision* collisionLayer = nullptr;  // also in layers
    int32_t slotCount = 0;
    Object** slots = nullptr;                 // not owning; none without a table
    int32_t nextRuntimeId = -1;
    PtrList<Item> runtimeObjects{};           // not owning
    int32_t groupCount = 0;
    PtrList<Object>** groupLists = nullptr;   // one list per group, not owning

    // Set when its process let go of the level while the level was running
    // (a handler reloaded or closed it): the rest of this frame's update is
    // skipped and the level is freed after the step.
    bool discarded = false;

private:
    // What the destructor frees, taken out of the level's fields first.
    struct Detached {
        Layer** layers = nullptr;
        int32_t layerCount = 0;
        PtrList<Object>** groupLists = nullptr;
        int32_t groupCount = 0;
        Object** slots = nullptr;
        Camera* camera = nullptr;
        WorldScreen* gui = nullptr;
    };

    // False once the level has been let go of mid-update or mid-load.
    bool stillRunning() const { return isAlive() && !discarded; }
    void detachContents();
    void freeDetached();

    Detached detached_;
    bool shutDown_ = false;
};

// The most recently constructed level; empty once that level is deleted.
extern Level* gLevel;

// gLevel's resolveObjectRef; with no level alive only "o..." and "t..." name
// anything.
Item* resolveObjectRef(const char* text, Script* self, Script* other);
// The level object that the reference names, or none: no reference, nothing
// found, or an item that is no level object.
Object* resolveLevelObject(const char* reference, Script* self, Script* other);
