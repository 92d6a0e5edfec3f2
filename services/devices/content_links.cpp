#include "services/devices/content_links.h"

#include "services/core/data.h"
#include "services/render/window.h"

namespace devices {

FileStream* openRecordBody(int32_t bodyOffset) { return gData ? gData->openAt(bodyOffset) : nullptr; }

int32_t inputBindingsOffset() { return gData ? gData->inputRecord : -1; }

const char* soundPackPath() { return gData ? gData->soundPath : nullptr; }

Wave* takeWave(int32_t index) { return gData ? gData->getWave(index) : nullptr; }

CursorData* cursorData(int32_t index) { return gData ? gData->getCursorData(index) : nullptr; }

// Without a window (tests of the input alone) a client pixel is a game unit
// from the top-left corner of the default design size.
void clientToPointer(float clientX, float clientY, float& pointerX, float& pointerY) {
    if (gWindow) {
        gWindow->clientToPointer(clientX, clientY, pointerX, pointerY);
        return;
    }
    pointerX = clientX - 512.0f;
    pointerY = clientY - 384.0f;
}

void pointerToClient(float pointerX, float pointerY, int32_t& clientX, int32_t& clientY) {
    if (gWindow) {
        gWindow->pointerToClient(pointerX, pointerY, clientX, clientY);
        return;
    }
    clientX = static_cast<int32_t>(pointerX + 512.0f);
    clientY = static_cast<int32_t>(pointerY + 384.0f);
}

bool windowFullscreen() { return gWindow ? gWindow->fullscreen : true; }

}  // namespace devices
