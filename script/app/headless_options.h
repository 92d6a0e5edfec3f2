// The options of marvenne-headless, the engine on the headless backend in the
// current working directory. The engine itself reads no options; these only
// drive the headless backend around it.
//
//   --frames N      after N turns of the main loop the running flag is cleared
//                   and the game shuts down normally; without it the game
//                   runs until it ends itself
//   --frame-ms MS   the counter advances MS milliseconds per turn (default
//                   15.625, a 64th of a second, so float sums stay exact)
//   --events FILE   a timeline of input and window events
//   --record DIR    writes what a player would have seen and heard
// Each option may be given once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HeadlessOptions {
    int64_t frames = -1;  // -1: no limit
    double frameMs = 15.625;
    std::string eventsFile;
    std::string recordDir;
    bool help = false;
};

// False with a message for an unknown option, a bad value or an option
// given twice.
bool parseHeadlessOptions(const std::vector<std::string>& args, HeadlessOptions& options, std::string& error);
const char* headlessUsage();
