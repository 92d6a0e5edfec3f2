// Pictures the demo draws in code: a 5 x 7 pixel font and the shapes and
// helpers its menu, interface and level pictures are made of. The road game
// of the tests (tests/support/road_game.h) draws its menu with them too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/content_writer.h"
#include "support/image_writer.h"

namespace demo {

using imagew::Rgba;

// Glyph rows of the font, 'X' for a lit pixel (nullptr: no glyph).
inline const char* glyph(char c) {
    // Each string holds 7 rows of 5 characters from the top down, 35 in all, so pixel (col, row)
    // sits at row * 5 + col. Small letters and the space have no glyph. A new glyph needs all 35
    // characters, because drawText reads every one by that index.
    switch (c) {
    case 'A': return ".XXX.X...XX...XXXXXXX...XX...XX...X";
    case 'B': return "XXXX.X...XX...XXXXX.X...XX...XXXXX.";
    case 'C': return ".XXX.X...XX....X....X....X...X.XXX.";
    case 'D': return "XXXX.X...XX...XX...XX...XX...XXXXX.";
    case 'E': return "XXXXXX....X....XXXX.X....X....XXXXX";
    case 'F': return "XXXXXX....X....XXXX.X....X....X....";
    case 'G': return ".XXX.X...XX....X.XXXX...XX...X.XXXX";
    case 'H': return "X...XX...XX...XXXXXXX...XX...XX...X";
    case 'I': return ".XXX...X....X....X....X....X...XXX.";
    case 'J': return "..XXX...X....X....X....X.X..X..XX..";
    case 'K': return "X...XX..X.X.X..XX...X.X..X..X.X...X";
    case 'L': return "X....X....X....X....X....X....XXXXX";
    case 'M': return "X...XXX.XXX.X.XX.X.XX...XX...XX...X";
    case 'N': return "X...XXX..XX.X.XX..XXX...XX...XX...X";
    case 'O': return ".XXX.X...XX...XX...XX...XX...X.XXX.";
    case 'P': return "XXXX.X...XX...XXXXX.X....X....X....";
    case 'Q': return ".XXX.X...XX...XX...XX.X.XX..X..XX.X";
    case 'R': return "XXXX.X...XX...XXXXX.X.X..X..X.X...X";
    case 'S': return ".XXXXX....X.....XXX.....X....XXXXX.";
    case 'T': return "XXXXX..X....X....X....X....X....X..";
    case 'U': return "X...XX...XX...XX...XX...XX...X.XXX.";
    case 'V': return "X...XX...XX...XX...XX...X.X.X...X..";
    case 'W': return "X...XX...XX...XX.X.XX.X.XX.X.X.X.X.";
    case 'X': return "X...XX...X.X.X...X...X.X.X...XX...X";
    case 'Y': return "X...XX...X.X.X...X....X....X....X..";
    case 'Z': return "XXXXX....X...X...X...X...X....XXXXX";
    case '0': return ".XXX.X...XX..XXX.X.XXX..XX...X.XXX.";
    case '1': return "..X...XX....X....X....X....X...XXX.";
    case '2': return ".XXX.X...X....X...X...X...X...XXXXX";
    case '3': return "XXXXX...X...X.....X.....XX...X.XXX.";
    case '4': return "...X...XX..X.X.X..X.XXXXX...X....X.";
    case '5': return "XXXXXX....XXXX.....X....XX...X.XXX.";
    case '6': return "..XX..X...X....XXXX.X...XX...X.XXX.";
    case '7': return "XXXXX....X...X...X...X....X....X...";
    case '8': return ".XXX.X...XX...X.XXX.X...XX...X.XXX.";
    case '9': return ".XXX.X...XX...X.XXXX....X...X..XX..";
    case ':': return ".......X....X.........X....X.......";
    case '/': return "....X....X...X...X...X...X....X....";
    case '-': return "...............XXXXX...............";
    case '.': return "..........................XX...XX..";
    case ',': return ".....................XX....X...X...";
    case '!': return "..X....X....X....X....X.........X..";
    default: return nullptr;
    }
}

// Text in the font at `scale`, centred on (cx, cy).
inline void drawText(Rgba& picture, const std::string& text, int scale, int cx, int cy, uint32_t colour) {
    // A character takes 6 columns, 5 for the glyph and 1 for the gap, and the last gap is dropped.
    // "DEMO" is 4 * 6 - 1 = 23 columns, or 69 pixels at scale 3, so with cx 160 it starts at 160 -
    // 34 = 126.
    int width = static_cast<int>(text.size()) * 6 - 1;
    int left = cx - width * scale / 2, top = cy - 7 * scale / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* g = glyph(text[i]);
        // A character without a glyph still uses up its 6 columns, since x is computed from i;
        // this is how spaces come out.
        if (!g) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (g[row * 5 + col] != 'X') continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        int x = left + (static_cast<int>(i) * 6 + col) * scale + dx, y = top + row * scale + dy;
                        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) picture.set(x, y, colour);
                    }
            }
    }
}

