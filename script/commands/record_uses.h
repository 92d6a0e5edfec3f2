// The uses of content records that command records hold: particle effects and
// sounds are counted from reading to deletion (clones count again), a SetCursor
// record preloads its cursor, and a Fire record loads its object type and
// counts one use of it once. Every call goes through gData and does nothing
// while there is no content manager.
#pragma once
#include <cstdint>

// Each returns true when a use was counted (and must later be given back).
bool takeParticleUse(int32_t index);   // loads the effect and counts one use
bool addParticleUse(int32_t index);    // one more use (a clone)
void giveBackParticleUse(int32_t index);

bool takeSoundUse(int32_t index);      // loads the variant list and counts one use
bool addSoundUse(int32_t index);
void giveBackSoundUse(int32_t index);

// Loads the cursor record so that its first use costs nothing.
void preloadCursor(int32_t index);

// Loads the object type and counts one use. A type whose own handlers fire
// that same type is marked as loading while its body is read, so the nested
// record counts its use and loading does not recurse.
void takeObjectTypeUse(int32_t index);
