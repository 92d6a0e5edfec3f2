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

inline void stepFrame(Level& level, platform::HeadlessVideo& video) {
    level.update();
    level.render();
    video.present();
    deleteRetired();
}

}  // namespace bench
