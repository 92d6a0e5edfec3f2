// What the level benches share: a strip of 16 x 16 frames as the content's
// image 0, the commands that set a mover going, and one frame as the game
// loop makes it.
#pragma once
#include <vector>

#include "platform/headless/headless_video.h"
#include "services/core/lifetime.h"
#include "support/content_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/world_writer.h"
#include "world/level.h"

namespace bench {

// Image 0: frames 16 x 16 pixels side by side, packed.
inline void addFrameStrip(ContentWriter& w, int frames) {
    w.images = {ContentSlot(imagew::imageRecord("strip"))};
    w.graphicsPack = std::vector<PackEntry>{
        {0, imagew::packEntry(imagew::Rgba(16 * frames, 16),
                              imagew::frameTable(frames, imagew::gridFrames(16 * frames, 16, 16, 16)))}};
}

// No deceleration and no gravity, speed 1 to the right, moved every frame.
inline std::vector<CommandSpec> moverStart() {
    return {cmd::set("t", 5, {"0"}), cmd::set("t", 4, {"0"}), cmd::set("t", 15, {"1", "1"}), cmd::updateMove("t")};
}

// count objects of type 0, ids from 0, in rows of 100 spread over width x
// height about the centre of a level 2000 x 1000: the same area whatever the
// count.
inline std::vector<PlacedObjectSpec> objectGrid(int count, int width, int height) {
    const int rowStep = height * 100 / count;
    std::vector<PlacedObjectSpec> objects;
    objects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        objects.push_back(placed(0, i, (i % 100) * (width / 100) - width / 2, (i / 100) * rowStep - height / 2));
    return objects;
}

// A level of one item layer "Items" holding the objects.
inline LevelSpec gridLevel(const std::vector<PlacedObjectSpec>& objects) {
    LevelSpec level;
    level.slotCount = static_cast<int32_t>(objects.size());
    level.layers = {itemLayer("Items", 2000, 1000, objects)};
    return level;
}

inline void stepFrame(Level& level, platform::HeadlessVideo& video) {
    level.update();
    level.render();
    video.present();
    deleteRetired();
}

}  // namespace bench
