// Running marvenne-headless from a test: the game in the working directory (a
// TempDir), with the runner's options, read back through Log.txt (the script
// log), Console.txt and the record files. Plus a small vocabulary for writing
// a game's scripts as command records.
//
// The desktop program runs one copy per executable file name, so every
// HeadlessBinary is a hard link of the built program under a name of its own:
// tests running side by side never see each other as another copy. Runs of
// either program also need user folders of their own (each TempDir has one).
//
//     TempDir dir;
//     writeGame({{"onInit", {logText("init;")}}});
//     HeadlessResult r = runHeadless(withFrames(3));
//     EXPECT_EQ(r.exitCode, 0);
//     EXPECT_EQ(scriptLog(), "init;");
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/command_writer.h"
#include "support/content_writer.h"

// The built runner, as the test's compile definition names it (internal
// linkage: each test file sees its own definition).
#ifdef MARVENNE_HEADLESS_BIN
static inline std::string builtHeadlessBinary() { return MARVENNE_HEADLESS_BIN; }
#else
static inline std::string builtHeadlessBinary() { return "marvenne-headless"; }
#endif

// A hard link of the runner under a file name (unique when none is given),
// in a folder of its own outside the working directory.
class HeadlessBinary {
public:
    explicit HeadlessBinary(const std::string& fileName = "", const std::string& built = builtHeadlessBinary());
    ~HeadlessBinary();
    HeadlessBinary(const HeadlessBinary&) = delete;
    HeadlessBinary& operator=(const HeadlessBinary&) = delete;
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }
    const std::string& fileName() const { return fileName_; }

private:
    std::string folder_, fileName_, path_;
};

struct HeadlessOptionsSpec {
    int64_t frames = -1;       // --frames; -1: none
    std::string frameMs;       // --frame-ms; "": the default
    std::string events;        // timeline text, written to a file outside the working directory
    std::string recordDir;     // --record; "": none
    std::vector<std::string> extraArgs;
    double timeoutSeconds = 60.0;
};

// Options with only --frames set.
inline HeadlessOptionsSpec withFrames(int64_t frames) {
    HeadlessOptionsSpec o;
    o.frames = frames;
    return o;
}

struct HeadlessResult {
    int exitCode = -1;  // -1: killed by a signal or timed out
    bool timedOut = false;
    std::string out, err;
};

// Runs to its end in the working directory.
HeadlessResult runHeadless(const HeadlessBinary& binary, const HeadlessOptionsSpec& options);
static inline HeadlessResult runHeadless(const HeadlessOptionsSpec& options = {}) {
    HeadlessBinary binary;
    return runHeadless(binary, options);
}

// A copy started in the background (same working directory rule).
class HeadlessProcess {
public:
    HeadlessProcess(const HeadlessBinary& binary, const HeadlessOptionsSpec& options);
    ~HeadlessProcess();  // kills it if still running
    HeadlessProcess(const HeadlessProcess&) = delete;
    HeadlessProcess& operator=(const HeadlessProcess&) = delete;
    pid_t pid() const { return pid_; }
    bool running();
    void signal(int number);
    HeadlessResult wait(double timeoutSeconds = 60.0);

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    HeadlessResult result_;
    std::string scratch_;
};

// Waits until the file exists (and is not empty); false after the timeout.
bool waitForFile(const std::string& path, double timeoutSeconds = 30.0);

// Texts the run left in the working directory.
std::string scriptLog();                                  // Log.txt
std::string takeScriptLog();                              // Log.txt, then deleted
std::vector<std::string> consoleLog(const std::string& userFolder = "MarvenneTest");  // Console.txt lines
std::string recordText(const std::string& recordDir, const std::string& name);
// Lines of a record file.
std::vector<std::string> recordLines(const std::string& recordDir, const std::string& name);
// Names of the files (not folders) directly in a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder);

// A game whose handler set holds these groups, written as packed content into
// the working directory (no images, sounds or bindings unless the writer
// given already has them).
void writeGame(const std::vector<GroupSpec>& groups, ContentWriter writer = ContentWriter());
// An empty input-binding block and an empty handler set.
Bytes emptyBindings();
Bytes emptyHandlerSet();

// In-process: handler sets read from written records, scripts that own them,
// and frames stepped by hand, with gGame present for '$' and the frame delta.
class ScriptData;
class Script;

// A handler set read back from its stream form (through a scratch file in the
// working directory); the caller owns it.
ScriptData* readHandlerSet(const std::vector<GroupSpec>& groups);

