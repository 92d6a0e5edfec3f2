/*
 * Starts particle effects in a screen's panels and later changes the looping ones by id.
 * GuiShowParticle puts the effect in the panel's list, and for a looping one also enters it in the
 * screen's registry and writes the id to a variable. GuiSetParticle takes that id, looks it up in
 * the registry of self's screen and sets one flag.
 */
#include "ui/commands/gui_particle_commands.h"

#include "script/runtime/script.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/text.h"
#include "ui/commands/gui_command_support.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"
#include "world/item.h"
#include "world/particle.h"

ActionRunCode ActionGuiShowParticle::execute(Script* self) {
    Gui* screen = ownerScreenOf(self);
    if (!screen) return kRunDone;
    Script* o = other.get();
    GuiItem* widget = screen->itemAt(parseInt(resolveValue(orEmpty(record->panel()), self, o)));
    auto* panel = ofType<GuiPanel>(widget, kGuiPanel);
    if (!panel) return kRunDone;
    float x = static_cast<float>(parseInt(resolveValue(orEmpty(record->x()), self, o)));
    float y = parseFloat(resolveValue(orEmpty(record->y()), self, o));
    auto* particle = new Particle;
    // An index naming no record still gives an effect: it ends at its first update.
    particle->init(record->particleIndex(), x, y);
    panel->particles.pushBack(particle);
    // From here on the effect already runs in the panel. One that does not loop, or whose variable
    // cannot be resolved, gets no id and so cannot be reached by GuiSetParticle.
    if (!particle->loop) return kRunDone;
    Var* idVar = resolveVar(orEmpty(record->idVariable()), self, o);
    if (!idVar) return kRunDone;
    // The panel's own screen keeps the registry (the same as self's for a
    // panel found in self's table).
    Gui* registry = panel->owner ? panel->owner : screen;
    // The counter is lowered before use: at -1 it gives -2, then -3.
    int32_t particleId = --registry->nextParticleId;
    particle->id = particleId;
    registry->addParticle(particle);
    idVar->setValueInt(particleId);
    return kRunDone;
}

ActionRunCode ActionGuiSetParticle::execute(Script* self) {
    Gui* screen = ownerScreenOf(self);
    if (!screen) return kRunDone;
    Item* particle = screen->findParticle(parseInt(resolveValue(orEmpty(record->particleId()), self, other.get())));
    if (!particle) return kRunDone;
    // The registry holds only effects made by GuiShowParticle.
    const TokenList& values = record->values();
    switch (record->property()) {
    case 0:
        // The value is compared as written, without resolving; a single value other than "true"
        // clears the flag.
        if (values.count == 1) static_cast<Particle*>(particle)->loop = strEquals(orEmpty(values.at(0)), "true");
        break;
    case 1:
        if (values.count == 1) static_cast<Particle*>(particle)->emitting = strEquals(orEmpty(values.at(0)), "true");
        break;
    case 2:
        particle->dead = true;
        break;
    default:
        break;
    }
    return kRunDone;
}

Action* ActionDataGuiShowParticle::makeAction(Script* other) const { return new ActionGuiShowParticle(this, other); }
Action* ActionDataGuiSetParticle::makeAction(Script* other) const { return new ActionGuiSetParticle(this, other); }
