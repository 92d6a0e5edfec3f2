// The pictures of a run recorded with marvenne-headless --record, read back
// from frames.txt: each presented frame's quads by turn, and the text that
// a bitmap font's glyph quads spell along a line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One recorded picture: its texture and frame, centre and size (view units, y up).
struct RecordedQuad {
    int texture = 0, frame = -1;
    float cx = 0, cy = 0, w = 0, h = 0;
    uint32_t argb = 0;  // its colour, alpha in the top byte
    bool additive = false;
};

// The quads of each presented frame, indexed by turn (turns not presented are empty).
std::vector<std::vector<RecordedQuad>> recordedQuads(const std::string& recordDir);

// The units (glyph frames) of the quads glyphHeight high whose centres lie
// within half that height of y, from left to right.
std::string textAlong(const std::vector<RecordedQuad>& quads, float y, float glyphHeight);
