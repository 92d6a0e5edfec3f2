// Finding the demo's pictures in a recorded run (support/recorded_frames.h):
// each drawn picture has its view's size, so the size tells the hero, the
// ladder and the crate apart; and how often a line came in the script log.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "examples/demo/demo_content.h"
#include "support/recorded_frames.h"

namespace demo_record {

// How many times part occurs in text.
inline size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Recorded corners carry six significant digits.
inline bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }
// The first quad of a size in a frame.
inline const RecordedQuad* sized(const std::vector<RecordedQuad>& quads, float w, float h) {
    for (const RecordedQuad& q : quads)
        if (near(q.w, w) && near(q.h, h)) return &q;
    return nullptr;
}
inline const RecordedQuad* hero(const std::vector<RecordedQuad>& quads) {
    return sized(quads, demo::kHeroViewW, demo::kHeroViewH);
}
inline const RecordedQuad* ladder(const std::vector<RecordedQuad>& quads) {
    return sized(quads, 32, demo::kLadderBottom - demo::kLadderPictureTop);
}
inline const RecordedQuad* crate(const std::vector<RecordedQuad>& quads) {
    return sized(quads, 2 * demo::kCrateHalf, 2 * demo::kCrateHalf);
}
// The quads drawn with some opacity (a hidden label is drawn clear).
inline std::vector<RecordedQuad> opaque(const std::vector<RecordedQuad>& quads) {
    std::vector<RecordedQuad> seen;
    for (const RecordedQuad& q : quads)
        if (q.argb >> 24) seen.push_back(q);
    return seen;
}

}  // namespace demo_record
