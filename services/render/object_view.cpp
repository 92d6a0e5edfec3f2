/*
 * Loads shared view descriptions from a stream and draws the views made from them. A kind code
 * selects the description class, load fills it, and createView then binds a new view to it. Views
 * read image, size and offsets through the shared description, but each keeps its own colour, flip
 * and playback or fill state, so load has to come before createView for those copies to be right.
 */
#include "services/render/object_view.h"

#include <cmath>

#include "platform/video.h"
#include "services/core/file_stream.h"
#include "services/devices/input.h"
#include "services/render/color.h"
#include "services/render/content_links.h"
#include "services/render/image.h"

ObjectViewData::ObjectViewData(int32_t kind) : type(kind) {}

ObjectViewData::~ObjectViewData() {
    // Gives back this description's use of the image; the image itself is not deleted here.
    if (image) --image->useCount;
    delete[] name;
    delete area;
}

// Can run again on a loaded description: the old name, image use and area are released as their
// replacements are read. The order of reads is the record's layout, and derived loads call this
// first because their own fields follow the common ones.
void ObjectViewData::load(FileStream& stream) {
    delete[] name;
    name = stream.readString();
    if (image) --image->useCount;
    image = render::takeImage(stream.readI32());
    w = static_cast<float>(stream.readI32());
    h = static_cast<float>(stream.readI32());
    offsetX = static_cast<float>(stream.readI32());
    offsetY = static_cast<float>(stream.readI32());
    flip = stream.readI32();
    delete area;
    // A non-zero byte means an area record follows, which InputArea reads from the same stream.
    area = stream.readU8() != 0 ? new InputArea(stream) : nullptr;
}

void ObjectViewStaticData::load(FileStream& stream) {
    ObjectViewData::load(stream);
    frame = stream.readI32();
}

ObjectView* ObjectViewStaticData::createView() { return new ObjectViewStatic(this); }

void ObjectViewAnimatedData::load(FileStream& stream) {
    ObjectViewData::load(stream);
    animation.load(stream);
}

ObjectView* ObjectViewAnimatedData::createView() { return new ObjectViewAnimated(this); }

void ObjectViewFillerData::load(FileStream& stream) {
    ObjectViewData::load(stream);
    frame = stream.readI32();
    direction = stream.readI32();
    stepX = static_cast<float>(stream.readI32());
    stepY = static_cast<float>(stream.readI32());
    fillLength = static_cast<float>(stream.readI32());
}

ObjectView* ObjectViewFillerData::createView() { return new ObjectViewFiller(this); }

ObjectViewData* createObjectViewData(int32_t type) {
    switch (type) {
        case ObjectViewData::kStatic: return new ObjectViewStaticData;
        case ObjectViewData::kAnimated: return new ObjectViewAnimatedData;
        case ObjectViewData::kFiller: return new ObjectViewFillerData;
        default: return nullptr;
    }
}

// Views

ObjectView::ObjectView(ObjectViewData* d) : data(d), color(new Color), flip(d ? d->flip : 0) {}

ObjectView::~ObjectView() { delete color; }

void ObjectView::update() {}

void ObjectView::draw() { drawOn(platform::video()); }

void ObjectView::drawOn(platform::Video&) {}

bool ObjectView::isVisible(float x, float y) const {
    ViewRect view;
    if (!render::cameraRect(view)) return true;
    return isVisibleIn(x, y, view);
}

void ObjectViewStatic::drawOn(platform::Video& device) {
    const ObjectViewStaticData* d = static_cast<const ObjectViewStaticData*>(data);
    // Game y grows downwards, so the vertical offset is negated for drawing.
    if (d->image) d->image->drawFrameAt(device, d->frame, d->offsetX, -d->offsetY, d->w, d->h, color, flip);
}

ObjectViewAnimated::ObjectViewAnimated(ObjectViewAnimatedData* d) : ObjectView(d) { state.start(d->animation); }

// The playback state belongs to the view and the animation to the description, so views sharing
// one description advance independently.
void ObjectViewAnimated::update() { state.advance(animation()); }

void ObjectViewAnimated::drawOn(platform::Video& device) {
    int32_t frame = state.frame(animation());
    // A negative frame means there is nothing to draw.
    if (frame < 0 || !data->image) return;
    data->image->drawFrameAt(device, frame, data->offsetX, -data->offsetY, data->w, data->h, color, flip);
}

bool ObjectViewAnimated::isFinished() const { return state.finished(animation()); }

ObjectViewFiller::ObjectViewFiller(ObjectViewFillerData* d) : ObjectView(d), fillLength(d->fillLength) {
    // Without this flag onScreenIn would test just the frame's box and skip a filler whose filled
    // stretch is still in view.
    reachesBeyondFrame_ = true;
}

// Draws copies from the far end of the fill back towards the object, one step apart.
void ObjectViewFiller::drawOn(platform::Video& device) {
    const ObjectViewFillerData* d = static_cast<const ObjectViewFillerData*>(data);
    if (!d->image || d->direction < 0 || d->direction > 3) return;
    float step = d->direction <= 1 ? d->stepX : d->stepY;
    // Also keeps the division below from dividing by zero.
    if (!(step > 0)) return;
    // With fillLength 100 and step 32, ceil(3.125) - 1 gives 3 copies; for direction 1 they sit at
    // dx 68, 36 and 4. A length of 96 gives 2, at 64 and 32, and a length no greater than one step
    // gives none.
    float copies = std::ceil(fillLength / step) - 1.0f;
    if (!(copies > 0)) return;
    float dx = 0, dy = 0;
    switch (d->direction) {
        case 0: dx = step - fillLength; break;
        case 1: dx = fillLength - step; break;
        case 2: dy = step - fillLength; break;
        default: dy = fillLength - step; break;
    }
    // The cap comes before the cast because converting a float too large for int64_t is undefined.
    int64_t count = copies >= 1e9f ? 1000000000 : static_cast<int64_t>(copies);
    for (int64_t i = 0; i < count; ++i) {
        d->image->drawFrameAt(device, d->frame, d->offsetX + dx, -(dy + d->offsetY), d->w, d->h, color, flip);
        switch (d->direction) {
            case 0: dx += step; break;
            case 1: dx -= step; break;
            case 2: dy += step; break;
            default: dy -= step; break;
        }
    }
}

bool ObjectViewFiller::isVisibleIn(float x, float y, const ViewRect& view) const {
    const ObjectViewFillerData* d = static_cast<const ObjectViewFillerData*>(data);
    float cx = x + d->offsetX, cy = y + d->offsetY;
    float minX = cx - d->w, maxX = cx + d->w, minY = cy - d->h, maxY = cy + d->h;
    // The frame's box is stretched only on the side the fill runs to.
    switch (d->direction) {
        case 0: minX -= fillLength; break;
        case 1: maxX += fillLength; break;
        case 2: minY -= fillLength; break;
        case 3: maxY += fillLength; break;
        default: break;
    }
    return view.left <= maxX && view.right >= minX && view.top <= maxY && view.bottom >= minY;
}

// Kind -1 matches no loadable type. Width and height stay 0, so the visibility box shrinks to the
// object's position.
ObjectViewEmpty::ObjectViewEmpty() : ObjectView(new ObjectViewData(-1)) {}

// Unlike other views, this one made its own description and must free it; the base destructor
// deletes only the colour.
ObjectViewEmpty::~ObjectViewEmpty() { delete data; }
