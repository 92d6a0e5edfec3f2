/*
 * Builds a widget tree from a stream or a template, steps and draws it, and turns pointer presses
 * and releases into widget events. The id table is allocated before the root reads or clones
 * itself, since storeItem() drops widgets while there is no table. update() asks isAlive() after
 * each stage because a handler may have closed the screen. The hovered and pressed widgets are
 * kept between calls, so a press and its release may fall in different updates.
 */
#include "ui/gui.h"

#include "platform/keycodes.h"
#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "script/runtime/script_data.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "ui/gui_factory.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"
#include "world/item.h"

namespace {
// Far above any real screen; a larger count is damaged content, not a table
// to allocate.
constexpr int32_t kMaxGuiItems = 1 << 20;
}  // namespace

// Widgets reach their screen through their owner field; the screen's own field points to itself.
Gui::Gui() { owner = this; }

WorldScreen* newInterfaceScreen() { return new Gui(); }

Gui::~Gui() {
    hovered = previousHovered = pressed = nullptr;
    // root is cleared before its tree is deleted, and the table is freed only afterwards, so a
    // table access during the deletion still meets valid memory.
    GuiItem* tree = root;
    root = nullptr;
    delete tree;
    delete[] items;
    items = nullptr;
    itemCount = 0;
    particles.clear();
}

void Gui::load(const char* name) {
    FileStream* stream = gData->openGui(name);
    loadFromStream(*stream);
    delete stream;
}

void Gui::loadFromStream(FileStream& stream) {
    // Has to be in place before "onInit" fires, or the new screen's handlers would miss it.
    setHandlerSet(new ScriptData(stream));
    fireEvent("onInit");
    int32_t count = stream.readI32();
    // The limit is 1,048,576. A negative count passes this test and becomes an empty table in
    // allocateItems().
    if (count > kMaxGuiItems) Console::fatal("Too many gui items [%d] in [%s]!", count, stream.pathAnsi().c_str());
    allocateItems(count);
    root = createGuiItem(stream.readI32());
    // Set before the read, so the root already knows its screen while it loads.
    root->owner = this;
    root->loadFromStream(stream);
    queueEvent("onCreate");
}

void Gui::allocateItems(int32_t count) {
    delete[] items;
    items = nullptr;
    itemCount = count > 0 ? count : 0;
    // The trailing () sets all entries to null, so an id that no widget took reads as none.
    if (itemCount > 0) items = new GuiItem*[itemCount]();
}

Gui* Gui::createForObject(const GuiItem* templ) {
    // Only a panel's tree can be cloned into a root panel.
    if (!templ || !dynamic_cast<const GuiPanel*>(templ)) return nullptr;
    Gui* gui = new Gui();
    // As large as the template's table, so an id valid there also fits here.
    gui->allocateItems(templ->owner ? templ->owner->itemCount : 0);
    GuiPanel* panel = new GuiPanel();
    panel->owner = gui;
    gui->root = panel;
    panel->cloneFrom(*templ);
    return gui;
}

GuiItem* Gui::itemAt(int32_t itemId) const {
    // With itemCount 3, ids 0 to 2 are looked up; -1 and 3 give none.
    if (!items || itemId < 0 || itemId >= itemCount) return nullptr;
    return items[itemId];
}

void Gui::storeItem(int32_t itemId, GuiItem* item) {
    if (!items || itemId < 0 || itemId >= itemCount) return;
    items[itemId] = item;
}

bool Gui::update() {
    stepRunningList();
    if (!isAlive()) return true;
    stepUpdateList();
    if (!isAlive()) return true;
    if (gInput) processPointer(pointerBinding, gInput->pointerX, gInput->pointerY);
    if (!isAlive()) return true;
    if (root) root->update();
    if (!isAlive()) return true;
    toggleDeveloperFlag();
    return true;
}

void Gui::render() {
    // Set here and not in renderRoot(), which an object's GUI calls with the object's own
    // transform in force.
    platform::video().setWorld(platform::identityMatrix());
    renderRoot();
}

void Gui::updateRoot() {
    // Unlike drawing, this does not test active: an inactive root is still updated.
    if (root) root->update();
}

void Gui::renderRoot() {
    // An inactive root is not drawn, like any inactive widget.
    if (root && root->active) root->render();
}

void Gui::processPointer(InputEvent* binding, float px, float py) {
    if (!binding || !gCursor || !gCursor->enabled) return;
    previousHovered = hovered;
    // Cleared first, so that it stays null when pointerAt() finds no widget under the pointer.
    hovered = nullptr;
    if (root) root->pointerAt(px, py);
    // Every event may run a handler that closes this screen's process: once
    // the screen reads as gone the dispatch ends (it is freed after the step).
    if (!pressed) {
        // Out and over events are held back while a widget is pressed.
        if (hovered != previousHovered) {
            if (previousHovered) {
                previousHovered->onPointerOut();
                if (!isAlive()) return;
            }
            if (hovered) {
                hovered->onPointerOver();
                if (!isAlive()) return;
            }
        }
        if (binding->isPressed()) {
            // A press over empty space leaves pressed null, so sliding onto a widget and releasing
            // there is no click.
            pressed = hovered;
            if (pressed) {
                pressed->onPointerDown();
                if (!isAlive()) return;
            }
        }
        if (!pressed) return;
    }
    if (binding->isReleased()) {
        // Pressed on A and released over B, A gets onPointerUpOutside() and B gets nothing in this
        // dispatch.
        if (pressed == hovered)
            pressed->onPointerClick();
        else
            pressed->onPointerUpOutside();
        if (!isAlive()) return;
        pressed = nullptr;
        // The next dispatch therefore starts from no hovered widget, and the one under the pointer
        // gets onPointerOver() again.
        hovered = nullptr;
    }
}

void Gui::toggleDeveloperFlag() {
    if (!gGame || !gInput || !gGame->developerFlagsAllowed) return;
    if (!gInput->isKeyDown(platform::kKeyLeftControl) || !gInput->isKeyPressed(platform::kKeyC)) return;
    // Flipped before the event is chosen: off becomes on, and "onCheatsEnable" fires.
    gGame->developerFlagsOn = !gGame->developerFlagsOn;
    fireEvent(gGame->developerFlagsOn ? "onCheatsEnable" : "onCheatsDisable");
}

void Gui::addParticle(Item* particle) { particles.pushBack(particle); }

Item* Gui::findParticle(int32_t particleId) const {
    // Nodes without a particle are skipped; of equal ids the one added first is answered.
    for (PtrListNode<Item>* node = particles.first; node; node = node->next)
        if (node->value && node->value->id == particleId) return node->value;
    return nullptr;
}
