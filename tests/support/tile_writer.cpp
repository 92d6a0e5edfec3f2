/*
 * Writes a small set of content with one level, loads it, and turns what the level draws into
 * rectangles a test can compare. The steps depend on each other: files are written first, then
 * loaded as content, and only then can the level be read.
 */
#include "support/tile_writer.h"

#include <algorithm>

#include "services/core/data.h"
#include "services/render/image.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "world/camera.h"
#include "world/level.h"

// With frames = 4 the strip is 32 x 8 pixels, and tile records 0 to 3 show its four frames from
// first to last.
ContentWriter tileContent(int32_t frames) {
    ContentWriter w;
    w.images = {ContentSlot(imagew::imageRecord("tiles"))};
    w.graphicsPack = std::vector<PackEntry>{
        {0, imagew::packEntry(imagew::Rgba(8 * frames, 8),
                              imagew::frameTable(frames, imagew::gridFrames(8 * frames, 8, 8, 8)))}};
    for (int32_t i = 0; i < frames; ++i) w.tiles.push_back(ContentSlot(imagew::tileStaticView(0, i)));
    return w;
}

LevelSpec levelOf(std::vector<LayerSpec> layers, int32_t width, int32_t height) {
    LevelSpec level;
    level.width = width;
    level.height = height;
    level.layers = std::move(layers);
    return level;
}

// w is a copy, so the level and the defaults added here do not reach the caller's writer.
void writeLevelContent(ContentWriter w, const LevelSpec& level) {
    w.levels.push_back({"L.mv", levelBody(level)});
    completeForLevels(w);
    w.write();
}

void loadWrittenLevel() {
    loadContentOnly();
    (new Level())->load("L.mv");
}

std::string lastConsoleLine(const std::string& dataHome) {
    std::vector<std::string> lines = consoleLines(dataHome + "/MarvenneTest");
    return lines.empty() ? std::string() : lines.back();
}

LoadedLevel::LoadedLevel(ContentWriter w, const LevelSpec& spec) {
    writeLevelContent(std::move(w), spec);
    session = std::make_unique<ContentSession>();
    level = new Level();
    level->load("L.mv");
    // Goes through gData, so it has to come after the session is made. A null image 0 is skipped.
    if (Image* image = gData->images.at(0)) image->load();
}

LoadedLevel::~LoadedLevel() {
    // Deleted by hand, as level is a raw pointer that no member would free.
    delete level;
    session.reset();
}

// The view edges come from the half sizes the camera already has, so those must be right
// beforehand. With x = 600 and a half width of 400 the view runs from 200 to 1000.
void placeCamera(Camera& camera, float x, float y, float lastMoveX, float lastMoveY) {
    camera.x = x;
    camera.y = y;
    camera.viewLeft = x - camera.halfViewWidth;
    camera.viewRight = x + camera.halfViewWidth;
    camera.viewTop = y - camera.halfViewHeight;
    camera.viewBottom = y + camera.halfViewHeight;
    camera.lastMoveX = lastMoveX;
    camera.lastMoveY = lastMoveY;
}

// Takes the extremes of the four corners, so their order does not matter: x values 8, 0, 0, 8 give
// left 0 and right 8. A rotated draw yields its enclosing box.
DrawBox boxOf(const platform::RecordedDraw& draw) {
    DrawBox box;
    box.left = *std::min_element(draw.x, draw.x + 4);
    box.right = *std::max_element(draw.x, draw.x + 4);
    box.bottom = *std::min_element(draw.y, draw.y + 4);
    box.top = *std::max_element(draw.y, draw.y + 4);
    box.frame = draw.frame;
    return box;
}

std::vector<DrawBox> boxesOf(const std::vector<platform::RecordedDraw>& draws) {
    std::vector<DrawBox> boxes;
    for (const platform::RecordedDraw& d : draws) boxes.push_back(boxOf(d));
    return boxes;
}

std::vector<DrawBox> drawLevel(Level& level) {
    // Throws away draws recorded earlier, so the result holds this render alone.
    rendertest::takeDraws();
    level.render();
    return boxesOf(rendertest::takeDraws());
}
