/*
 * Each tick tests the pointer in a fixed order: exits that leave the hover untouched, interface
 * claims that end it, the object's own GUI, then the object's shape. Event handlers run between
 * these steps, so the object's liveness is tested again before its next use.
 */
#include "commands/behaviour/input_behaviour.h"

#include "commands/loading/pointer_claims.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/object.h"

ActionRunCode ActionUpdateInput::execute(Script* self) {
    binding = findInputEvent(record->binding());
    hovered = false;
    return join(resolveLevelObject(record->object(), self, self));
}

void ActionUpdateInput::enterHover(Object& o) {
    if (hovered) return;
    // Set before the event, so nothing of the behaviour is touched here after a handler that may
    // delete its object.
    hovered = true;
    if (record->mode() == 0) o.fireEvent("onOver");
}

void ActionUpdateInput::leaveHover(Object& o) {
    if (!hovered) return;
    hovered = false;
    if (record->mode() == 0) o.fireEvent("onOut");
}

bool ActionUpdateInput::update() {
    Object* o = object.get();
    if (!o) return true;
    Level* world = o->worldLevel();
    if (!world || !world->inputEnabled || !gCursor || !gCursor->enabled || !gInput) return true;
    if ((world->gui && asGui(world->gui)->hovered) || gHoverGuiItem) {
        leaveHover(*o);
        return true;
    }
    // The pointer is in view units about the view centre; the camera
    // position is the world point at that centre.
    const float cameraX = world->camera ? world->camera->x : 0.0f;
    const float cameraY = world->camera ? world->camera->y : 0.0f;
    // With pointerX 30 and the camera at 400, worldX is 430; an object at 380 hands its GUI 50.
    const float worldX = gInput->pointerX + cameraX;
    const float worldY = gInput->pointerY + cameraY;
    // Comes before the gHoverObject test, so this GUI gets the pointer even when an earlier object
    // holds that claim.
    if (record->routeToGui() && o->gui) {
        Gui* ownGui = asGui(o->gui);
        ownGui->processPointer(binding, worldX - o->x, worldY - o->y);
        // A widget's handler may have deleted the object or its GUI.
        if (!o->isAlive() || !object.get()) return true;
        // A widget claimed here makes the next test succeed, ending the object's own hover.
        if (o->gui == ownGui && ownGui->isAlive() && ownGui->hovered) gHoverGuiItem = ownGui->hovered;
    }
    if (gHoverObject || gHoverGuiItem) {
        leaveHover(*o);
        return true;
    }
    if (record->mode() == 2) return true;
    if (o->containsPoint(worldX, worldY)) {
        gHoverObject = o;
        enterHover(*o);
        if (!o->isAlive()) return true;
        if (binding && binding->isPressed()) o->fireEvent("onClick");
        return true;
    }
    leaveHover(*o);
    return true;
}

Action* ActionDataUpdateInput::makeAction(Script* other) const { return new ActionUpdateInput(this); }
