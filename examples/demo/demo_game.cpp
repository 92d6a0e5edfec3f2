// The demo game, described as its scripts and written as packed content into
// the folder given on the command line (Content/Data.mvx and
// Content/Localization.mvx). The build runs it; tools/play.sh plays the result.
//
// What it shows: game variables ($score, $countdown, $quarters), procedures
// called with arguments (award, finish), a wait, two timers (one limited to
// three firings), conditions and a loop. Every step writes a line to Log.txt.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/content_writer.h"
#include "support/headless_runner.h"

using namespace cmd;

namespace {

CommandSpec setWindow(int32_t operation, std::vector<std::string> values) {
    return make(76, {num(operation), list(std::move(values))});
}

std::vector<GroupSpec> demoScripts() {
    return {
        {"onInit", 0, {
            logText("Demo: onInit, before the window exists\r\n"),
            // A window of 960 x 640 pixels titled by string 0.
            setWindow(3, {"0"}), setWindow(2, {"960", "640"}), setWindow(6, {"0"}),
            setGame(9, {"2"}),  // a quit request asks "onClosing" first
            addVar("$score", "0"),
            addVar("$countdown", "5"),
            addVar("$quarters", "0"),
            timer(1, true, "1", "onSecond"),
            timer(2, true, "0.25", "onQuarter"),
            setTimer(2, 5, "3"),  // three firings, then it rests
        }},
        {"onCreate", 0, {
            logText("Demo: the first frame\r\n"),
            execute("g", "g", {"award", "10", "reaching the first frame"}),
            wait("500"),
            logText("Demo: half a second later\r\n"),
            execute("g", "g", {"award", "5", "waiting"}),
        }},
        {"award", 0, {
            setVar({"$score"}, 1, {"b0"}),
            logGlobal("  +%s points", "b0"),
            logGlobal(" for %s", "b1"),
            logGlobal(", score %s\r\n", "$score"),
        }},
        {"onQuarter", 0, {
            setVar({"$quarters"}, 1, {"1"}),
            logGlobal("  quarter-second timer, firing %s of 3\r\n", "$quarters"),
        }},
        {"onSecond", 0, {
            logGlobal("Countdown %s\r\n", "$countdown"),
            setVar({"$countdown"}, 2, {"1"}),
            ifVar({"$countdown"}, 4, "0", {setTimer(1, 1, ""), execute("g", "g", {"finish"})}),
        }},
        {"finish", 0, {
            ifVar({"$score"}, 5, "15", {logText("Demo: the score reached 15 ")}, {logText("Demo: the score is short ")}),
            forLoop({"3"}, {logText("*")}),
            logText("\r\nDemo: done, ending the game\r\n"),
            setGame(1, {}),
        }},
        {"onClosing", 0, {
            logText("Demo: asked to close\r\n"),
            setGame(1, {}),
        }},
        {"onClose", 0, {
            logGlobal("Demo: onClose, final score %s\r\n", "$score"),
        }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter %s\n", argv[1]);
        return 1;
    }
    ContentWriter writer;
    writer.userFolder = "MarvenneDemo";
    writer.saveFile = "Demo.sav";
    writer.stringCount = 1;
    writer.setString(0, u"Marvenne demo");
    writeGame(demoScripts(), writer);
    return 0;
}
