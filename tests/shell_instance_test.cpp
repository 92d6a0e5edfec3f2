// Only one copy of a program's file name runs: a second start asks the first
// to raise its window and ends with 0 before it creates or writes anything; a
// start under another name (letter case included) runs. SIGTERM is a quit
// request, which close policy 0 obeys.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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

}  // namespace

TEST(SingleInstance, ASecondCopyRaisesTheFirstAndEndsWithoutWriting) {
    TempDir runtime;  // a private runtime folder for the activation socket
    // Set before any copy starts, because child processes inherit the environment and must all
    // look for the socket in the same folder.
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1), 0);

    // The process id keeps test runs that overlap on one machine from taking each other for the
    // first copy.
    std::string name = "mvh-single-" + std::to_string(::getpid());
    HeadlessBinary first(name);

    TempDir firstDir;
    writeGame(upAndDown());
    // Enough frames that the first copy cannot end by itself during the test; only the signal
    // below stops it.
    HeadlessOptionsSpec longRun = withFrames(2000000000);
    longRun.recordDir = firstDir.path() + "/rec";
    HeadlessProcess running(first, longRun);
    ASSERT_TRUE(waitForText(firstDir.path() + "/Log.txt", "up;", 30)) << "the first copy did not start";
    const std::string socket = runtime.path() + "/MarvenneEngine-" + name + ".sock";
    // Up to 3000 waits of 10 ms, about 30 seconds. A second copy started before the socket exists
    // could not reach the first.
    for (int i = 0; i < 3000 && !pathExists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(pathExists(socket));

    {
        TempDir secondDir;
        writeGame(upAndDown());
        // Taken after the game is written and before the second copy starts, so any file that copy
        // adds shows up as a difference.
        std::vector<std::string> before = filesIn(".");
        HeadlessBinary second(name);  // another file, the same file name
        HeadlessOptionsSpec o = withFrames(3);
        o.recordDir = "rec";
        HeadlessResult r = runHeadless(second, o);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(filesIn("."), before);
        EXPECT_FALSE(pathExists("rec"));
        EXPECT_EQ(filesIn(secondDir.dataHome()), std::vector<std::string>{});
        EXPECT_FALSE(pathExists(secondDir.dataHome() + "/MarvenneTest"));
    }
    // The first copy handles the request in its own time, possibly after the second has ended, so
    // the test waits for the entry.
    EXPECT_TRUE(waitForText(firstDir.path() + "/rec/window.txt", "raised", 30));

    for (std::string otherName : {name + "-other", "MVH-SINGLE-" + std::to_string(::getpid())}) {
        SCOPED_TRACE(otherName);
        TempDir otherDir;
        writeGame(upAndDown());
        HeadlessBinary other(otherName);
        HeadlessResult r = runHeadless(other, withFrames(2));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(scriptLog(), "up;down;");
    }

    EXPECT_TRUE(running.running());
    running.signal(SIGTERM);
    HeadlessResult r = running.wait(30);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A single pair shows that no other copy wrote to this log.
    EXPECT_EQ(readFileText(firstDir.path() + "/Log.txt"), "up;down;");
    EXPECT_FALSE(pathExists(socket));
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
