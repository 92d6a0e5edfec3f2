/*
 * Parses the command line, prepares the headless run and enters the engine with the runner's
 * hooks. Bad options or a bad timeline answer 2, and a help request 0, before the engine starts.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "script/app/entry.h"
#include "script/app/headless_runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    HeadlessOptions options;
    std::string error;
    if (!parseHeadlessOptions(args, options, error)) {
        std::fprintf(stderr, "marvenne-headless: %s\n%s", error.c_str(), headlessUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(headlessUsage(), stdout);
        return 0;
    }
    if (!prepareHeadlessRun(options, error)) {
        std::fprintf(stderr, "marvenne-headless: %s\n", error.c_str());
        return 2;
    }
    return marvenneMain(headlessShellHooks());
}
