// A texture with its frame table: a content record whose pixels come from a
// graphics-pack entry (colour JPEG, frame table, alpha JPEG), a loose PNG with
// a frame-table side file, or any picture file named at run time. Drawing is
// y-up in the caller's world transform, so callers negate game y.
#pragma once
#include <cstdint>

#include "platform/video.h"
#include "services/core/data_base.h"
#include "services/render/color.h"
#include "services/render/uv.h"

class Image : public DataBase {
public:
    explicit Image(int32_t bodyOffset = 0);
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    char* path = nullptr;     // loose or external picture path (new[]), null when none
    int32_t source = 0;       // pack of the entry: 0 graphics pack, 1 localization pack
    int32_t frameCount = 0;
    UV** frames = nullptr;    // frameCount slots; an absent frame is null
    platform::TextureId texture = 0;
    int32_t width = 0;        // the texture's size in pixels
    int32_t height = 0;
    // Set by the graphics-pack (or localized-image) index.
    bool inPack = false;
    bool pixelsLoaded = false;
    int32_t packOffset = 0;   // first byte of the entry, just after its size

    // Reads the record body once (path, source).
    void loadRecord();
    // Decodes the pixels into a texture once: from the pack when inPack, else
    // the loose PNG and its side file.
    void loadPixels();
    // loadRecord, then loadPixels.
    void load();
    void loadFromPack();
    void loadLoose();
    // Replaces everything by the picture file at newPath (taken over, new[]),
    // as one frame; joins the content manager's external images.
    void loadExternal(char* newPath);
    // Frees texture and frame table; the record (path, source, uses) stays.
    void unload();

    // Texture of width x height from BGRA pixels, bottom row first.
    void createTexture(const uint8_t* bgraBottomUp);

    // The frame, or null when absent or outside the table.
    const UV* frame(int32_t index) const {
        if (!pixelsLoaded || index < 0 || index >= frameCount || !frames) return nullptr;
        return frames[index];
    }
    float frameWidth(int32_t index) const;
    float frameHeight(int32_t index) const;

    // One quad: (x0, y0, uAtX0, vAtY0), (x1, y0, uAtX1, vAtY0), (x0, y1, uAtX0,
    // vAtY1), (x1, y1, uAtX1, vAtY1). Nothing without pixels. Inline: every
    // drawn frame comes through here.
    void drawQuad(float x0, float x1, float y0, float y1, float uAtX0, float uAtX1, float vAtY1, float vAtY0,
                  uint32_t argb, int32_t frameIndex = -1) const {
        if (!pixelsLoaded) return;
        platform::video().drawFrameQuad(texture, x0, x1, y0, y1, uAtX0, uAtX1, vAtY1, vAtY0, argb, frameIndex);
    }
    // Centred at (x, y) with size (w, h); flip 1 mirrors in x, 2 in y, 3 both.
    void drawFrameAt(int32_t frame, float x, float y, float w, float h, const Color* color, int32_t flip) const;
    // The same on the device in use, fetched by the caller (once for many
    // draws). Inline: the object views draw through here.
    void drawFrameAt(platform::Video& device, int32_t index, float x, float y, float w, float h, const Color* color,
                     int32_t flip) const {
        // A tint is drawn out of line: the untinted draw then calls nothing
        // but the device and keeps no registers across a call.
        if (!isUntinted(color)) {
            drawTintedFrameAt(device, index, x, y, w, h, color, flip);
            return;
        }
        drawFrameArgbAt(device, index, x, y, w, h, 0xFFFFFFFFu, flip);
    }
    void drawFrameRgba(int32_t frame, float x, float y, float w, float h, float r, float g, float b, float a) const;
    void drawFrameCentered(int32_t frame, float w, float h, const Color* color, int32_t flip) const;
    // From (x, y) to (x + w, y + h); y is the bottom edge.
    void drawFrameRect(int32_t frame, float x, float y, float w, float h, const Color* color) const;
    // Part of the frame: mode 1 fills left to right, 3 bottom up, 4 top down,
    // by fraction f; any other mode draws nothing.
    void drawFramePartial(int32_t mode, int32_t frame, float x, float y, float w, float h, float f,
                          const Color* color) const;

private:
    // A colour that is there and not opaque white, out of line for the inline
    // draws.
    void drawTintedFrameAt(platform::Video& device, int32_t index, float x, float y, float w, float h,
                           const Color* color, int32_t flip) const;
    void drawFrameArgbAt(platform::Video& device, int32_t index, float x, float y, float w, float h, uint32_t argb,
                         int32_t flip) const {
        const UV* uv = frame(index);
        if (!uv) return;
        float hw = w / 2.0f, hh = h / 2.0f;
        if (flip == 1 || flip == 3) hw = -hw;
        if (flip == 2 || flip == 3) hh = -hh;
        // frame() answers only with the pixels loaded.
        device.drawFrameQuad(texture, x - hw, x + hw, y - hh, y + hh, uv->uLeft, uv->uRight, uv->vTop, uv->vBottom,
                             argb, index);
    }
    void read(FileStream& stream) override;
    void releasePixels();
};
