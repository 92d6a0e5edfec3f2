// ShowParticle, ShowParticleLayer and SetParticle.
#include "commands/effects/effect_commands.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/text.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"
#include "world/particle.h"
#include "world/particle_data.h"

namespace {


// A looping effect is given the next run-time id of the level whose layer
// holds it (that level's own upkeep forgets it again when the layer deletes
// it), and the id is written to the variable. A one-shot, an effect without
// a record or a token that names no variable: no id.
void giveRuntimeId(Particle* effect, LayerItem* layer, const char* idToken, Script* self, Script* other) {
    if (!effect->data || !effect->data->loop) return;
    Var* var = resolveVar(orEmpty(idToken), self, other);
    Level* level = layer->level;
    if (!var || !level) return;
    effect->id = level->takeRuntimeId();
    level->addDynamicObject(effect);
    var->setValueInt(effect->id);
}

}  // namespace

ActionRunCode ActionShowParticle::execute(Script* self) {
    Script* o = other.get();
    // Only a level object has the facing, box centre and layer that place the effect.
    Object* anchor = resolveLevelObject(record->anchor(), self, o);
    if (!anchor || !anchor->layer) return kRunDone;
    int32_t mode = record->insertMode();
    // An effect in no layer would never be updated, drawn or deleted.
    if (mode != 0 && mode != 1) return kRunDone;
    LayerItem* layer = anchor->layer;

    float offsetX = record->offsetX();
    float offsetY = record->offsetY();
    // Facing left (-1): the box centre plus the offset; facing right: minus it.
    float s = -static_cast<float>(anchor->facing);
    float shiftX = s * (s * anchor->centreOffsetX + offsetX);
    auto* effect = new Particle;
    effect->init(record->particleIndex(), anchor->x + shiftX, anchor->y + offsetY);
    if (mode == 0)
        layer->items.insertBefore(anchor, effect);
    else
        layer->items.insertAfter(anchor, effect);
    if (record->attach()) effect->attachTo(anchor, offsetX, offsetY, shiftX - offsetX);

    const char* idToken = record->idVariable();
    if (idToken && !strEquals(idToken, "none")) giveRuntimeId(effect, layer, idToken, self, o);
    return kRunDone;
}

ActionRunCode ActionShowParticleLayer::execute(Script* self) {
    Script* o = other.get();
    Item* anchor = resolveObjectRef(orEmpty(record->anchor()), self, o);
    Level* level = gLevel;
    if (!anchor || !level) return kRunDone;
    Layer* found = level->findLayer(orEmpty(record->layerName()));
    auto* layer = found && found->type == Layer::kItem ? dynamic_cast<LayerItem*>(found) : nullptr;
    if (!layer) return kRunDone;

    auto* effect = new Particle;
    effect->init(record->particleIndex(), anchor->x + record->offsetX(), anchor->y + record->offsetY());
    layer->items.pushBack(effect);
    // "none" names no variable: no test for it is needed here.
    giveRuntimeId(effect, layer, record->idVariable(), self, o);
    return kRunDone;
}

ActionRunCode ActionSetParticle::execute(Script* self) {
    Item* target = resolveObjectRef(orEmpty(record->particle()), self, other.get());
    auto* effect = target && target->kind == Item::kParticle ? dynamic_cast<Particle*>(target) : nullptr;
    if (!effect) return kRunDone;
    const TokenList& values = record->values();
    switch (record->operation()) {
    case 0:
        effect->detach();
        break;
    case 1:
        if (values.count == 1) effect->loop = strEquals(orEmpty(values.at(0)), "true");
        break;
    case 2:
        if (values.count == 1) effect->emitting = strEquals(orEmpty(values.at(0)), "true");
        break;
    case 3:
        effect->dead = true;
        break;
    default:
        break;
    }
    return kRunDone;
}

Action* ActionDataShowParticle::makeAction(Script* other) const { return new ActionShowParticle(this, other); }
Action* ActionDataShowParticleLayer::makeAction(Script* other) const {
    return new ActionShowParticleLayer(this, other);
}
Action* ActionDataSetParticle::makeAction(Script* other) const { return new ActionSetParticle(this, other); }
