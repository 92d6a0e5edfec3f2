// Which starts run. The desktop program runs one copy per executable file
// name: a second start asks the first to show its window, says so and ends
// with 0 before it creates or writes anything. marvenne-headless runs side by
// side with copies of itself; only a run that would share its user folder
// with a running one is refused (status 3, "another run is using <folder>").
// SIGTERM and SIGINT are quit requests, which close policy 0 obeys.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "script/app/entry.h"
#include "script/app/single_instance.h"
#include "services/core/console.h"
#include "support/headless_runner.h"
#include "support/temp_dir.h"

using namespace cmd;

namespace {

// The smallest game whose log shows its lifetime: "up;" proves that start-up ran, and "down;" that
// the program closed in an orderly way and was not killed.
std::vector<GroupSpec> upAndDown() {
    return {{"onInit", 0, {logText("up;")}}, {"onClose", 0, {logText("down;")}}};
}

// Looks for the text every 10 ms and tests for it before the deadline, so text that is already
// there succeeds even with a wait of 0 seconds. The steady clock keeps changes of the system time
// from altering the wait.
bool waitForText(const std::string& path, const std::string& text, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (readFileText(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A copy of the game that runs until told to stop, in a working directory of
// its own; started once its "onInit" has run.
struct LongRun {
    TempDir dir;
    HeadlessProcess process;
    LongRun(const HeadlessBinary& binary, const std::string& recordDir)
        : dir(), process(binary, withRecord(recordDir)) {}
    static HeadlessOptionsSpec withRecord(const std::string& recordDir) {
        writeGame(upAndDown());
        HeadlessOptionsSpec o = withFrames(2000000000);
        o.recordDir = recordDir;
        return o;
    }
    bool started() { return waitForText(dir.path() + "/Log.txt", "up;", 30); }
    HeadlessResult stop() {
        process.signal(SIGTERM);
        return process.wait(30);
    }
};

}  // namespace

TEST(OneRunPerUserFolder, RunsInFoldersOfTheirOwnGoSideBySide) {
    TempDir runtime;
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1), 0);
    HeadlessBinary binary;  // every run below has the same executable name
    LongRun first(binary, "");
    ASSERT_TRUE(first.started());
    {
        TempDir secondDir;
        writeGame(upAndDown());
        HeadlessResult r = runHeadless(binary, withFrames(3));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(scriptLog(), "up;down;");
    }
    EXPECT_TRUE(first.process.running());
    HeadlessResult r = first.stop();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFileText(first.dir.path() + "/Log.txt"), "up;down;");
    // Copies that may run side by side do not listen for a later start.
    EXPECT_EQ(filesIn(runtime.path()), std::vector<std::string>{});
    ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(OneRunPerUserFolder, ARunSharingTheUserFolderIsRefusedAndTheFirstGoesOn) {
    HeadlessBinary binary;
    LongRun first(binary, "rec");
    ASSERT_TRUE(first.started());
    const std::string sharedHome = first.dir.dataHome();
    const std::string userFolder = sharedHome + "/MarvenneTest";
    // "onInit" runs before the devices start: wait for the first run's last start-up line.
    ASSERT_TRUE(waitForText(userFolder + "/Console.txt", "Init mouse successfully", 30));
    const std::string firstConsole = readFileText(userFolder + "/Console.txt");
    ASSERT_NE(firstConsole, "");

    TempDir secondDir;
    ASSERT_EQ(::setenv("XDG_DATA_HOME", sharedHome.c_str(), 1), 0);
    writeGame(upAndDown());
    std::vector<std::string> before = filesIn(".");
    for (bool sameName : {true, false}) {
        HeadlessBinary other;
        const HeadlessBinary& runner = sameName ? binary : other;
        HeadlessOptionsSpec o = withFrames(3);
        o.recordDir = "rec";
        HeadlessResult r = runHeadless(runner, o);
        EXPECT_EQ(r.exitCode, kUserFolderInUse);
        EXPECT_EQ(r.err, runner.fileName() + ": another run is using " + userFolder + "\n");
        EXPECT_EQ(filesIn("."), before);  // no Log.txt, no records
        EXPECT_FALSE(pathExists("rec"));
    }
    EXPECT_EQ(readFileText(userFolder + "/Console.txt"), firstConsole);

    EXPECT_TRUE(first.process.running());
    HeadlessResult r = first.stop();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFileText(first.dir.path() + "/Log.txt"), "up;down;");
    const std::string finalConsole = readFileText(userFolder + "/Console.txt");
    EXPECT_EQ(finalConsole.compare(0, firstConsole.size(), firstConsole), 0);
    EXPECT_NE(recordText(first.dir.path() + "/rec", "frames.txt"), "");

    // The folder is free once its run has ended, also when it ended on the fatal path.
    const std::string content = readFileText("Content/Data.mvx");
    {
        std::ofstream cut("Content/Data.mvx", std::ios::binary | std::ios::trunc);
        cut << content.substr(0, 64);  // the header and little more
    }
    HeadlessResult fatal = runHeadless(binary, withFrames(3));
    EXPECT_EQ(fatal.exitCode, 1) << fatal.err;
    EXPECT_NE(readFileText(userFolder + "/Console.txt"), finalConsole);  // it got as far as the folder
    {
        std::ofstream whole("Content/Data.mvx", std::ios::binary | std::ios::trunc);
        whole << content;
    }
    HeadlessResult after = runHeadless(binary, withFrames(3));
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(scriptLog(), "up;down;");
}

TEST(SingleInstance, ADesktopStartBesideACopyAsksItToShowItselfAndSaysSo) {
    TempDir runtime;  // a private runtime folder for the activation socket
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1), 0);
    writeGame(upAndDown());
    listenForActivation();  // this process plays the running copy's part
    pid_t copy = ::fork();  // another process of this executable
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        for (;;) ::pause();
    }

    testing::internal::CaptureStderr();
    const int code = marvenneMain(nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(err, ownExecutableName() + ": a copy is already running; it was asked to show its window\n");
    EXPECT_EQ(gConsole, nullptr);
    EXPECT_EQ(filesIn(runtime.dataHome()), std::vector<std::string>{});
    EXPECT_FALSE(pathExists(runtime.dataHome() + "/MarvenneTest"));
    EXPECT_FALSE(pathExists("Log.txt"));
    EXPECT_TRUE(answerActivationRequests());  // the request reached the running copy

    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);
    stopListeningForActivation();
    EXPECT_EQ(filesIn(runtime.path()), std::vector<std::string>{});
    ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(SingleInstance, SigintIsAQuitRequestToo) {
    TempDir dir;
    writeGame(upAndDown());
    HeadlessBinary binary;
    HeadlessProcess running(binary, withFrames(2000000000));
    ASSERT_TRUE(waitForText(dir.path() + "/Log.txt", "up;", 30));
    running.signal(SIGINT);
    HeadlessResult r = running.wait(30);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scriptLog(), "up;down;");
}
