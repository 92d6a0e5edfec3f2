/*
 * Checks a picture's sides for the decoders: an empty side gives Failed, one above maxSide gives
 * TooLarge, and a side equal to maxSide still passes.
 */
#include "services/render/picture.h"

#include <cstdio>

DecodeStatus pictureTooLarge(int width, int height, int maxSide) {
    DecodeStatus s;
    if (width <= 0 || height <= 0) {
        s.kind = DecodeStatus::Failed;
        s.reason = "the picture has no pixels";
    } else if (width > maxSide || height > maxSide) {
        char text[128];
        std::snprintf(text, sizeof text, "%d x %d pixels is larger than the largest texture (%d)", width, height,
                      maxSide);
        s.kind = DecodeStatus::TooLarge;
        s.reason = text;
    }
    return s;
}
