/*
 * Starts the headless game executable as a child process, gathers its output and exit code, and
 * also runs scripts inside the test process itself. For a child run, a linked or copied binary and
 * a scratch folder are made first, the options become command-line arguments, and the child's two
 * output streams go to files that are read once it has ended. In-process runs turn handler groups
 * into handler sets by writing and reading them back, then step the global game and the extra
 * scripts frame by frame. The remaining helpers read logs and recordings, and build command
 * records for both kinds of run. Logs, content and temporary handler files use relative paths, so
 * the working directory is state they all share.
 */
#include "support/headless_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script.h"
#include "script/runtime/script_data.h"
#include "services/core/file_stream.h"
#include "services/core/lifetime.h"
#include "support/gui_writer.h"
#include "support/temp_dir.h"

// Passed to the child as it stands, so an XDG_DATA_HOME set by the test before the start holds for
// the child too; consoleLog reads the same variable.
extern char** environ;

namespace {

// Keeps generated names apart within one test process; the process id in the name does so between
// processes.
std::atomic<int> gBinaryCounter{0};

// mkdtemp replaces the six X characters in place, so it needs a writable, zero-terminated copy of
// the template. Returns an empty string when the folder cannot be made.
std::string makeScratchFolder(const char* prefix) {
    std::string templ = std::string("/tmp/") + prefix + "-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    char* made = ::mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Options left at a negative frame count or an empty text add no argument, while a frame count of
// 0 is passed on. The scratch folder must already exist, because event text is stored there and
// only its path goes on the command line. It has to stay until the child has read the file.
std::vector<std::string> argumentsFor(const HeadlessOptionsSpec& options, const std::string& scratch) {
    std::vector<std::string> args;
    if (options.frames >= 0) {
        args.push_back("--frames");
        args.push_back(std::to_string(options.frames));
    }
    if (!options.frameMs.empty()) {
        args.push_back("--frame-ms");
        args.push_back(options.frameMs);
    }
    if (!options.events.empty()) {
        std::string path = scratch + "/events.txt";
        writeText(path, options.events);
        args.push_back("--events");
        args.push_back(path);
    }
    if (!options.recordDir.empty()) {
        args.push_back("--record");
        args.push_back(options.recordDir);
    }
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    return args;
}

// Returns the child's process id, or -1 when it could not be started. The full path of the binary
// is also the child's argument 0.
pid_t spawnRunner(const std::string& path, const std::vector<std::string>& args, const std::string& scratch) {
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer to the strings in the vector above, which must not grow or change until
    // the spawn call has returned.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string outPath = scratch + "/stdout.txt", errPath = scratch + "/stderr.txt";
    // Both outputs go to files, not pipes, so a child that prints a lot cannot block on a full
    // pipe while the parent only polls for its end.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn reports failure by its return value and may leave the id unspecified, hence the
    // reset to -1.
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

HeadlessBinary::HeadlessBinary(const std::string& fileName, const std::string& built) {
    folder_ = makeScratchFolder("marvenne-bin");
    // Without a given name, the first binary of process 4321 is called mvh-4321-1 and the next
    // mvh-4321-2.
    fileName_ = fileName.empty() ? "mvh-" + std::to_string(::getpid()) + "-" + std::to_string(++gBinaryCounter)
                                 : fileName;
    path_ = folder_ + "/" + fileName_;
    // A hard link keeps the file name the process runs under (a symbolic link
    // would resolve to the built name); copy when linking is not possible.
    if (::link(built.c_str(), path_.c_str()) != 0) {
        std::error_code ec;
        std::filesystem::copy_file(built, path_, ec);
        ::chmod(path_.c_str(), 0755);
    }
}

HeadlessBinary::~HeadlessBinary() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

// The scratch folder comes first because both the arguments and the output files need it. A failed
// start does not throw: it leaves a message in the result's error text, and wait then returns that
// result at once.
HeadlessProcess::HeadlessProcess(const HeadlessBinary& binary, const HeadlessOptionsSpec& options) {
    scratch_ = makeScratchFolder("marvenne-run");
    pid_ = spawnRunner(binary.path(), argumentsFor(options, scratch_), scratch_);
    if (pid_ <= 0) result_.err = "cannot start " + binary.path();
}

// A child that is still unreaped is killed and waited for before its scratch folder goes, so it
// leaves no zombie and does not write into a folder being removed.
HeadlessProcess::~HeadlessProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
}

// Polls without blocking, and also records the end of the child: the first call that finds it gone
// reaps it and stores the exit code. An exit with 3 gives 3; death by a signal gives -1.
bool HeadlessProcess::running() {
    if (pid_ <= 0 || reaped_) return false;
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    // From here on the system may give the process id to another process, so the other methods
    // check this flag before they use the id.
    reaped_ = true;
    result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

void HeadlessProcess::signal(int number) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, number);
}

// Polls every 5 ms until the child ends or the time is up; in the latter case the child is killed,
// timedOut is set and the exit code is -1. Output written before the kill is still returned. A
// later call finds the child reaped and goes straight to reading the files again.
HeadlessResult HeadlessProcess::wait(double timeoutSeconds) {
    if (pid_ <= 0) return result_;
    // The steady clock keeps the limit independent of changes to the system time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            reaped_ = true;
            result_.exitCode = -1;
            result_.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Read only after the child has been reaped, so nothing it writes itself can be missed.
    result_.out = readFileText(scratch_ + "/stdout.txt");
    result_.err = readFileText(scratch_ + "/stderr.txt");
    return result_;
}

HeadlessResult runHeadless(const HeadlessBinary& binary, const HeadlessOptionsSpec& options) {
    HeadlessProcess process(binary, options);
    // The result is returned by value, so it outlives the process object, whose destructor removes
    // the output files.
    return process.wait(options.timeoutSeconds);
}

// An empty file does not count, since a writer may have created it without having written anything
// yet. The file is checked before the clock, so even a timeout of 0 looks once.
bool waitForFile(const std::string& path, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string scriptLog() { return readFileText("Log.txt"); }

// Removing the file keeps text already taken from coming back in a later call, so a test can check
// its steps one at a time.
std::string takeScriptLog() {
    std::string log = scriptLog();
    std::remove("Log.txt");
    return log;
}

// Splits at CR LF. Empty lines in the middle are kept, but a final line end adds none:
// "a\r\n\r\nb" gives "a", "" and "b", and "a\r\n" gives just "a".
std::vector<std::string> consoleLog(const std::string& userFolder) {
    const char* home = std::getenv("XDG_DATA_HOME");
    std::string text = readFileText(std::string(home ? home : ".") + "/" + userFolder + "/Console.txt");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        // A last line without a line end runs to the end of the text; start then passes the size
        // and ends the loop.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string recordText(const std::string& recordDir, const std::string& name) {
    return readFileText(recordDir + "/" + name);
}

// Splits at LF alone, so a CR before it would stay in the line.
std::vector<std::string> recordLines(const std::string& recordDir, const std::string& name) {
    std::istringstream in(recordText(recordDir, name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives bare names of regular files, without descending into subfolders; a folder that cannot be
// opened gives an empty list.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st;
            if (::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir returns entries in no particular order, so sorting is what lets tests compare the
    // list directly.
    std::sort(names.begin(), names.end());
    return names;
}

// A count of 0, four zero bytes. The return by value copies the buffer before the temporary writer
// that owns it is destroyed.
Bytes emptyBindings() { return ByteWriter().i32(0).data(); }
Bytes emptyHandlerSet() { return ByteWriter().i32(0).data(); }

// The writer is taken by value, so the caller's copy keeps its own blocks. Bindings and level
// handlers are filled in only when empty, whereas game handlers are always replaced by the groups.
void writeGame(const std::vector<GroupSpec>& groups, ContentWriter writer) {
    if (writer.inputBindings.empty()) writer.inputBindings = emptyBindings();
    if (writer.levelHandlers.empty()) writer.levelHandlers = emptyHandlerSet();
    writer.gameHandlers = handlerSetBytes(groups);
    writer.write();
}

// Builds the set by the same stream constructor that reads content, through a temporary file of
// fixed name in the working directory. The caller owns the returned set.
ScriptData* readHandlerSet(const std::vector<GroupSpec>& groups) {
    const std::string scratch = "harness_handlers.tmp";
    {
        // The inner scope destroys the output stream before the file is opened again, so the
        // reader does not meet a half-written file.
        std::unique_ptr<FileStream> out(openStream(scratch, "wb"));
        writeHandlerSet(*out, groups);
    }
    std::unique_ptr<FileStream> in(openStream(scratch, "rb"));
    ScriptData* set = new ScriptData(*in);
    in.reset();
    std::remove(scratch.c_str());
    return set;
}

// Resets the global script state, so registers and call depth from an earlier test do not leak in.
// It replaces gGame and the destructor deletes it, so harnesses must not overlap.
ScriptHarness::ScriptHarness(const std::vector<GroupSpec>& gameGroups) {
    resetAllRegisters();
    gScriptDepth = -1;
    gGame = new Game();
    gGame->setHandlerSet(readHandlerSet(gameGroups));
}

// Scripts go first, while the game still exists. gGame is cleared only after the delete, so it
// stays set while the game's destructor runs, and the second deleteRetired picks up what that
// destruction retired.
ScriptHarness::~ScriptHarness() {
    for (Script* s : scripts) delete s;
    scripts.clear();
    deleteRetired();
    Game* game = gGame;
    delete game;
    gGame = nullptr;
    deleteRetired();
}

// The harness keeps the script and deletes it in its destructor, so callers must not delete the
// returned pointer.
Script* ScriptHarness::script(const std::vector<GroupSpec>& groups) {
    Script* s = new Script();
    s->setHandlerSet(readHandlerSet(groups));
    scripts.push_back(s);
    return s;
}

// The time step is stored first because the steps that follow belong to this frame. The game runs
// before the added scripts, which run in the order they were added.
void ScriptHarness::frame(float delta) {
    gGame->frameDelta = delta;
    gGame->stepRunningList();
    gGame->stepUpdateList();
    for (Script* s : scripts) {
        s->stepRunningList();
        s->stepUpdateList();
    }
    // Retired objects are freed only after every script has stepped, so none is freed by this call
    // while the lists are still being worked through.
    deleteRetired();
}

void ScriptHarness::frames(int count, float delta) {
    for (int i = 0; i < count; ++i) frame(delta);
}

namespace cmd {

// This helper and the four after it each fill one field and leave the others at their defaults.
// The command table decides which field counts, so a helper of the wrong kind puts its value where
// it is not used.
OperandSpec text(const std::string& value) {
    OperandSpec o;
    o.text = value;
    return o;
}

OperandSpec num(int32_t value) {
    OperandSpec o;
    o.number = value;
    return o;
}

OperandSpec flag(bool value) {
    OperandSpec o;
    o.byte = value ? 1 : 0;
    return o;
}

OperandSpec list(std::vector<std::string> tokens) {
    OperandSpec o;
    o.tokens = std::move(tokens);
    return o;
}

OperandSpec body(std::vector<CommandSpec> commands) {
    OperandSpec o;
    o.commands = std::move(commands);
    return o;
}

// The opcode selects the layout in the command table, so operands must come in that layout's
// order, one for each.
CommandSpec make(int32_t opcode, std::vector<OperandSpec> operands) {
    CommandSpec c;
    c.opcode = opcode;
    c.operands = std::move(operands);
    return c;
}

CommandSpec execute(const std::string& target, const std::string& source, std::vector<std::string> call) {
    return make(6, {text(target), text(source), list(std::move(call))});
}

CommandSpec executeSwitch(const std::string& target, const std::string& source, std::vector<std::string> call,
                          const std::string& value) {
    return make(116, {text(target), text(source), list(std::move(call)), text(value)});
}

// The delay is a text operand here, as it is in wait, and not a number in milliseconds.
CommandSpec executeWait(const std::string& target, const std::string& source, const std::string& delayMs,
                        bool blocking, std::vector<std::string> call) {
    return make(125, {text(target), text(source), text(delayMs), flag(blocking), list(std::move(call))});
}

CommandSpec wait(const std::string& delayMs) { return make(5, {text(delayMs)}); }
CommandSpec waitFrame() { return make(96, {}); }
CommandSpec ret() { return make(42, {}); }
CommandSpec clear(int32_t operation) { return make(48, {num(operation)}); }

// The count is a token list, not a number: forLoop({"3"}, {ret()}) makes one list operand holding
// "3" and one command list holding a single record.
CommandSpec forLoop(std::vector<std::string> countPath, std::vector<CommandSpec> bodyCommands) {
    return make(124, {list(std::move(countPath)), body(std::move(bodyCommands))});
}

CommandSpec timer(int32_t number, bool enabled, const std::string& interval, const std::string& event) {
    return make(37, {num(number), flag(enabled), text(interval), text(event)});
}

CommandSpec setTimer(int32_t number, int32_t operation, const std::string& value) {
    return make(64, {num(number), num(operation), text(value)});
}

CommandSpec getVar(int32_t slot, std::vector<std::string> path) { return make(3, {num(slot), list(std::move(path))}); }

CommandSpec addVar(const std::string& name, const std::string& value) { return make(31, {text(name), text(value)}); }

CommandSpec setVar(std::vector<std::string> target, int32_t op, std::vector<std::string> source) {
    return make(32, {list(std::move(target)), num(op), list(std::move(source))});
}

// The left side is a token list but the right side a single text. Both branches are always present
// as operands; an empty one becomes an empty command list.
CommandSpec ifVar(std::vector<std::string> left, int32_t comparison, const std::string& right,
                  std::vector<CommandSpec> then, std::vector<CommandSpec> otherwise) {
    return make(33, {list(std::move(left)), num(comparison), text(right), body(std::move(then)),
                     body(std::move(otherwise))});
}

CommandSpec ifVars(std::vector<std::string> left1, int32_t comparison1, const std::string& right1,
                   int32_t combination, std::vector<std::string> left2, int32_t comparison2,
                   const std::string& right2, std::vector<CommandSpec> then, std::vector<CommandSpec> otherwise) {
    // Nine operands: the three of the first comparison, the combination, the three of the second,
    // then the two branches.
    return make(126, {list(std::move(left1)), num(comparison1), text(right1), num(combination),
                      list(std::move(left2)), num(comparison2), text(right2), body(std::move(then)),
                      body(std::move(otherwise))});
}

CommandSpec waitVar(const std::string& variable, const std::string& value) {
    return make(61, {text(variable), text(value)});
}

CommandSpec removeVar(const std::string& variable) { return make(84, {text(variable)}); }

CommandSpec copyVar(const std::string& destination, std::vector<std::string> source) {
    return make(101, {text(destination), list(std::move(source))});
}

CommandSpec sortVar(const std::string& variable) { return make(102, {text(variable)}); }

CommandSpec getVarObject(int32_t slot, const std::string& objectId, const std::string& variable) {
    return make(122, {num(slot), text(objectId), text(variable)});
}

CommandSpec getVarName(std::vector<std::string> target, std::vector<std::string> source) {
    return make(123, {list(std::move(target)), list(std::move(source))});
}

CommandSpec addSubVar(std::vector<std::string> path, std::vector<std::string> pairs) {
    return make(73, {list(std::move(path)), list(std::move(pairs))});
}

CommandSpec logGlobal(const std::string& format, const std::string& argument) {
    return make(56, {text(format), text(argument)});
}

// The value takes the place of the format itself, whereas logValue passes its token as the
// argument of "%s".
CommandSpec logText(const std::string& value) { return logGlobal(value, "none"); }
CommandSpec logValue(const std::string& token) { return logGlobal("%s", token); }

CommandSpec process(int32_t type, const std::string& argument, const std::string& name) {
    return make(47, {num(type), text(argument), text(name)});
}

CommandSpec setProcess(const std::string& name, int32_t op, const std::string& value) {
    return make(27, {text(name), num(op), text(value)});
}

GroupSpec logGroup(const std::string& name, const std::string& value) { return {name, 0, {logText(value)}}; }

// With tag "a" the groups log "a.init;", "a.create;" and "a.end;", so the log of several tagged
// scripts shows as one string which event ran for which script, and in what order.
std::vector<GroupSpec> traced(const std::string& tag) {
    return {logGroup("onInit", tag + ".init;"), logGroup("onCreate", tag + ".create;"),
            logGroup("onEnd", tag + ".end;")};
}

CommandSpec logSet(int32_t setting, std::vector<std::string> arguments) {
    return make(78, {num(setting), list(std::move(arguments))});
}

CommandSpec logInfo(const std::string& a, const std::string& b) { return make(10, {text(a), text(b)}); }
CommandSpec log(int32_t mode, int32_t x, int32_t y) { return make(30, {num(mode), num(x), num(y)}); }

CommandSpec logObject(const std::string& object, int32_t x, int32_t y) {
    return make(36, {text(object), num(x), num(y)});
}

CommandSpec logVar(const std::string& variable, bool wholeTree, int32_t x, int32_t y, const std::string& format) {
    return make(95, {text(variable), flag(wholeTree), num(x), num(y), text(format)});
}

// Values are a list even when there is just one, as in set("x", 3, {"10"}).
CommandSpec set(const std::string& object, int32_t property, std::vector<std::string> values) {
    return make(115, {text(object), num(property), list(std::move(values))});
}

CommandSpec updateMove(const std::string& object) { return make(0, {text(object)}); }

CommandSpec setGame(int32_t operation, std::vector<std::string> values) {
    return make(103, {num(operation), list(std::move(values))});
}

}  // namespace cmd
