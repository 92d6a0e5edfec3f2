/*
 * Stands in for a window and graphics device by keeping plain state and a list of clears and
 * draws. Draws pass through the world transform as they are recorded, while their projection is
 * stored once in a side list and referred to by index. present() swaps the list and its
 * projections together into the presented pair, so the indexes stay valid. Pixels are made only
 * when readBackBuffer() asks: rasterise() replays the list in order, projects the corners and
 * looks textures up by id at that moment. A window must exist before createDevice(), which, like
 * resetDevice(), takes the back buffer size from the client area.
 */
#include "platform/headless/headless_video.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// A window frame like the desktop's fixed-size captioned window.
constexpr FrameExtents kWindowedFrame{3, 26, 3, 3};

struct ScreenVertex {
    float x, y, u, v;
};

// Evaluated from the same end whichever way the edge runs, so the two
// triangles of a quad get exactly opposite values along their shared edge.
float edge(const ScreenVertex& a, const ScreenVertex& b, float px, float py) {
    // The ends are ordered by x, then y, so edge(a, b) and edge(b, a) do the same arithmetic and
    // differ only in sign. Rounding could otherwise leave a pixel on the seam claimed by both
    // triangles or by neither.
    bool reversed = a.x > b.x || (a.x == b.x && a.y > b.y);
    const ScreenVertex& p = reversed ? b : a;
    const ScreenVertex& q = reversed ? a : b;
    float e = (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
    return reversed ? -e : e;
}

// Exactly one of two triangles sharing an edge claims the pixels on it.
bool ownsTies(const ScreenVertex& a, const ScreenVertex& b) {
    // Relies on both triangles having positive area, so they run along a shared edge in opposite
    // directions and one answer is true. With y down this gives ties to left edges and level top
    // edges.
    float dx = b.x - a.x, dy = b.y - a.y;
    return dy < 0 || (dy == 0 && dx > 0);
}

uint8_t blendChannel(int src, int dst, int alpha, BlendMode mode) {
    // Adding 127 before the division rounds to nearest. With src 200, alpha 128 and dst 100,
    // additive gives 100 + 100 = 200 and normal gives 38427 / 255 = 150. Only the additive sum can
    // pass 255 and need the cap.
    int out = mode == BlendMode::Additive ? (src * alpha + 127) / 255 + dst
                                          : (src * alpha + dst * (255 - alpha) + 127) / 255;
    return static_cast<uint8_t>(std::min(out, 255));
}

}  // namespace

HeadlessVideo::HeadlessVideo() = default;

// Assigns a default object over this one, so failure switches, counters and the record go too.
// Texture ids start again from 1, so an id kept from before may name a different texture, and
// pointers from texture() no longer hold.
void HeadlessVideo::reset() {
    *this = HeadlessVideo();
}

FrameExtents HeadlessVideo::frameExtents(bool fullscreenStyle) {
    return fullscreenStyle ? FrameExtents{} : kWindowedFrame;
}

bool HeadlessVideo::createWindow(const WindowSettings& settings) {
    // A simulated failure returns before anything is written, so the earlier window state and
    // settings stay.
    if (failCreateWindow) return false;
    created = settings;
    windowOpen_ = true;
    placeWindow(settings.fullscreen, settings.x, settings.y, settings.width, settings.height);
    return true;
}

void HeadlessVideo::destroyWindow() {
    windowOpen_ = false;
    // The device goes with its window, but the textures and the recorded frames remain.
    deviceOpen_ = false;
    shown = false;
}

// Also ends the minimized state, without posting an event. The back buffer keeps its old size
// until the device is created or reset.
void HeadlessVideo::placeWindow(bool full, int x, int y, int width, int height) {
    fullscreen = full;
    minimized = false;
    if (full) {
        winX_ = 0;
        winY_ = 0;
        // The display size is read here once; a later setDisplaySize() does not resize a window
        // already placed.
        winW_ = displayWidth_;
        winH_ = displayHeight_;
    } else {
        winX_ = x;
        winY_ = y;
        winW_ = width;
        winH_ = height;
    }
}

void HeadlessVideo::outerRect(int& x, int& y, int& width, int& height) {
    x = winX_;
    y = winY_;
    width = winW_;
    height = winH_;
}

