/*
 * Consumes the type-specific tail of widget records whose kinds have no full behaviour here, so
 * the next record starts at the right place in the stream. The base loader runs first, then a
 * switch on the type code reads what that kind adds. The values are discarded, except that a
 * window applies its size overrides.
 */
#include "ui/gui_stand_ins.h"

#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/render/gui_view.h"

namespace {

void skipInts(FileStream& stream, int32_t n) {
    for (int32_t i = 0; i < n; ++i) stream.readI32();
}

void skipImageTail(FileStream& stream) {
    int32_t views = stream.readI32();
    for (int32_t i = 0; i < views; ++i) skipGuiViewRecord(stream);
    stream.readI32();  // current view
}

void skipTextTail(FileStream& stream) { skipInts(stream, 4); }

}  // namespace

void skipGuiViewRecord(FileStream& stream) {
    int32_t code = stream.readI32();
    GuiView* view = createGuiView(code);
    if (!view) Console::fatal("Unknown gui view type [%d] in [%s]!", code, stream.pathAnsi().c_str());
    // Loading is what moves the stream past the view's fields; the object itself is not kept.
    view->load(stream);
    delete view;
}

void GuiStandIn::loadFromStream(FileStream& stream) {
    GuiItem::loadFromStream(stream);
    switch (type) {
    case kGuiText:
        skipTextTail(stream);
        break;
    case kGuiTextInput:
        skipInts(stream, 6);
        break;
    case kGuiCounter:
        skipTextTail(stream);
        stream.readI32();  // step interval
        stream.readU8();   // fast
        break;
    case kGuiProgress:
        skipImageTail(stream);
        skipInts(stream, 4);  // fill mode, reversed, segments, maximum
        stream.readF32();     // full alpha
        stream.readF32();     // empty alpha
        stream.readU8();      // inverted
        stream.readF32();     // speed up
        stream.readF32();     // speed down
        break;
    case kGuiDirection:
        skipImageTail(stream);
        skipInts(stream, 5);
        break;
    // Kinds without a case add no fields here, so just the common record is read.
    default:
        break;
    }
}

void GuiWindowStandIn::loadFromStream(FileStream& stream) {
    GuiPanel::loadFromStream(stream);
    skipInts(stream, 1 + 9 + 4);  // frame image, nine frames, four borders
    // Both overrides are read before either is applied, and zero keeps the size from the record.
    int32_t widthOverride = stream.readI32();
    int32_t heightOverride = stream.readI32();
    // The overrides change the box the pointer tests.
    if (widthOverride != 0) setSize(static_cast<float>(widthOverride), height);
    if (heightOverride != 0) setSize(width, static_cast<float>(heightOverride));
}
