// What the GUI particle commands need of a running particle effect. The
// effect runtime is not part of the engine yet: until it is, no effect is
// made and the flags below change nothing. Fill these in against the effect
// class (made with init(effect index, x, y); its loop and emitting flags).
#pragma once
#include <cstdint>

class Item;

// A new effect of that record at (x, y) relative to its panel's centre, or
// none when effects cannot be made.
Item* createGuiParticle(int32_t effectIndex, float x, float y);
// The effect's loop flag (false for anything that is no effect).
bool guiParticleLoops(const Item* particle);
void setGuiParticleLoop(Item* particle, bool loop);
void setGuiParticleEmitting(Item* particle, bool emitting);
