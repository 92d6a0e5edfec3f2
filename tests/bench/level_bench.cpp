// Frames of a level with many objects in an item layer: Level::update
// (camera, the layer's walk, each object's lists, views and on-screen test)
// plus Level::render (the camera transform, the drawn objects, the interface).
//
// Workloads: still objects with a static view, about a third of them inside
// the view; animated objects moving with UpdateMove, all inside the view
// (10,000 and 1,000 of them) however many frames run; and the 10,000 movers
// with a timer that fires every frame, whose handler runs Set and SetVar. A
// run whose last frame did not draw what its workload says ends in an error.
//
// Counters: mallocs a frame (every malloc, calloc and realloc of the process,
// counted by the hooks below), heap bytes per object (in use after the level
// is loaded and warmed up, less what was in use before), draws a frame.
// Instructions: run under valgrind --tool=callgrind; each benchmark run dumps
// the measured loop alone as "<name> frames=<n> objects=<m>".
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <valgrind/callgrind.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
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
#include "world/object.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
}

namespace {
std::atomic<int64_t> gMallocs{0};
}  // namespace

extern "C" void* malloc(size_t size) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, size_t size) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

namespace {

enum class Workload { Still, Moving, Timers };

using cmd::set;

void writeLevel(int count, Workload workload) {
    ContentWriter w;
    bench::addFrameStrip(w, 2);
    imagew::ObjectViewBase view;
    view.w = view.h = 16;
    ObjectTypeSpec type;
    type.group = 0;
    if (workload == Workload::Still) {
        type.views = {imagew::objectStaticView(view, 0)};
    } else {
        type.views = {imagew::objectAnimatedView(view, {0, 1}, 100, true, false, 0)};
        // No gravity and no deceleration: the objects keep moving, slowly, and
        // the run turns them back now and then (turnBack) so that they stay in
        // view however many frames it takes.
        std::vector<CommandSpec> create = bench::moverStart();
        if (workload == Workload::Timers) {
            create.push_back(cmd::addVar("%n", "0"));
            create.push_back(cmd::timer(1, true, "0", "onTick"));
            type.handlers.push_back({"onTick", 0, {set("t", 15, {"0", "1"}), cmd::setVar({"%n"}, 2, {"1"})}});
        }
        type.handlers.push_back({"onCreate", 0, create});
    }
    w.groups = {"All"};
    w.objects = {ContentSlot(objectTypeRecord(type))};
    // Rows of 100 spread over the same area whatever the count: still
    // objects over twice the view each way, movers all inside it.
    const bool inView = workload != Workload::Still;
    const int width = inView ? 900 : 2000, height = inView ? 700 : 1000;
    LevelSpec level = bench::gridLevel(bench::objectGrid(count, width, height));
    w.levels = {{"Big.mv", levelBody(level)}};
    completeForLevels(w);
    w.write();
}

size_t heapInUse() { return mallinfo2().uordblks; }

// Frames between two turns of the movers: they wander a few units either way.
constexpr int64_t kFramesPerTurnBack = 512;

void turnBack(Level& level) {
    for (int32_t i = 0; i < level.slotCount; ++i)
        if (Object* o = level.slots[i]) o->setHorizontalMotion(-o->dirX, o->speedX);
}

int64_t drawsPresented(platform::HeadlessVideo& video) {
    int64_t draws = 0;
    for (const platform::RecordedOp& op : video.presentedOps()) draws += op.isDraw;
    return draws;
}

void runLevel(benchmark::State& state, const char* name, int count, Workload workload) {
    TempDir dir;
    writeLevel(count, workload);
    ContentSession session;
    Game game;
    gGame = &game;
    game.frameDelta = 1.0f / 60.0f;
    platform::HeadlessVideo& video = platform::headlessVideo();
    video.reset();
    const size_t heapBefore = heapInUse();
    auto level = std::make_unique<Level>();
    level->load("Big.mv");
    gData->loadReferencedImages();
    auto frame = [&] { bench::stepFrame(*level, video); };
    // Past the first frames: queued events run, views and the record settle.
    for (int i = 0; i < 3; ++i) frame();
    const size_t heapAfter = heapInUse();
    const int64_t drawnAtStart = drawsPresented(video);
    const bool moving = workload != Workload::Still;
    int64_t frames = 0;
    // Sized before the loop, so that the name costs nothing inside the dump.
    std::string dump = std::string(name) + " frames=" + std::to_string(state.max_iterations) +
                       " objects=" + std::to_string(count);
    CALLGRIND_ZERO_STATS;
    const int64_t mallocsBefore = gMallocs.load();
    for (auto _ : state) {
        frame();
        if (++frames % kFramesPerTurnBack == 0 && moving) {
            state.PauseTiming();
            CALLGRIND_TOGGLE_COLLECT;
            turnBack(*level);
            CALLGRIND_TOGGLE_COLLECT;
            state.ResumeTiming();
        }
    }
    const int64_t mallocs = gMallocs.load() - mallocsBefore;
    CALLGRIND_DUMP_STATS_AT(dump.c_str());
    // The frames measured must have drawn what the workload says: every mover,
    // and the still objects that were in view at the start.
    const int64_t drawn = drawsPresented(video);
    const int64_t expected = moving ? count : drawnAtStart;
    if (drawn != expected)
        state.SkipWithError(("drew " + std::to_string(drawn) + " objects, not " + std::to_string(expected)).c_str());
    state.counters["drawn"] = static_cast<double>(drawn);
    state.counters["mallocs/frame"] = frames > 0 ? static_cast<double>(mallocs) / static_cast<double>(frames) : 0.0;
    state.counters["bytes/object"] =
        static_cast<double>(heapAfter > heapBefore ? heapAfter - heapBefore : 0) / static_cast<double>(count);
    level.reset();
    deleteRetired();
    gGame = nullptr;
}

void BM_LevelFrame10000Objects(benchmark::State& state) { runLevel(state, "still10000", 10000, Workload::Still); }
BENCHMARK(BM_LevelFrame10000Objects)->Unit(benchmark::kMicrosecond);

void BM_LevelFrame10000Movers(benchmark::State& state) { runLevel(state, "movers10000", 10000, Workload::Moving); }
BENCHMARK(BM_LevelFrame10000Movers)->Unit(benchmark::kMicrosecond);

void BM_LevelFrame1000Movers(benchmark::State& state) { runLevel(state, "movers1000", 1000, Workload::Moving); }
BENCHMARK(BM_LevelFrame1000Movers)->Unit(benchmark::kMicrosecond);

void BM_LevelFrame10000MoversTimersFire(benchmark::State& state) {
    runLevel(state, "timers10000", 10000, Workload::Timers);
}
BENCHMARK(BM_LevelFrame10000MoversTimersFire)->Unit(benchmark::kMicrosecond);

}  // namespace
