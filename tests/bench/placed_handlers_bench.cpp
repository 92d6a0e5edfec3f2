// Frames of a level of movers that were placed with handler blocks of their
// own, against the same movers placed without any.
//
// Every mover: a 16x16 view animated over 4 frames at 100 ms, no
// deceleration and no gravity, UpdateMove, and a 1 s timer that turns it
// round. Placed blocks: none; an "onInit" that adds a variable of the
// object's own, the same block for every object or a different start value
// for each; an "onInit" that only logs. 1,000 and 10,000 movers.
//
// Counters: heap bytes per object outside the headless recorder (in use
// after the level is loaded and has run its first frames, less what was in
// use before, less the recorder's draw lists), the recorder's bytes per
// object, draws a frame. Run one benchmark per process (--benchmark_filter)
// for the heap: the action pools keep their slabs, so a later run in the
// same process reuses what an earlier one grew.
// Instructions: run under valgrind --tool=callgrind; each run dumps frames
// 10 to 30 (steady: no timer fires) as "<name> steady frames=20 objects=<m>"
// and frames 40 to 80 (the timers fire once, at 1 s) as
// "<name> frames40-80 frames=40 objects=<m>".
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_movers.h"
#include "platform/headless/headless_video.h"
#include "script/app/game.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/level.h"

namespace {

enum class Block { None, AddsVariable, AddsNumberedVariable, Logs };

using cmd::set;

void writeLevel(int count, Block kind) {
    ContentWriter w;
    bench::addFrameStrip(w, 4);
    imagew::ObjectViewBase view;
    view.w = view.h = 16;
    ObjectTypeSpec type;
    type.group = 0;
    type.views = {imagew::objectAnimatedView(view, {0, 1, 2, 3}, 100, true, false, 0)};
    // Slow enough to stay in view over a run. The timer turns them round,
    // each turn naming the next as the timer's event: the type keeps no
    // variable, so a placed block's variable is the only one.
    std::vector<CommandSpec> create = bench::moverStart();
    create.push_back(cmd::timer(1, true, "1", "onLeft"));
    type.handlers = {
        {"onCreate", 0, create},
        {"onLeft", 0, {set("t", 15, {"-1", "1"}), cmd::setTimer(1, 4, "onRight")}},
        {"onRight", 0, {set("t", 15, {"1", "1"}), cmd::setTimer(1, 4, "onLeft")}},
    };
    std::vector<GroupSpec> block;
    if (kind == Block::AddsVariable) block = {{"onInit", 0, {cmd::addVar("%own", "0")}}};
    if (kind == Block::Logs) block = {{"onInit", 0, {cmd::logText("placed\r\n")}}};
    w.groups = {"All"};
    w.objects = {ContentSlot(objectTypeRecord(type))};
    // Rows of 100, all inside the view whatever the count.
    const int width = 900, height = 700;
    std::vector<PlacedObjectSpec> objects = bench::objectGrid(count, width, height);
    for (int i = 0; i < count; ++i) {
        // Every block different: the variable starts at the object's number.
        if (kind == Block::AddsNumberedVariable) block = {{"onInit", 0, {cmd::addVar("%own", std::to_string(i))}}};
        objects[static_cast<size_t>(i)].overrides = block;
    }
    LevelSpec level = bench::gridLevel(objects);
    w.levels = {{"Big.mv", levelBody(level)}};
    completeForLevels(w);
    w.write();
}

size_t heapInUse() { return mallinfo2().uordblks; }

size_t recorderBytes(const platform::HeadlessVideo& video) {
    return (video.ops().capacity() + video.presentedOps().capacity()) * sizeof(platform::RecordedOp);
}

void runLevel(benchmark::State& state, const char* name, int count, Block kind) {
    TempDir dir;
    writeLevel(count, kind);
    ContentSession session;
    Game game;
    gGame = &game;
    game.frameDelta = 1.0f / 60.0f;
    platform::HeadlessVideo& video = platform::headlessVideo();
    video.reset();
    const size_t heapBefore = heapInUse();
    const size_t recorderBefore = recorderBytes(video);
    auto level = std::make_unique<Level>();
    level->load("Big.mv");
    gData->loadReferencedImages();
    auto frame = [&] { bench::stepFrame(*level, video); };
    // Sized before the loops, so that the names cost nothing inside a dump.
    const std::string objects = " objects=" + std::to_string(count);
    const std::string steady = std::string(name) + " steady frames=20" + objects;
    const std::string turning = std::string(name) + " frames40-80 frames=40" + objects;
    size_t heapAfter = 0, recorder = 0;
    for (auto _ : state) {
        int n = 0;
        for (; n < 10; ++n) frame();
        heapAfter = heapInUse();
        recorder = recorderBytes(video) - recorderBefore;
        CALLGRIND_ZERO_STATS;
        for (; n < 30; ++n) frame();
        CALLGRIND_DUMP_STATS_AT(steady.c_str());
        for (; n < 40; ++n) frame();
        CALLGRIND_ZERO_STATS;
        for (; n < 80; ++n) frame();
        CALLGRIND_DUMP_STATS_AT(turning.c_str());
    }
    const double perObject = 1.0 / static_cast<double>(count);
    const double grown = heapAfter > heapBefore ? static_cast<double>(heapAfter - heapBefore) : 0.0;
    state.counters["drawn"] = static_cast<double>(video.presentedOps().size());
    state.counters["recorder bytes/object"] = static_cast<double>(recorder) * perObject;
    state.counters["bytes/object"] = (grown - static_cast<double>(recorder)) * perObject;
    level.reset();
    deleteRetired();
    gGame = nullptr;
}

void BM_Movers10000(benchmark::State& state) { runLevel(state, "movers10000", 10000, Block::None); }
BENCHMARK(BM_Movers10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Movers10000PlacedVariable(benchmark::State& state) {
    runLevel(state, "placedvar10000", 10000, Block::AddsVariable);
}
BENCHMARK(BM_Movers10000PlacedVariable)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Movers10000PlacedNumberedVariable(benchmark::State& state) {
    runLevel(state, "placednumbered10000", 10000, Block::AddsNumberedVariable);
}
BENCHMARK(BM_Movers10000PlacedNumberedVariable)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Movers10000PlacedLog(benchmark::State& state) { runLevel(state, "placedlog10000", 10000, Block::Logs); }
BENCHMARK(BM_Movers10000PlacedLog)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Movers1000(benchmark::State& state) { runLevel(state, "movers1000", 1000, Block::None); }
BENCHMARK(BM_Movers1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Movers1000PlacedVariable(benchmark::State& state) {
    runLevel(state, "placedvar1000", 1000, Block::AddsVariable);
}
BENCHMARK(BM_Movers1000PlacedVariable)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
