#include "world/collision_data.h"

#include <memory>

#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/render/image.h"

CollisionData::CollisionData(int32_t offset) { bodyOffset = offset; }

CollisionData::~CollisionData() { unload(); }

void CollisionData::load() { loadBodyOnce(); }

void CollisionData::unload() {
    if (!loaded) return;
    if (image) --image->useCount;
    image = nullptr;
    frame = 0;
    collisionType = kBlock;
    passMode = 0;
    loaded = false;
}

// int32 image index, frame, collision type, pass mode.
void CollisionData::read(FileStream& stream) {
    int32_t imageIndex = stream.readI32();
    frame = stream.readI32();
    collisionType = stream.readI32();
    passMode = stream.readI32();
    // Taken last: a body cut short ends in the fatal path before any use is counted.
    image = gData->getImage(imageIndex);
}