void HeadlessVideo::clientSize(int& width, int& height) {
    FrameExtents f = frameExtents(fullscreen);
    // A window smaller than its frame gives a client size of 0, not a negative one.
    width = std::max(0, winW_ - f.left - f.right);
    height = std::max(0, winH_ - f.top - f.bottom);
}

void HeadlessVideo::minimizeWindow() {
    minimized = true;
    events_.push_back({VideoEventKind::Minimized});
}

void HeadlessVideo::pumpEvents(std::vector<VideoEvent>& out) {
    // Appends to what the caller already has in out; clearing the queue afterwards means each
    // event is delivered once.
    out.insert(out.end(), events_.begin(), events_.end());
    events_.clear();
}

bool HeadlessVideo::createDevice(bool vsyncOn) {
    if (failCreateDevice || !windowOpen_) return false;
    deviceOpen_ = true;
    vsync = vsyncOn;
    clientSize(backWidth_, backHeight_);
    return true;
}

DeviceStatus HeadlessVideo::testDevice() {
    if (statusQueue_.empty()) return DeviceStatus::Ok;
    DeviceStatus s = statusQueue_.front();
    statusQueue_.erase(statusQueue_.begin());
    return s;
}

bool HeadlessVideo::resetDevice(bool vsyncOn) {
    ++resetCount;
    // The switch works for one reset and then clears itself. A failed reset is still counted, but
    // leaves vsync and the back buffer size as they were.
    if (failNextReset) {
        failNextReset = false;
        return false;
    }
    vsync = vsyncOn;
    clientSize(backWidth_, backHeight_);
    return true;
}

void HeadlessVideo::backBufferSize(int& width, int& height) {
    width = backWidth_;
    height = backHeight_;
}

TextureId HeadlessVideo::createTexture(int width, int height, const uint8_t* bgraBottomUp) {
    HeadlessTexture t;
    t.width = width;
    t.height = height;
    // Widened before multiplying so that a large texture does not overflow int. The caller's data
    // must hold this many bytes; with a null pointer the texture starts as all zeros, which is
    // transparent.
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bgraBottomUp) t.pixels.assign(bgraBottomUp, bgraBottomUp + bytes);
    else t.pixels.assign(bytes, 0);
    TextureId id = nextTexture_++;
    textures_[id] = std::move(t);
    return id;
}

// Frames already recorded keep the id, so rendering one after this draws its quads as if
// untextured. An unknown id is ignored.
void HeadlessVideo::releaseTexture(TextureId id) { textures_.erase(id); }

// The map keeps its elements in place, so the pointer stays good while other textures come and go,
// until this one is released.
const HeadlessTexture* HeadlessVideo::texture(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
}

void HeadlessVideo::clear(uint32_t argb) {
    RecordedOp op;
    op.clear.whole = true;
    op.clear.color = argb;
    ops_.push_back(op);
}

// The rectangle is stored as given, in top-down pixels with x1 and y1 excluded; clipping waits
// until the frame is rendered.
void HeadlessVideo::clearRect(int x0, int y0, int x1, int y1, uint32_t argb) {
    RecordedOp op;
    op.clear.whole = false;
    op.clear.x0 = x0;
    op.clear.y0 = y0;
    op.clear.x1 = x1;
    op.clear.y1 = y1;
    op.clear.color = argb;
    ops_.push_back(op);
}

void HeadlessVideo::present() {
    ++presentCount;
    // Swapped, not moved: the vectors keep their capacity, so a steady frame
    // records without growing any of them.
    presented_.swap(ops_);
    // After the swap this list holds the frame presented before, which is dropped here.
    ops_.clear();
    presentedProjections_.swap(projections_);
    restartProjections();
    presentedOnce_ = true;
}

void HeadlessVideo::clearRecord() {
    ops_.clear();
    restartProjections();
}

// Keeps projections_ from ever being empty, as setProjection() reads its last entry. Noting the
// draw count lets a projection set before the first draw replace entry 0.
void HeadlessVideo::restartProjections() {
    projections_.clear();
    projections_.push_back(projection_);
    projectionIndex_ = 0;
    drawsAtProjection_ = drawCalls_;
}

