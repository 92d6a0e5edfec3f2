// A frame in which every object's timer fires its handler: movers as in
// level_bench (animated, UpdateMove, inside the view), each with a timer and
// a handler of Set (speed and direction) and SetVar on a variable.
//
// Each workload is measured twice over the same level: "fire" with a timer
// that fires every frame, "steady" with one that never fires in the run. The
// difference is what running the handlers costs.
//
// Workloads vary the variable's scope (its own '%', the level's '#', the
// game's '$'), the source operand (a constant, a variable, a register), how
// many variables an object holds before the one written, and the count of
// objects (10,000 and 1,000).
//
// Instructions: run under valgrind --tool=callgrind (tests/bench/
// handler_frame_callgrind.sh does it); each run dumps the measured frames
// alone as "<name> frames=<n> objects=<m>".
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_movers.h"
#include "platform/headless/headless_video.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/text.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/item.h"
#include "world/level.h"

namespace {

constexpr int kFrames = 8;

using cmd::set;

struct Workload {
    int count = 10000;
    // The variable SetVar writes, and the source it subtracts.
    std::string target = "%n";
    std::string source = "1";
    // Variables each object adds before its target (their names differ from it).
    int otherVariables = 0;
    // The Set values: direction and speed.
    std::vector<std::string> motion = {"1", "1"};
};

void writeLevel(const Workload& work, bool fires) {
    ContentWriter w;
    bench::addFrameStrip(w, 2);
    imagew::ObjectViewBase view;
    view.w = view.h = 16;
    ObjectTypeSpec type;
    type.group = 0;
    type.views = {imagew::objectAnimatedView(view, {0, 1}, 100, true, false, 0)};
    std::vector<CommandSpec> create = bench::moverStart();
    for (int i = 0; i < work.otherVariables; ++i) create.push_back(cmd::addVar("%other" + std::to_string(i), "0"));
    // A variable of another scope is one for all the objects (the level and
    // the game add theirs).
    if (work.target[0] == '%') create.push_back(cmd::addVar(work.target, "0"));
    create.push_back(cmd::addVar("%m", "2"));
    // Seconds: 0 fires every frame, the other never within a run.
    create.push_back(cmd::timer(1, true, fires ? "0" : "100000", "onTick"));
    type.handlers.push_back({"onTick", 0, {set("t", 15, work.motion), cmd::setVar({work.target}, 2, {work.source})}});
    type.handlers.push_back({"onCreate", 0, create});
    w.groups = {"All"};
    w.objects = {ContentSlot(objectTypeRecord(type))};
    const int width = 900, height = 700;
    LevelSpec level = bench::gridLevel(bench::objectGrid(work.count, width, height));
    // The level's own variable, for the workloads that write one.
    level.handlers = {{"onInit", 0, {cmd::addVar("#n", "0")}}};
    w.levels = {{"Big.mv", levelBody(level)}};
    completeForLevels(w);
    w.write();
}

void runFrames(benchmark::State& state, const std::string& name, const Workload& work, bool fires) {
    TempDir dir;
    writeLevel(work, fires);
    ContentSession session;
    Game game;
    gGame = &game;
    game.frameDelta = 1.0f / 60.0f;
    // The game's own variable, for the workloads that write one.
    auto* var = new Var();
    var->set("$n", "0");
    game.variables.pushBack(var);
    // The register source.
    setValueRegisterText(0, "1");
    platform::HeadlessVideo& video = platform::headlessVideo();
    video.reset();
    auto level = std::make_unique<Level>();
    level->load("Big.mv");
    gData->loadReferencedImages();
    auto frame = [&] { bench::stepFrame(*level, video); };
    for (int i = 0; i < 3; ++i) frame();
    // The runs are checked for their work: the variable counts down once a
    // firing (one writer for an own variable, every object for a shared one).
    auto written = [&] {
        Script* owner = &game;
        if (work.target[0] == '#') owner = level.get();
        if (work.target[0] == '%') owner = level->findObject(0);
        Var* v = owner ? findVarInList(work.target.c_str(), &owner->variables) : nullptr;
        return v ? parseInt(v->value) : 0;
    };
    const int32_t before = written();
    const std::string dump = name + (fires ? "/fire" : "/steady") + " frames=" + std::to_string(kFrames) +
                             " objects=" + std::to_string(work.count);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) frame();
    CALLGRIND_DUMP_STATS_AT(dump.c_str());
    const int writers = work.target[0] == '%' ? 1 : work.count;
    state.counters["fired/object/frame"] =
        static_cast<double>(before - written()) / (static_cast<double>(writers) * kFrames);
    state.counters["drawn"] = static_cast<double>(video.presentedOps().size());
    level.reset();
    deleteRetired();
    gGame = nullptr;
}

void registerPair(const std::string& name, const Workload& work) {
    for (bool fires : {true, false}) {
        benchmark::RegisterBenchmark((name + (fires ? "/fire" : "/steady")).c_str(),
                                     [=](benchmark::State& state) { runFrames(state, name, work, fires); })
            ->Iterations(kFrames)
            ->Unit(benchmark::kMicrosecond);
    }
}

Workload with(void (*change)(Workload&)) {
    Workload w;
    change(w);
    return w;
}

const bool gRegistered = [] {
    registerPair("own_var_constant", Workload{});
    registerPair("own_var_1000", with([](Workload& w) { w.count = 1000; }));
    registerPair("own_var_from_variable", with([](Workload& w) { w.source = "%m"; }));
    registerPair("own_var_from_register", with([](Workload& w) { w.source = "v0"; }));
    registerPair("own_var_after_8", with([](Workload& w) { w.otherVariables = 8; }));
    registerPair("level_var", with([](Workload& w) { w.target = "#n"; }));
    registerPair("game_var", with([](Workload& w) { w.target = "$n"; }));
    registerPair("motion_from_variable", with([](Workload& w) { w.motion = {"1", "%m"}; }));
    return true;
}();

}  // namespace
