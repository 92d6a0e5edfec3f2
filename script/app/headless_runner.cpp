/*
 * Drives the engine on the headless backend: it advances the clock by a fixed step per turn, feeds
 * in a timeline of events and writes down what the run produced. prepareHeadlessRun must come
 * before the engine starts, as it stores the options, installs the recording system and loads the
 * timeline. The engine then calls back through the hooks from headlessShellHooks, which open the
 * records, post the window events, write each turn's output and close up at the end. All of them
 * share the single RunState behind state().
 */
#include "script/app/headless_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/headless/headless_input.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_system.h"
#include "platform/headless/headless_video.h"
#include "script/app/entry.h"
#include "script/app/game.h"

namespace {

using platform::VideoEventKind;

struct TimedWindowEvent {
    long long turn = 0;
    VideoEventKind kind = VideoEventKind::QuitRequest;
};

struct RunState {
    HeadlessOptions options;
    // Counter ticks added before each turn, worked out once from options.frameMs.
    int64_t ticksPerTurn = 0;
    // By turn (0 read as 1), lines of one turn in file order; those before
    // nextWindowEvent are posted.
    std::vector<TimedWindowEvent> windowEvents;
    size_t nextWindowEvent = 0;
    std::FILE* frames = nullptr;
    std::FILE* sound = nullptr;
    std::FILE* messages = nullptr;
    std::FILE* window = nullptr;
    int lastFocusCount = 0;
    // Index of the first sound call not yet written; the backend's list keeps growing and is not
    // cleared here.
    size_t soundCallsWritten = 0;
    int lastPresentCount = 0;
    long long turn = 0;
};

RunState& state() {
    static RunState* s = new RunState();  // used up to exit, also on the fatal path
    return *s;
}

// Gives null when the file cannot be opened. The writers test their pointer, so that record is
// left out and the run goes on.
std::FILE* openRecord(const char* name) {
    std::string path = state().options.recordDir + "/" + name;
    return std::fopen(path.c_str(), "wb");
}

// Writes the calls made since the last time under one label: "0" for start-up, the turn number in
// the loop, "end" for the teardown. The mark moves on even without a record file.
void writeSoundCalls(const std::string& label) {
    RunState& s = state();
    const std::vector<platform::SoundCall>& calls = platform::headlessSound().calls;
    if (s.sound) {
        for (size_t i = s.soundCallsWritten; i < calls.size(); ++i)
            std::fprintf(s.sound, "%s %s\n", label.c_str(), platform::describeSoundCall(calls[i]).c_str());
        std::fflush(s.sound);
    }
    s.soundCallsWritten = calls.size();
}

// Each pointer is nulled after closing, so a later write is skipped and a second call closes
// nothing twice.
void closeRecords() {
    RunState& s = state();
    for (std::FILE** f : {&s.frames, &s.sound, &s.messages, &s.window}) {
        if (*f) std::fclose(*f);
        *f = nullptr;
    }
    platform::headlessSound().finishMix();
}

// The system services of the headless backend, with message boxes recorded
// as they are shown and the records completed before a fatal exit.
class RecordingSystem : public platform::System {
public:
    int64_t counter() override { return inner().counter(); }
    int64_t counterFrequency() override { return inner().counterFrequency(); }
    void sleepMs(int milliseconds) override { inner().sleepMs(milliseconds); }
    void messageBox(const std::string& title, const std::string& text, platform::MessageIcon icon) override {
        if (std::FILE* f = state().messages) {
            std::fprintf(f, "[%s] %s\n", title.c_str(), text.c_str());
            std::fflush(f);
        }
        inner().messageBox(title, text, icon);
    }
    // A fatal exit skips the teardown and with it onFinished, so the outstanding sound calls are
    // written and the files closed here, under the turn that was running.
    [[noreturn]] void exitProcess(int code) override {
        writeSoundCalls(std::to_string(state().turn));
        closeRecords();
        inner().exitProcess(code);
        std::_Exit(code);  // not reached
    }
    std::string appDataFolder() override { return inner().appDataFolder(); }

private:
    static platform::HeadlessSystem& inner() { return platform::headlessSystem(); }
};

RecordingSystem& recordingSystem() {
    static RecordingSystem* s = new RecordingSystem();
    return *s;
}

// Also drops the carriage return of files with CRLF line ends. The result points into the caller's
// text and lives no longer than it.
std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// A window line of the timeline: true when the line is one; what is wrong
// with it goes into problem ("" when it is well formed).
bool readWindowLine(std::string_view line, TimedWindowEvent& event, std::string& problem) {
    // The kind first: most lines are input lines.
    std::string_view words[4];
    platform::timelineWords(line, words, 2);
    const std::string_view kind = words[1];
    if (kind != "quit" && kind != "altf4" && kind != "focus") return false;
    // Asks for one word more than the longest form has, so a surplus word shows in the count: "5
    // focus lost now" gives 4 where 3 is wanted.
    size_t count = platform::timelineWords(line, words, 4);
    const std::string_view detail = words[2];
    // A copy, because strtoll needs a terminated string and a view into the line has no end mark.
    const std::string frameWord(words[0]);
    char* end = nullptr;
    // Past the range it saturates: a turn never reached, as for input frames.
    long long turn = std::strtoll(frameWord.c_str(), &end, 10);
    if (frameWord.empty() || !end || *end != '\0' || turn < 0) {
        problem = "the turn is not a whole number from 0";
        return true;
    }
    event.turn = turn;
    // problem is not touched when the line is well formed, so the caller must pass it in empty.
    if (kind == "quit" && count == 2) event.kind = VideoEventKind::QuitRequest;
    else if (kind == "altf4" && count == 2) event.kind = VideoEventKind::AltF4;
    else if (kind == "focus" && count == 3 && detail == "lost") event.kind = VideoEventKind::FocusLost;
    else if (kind == "focus" && count == 3 && detail == "gained") event.kind = VideoEventKind::FocusGained;
    else problem = kind == "focus" ? "expected: FRAME focus lost|gained" : "expected: FRAME " + std::string(kind);
    return true;
}

// Sorts the lines into two places: window lines go to state().windowEvents, the others to the
// headless input, which judges them itself. The first bad line ends the loading with path, line
// number and reason; lines before it stay stored.
bool loadTimeline(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the events file: " + path;
        return false;
    }
    // Read whole (it may be a pipe), then walked line by line without copies.
    std::string text;
    // The last read fails when it comes up short, so gcount decides whether it still brought
    // bytes: a file of 70000 bytes arrives as 65536 and then 4464.
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<size_t>(in.gcount()));
    std::string_view rest = text, raw;
    int number = 0;
    while (platform::takeTimelineLine(rest, raw)) {
        // Blank lines and comments count too, so the number in a message matches the file.
        ++number;
        std::string_view line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        TimedWindowEvent event;
        std::string problem;
        if (readWindowLine(line, event, problem)) {
            if (!problem.empty()) {
                error = path + ":" + std::to_string(number) + ": " + problem + ": " + std::string(line);
                return false;
            }
            // Turns start at 1, so an event left at 0 would match no turn in onBeforeTurn and be
            // dropped.
            event.turn = std::max(event.turn, 1LL);
            state().windowEvents.push_back(event);
            continue;
        }
        std::string inputError;
        if (!platform::headlessInput().addLine(line, &inputError)) {
            error = path + ":" + std::to_string(number) + ": " + inputError;
            return false;
        }
    }
    std::vector<TimedWindowEvent>& events = state().windowEvents;
    // onBeforeTurn walks the list with one index and stops at the first later turn, so the turns
    // must ascend. The stable sort keeps "focus lost" before "focus gained" when the file has them
    // so in one turn.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedWindowEvent& a, const TimedWindowEvent& b) { return a.turn < b.turn; });
    return true;
}

