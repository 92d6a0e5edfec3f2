#include "services/devices/cursor.h"

#include "platform/matrix.h"
#include "platform/video.h"
#include "services/devices/content_links.h"
#include "services/devices/cursor_data.h"
#include "services/devices/input.h"
#include "services/render/gui_view.h"
#include "services/render/window.h"

Cursor* gCursor = nullptr;

void Cursor::setData(int32_t index) {
    data = devices::cursorData(index);
    if (data) viewIndex = data->defaultView;
}

bool Cursor::shown() const { return enabled && gameDrawsCursor && data && !useSystemCursor; }

// A view index outside the record's views draws nothing.
void Cursor::update() {
    if (!shown()) return;
    if (GuiView* view = data->view(viewIndex)) view->update();
}

void Cursor::render() {
    if (!shown() || !gInput) return;
    GuiView* view = data->view(viewIndex);
    if (!view) return;
    // In screen space, whatever the last process left as its transform.
    if (gWindow && gWindow->device) gWindow->device->setWorld(platform::identityMatrix());
    view->drawAt(gInput->pointerX, gInput->pointerY);
}
