/*
 * Runs a game with three logging handlers for three frames and expects each to have logged exactly
 * once, in the order init, create, close.
 */
#include <gtest/gtest.h>

#include "support/headless_runner.h"
#include "support/temp_dir.h"

using namespace cmd;

TEST(ShellStartup, RunsInitCreateAndClose) {
    TempDir dir;
    writeGame({{"onInit", 0, {logText("init;")}}, {"onCreate", 0, {logText("create;")}}, {"onClose", 0, {logText("close;")}}});
    HeadlessResult r = runHeadless(withFrames(3));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(scriptLog(), "init;create;close;") << r.err << r.out << system("ls -R; cat xdg-data/*/Console.txt");
}
