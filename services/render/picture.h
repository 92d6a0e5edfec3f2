// What the picture decoders give: pixels of one decoded picture, or why not.
// The decoders are pure functions of the file's bytes; callers turn a failure
// into the fatal path with the file named.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedPicture {
    int width = 0;
    int height = 0;
    // JPEG: RGB, top row first. PNG and BMP: BGRA, bottom row first.
    std::vector<uint8_t> pixels;
};

struct DecodeStatus {
    enum Kind { Ok, WrongSignature, Failed, TooLarge };
    Kind kind = Ok;
    std::string reason;  // for the fatal message
    bool ok() const { return kind == Ok; }
};

// Refuses pictures with a side above maxSide before anything is allocated.
DecodeStatus pictureTooLarge(int width, int height, int maxSide);