class ScriptHarness {
public:
    // A fresh game as gGame (with the groups as its handler set), registers
    // empty, depth -1.
    explicit ScriptHarness(const std::vector<GroupSpec>& gameGroups = {});
    // Deletes the scripts, then the game ("onClose"), then what was retired.
    ~ScriptHarness();
    ScriptHarness(const ScriptHarness&) = delete;
    ScriptHarness& operator=(const ScriptHarness&) = delete;

    // A script with its own handler set, owned by the harness.
    Script* script(const std::vector<GroupSpec>& groups);
    // One frame of the given delta: the running list, then the update list,
    // of the game and then of each script in creation order; then retired
    // things are freed.
    void frame(float delta = 0.015625f);
    void frames(int count, float delta = 0.015625f);

    std::vector<Script*> scripts;
};

// Command records by name, operands in stream order.
namespace cmd {
OperandSpec text(const std::string& value);
OperandSpec num(int32_t value);
OperandSpec flag(bool value);
OperandSpec list(std::vector<std::string> tokens);
OperandSpec body(std::vector<CommandSpec> commands);

CommandSpec make(int32_t opcode, std::vector<OperandSpec> operands);

// Flow.
CommandSpec execute(const std::string& target, const std::string& source, std::vector<std::string> call);
CommandSpec executeSwitch(const std::string& target, const std::string& source, std::vector<std::string> call,
                          const std::string& value);
CommandSpec executeWait(const std::string& target, const std::string& source, const std::string& delayMs,
                        bool blocking, std::vector<std::string> call);
CommandSpec wait(const std::string& delayMs);
CommandSpec waitFrame();
CommandSpec ret();
CommandSpec clear(int32_t operation);
CommandSpec forLoop(std::vector<std::string> countPath, std::vector<CommandSpec> bodyCommands);
CommandSpec timer(int32_t number, bool enabled, const std::string& interval, const std::string& event);
CommandSpec setTimer(int32_t number, int32_t operation, const std::string& value);

// Variables.
CommandSpec getVar(int32_t slot, std::vector<std::string> path);
CommandSpec addVar(const std::string& name, const std::string& value);
CommandSpec setVar(std::vector<std::string> target, int32_t op, std::vector<std::string> source);
CommandSpec ifVar(std::vector<std::string> left, int32_t comparison, const std::string& right,
                  std::vector<CommandSpec> then, std::vector<CommandSpec> otherwise = {});
CommandSpec ifVars(std::vector<std::string> left1, int32_t comparison1, const std::string& right1,
                   int32_t combination, std::vector<std::string> left2, int32_t comparison2,
                   const std::string& right2, std::vector<CommandSpec> then,
                   std::vector<CommandSpec> otherwise = {});
CommandSpec waitVar(const std::string& variable, const std::string& value);
CommandSpec removeVar(const std::string& variable);
CommandSpec copyVar(const std::string& destination, std::vector<std::string> source);
CommandSpec sortVar(const std::string& variable);
CommandSpec getVarObject(int32_t slot, const std::string& objectId, const std::string& variable);
CommandSpec getVarName(std::vector<std::string> target, std::vector<std::string> source);
CommandSpec addSubVar(std::vector<std::string> path, std::vector<std::string> pairs);

// Diagnostics.
CommandSpec logGlobal(const std::string& format, const std::string& argument);
// LogGlobal of a plain text (argument "none").
CommandSpec logText(const std::string& text);
// LogGlobal "%s" of a token's value.
CommandSpec logValue(const std::string& token);
CommandSpec logSet(int32_t setting, std::vector<std::string> arguments);
CommandSpec logInfo(const std::string& a, const std::string& b);
CommandSpec log(int32_t mode, int32_t x, int32_t y);
CommandSpec logObject(const std::string& object, int32_t x, int32_t y);
CommandSpec logVar(const std::string& variable, bool wholeTree, int32_t x, int32_t y, const std::string& format);

// Objects.
// Set: a property of an object (its values as written).
CommandSpec set(const std::string& object, int32_t property, std::vector<std::string> values);
// UpdateMove: the object moves by its speeds every frame.
CommandSpec updateMove(const std::string& object);

// Engine.
CommandSpec setGame(int32_t operation, std::vector<std::string> values);

// Processes.
CommandSpec process(int32_t type, const std::string& argument, const std::string& name);
CommandSpec setProcess(const std::string& name, int32_t op, const std::string& value = "");

// A handler group that only logs the text.
GroupSpec logGroup(const std::string& name, const std::string& text);
// onInit, onCreate and onEnd that log "<tag>.init;", "<tag>.create;" and "<tag>.end;".
std::vector<GroupSpec> traced(const std::string& tag);
}  // namespace cmd