void onStarted() {
    RunState& s = state();
    if (s.options.recordDir.empty()) return;
    std::error_code ec;
    // With an error code given, a failure here does not throw; it shows when the files fail to
    // open.
    std::filesystem::create_directories(s.options.recordDir, ec);
    s.frames = openRecord("frames.txt");
    s.sound = openRecord("sound.txt");
    s.messages = openRecord("messages.txt");
    s.window = openRecord("window.txt");
    platform::headlessSound().startMix(s.options.recordDir + "/mix.wav");
}

void onBeforeTurn(int64_t turn) {
    RunState& s = state();
    s.turn = turn;
    // Whatever sounded during the init calls is written before the first turn can add more.
    if (turn == 1) writeSoundCalls("0");
    if (s.options.frames >= 0 && turn > s.options.frames && gGame) {
        gGame->running = false;  // --frames 0: start-up and shutdown only
        return;
    }
    platform::headlessSystem().advanceTicks(s.ticksPerTurn);
    // Posted before the loop takes its messages, so an event for turn 5 is judged in turn 5.
    while (s.nextWindowEvent < s.windowEvents.size() && s.windowEvents[s.nextWindowEvent].turn <= turn) {
        const TimedWindowEvent& e = s.windowEvents[s.nextWindowEvent++];
        if (e.turn == turn) platform::headlessVideo().postEvent(e.kind);
    }
}

