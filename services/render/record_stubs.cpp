// Placeholder bodies of the render records until their decoders land.
#include "services/render/font.h"
#include "services/render/image.h"

Image::~Image() = default;
void Image::loadRecord() { loaded = true; }
void Image::loadPixels() {}
void Image::unload() {}
Font::~Font() = default;
void Font::load() { loaded = true; }
void Font::unload() { loaded = false; }