// A filled rectangle with rounded corners (transparent outside).
inline void roundedBox(Rgba& picture, int x0, int y0, int w, int h, int radius, uint32_t fill, uint32_t border) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // cx and cy measure how far the pixel reaches into a corner square and are 0 along the
            // straight middle. Both ends reach exactly radius: with w 100 and radius 14, x = 0
            // gives 14 and x = 99 gives 99 - 85 = 14.
            int cx = x < radius ? radius - x : x >= w - radius ? x - (w - radius - 1) : 0;
            int cy = y < radius ? radius - y : y >= h - radius ? y - (h - radius - 1) : 0;
            int d2 = cx * cx + cy * cy;
            if (d2 > radius * radius) continue;
            // The border is 3 pixels wide on the straight sides and, through the smaller circle,
            // around the corners too: radius 14 leaves a d2 of up to 121 to the fill.
            bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3 || d2 > (radius - 3) * (radius - 3);
            // Nothing is clipped here, unlike in drawText and fillRect, so the box has to fit
            // inside the picture.
            picture.set(x0 + x, y0 + y, edge ? border : fill);
        }
}

// Even-odd test: counts the edges crossed by a ray going right from (x, y), and an odd count means
// inside. xs and ys must be equally long; with no points the loop never runs and the result is
// false.
inline bool insidePolygon(const std::vector<float>& xs, const std::vector<float>& ys, float x, float y) {
    bool inside = false;
    // The half-open comparison counts a corner shared by two edges once and skips level edges, so
    // the division never has a zero divisor. For the square (0,0) (4,0) (4,4) (0,4) and the point
    // (1,2), only the edge at x = 4 toggles, giving true.
    for (size_t i = 0, j = xs.size() - 1; i < xs.size(); j = i++)
        if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i]) inside = !inside;
    return inside;
}

// Clips to the picture, so the rectangle may lie partly or wholly outside; a width or height of 0
// or less paints nothing.
inline void fillRect(Rgba& picture, int x0, int y0, int w, int h, uint32_t colour) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) picture.set(x, y, colour);
}

// A button of `width` x `height` in its normal, over and down looks, one
// above the other, labelled in the font.
inline Rgba buttonPicture(const std::string& label, int width, int height) {
    // The looks are stacked so that picture() with a cell of width x height cuts them into 3
    // frames in this order.
    Rgba p(width, height * 3, 0x00000000u);
    const uint32_t fills[3] = {0x2F5FBFFFu, 0x4A82E6FFu, 0x1F3F8AFFu};
    for (int i = 0; i < 3; ++i) {
        roundedBox(p, 0, i * height, width, height, 14, fills[i], 0xDCE6FFFFu);
        // The down look shifts its label 2 pixels right and down, so that it seems pressed in.
        drawText(p, label, 4, width / 2 + (i == 2 ? 2 : 0), i * height + height / 2 + (i == 2 ? 2 : 0), 0xFFFFFFFFu);
    }
    return p;
}

inline Rgba titlePicture() {
    Rgba p(320, 96, 0x00000000u);
    // Has to come before the main lettering, which lands on top of it 3 pixels up and to the left.
    drawText(p, "MARVENNE", 6, 163, 35, 0x20204080u);  // a soft shadow
    drawText(p, "MARVENNE", 6, 160, 32, 0xFFD24AFFu);
    drawText(p, "DEMO", 3, 160, 80, 0xE0E8FFFFu);
    return p;
}

inline Rgba pointerPicture() {
    Rgba p(16, 16, 0x00000000u);
    // A triangle with its tip at (0, 0): the left side runs down to y = 14 (2 * 14 + 0 = 28), and
    // the slanted side reaches its widest point at (9, 9), where 27 still fits.
    auto inside = [](int x, int y) { return x >= 0 && y >= 0 && x <= y && 2 * y + x <= 28; };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (!inside(x, y)) continue;
            // A pixel with a neighbour outside the shape belongs to the dark outline, which keeps
            // the white pointer visible on light pictures.
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            p.set(x, y, edge ? 0x101010FFu : 0xFFFFFFFFu);
        }
    return p;
}

// A graphics-pack entry cut into a grid of cellW x cellH frames.
inline PackEntry picture(int32_t index, const Rgba& p, int cellW, int cellH) {
    // The frame count is columns times rows in whole cells, so a 200 x 180 button sheet with 200 x
    // 60 cells gives 1 * 3 = 3. The cell sizes must not be 0.
    return {index, imagew::packEntry(p, imagew::frameTable((p.width / cellW) * (p.height / cellH),
                                                             imagew::gridFrames(p.width, p.height, cellW, cellH)))};
}

inline imagew::ViewBase viewOf(int32_t w, int32_t h, int32_t x = 0, int32_t y = 0) {
    imagew::ViewBase v;
    v.w = w;
    v.h = h;
    v.x = x;
    v.y = y;
    return v;
}

}  // namespace demo
