// What the input, cursor and audio records need of the content manager and
// of the window, in one place.
#pragma once
#include <cstdint>

class CursorData;
class FileStream;
class Sound;
class Wave;

namespace devices {

// A stream on the main content file at a record body (the caller deletes it).
FileStream* openRecordBody(int32_t bodyOffset);
// Body offset of the input-binding block; negative when there is none.
int32_t inputBindingsOffset();
// Narrow path of the sound pack, null when the layout has none.
const char* soundPackPath();
// The counting wave getter: null for a bad index.
Wave* takeWave(int32_t index);
// The cursor record, loaded on first use; null for a bad index or an empty slot.
CursorData* cursorData(int32_t index);

// The window's pointer mapping: client pixels to game units (origin at the
// view centre, y down) and back, truncated to whole pixels.
void clientToPointer(float clientX, float clientY, float& pointerX, float& pointerY);
void pointerToClient(float pointerX, float pointerY, int32_t& clientX, int32_t& clientY);
bool windowFullscreen();

}  // namespace devices
