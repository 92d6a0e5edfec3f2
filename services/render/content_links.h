// What the render records need of the content manager, in one place.
#pragma once
#include <cstdint>

class Font;
class Image;
struct ViewRect;

namespace render {

// Narrow paths of the packs, null when the layout has none.
const char* graphicsPackPath();
const char* localizationPackPath();
// The localization is the packed text form (side files then end in "mvx").
bool textLocalizationInUse();
// Adds the image to the content manager's external images unless it is there.
void registerExternalImage(Image* image);
// Counting getters; null for a bad index or an empty slot.
Image* takeImage(int32_t index);
Font* takeFont(int32_t index);
// The localized string with that id, or null.
const char16_t* localizedString(int32_t id);
// The current camera's view rectangle; false when there is no camera. The
// camera belongs to the world, which defines this (world/camera.cpp).
bool cameraRect(ViewRect& out);

}  // namespace render