void HeadlessVideo::setProjection(const Matrix& m) {
    Video::setProjection(m);
    Matrix& last = projections_.back();
    // A byte comparison: setting the same matrix again adds no entry.
    if (std::memcmp(&last, &m, sizeof m) == 0) return;
    // No draw has used the last entry yet, so it can be overwritten. Setting A, drawing, setting
    // B, setting C and drawing leaves the list A, C, with the draws at indexes 0 and 1.
    if (drawCalls_ == drawsAtProjection_) {
        last = m;
        return;
    }
    projections_.push_back(m);
    projectionIndex_ = static_cast<uint32_t>(projections_.size() - 1);
    drawsAtProjection_ = drawCalls_;
}

// Doubles as the vector's own growth does, so the record keeps its footprint.
void HeadlessVideo::growOps() { ops_.reserve(ops_.size() + std::max<size_t>(ops_.size(), 1)); }

__attribute__((noinline)) void HeadlessVideo::drawFrameQuadAfterGrowing(TextureId tex, float x0, float x1, float y0,
                                                                       float y1, float uAtX0, float uAtX1,
                                                                       float vAtY1, float vAtY0, uint32_t argb,
                                                                       int frame) {
    growOps();
    // There is now room for at least one more op, so this second call takes the usual path and
    // cannot come back here. The qualified name avoids a virtual call.
    HeadlessVideo::drawFrameQuad(tex, x0, x1, y0, y1, uAtX0, uAtX1, vAtY1, vAtY0, argb, frame);
}

// The corners of the returned draw are unset and the caller must write all of them. The reference
// holds only until the next op is appended, which may move the list.
inline RecordedDraw& HeadlessVideo::newDraw(TextureId texture, int frame, uint32_t argb) {
    // Counts over the whole life of the object, not per frame; setProjection() compares it to
    // learn whether the last projection has been used.
    ++drawCalls_;
    if (ops_.size() == ops_.capacity()) growOps();
    // Never full here: the growth kept apart leaves the append small enough
    // to be inlined.
    if (ops_.size() == ops_.capacity()) __builtin_unreachable();
    // Built in place, each field written once: a draw is recorded for every
    // quad of every frame.
    return ops_.emplace_back(texture, frame, argb, blend_, projectionIndex_).draw;
}

void HeadlessVideo::drawQuad(TextureId tex, const QuadVertex v[4], int frame) {
    // Everything read before the record is written: the compiler cannot
    // tell the record from the vertices or the transform.
    const Matrix w = world_;
    float x[4], y[4], u[4], vv[4];
    for (int i = 0; i < 4; ++i) {
        float z;
        transformPoint(w, v[i].x, v[i].y, v[i].z, x[i], y[i], z);
        u[i] = v[i].u;
        vv[i] = v[i].v;
    }
    // One colour serves the whole quad: the first vertex's. The transformed z is dropped, and the
    // rasteriser projects with z = 0.
    RecordedDraw& d = newDraw(tex, frame, v[0].color);
    for (int i = 0; i < 4; ++i) {
        d.x[i] = x[i];
        d.y[i] = y[i];
        d.u[i] = u[i];
        d.v[i] = vv[i];
    }
}

