/*
 * Keeps a table of owned views and draws the one at the current index under the widget's own
 * transform. Loading and cloning both run the common widget part, empty the table, rebuild it and
 * set the current index last. Selection by id or name ends in one step that stores the index and
 * restarts the view, and lookups by index go through one range check.
 */
#include "ui/gui_image.h"

#include "platform/matrix.h"
#include "platform/video.h"
#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/gui_view.h"

namespace {
// Type code, id, a one-byte name, colour, box and the shortest kind tail (a
// static view's image and frame).
constexpr int32_t kMinimumViewBytes = 4 + 4 + 1 + 16 + 16 + 8;
constexpr float kDegreesToRadians = 0.01745329238474369f;
}  // namespace

GuiImage::GuiImage(int32_t typeCode) : GuiItem(typeCode) {}

GuiImage::~GuiImage() { deleteViews(); }

// Leaves a null table and a zero count, so a second call does nothing and a load or clone can
// refill the same widget.
void GuiImage::deleteViews() {
    for (int32_t i = 0; i < viewCount; ++i) {
        GuiView* view = views[i];
        views[i] = nullptr;
        delete view;
    }
    delete[] views;
    views = nullptr;
    viewCount = 0;
}

GuiView* GuiImage::viewAt(int32_t index) const {
    return views && index >= 0 && index < viewCount ? views[index] : nullptr;
}

bool GuiImage::update() {
    if (!GuiItem::update()) return false;
    // Looked up after the scripts have run, so a view selected by a handler in this step is the
    // one advanced.
    if (GuiView* view = currentViewPtr()) view->update();
    return true;
}

void GuiImage::render() {
    if (!visible) return;
    GuiView* view = currentViewPtr();
    if (!view) return;
    platform::Video& device = platform::video();
    platform::Matrix saved = device.world();
    // Widget coordinates have y down and clockwise turns, so both signs flip here: y = 40 moves by
    // -40, and a rotation of 90 becomes about -1.571 radians. Scale comes first and position last,
    // which keeps the turn about the widget's own centre.
    platform::Matrix local = platform::multiply(platform::scalingMatrix(scaleX, scaleY),
                                                platform::rotationZMatrix(-rotation * kDegreesToRadians));
    device.setWorld(platform::multiply(platform::multiply(local, platform::translationMatrix(x, -y)), saved));
    view->drawTinted(color);
    // Siblings drawn next expect the parent's world, so it must be put back.
    device.setWorld(saved);
}

void GuiImage::loadFromStream(FileStream& stream) {
    GuiItem::loadFromStream(stream);
    deleteViews();
    int32_t count = stream.readI32();
    if (count > 0) {
        // Dividing the bytes left avoids multiplying a damaged count, which could overflow. A view
        // takes at least 49 bytes, so 100 bytes left allow at most 2.
        if (count > stream.remaining() / kMinimumViewBytes)
            Console::fatal("Unexpected end of file [%s]!", stream.pathAnsi().c_str());
        views = new GuiView*[count]();
        viewCount = count;
        for (int32_t i = 0; i < count; ++i) {
            int32_t code = stream.readI32();
            GuiView* view = createGuiView(code);
            // Nothing after a view of unknown kind could be read.
            if (!view) Console::fatal("Unknown gui view type [%d] in [%s]!", code, stream.pathAnsi().c_str());
            views[i] = view;
            view->load(stream);
        }
    }
    currentView = stream.readI32();
}

void GuiImage::cloneFrom(const GuiItem& source) {
    // "onInit" fires inside this call, before the source's views are copied; an index set by that
    // handler is overwritten at the end.
    GuiItem::cloneFrom(source);
    deleteViews();
    const GuiImage* image = dynamic_cast<const GuiImage*>(&source);
    if (!image) return;
    if (image->viewCount > 0 && image->views) {
        views = new GuiView*[image->viewCount]();
        viewCount = image->viewCount;
        for (int32_t i = 0; i < viewCount; ++i) {
            const GuiView* from = image->views[i];
            // A skipped slot stays null instead of closing up, so the later views keep the indices
            // that currentView refers to.
            if (!from) continue;
            GuiView* view = createGuiView(from->type);
            if (!view) continue;
            view->copyFrom(*from);
            views[i] = view;
        }
    }
    currentView = image->currentView;
}

int32_t GuiImage::findViewIndex(int32_t viewId) const {
    for (int32_t i = 0; i < viewCount; ++i)
        if (views[i] && views[i]->id == viewId) return i;
    return 0;
}

void GuiImage::makeCurrent(int32_t index) {
    currentView = index;
    if (GuiView* view = currentViewPtr()) view->restart();
}

void GuiImage::selectView(int32_t viewId) { makeCurrent(findViewIndex(viewId)); }

void GuiImage::selectViewByName(const char* viewName) {
    int32_t index = 0;
    if (viewName) {
        for (int32_t i = 0; i < viewCount; ++i) {
            if (views[i] && views[i]->name && strEquals(views[i]->name, viewName)) {
                index = i;
                break;
            }
        }
    }
    makeCurrent(index);
}
