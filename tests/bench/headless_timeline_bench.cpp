// A long scripted soak of marvenne-headless: a small game run for N turns,
// with a timeline of 3 input events every 8 frames (a key pressed, a text
// typed, the key let go; 375,000 in a million frames) and without one. The
// time is the runner's own processor time (user + system), read from the
// finished child, so the two runs compare as a ratio in one go.
//
// Each run must have played every one of its frames: a timer of the game
// fires once the game clock has reached the last frame, and a run whose log
// lacks it ends the benchmark in an error.
//
// The runner is the marvenne-headless built beside this benchmark (the build
// folder above its own).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "support/headless_runner.h"
#include "support/temp_dir.h"

namespace {

std::string builtRunner() {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string path(self, static_cast<size_t>(n));
    for (int up = 0; up < 2; ++up) path = path.substr(0, path.rfind('/'));
    return path + "/marvenne-headless";
}

// Lines in frame order but with the text ahead of the key-down of its block,
// so the load has some sorting to do.
std::string soakTimeline(int64_t frames) {
    std::string out;
    out.reserve(static_cast<size_t>(frames) * 6);
    for (int64_t first = 1; first + 7 <= frames; first += 8) {
        out += std::to_string(first + 3) + " text soak\n";
        out += std::to_string(first) + " key 30 down\n";
        out += std::to_string(first + 5) + " key 30 up\n";
    }
    return out;
}

double childSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_HeadlessSoak(benchmark::State& state) {
    const int64_t frames = state.range(0);
    const bool withEvents = state.range(1) != 0;
    TempDir dir;
    // Turns of 1/64 s: the clock's float sums are exact, so the timer fires
    // in the last frame and in no earlier one.
    const std::string lastFrame = std::to_string(static_cast<double>(frames) / 64.0);
    writeGame({{"onInit", 0, {cmd::timer(1, true, lastFrame, "onPlayed")}}, cmd::logGroup("onPlayed", "played;")});
    HeadlessBinary binary("", builtRunner());
    HeadlessOptionsSpec options = withFrames(frames);
    if (withEvents) options.events = soakTimeline(frames);
    options.timeoutSeconds = 7200.0;
    for (auto _ : state) {
        double before = childSeconds();
        HeadlessResult result = runHeadless(binary, options);
        double spent = childSeconds() - before;
        if (result.exitCode != 0) {
            state.SkipWithError(("runner failed: " + result.err).c_str());
            break;
        }
        if (takeScriptLog() != "played;") {
            state.SkipWithError("the runner ended before its last frame");
            break;
        }
        state.SetIterationTime(spent);
    }
    state.counters["frames"] = static_cast<double>(frames);
}

BENCHMARK(BM_HeadlessSoak)
    ->ArgNames({"frames", "events"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