void HeadlessVideo::drawFrameQuad(TextureId tex, float x0, float x1, float y0, float y1, float uAtX0, float uAtX1,
                                  float vAtY1, float vAtY0, uint32_t argb, int frame) {
    // A full record grows out of line and comes back: the usual draw then
    // keeps nothing across a call.
    if (ops_.size() == ops_.capacity()) {
        drawFrameQuadAfterGrowing(tex, x0, x1, y0, y1, uAtX0, uAtX1, vAtY1, vAtY0, argb, frame);
        return;
    }
    // The corners (x, y, 0) times the world transform summed as transformPoint
    // sums them; each product is made once for the two corners sharing it.
    const Matrix& w = world_;
    // These products are not left out although z is 0: adding them can change the sign of a zero
    // or give NaN for an infinite entry, so the sums could differ from drawQuad's.
    const float zx = 0.0f * w.m[2][0], zy = 0.0f * w.m[2][1];
    const float tx = w.m[3][0], ty = w.m[3][1];
    const float x0x = x0 * w.m[0][0], x1x = x1 * w.m[0][0], y0x = y0 * w.m[1][0], y1x = y1 * w.m[1][0];
    const float x0y = x0 * w.m[0][1], x1y = x1 * w.m[0][1], y0y = y0 * w.m[1][1], y1y = y1 * w.m[1][1];
    const float cx[4] = {x0x + y0x + zx + tx, x1x + y0x + zx + tx, x0x + y1x + zx + tx, x1x + y1x + zx + tx};
    const float cy[4] = {x0y + y0y + zy + ty, x1y + y0y + zy + ty, x0y + y1y + zy + ty, x1y + y1y + zy + ty};
    RecordedDraw& d = newDraw(tex, frame, argb);
    for (int i = 0; i < 4; ++i) {
        d.x[i] = cx[i];
        d.y[i] = cy[i];
    }
    d.u[0] = d.u[2] = uAtX0;
    d.u[1] = d.u[3] = uAtX1;
    // Corners 0 and 1 lie at y0, 2 and 3 at y1; the parameters name vAtY1 before vAtY0, so
    // swapping them by mistake flips the image.
    d.v[0] = d.v[1] = vAtY0;
    d.v[2] = d.v[3] = vAtY1;
}

std::vector<RecordedDraw> HeadlessVideo::draws() const {
    std::vector<RecordedDraw> out;
    for (const RecordedOp& op : ops_)
        if (op.isDraw) out.push_back(op.draw);
    return out;
}

std::vector<RecordedDraw> HeadlessVideo::presentedDraws() const {
    std::vector<RecordedDraw> out;
    for (const RecordedOp& op : presented_)
        if (op.isDraw) out.push_back(op.draw);
    return out;
}

bool HeadlessVideo::readBackBuffer(int& width, int& height, std::vector<uint8_t>& bgraTopDown) {
    // On failure the outputs are left untouched. A zero-sized client area ends here even when the
    // device is open.
    if (!deviceOpen_ || backWidth_ <= 0 || backHeight_ <= 0) return false;
    width = backWidth_;
    height = backHeight_;
    // Once a frame has been presented, that one is shown and the frame being built is ignored;
    // before that, the unfinished frame is used. Either is rendered at the present back buffer
    // size, even if it was recorded at another.
    bgraTopDown = presentedOnce_ ? rasterise(presented_, presentedProjections_, width, height)
                                 : rasterise(ops_, projections_, width, height);
    return true;
}

