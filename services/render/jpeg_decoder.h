// JPEG through libjpeg: RGB, three 8-bit channels, top row first (greyscale
// pictures are expanded to RGB). Decoding stops at the picture's end marker,
// so data may run on past it.
#pragma once
#include "services/render/picture.h"

DecodeStatus decodeJpeg(const uint8_t* data, size_t size, int maxSide, DecodedPicture& out);
