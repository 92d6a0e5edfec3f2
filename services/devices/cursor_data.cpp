/*
 * Reads a cursor record from a content stream, builds each view by its type number, and hands the
 * views out by index.
 */
#include "services/devices/cursor_data.h"

#include <cstddef>

#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/render/gui_view.h"

CursorData::~CursorData() {
    for (GuiView* v : views) delete v;
}

void CursorData::load() { loadBodyOnce(); }

void CursorData::read(FileStream& stream) {
    defaultView = stream.readI32();
    int32_t count = stream.readI32();
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = stream.readI32();
        GuiView* v = createGuiView(type);
        // The record's length is only known through its views.
        if (!v) Console::fatal("Unknown view type %d in cursor record [%s]!", type, stream.path().c_str());
        // Each view consumes its own bytes, so the next type number is read from wherever this one
        // stopped.
        v->load(stream);
        views.push_back(v);
    }
    viewCount = static_cast<int32_t>(views.size());
}

GuiView* CursorData::view(int32_t index) const {
    // Negative and past-the-end indexes both give null, so callers must test the result.
    if (index < 0 || index >= static_cast<int32_t>(views.size())) return nullptr;
    return views[static_cast<size_t>(index)];
}
