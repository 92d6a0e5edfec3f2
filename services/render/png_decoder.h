// PNG through libpng: every colour type (grey, grey with alpha, palette, RGB,
// RGBA; 1 to 16 bits) decodes to BGRA 8-bit, bottom row first. Pictures
// without alpha are opaque; a transparency chunk becomes alpha.
#pragma once
#include "services/render/picture.h"

// True when data starts with the 8-byte PNG signature.
bool hasPngSignature(const uint8_t* data, size_t size);
DecodeStatus decodePng(const uint8_t* data, size_t size, int maxSide, DecodedPicture& out);
