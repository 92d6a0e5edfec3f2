// Content and helpers for the tile, background and road layer tests: a strip
// image with one static tile record per frame, a level loaded from written
// content, the camera placed by hand, and the boxes of recorded draws.
//
//     ContentWriter w = tileContent(4);
//     LoadedLevel level(w, levelOf({tileLayer("Tiles", 64, 64, 10, 1, cells)}));
//     placeCamera(*level->camera, 600, 0);
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_video.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/world_writer.h"

class Camera;
class Level;

// Image 0: a strip of `frames` frames of 8 x 8 pixels; tile record i is a
// static view of frame i.
ContentWriter tileContent(int32_t frames);
// A level of these layers, 2000 x 1000 unless told.
LevelSpec levelOf(std::vector<LayerSpec> layers, int32_t width = 2000, int32_t height = 1000);

// Writes the content (completed for levels) with the level as "L.mv" into
// the working directory, loads it as gData, loads the level and image 0's
// pixels. The level goes before the content.
class LoadedLevel {
public:
    LoadedLevel(ContentWriter w, const LevelSpec& level);
    ~LoadedLevel();
    LoadedLevel(const LoadedLevel&) = delete;
    LoadedLevel& operator=(const LoadedLevel&) = delete;
    Level* operator->() const { return level; }

    std::unique_ptr<ContentSession> session;
    Level* level = nullptr;
};

// For death tests: writes the content and the level "L.mv" only.
void writeLevelContent(ContentWriter w, const LevelSpec& level);
// Loads the written content and the level "L.mv" (never freed).
void loadWrittenLevel();
// The last line of the test's Console.txt ("" when none).
std::string lastConsoleLine(const std::string& dataHome);

// The camera at (x, y) with its view rectangle around it and that last move.
void placeCamera(Camera& camera, float x, float y, float lastMoveX = 0.0f, float lastMoveY = 0.0f);

// A recorded draw's rectangle in view units (y up) and its frame.
struct DrawBox {
    float left = 0, right = 0, bottom = 0, top = 0;
    int frame = -1;
    float centreX() const { return (left + right) * 0.5f; }
    float centreY() const { return (bottom + top) * 0.5f; }
};
DrawBox boxOf(const platform::RecordedDraw& draw);
std::vector<DrawBox> boxesOf(const std::vector<platform::RecordedDraw>& draws);
// The level drawn once (camera transform, layers, interface): the boxes of its draws.
std::vector<DrawBox> drawLevel(Level& level);
