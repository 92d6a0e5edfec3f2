#include "world/collision_data.h"

#include <memory>

#include "services/core/data.h"
#include "services/core/file_stream.h"

CollisionData::CollisionData(int32_t offset) { bodyOffset = offset; }

CollisionData::~CollisionData() { unload(); }

void CollisionData::load() {
    if (loaded || loading) return;
    loading = true;
    std::unique_ptr<FileStream> stream(gData->openAt(bodyOffset));
    read(*stream);
    loading = false;
    loaded = true;
}

void CollisionData::unload() {
    if (!loaded) return;
    loaded = false;
}

// The shape's fields are read here once the collision layer exists.
void CollisionData::read(FileStream&) {}
