// Uncompressed 24-bit and 32-bit BMP, stored bottom-up or top-down, to BGRA
// bottom row first. A 32-bit picture whose alpha bytes are all 0 (as most
// writers leave them) is opaque. Any other kind is refused.
#pragma once
#include "services/render/picture.h"

DecodeStatus decodeBmp(const uint8_t* data, size_t size, int maxSide, DecodedPicture& out);
