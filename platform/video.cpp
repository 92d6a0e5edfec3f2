#include "platform/video.h"

#include "platform/headless/headless_video.h"
#include "platform/system.h"

namespace platform {

Video& video() {
    Backend& b = backend();
    if (!b.video) b.video = &headlessVideo();
    return *b.video;
}

void installVideo(Video* video) { backend().video = video; }

}  // namespace platform
