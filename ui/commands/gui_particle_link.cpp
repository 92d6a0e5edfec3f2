#include "ui/commands/gui_particle_link.h"

#include "world/item.h"

Item* createGuiParticle(int32_t effectIndex, float x, float y) { return nullptr; }

bool guiParticleLoops(const Item* particle) { return false; }

void setGuiParticleLoop(Item* particle, bool loop) {}

void setGuiParticleEmitting(Item* particle, bool emitting) {}
