/*
 * Parses the recorded text line by line: a frame line opens the slot of its turn, and the quad
 * lines after it fill that slot. The text reader filters a list of quads by height and position,
 * then sorts them by centre to spell a string.
 */
#include "support/recorded_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "support/headless_runner.h"

std::vector<std::vector<RecordedQuad>> recordedQuads(const std::string& recordDir) {
    std::vector<std::vector<RecordedQuad>> frames;
    for (const std::string& line : recordLines(recordDir, "frames.txt")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "frame") {
            size_t turn = 0;
            in >> turn;
            // Turns 0 then 3 leave slots 1 and 2 empty, and back() is then turn 3.
            frames.resize(turn + 1);
            continue;
        }
        if (word != "quad" || frames.empty()) continue;
        RecordedQuad q;
        std::string blend, colour, corner[4];
        in >> q.texture >> q.frame >> blend >> colour >> corner[0] >> corner[1] >> corner[2] >> corner[3];
        float xs[4], ys[4];
        for (int i = 0; i < 4; ++i) std::sscanf(corner[i].c_str(), "%f,%f", &xs[i], &ys[i]);
        // Corners 0 and 3 are opposite: (10,20) and (18,4) give the centre (14,12).
        q.cx = (xs[0] + xs[3]) / 2;
        q.cy = (ys[0] + ys[3]) / 2;
        q.w = std::fabs(xs[1] - xs[0]);
        q.h = std::fabs(ys[2] - ys[0]);
        q.argb = static_cast<uint32_t>(std::stoul(colour, nullptr, 16));
        q.additive = blend == "additive";
        frames.back().push_back(q);
    }
    return frames;
}

std::string textAlong(const std::vector<RecordedQuad>& quads, float y, float glyphHeight) {
    std::vector<RecordedQuad> glyphs;
    // For y 100 and height 16, centres strictly between 92 and 108 pass.
    for (const RecordedQuad& q : quads)
        if (q.h == glyphHeight && std::fabs(q.cy - y) < glyphHeight / 2 && q.frame >= 0) glyphs.push_back(q);
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const RecordedQuad& a, const RecordedQuad& b) { return a.cx < b.cx; });
    std::string text;
    // The frame number serves as the character code: 65 gives 'A'.
    for (const RecordedQuad& q : glyphs) text += static_cast<char>(q.frame);
    return text;
}
