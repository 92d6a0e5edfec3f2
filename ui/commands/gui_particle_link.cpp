/*
 * Makes particle effects and reads or changes their flags through plain Item pointers, so callers
 * need not know the Particle type.
 */
#include "ui/commands/gui_particle_link.h"

#include "world/item.h"
#include "world/particle.h"

namespace {
// The kind is checked before the cast: null or another kind of item gives none, so the setters do
// nothing and guiParticleLoops answers false.
Particle* asParticle(Item* item) {
    return item && item->kind == Item::kParticle ? static_cast<Particle*>(item) : nullptr;
}
const Particle* asParticle(const Item* item) {
    return item && item->kind == Item::kParticle ? static_cast<const Particle*>(item) : nullptr;
}
}  // namespace

Item* createGuiParticle(int32_t effectIndex, float x, float y) {
    auto* particle = new Particle;
    // An index naming no record still gives an effect: it ends at its first update.
    particle->init(effectIndex, x, y);
    // The effect is in no list yet; the caller has to take it over.
    return particle;
}

bool guiParticleLoops(const Item* particle) {
    const Particle* p = asParticle(particle);
    return p && p->loop;
}

void setGuiParticleLoop(Item* particle, bool loop) {
    if (Particle* p = asParticle(particle)) p->loop = loop;
}

void setGuiParticleEmitting(Item* particle, bool emitting) {
    if (Particle* p = asParticle(particle)) p->emitting = emitting;
}
