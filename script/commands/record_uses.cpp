#include "script/commands/record_uses.h"

#include "services/core/data.h"

// A use is taken for any index: the content manager ignores a bad index both
// when counting and when the use is given back, so the two stay in step.

bool takeParticleUse(int32_t index) {
    if (!gData) return false;
    gData->getParticleData(index);
    gData->changeParticleRef(index, true);
    return true;
}

bool addParticleUse(int32_t index) {
    if (!gData) return false;
    gData->changeParticleRef(index, true);
    return true;
}

void giveBackParticleUse(int32_t index) {
    if (gData) gData->changeParticleRef(index, false);
}

bool takeSoundUse(int32_t index) {
    if (!gData) return false;
    gData->getSound(index);
    gData->changeSoundRef(index, true);
    return true;
}

bool addSoundUse(int32_t index) {
    if (!gData) return false;
    gData->changeSoundRef(index, true);
    return true;
}

void giveBackSoundUse(int32_t index) {
    if (gData) gData->changeSoundRef(index, false);
}

void preloadCursor(int32_t index) {
    if (gData) gData->getCursorData(index);
}

// The object type's loader marks the record as loading before it reads the
// type's handler set, so a Fire of the same type inside it counts its use and
// returns without reading the body again.
void takeObjectTypeUse(int32_t index) {
    if (gData) gData->getObjectData(index);
}