void onAfterTurn(int64_t turn) {
    RunState& s = state();
    platform::HeadlessVideo& video = platform::headlessVideo();
    // A turn that presented nothing, such as one slept through while the window is inactive, adds
    // no frame.
    if (s.frames && video.presentCount != s.lastPresentCount) {
        std::string text = describeHeadlessFrame(turn);
        std::fwrite(text.data(), 1, text.size(), s.frames);
        std::fflush(s.frames);
    }
    s.lastPresentCount = video.presentCount;
    // Only a change in the count matters, so several raises in one turn give one line.
    if (s.window && video.focusCount != s.lastFocusCount) {
        std::fprintf(s.window, "%lld raised\n", static_cast<long long>(turn));
        std::fflush(s.window);
    }
    s.lastFocusCount = video.focusCount;
    writeSoundCalls(std::to_string(turn));
    // With --frames 3 the flag is cleared at the end of turn 3 and the loop ends without a turn 4.
    if (s.options.frames >= 0 && turn >= s.options.frames && gGame) gGame->running = false;
}

void onFinished() {
    writeSoundCalls("end");
    closeRecords();
}

const char* blendName(platform::BlendMode mode) {
    return mode == platform::BlendMode::Additive ? "additive" : "normal";
}

}  // namespace

// Lists the presented operations in order, one line each: "clear" with the colour for the whole
// buffer, or with a rectangle before it, and "quad" with texture, frame, blend, colour and four
// x,y corners. %g keeps six significant digits, so 1234.5678 reads 1234.57.
std::string describeHeadlessFrame(long long turn) {
    std::string out = "frame " + std::to_string(turn) + "\n";
    char line[512];
    for (const platform::RecordedOp& op : platform::headlessVideo().presentedOps()) {
        if (!op.isDraw) {
            const platform::RecordedClear& c = op.clear;
            if (c.whole) std::snprintf(line, sizeof line, "clear %08x\n", c.color);
            else std::snprintf(line, sizeof line, "clear %d %d %d %d %08x\n", c.x0, c.y0, c.x1, c.y1, c.color);
        } else {
            const platform::RecordedDraw& d = op.draw;
            std::snprintf(line, sizeof line, "quad %u %d %s %08x %g,%g %g,%g %g,%g %g,%g\n", d.texture, d.frame,
                          blendName(d.blend), d.color, d.x[0], d.y[0], d.x[1], d.y[1], d.x[2], d.y[2], d.x[3],
                          d.y[3]);
        }
        out += line;
    }
    return out;
}

bool prepareHeadlessRun(const HeadlessOptions& options, std::string& error) {
    RunState& s = state();
    s.options = options;
    // Rounded once to whole ticks, so every turn advances by the same amount. At a frequency of
    // 1000000, 15.625 ms would be 15625 ticks.
    s.ticksPerTurn = static_cast<int64_t>(
        std::llround(options.frameMs * static_cast<double>(platform::HeadlessSystem::kFrequency) / 1000.0));
    platform::installSystem(&recordingSystem());
    if (!options.eventsFile.empty() && !loadTimeline(options.eventsFile, error)) return false;
    return true;
}

const ShellHooks* headlessShellHooks() {
    // Static, because the engine keeps the pointer in gShellHooks for the whole run.
    static ShellHooks hooks = [] {
        ShellHooks h;
        h.runsSideBySide = true;
        h.started = &onStarted;
        h.beforeTurn = &onBeforeTurn;
        h.afterTurn = &onAfterTurn;
        h.finished = &onFinished;
        return h;
    }();
    return &hooks;
}
