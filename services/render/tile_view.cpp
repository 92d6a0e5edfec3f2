/*
 * Loads tile descriptions from a stream and draws the views made from them. createTileViewData
 * picks the class by type, load fills it, and createView hands out a view that reads its
 * description through a bare pointer, so the description must outlive its views.
 */
#include "services/render/tile_view.h"

#include "services/core/file_stream.h"
#include "services/render/content_links.h"
#include "services/render/image.h"

TileViewData::TileViewData(int32_t kind) : type(kind) {}

TileViewData::~TileViewData() {
    if (image) --image->useCount;
}

void TileViewData::load(FileStream& stream) {
    // The previous image's use is given back first, so a second load still leaves one use counted.
    if (image) --image->useCount;
    image = render::takeImage(stream.readI32());
}

void TileViewStaticData::load(FileStream& stream) {
    TileViewData::load(stream);
    frame = stream.readI32();
}

TileView* TileViewStaticData::createView() { return new TileViewStatic(this); }

void TileViewAnimatedData::load(FileStream& stream) {
    TileViewData::load(stream);
    animation.load(stream);
}

TileView* TileViewAnimatedData::createView() { return new TileViewAnimated(this); }

TileViewData* createTileViewData(int32_t type) {
    switch (type) {
        case TileViewData::kStatic: return new TileViewStaticData;
        case TileViewData::kAnimated: return new TileViewAnimatedData;
        default: return nullptr;
    }
}

void TileViewStatic::draw(float x, float y, float w, float h) {
    const TileViewStaticData* d = static_cast<const TileViewStaticData*>(data);
    // Game y grows downward while the projection's y grows upward, hence the sign.
    if (d->image) d->image->drawFrameAt(d->frame, x, -y, w, h, nullptr, 0);
}

TileViewAnimated::TileViewAnimated(TileViewAnimatedData* d) : TileView(d) { state.start(d->animation); }

void TileViewAnimated::update() { state.advance(animation()); }

void TileViewAnimated::draw(float x, float y, float w, float h) {
    int32_t frame = state.frame(animation());
    // A negative frame means there is nothing to draw.
    if (frame >= 0 && data->image) data->image->drawFrameAt(frame, x, -y, w, h, nullptr, 0);
}

bool TileViewAnimated::isFinished() const { return state.finished(animation()); }
