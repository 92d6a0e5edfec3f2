/*
 * Hands out the backend's video device, storing the headless one when none is set, and expands
 * frame quads for drawQuad.
 */
#include "platform/video.h"

#include "platform/headless/headless_video.h"
#include "platform/system.h"

namespace platform {

Video& video() {
    Backend& b = backend();
    if (!b.video) b.video = &headlessVideo();
    return *b.video;
}

// Null makes the next video() call store the headless device again.
void installVideo(Video* video) { backend().video = video; }

void Video::drawFrameQuad(TextureId texture, float x0, float x1, float y0, float y1, float uAtX0, float uAtX1,
                          float vAtY1, float vAtY0, uint32_t argb, int frame) {
    // Row by row, so both strip triangles share edge v[1]-v[2].
    const QuadVertex v[4] = {
        {x0, y0, 0.0f, argb, uAtX0, vAtY0},
        {x1, y0, 0.0f, argb, uAtX1, vAtY0},
        {x0, y1, 0.0f, argb, uAtX0, vAtY1},
        {x1, y1, 0.0f, argb, uAtX1, vAtY1},
    };
    drawQuad(texture, v, frame);
}

}  // namespace platform
