// Placeholder bodies of the device records until audio and input land.
#include "services/devices/cursor_data.h"
#include "services/devices/sound.h"
#include "services/devices/wave.h"

Wave::~Wave() = default;
void Wave::loadRecord() { loaded = true; }
void Wave::decode() {}
void Wave::unload() {}
Sound::~Sound() = default;
void Sound::load() { loaded = true; }
CursorData::~CursorData() = default;
void CursorData::load() { loaded = true; }