std::vector<uint8_t> HeadlessVideo::rasterise(const std::vector<RecordedOp>& ops,
                                              const std::vector<Matrix>& projections, int width, int height) const {
    const Matrix identity = identityMatrix();
    std::vector<uint8_t> target(static_cast<size_t>(width) * height * 4, 0);
    auto fill = [&](int x0, int y0, int x1, int y1, uint32_t argb) {
        // Clipping keeps the writes inside target: columns -5 to 10 become 0 to 10. A rectangle
        // that ends up empty or inverted fills nothing.
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width);
        y1 = std::min(y1, height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint8_t* p = &target[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = argb & 0xFF;
                p[1] = (argb >> 8) & 0xFF;
                p[2] = (argb >> 16) & 0xFF;
                p[3] = 0xFF;
            }
    };
    for (const RecordedOp& op : ops) {
        if (!op.isDraw) {
            const RecordedClear& c = op.clear;
            if (c.whole) fill(0, 0, width, height, c.color);
            else fill(c.x0, c.y0, c.x1, c.y1, c.color);
            continue;
        }
        const RecordedDraw& d = op.draw;
        const HeadlessTexture* tex = texture(d.texture);
        // An index beyond the given list falls back to the identity, so the corners are then taken
        // as already projected.
        const Matrix& projection = d.projectionIndex < projections.size() ? projections[d.projectionIndex] : identity;
        ScreenVertex sv[4];
        for (int i = 0; i < 4; ++i) {
            float cx, cy, cz;
            transformPoint(projection, d.x[i], d.y[i], 0.0f, cx, cy, cz);
            // Maps -1..1 to pixels and turns y over, since rows run downwards. At width 800, cx =
            // 0.5 gives 1.5 * 0.5 * 800 = 600; cy = 1 gives row 0.
            sv[i] = {(cx + 1.0f) * 0.5f * width, (1.0f - cy) * 0.5f * height, d.u[i], d.v[i]};
        }
        int va = (d.color >> 24) & 0xFF, vr = (d.color >> 16) & 0xFF, vg = (d.color >> 8) & 0xFF,
            vb = d.color & 0xFF;
        // The two halves of the strip share the edge 1-2 but wind in opposite ways.
        const int tris[2][3] = {{0, 1, 2}, {1, 2, 3}};
        for (const auto& t : tris) {
            ScreenVertex a = sv[t[0]], b = sv[t[1]], c = sv[t[2]];
            float area = edge(a, b, c.x, c.y);
            // A triangle with no area covers nothing, and the interpolation below would divide by
            // zero.
            if (area == 0) continue;
            if (area < 0) {
                // Gives both halves the same winding, which the inside test and ownsTies() need.
                // Mirrored quads are therefore drawn too, not culled.
                std::swap(b, c);
                area = -area;
            }
            // Limits the scan to the triangle's box within the target; one wholly outside gives an
            // empty loop.
            int minX = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            int maxX = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            int minY = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            int maxY = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            bool tieBC = ownsTies(b, c), tieCA = ownsTies(c, a), tieAB = ownsTies(a, b);
            for (int y = minY; y <= maxY; ++y) {
                for (int x = minX; x <= maxX; ++x) {
                    float px = x + 0.5f, py = y + 0.5f;
                    // Each value is the weight of the corner opposite its edge, measured at the
                    // pixel's centre; divided by area they interpolate u and v.
                    float w0 = edge(b, c, px, py), w1 = edge(c, a, px, py), w2 = edge(a, b, px, py);
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // A centre exactly on an edge counts only if this triangle owns that edge. An
                    // upright quad from x = 0.5 to 2.5 fills columns 0 and 1 but not 2, so quads
                    // side by side neither overlap nor leave a gap.
                    if ((w0 == 0 && !tieBC) || (w1 == 0 && !tieCA) || (w2 == 0 && !tieAB)) continue;
                    float u = (w0 * a.u + w1 * b.u + w2 * c.u) / area;
                    float v = (w0 * a.v + w1 * b.v + w2 * c.v) / area;
                    int tb = 255, tg = 255, tr = 255, ta = 255;
                    // With no texture the texel stays opaque white, so the quad shows its plain
                    // colour.
                    if (tex && tex->width > 0 && tex->height > 0) {
                        // Nearest texel, held at the border: u = 1 at width 64 gives 64, cut to
                        // 63. Rows are stored bottom first, so v = 0 reads the bottom row.
                        int tx = std::clamp(static_cast<int>(std::floor(u * tex->width)), 0, tex->width - 1);
                        int ty = std::clamp(static_cast<int>(std::floor(v * tex->height)), 0, tex->height - 1);
                        const uint8_t* texel = &tex->pixels[(static_cast<size_t>(ty) * tex->width + tx) * 4];
                        tb = texel[0];
                        tg = texel[1];
                        tr = texel[2];
                        ta = texel[3];
                    }
                    // Texel times colour, rounded down: 128 * 128 / 255 gives 64. The resulting
                    // alpha weights the blend with what earlier ops left in the target.
                    int sb = tb * vb / 255, sg = tg * vg / 255, sr = tr * vr / 255, sa = ta * va / 255;
                    uint8_t* p = &target[(static_cast<size_t>(y) * width + x) * 4];
                    p[0] = blendChannel(sb, p[0], sa, d.blend);
                    p[1] = blendChannel(sg, p[1], sa, d.blend);
                    p[2] = blendChannel(sr, p[2], sa, d.blend);
                    p[3] = 0xFF;
                }
            }
        }
    }
    return target;
}

HeadlessVideo& headlessVideo() {
    // Made on the first call and shared by every caller, so state one test leaves behind is seen
    // by the next until reset().
    static HeadlessVideo* instance = new HeadlessVideo();  // never destroyed: used up to exit
    return *instance;
}

}  // namespace platform
