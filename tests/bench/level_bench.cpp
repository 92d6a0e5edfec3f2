// One frame of a level with 10,000 objects in an item layer: Level::update
// (camera, the layer's walk, each object's lists, views and on-screen test)
// plus Level::render (the camera transform, the drawn objects, the interface).
// About a third of the objects lie inside the view.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/headless/headless_video.h"
#include "script/app/game.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/image_writer.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/level.h"

namespace {

constexpr int kObjects = 10000;

void writeLevel() {
    ContentWriter w;
    w.images = {ContentSlot(imagew::imageRecord("strip"))};
    w.graphicsPack = std::vector<PackEntry>{
        {0, imagew::packEntry(imagew::Rgba(32, 16), imagew::frameTable(2, imagew::gridFrames(32, 16, 16, 16)))}};
    imagew::ObjectViewBase view;
    view.w = view.h = 16;
    ObjectTypeSpec type;
    type.group = 0;
    type.views = {imagew::objectStaticView(view, 0)};
    w.groups = {"All"};
    w.objects = {ContentSlot(objectTypeRecord(type))};
    std::vector<PlacedObjectSpec> objects;
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        PlacedObjectSpec o;
        o.id = i;
        o.x = (i % 100) * 20 - 1000;
        o.y = (i / 100) * 10 - 500;
        objects.push_back(o);
    }
    LevelSpec level;
    level.slotCount = kObjects;
    level.layers = {itemLayer("Items", 2000, 1000, objects)};
    w.levels = {{"Big.mv", levelBody(level)}};
    completeForLevels(w);
    w.write();
}

void BM_LevelFrame10000Objects(benchmark::State& state) {
    TempDir dir;
    writeLevel();
    ContentSession session;
    Game game;
    gGame = &game;
    game.frameDelta = 1.0f / 60.0f;
    platform::HeadlessVideo& video = platform::headlessVideo();
    video.reset();
    auto level = std::make_unique<Level>();
    level->load("Big.mv");
    gData->loadReferencedImages();
    level->update();
    int64_t drawn = 0;
    for (auto _ : state) {
        level->update();
        level->render();
        drawn = static_cast<int64_t>(video.ops().size());
        video.clearRecord();
    }
    state.counters["drawn"] = static_cast<double>(drawn);
    level.reset();
    deleteRetired();
    gGame = nullptr;
}
BENCHMARK(BM_LevelFrame10000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
