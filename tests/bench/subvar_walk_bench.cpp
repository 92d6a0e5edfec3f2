// One ForeachSubVar over a variable's children, run at once on a script.
//
// Workloads (children present when the walk starts, second argument the
// append guard in force):
//   Plain:   the body copies the walked child's value into a register;
//   Append:  the body appends a child each run, so the walk is cut by the
//            guard after guard + children runs (with its console line);
//   Drain:   the body removes the walked child (RemoveSubVar at position 0),
//            so every step goes on from the child that followed it;
//   Sort:    as Plain, but the body sorts the list once, at the first child,
//            which moves it to the far end (a search for its place).
// Counters: walked (body runs, checked against the expected count each run).
// Instructions: run under valgrind --tool=callgrind; each run dumps the
// measured walk alone as "<name> children=<n>".
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <string>
#include <vector>

#include "script/commands/values/subvar_commands.h"
#include "script/runtime/script.h"
#include "script/runtime/var.h"
#include "services/core/console.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"
#include "support/values_helpers.h"

namespace {

using namespace cmd;
using namespace vcmd;

enum class Workload { Plain, Append, Drain, Sort };

std::vector<CommandSpec> bodyOf(Workload workload) {
    CommandSpec count = setVar({"%walked"}, 1, {"1"});
    switch (workload) {
    case Workload::Plain:
        return {count, setVar({"v1"}, 0, {"V3"})};
    case Workload::Append:
        return {count, addSubVar({"%w"}, {"more", "1"})};
    case Workload::Drain:
        return {count, removeSubVar({"%w"}, 1, "0")};
    case Workload::Sort:
        return {count, ifVar({"%walked"}, 0, "1", {sortVar("%w")})};
    }
    return {};
}

int64_t expectedRuns(Workload workload, int64_t children, int64_t guard) {
    switch (workload) {
    case Workload::Append:
        return children + guard;
    case Workload::Sort:
        return 1;  // the first child, sorted to the tail, is the last walked
    default:
        return children;
    }
}

void walk(benchmark::State& state, const char* name, Workload workload) {
    const int32_t children = static_cast<int32_t>(state.range(0));
    const int32_t guard = static_cast<int32_t>(state.range(1));
    TempDir dir;
    setConsoleLogPath((dir.path() + "/Console.txt").c_str());
    gForeachAppendLimit = guard;
    ScriptHarness harness;
    Script* self = harness.script({});
    std::shared_ptr<ScriptData> set(readHandlerSet({{"go", 0, {forEachSubVar(3, {"%w"}, bodyOf(workload))}}}));
    const std::string dump = std::string(name) + " children=" + std::to_string(children);
    const int64_t expected = expectedRuns(workload, children, guard);
    int64_t walked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Var* w = addVariable(self, "%w");
        // Values count up, so the sort (largest first) moves the first child to the tail.
        for (int32_t i = 0; i < children; ++i) w->addChild(std::to_string(i).c_str(), std::to_string(i + 1).c_str());
        Var* counter = addVariable(self, "%walked", "0");
        state.ResumeTiming();
        CALLGRIND_ZERO_STATS;
        self->runGroup(set->findGroup("go"), self);
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
        state.PauseTiming();
        walked = parseInt(counter->value);
        if (walked != expected) state.SkipWithError("the walk ran its body a wrong number of times");
        self->variables.remove(w);
        self->variables.remove(counter);
        retireVar(w);
        retireVar(counter);
        deleteRetired();
        state.ResumeTiming();
    }
    state.counters["walked"] = static_cast<double>(walked);
    gForeachAppendLimit = kMaxForeachAppended;
    setConsoleLogPath("");
}

void BM_ForeachPlain(benchmark::State& state) { walk(state, "plain", Workload::Plain); }
void BM_ForeachAppendCut(benchmark::State& state) { walk(state, "append", Workload::Append); }
void BM_ForeachDrain(benchmark::State& state) { walk(state, "drain", Workload::Drain); }
void BM_ForeachSortOnce(benchmark::State& state) { walk(state, "sort", Workload::Sort); }

}  // namespace

BENCHMARK(BM_ForeachPlain)->Args({40000, kMaxForeachAppended})->Args({80000, kMaxForeachAppended})
    ->Args({1000000, kMaxForeachAppended})->Unit(benchmark::kMillisecond);
// The guard in force, and two smaller guards for walks that a slow walk can finish.
BENCHMARK(BM_ForeachAppendCut)->Args({20000, 20000})->Args({20000, 40000})->Args({20000, kMaxForeachAppended})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForeachDrain)->Args({40000, kMaxForeachAppended})->Args({1000000, kMaxForeachAppended})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForeachSortOnce)->Args({1000000, kMaxForeachAppended})->Unit(benchmark::kMillisecond);
