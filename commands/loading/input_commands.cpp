// Input, LevelInput, AnyKeyDown and MouseMoveArea: handlers on input.
#include "commands/loading/loading_commands.h"
#include "commands/loading/pointer_claims.h"
#include "script/app/game.h"
#include "services/devices/input.h"
#include "services/render/window.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/object.h"

// Input and LevelInput look their binding up once, when they start.
ActionRunCode ActionInput::execute(Script* self) {
    script = self;
    self->addToUpdateList(this);
    binding = findInputEvent(record->binding());
    return kRunHandedOver;
}

// True keeps the handler in the script's update list, whereas AnyKeyDown returns false to leave
// it. An unbound name leaves binding null, so the update idles.
bool ActionInput::update() {
    if (binding && binding->isPressed())
        if (Script* s = script.get()) s->fireEvent(record->groupName());
    return true;
}

ActionRunCode ActionLevelInput::execute(Script* self) {
    script = self;
    self->addToUpdateList(this);
    binding = findInputEvent(record->binding());
    return kRunHandedOver;
}

bool ActionLevelInput::update() {
    Level* level = gLevel;
    // With level input off the claims stay as they are.
    if (!level || !level->inputEnabled) return true;
    bool widgetHovered = level->gui && asGui(level->gui)->hovered;
    // Both claims must be read before they are cleared below. A click counts for the level only if
    // nothing else holds the pointer.
    if (!widgetHovered && !gHoverObject && !gHoverGuiItem && binding && binding->isPressed())
        if (Script* s = script.get()) s->fireEventWith("onClick", s);
    // Cleared even when nothing was pressed, since a claim left standing would swallow a click in
    // a later frame.
    gHoverObject = nullptr;
    gHoverGuiItem.reset();
    return true;
}

ActionRunCode ActionAnyKeyDown::execute(Script* self) {
    script = self;
    self->addToUpdateList(this);
    return kRunHandedOver;
}

bool ActionAnyKeyDown::update() {
    if (!gInput || !gInput->anyButtonPressed()) return true;
    if (Script* s = script.get()) s->fireEvent(record->groupName());
    // One press ends the command, even if its script is already gone.
    return false;
}

ActionRunCode ActionMouseMoveArea::execute(Script* self) {
    script = self;
    speed = 400.0f;
    // Also the divisor in update(), so it must not be zero.
    border = 30.0f;
    self->addToUpdateList(this);
    return kRunHandedOver;
}

bool ActionMouseMoveArea::update() {
    Camera* camera = gCamera;
    if (!camera || !gInput || !gWindow) return true;
    float delta = gameFrameDelta();
    float px = gInput->pointerX, py = gInput->pointerY;
    // Pointer coordinates run from the view's centre, putting the edges at plus and minus these
    // halves.
    float hw = gWindow->halfDesignWidth, hh = gWindow->halfDesignHeight;
    // With hw 400 and px 385 the pointer is 15 from the edge: 400 * (30 - 15) / 30 gives 200 units
    // per second, times delta.
    if (px > hw - border) camera->shiftX = speed * (border - (hw - px)) / border * delta;
    else if (px < border - hw) camera->shiftX = -speed * (border - (px + hw)) / border * delta;
    // Tested apart from x, so a corner shifts both axes.
    if (py > hh - border) camera->shiftY = speed * (border - (hh - py)) / border * delta;
    else if (py < border - hh) camera->shiftY = -speed * (border - (py + hh)) / border * delta;
    return true;
}

// The action reads this record again in update(), so the record must outlive it.
Action* ActionDataInput::makeAction(Script* other) const { return new ActionInput(this); }
Action* ActionDataLevelInput::makeAction(Script* other) const { return new ActionLevelInput(this); }
Action* ActionDataAnyKeyDown::makeAction(Script* other) const { return new ActionAnyKeyDown(this); }
Action* ActionDataMouseMoveArea::makeAction(Script* other) const { return new ActionMouseMoveArea(); }
