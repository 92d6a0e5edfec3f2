/*
 * Turns the command line of the headless executable into a HeadlessOptions. parseHeadlessOptions
 * walks the arguments once, takes a value after each option except help, and stops at the first
 * mistake with a message in error. Options read before the mistake stay written, so the result
 * counts only when the answer is true.
 */
#include "script/app/headless_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// errno is cleared first because strtoll reports overflow only there: 9223372036854775808 is
// refused. The end pointer refuses "12x", which stops at the x.
bool readCount(const std::string& text, int64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = value;
    return true;
}

// strtod also takes "inf" and "nan" without an error, hence the isfinite test. 0 is accepted and
// makes the clock stand still.
bool readMilliseconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // At most a day per turn: the counter is a 64-bit tick count.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(value) || value < 0.0 || value > 86400000.0)
        return false;
    out = value;
    return true;
}

}  // namespace

const char* headlessUsage() {
    return "usage: marvenne-headless [--frames N] [--frame-ms MS] [--events FILE] [--record DIR]\n"
           "Runs the game in the current directory without a window, sound or input devices.\n"
           "  --frames N      shut down normally after N turns of the main loop\n"
           "  --frame-ms MS   milliseconds the clock advances per turn (default 15.625)\n"
           "  --events FILE   timeline of input and window events (see README.md)\n"
           "  --record DIR    write the frames drawn, sound calls and message boxes into DIR\n";
}

bool parseHeadlessOptions(const std::vector<std::string>& args, HeadlessOptions& options, std::string& error) {
    std::vector<std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            // Parsing goes on after help, so a later mistake still fails; help may be repeated.
            options.help = true;
            continue;
        }
        if (name != "--frames" && name != "--frame-ms" && name != "--events" && name != "--record") {
            error = "unknown option: " + name;
            return false;
        }
        // Refused rather than settled silently: which value was meant is not known.
        if (std::find(given.begin(), given.end(), name) != given.end()) {
            error = name + " is given twice";
            return false;
        }
        given.push_back(name);
        if (i + 1 >= args.size()) {
            error = "missing value for " + name;
            return false;
        }
        // The next argument is the value whatever it looks like: "--record --help" names a folder
        // "--help".
        const std::string& value = args[++i];
        if (name == "--frames") {
            if (!readCount(value, options.frames)) {
                error = "--frames takes a whole number of turns, not: " + value;
                return false;
            }
        } else if (name == "--frame-ms") {
            if (!readMilliseconds(value, options.frameMs)) {
                error = "--frame-ms takes milliseconds from 0, not: " + value;
                return false;
            }
        } else if (name == "--events") {
            options.eventsFile = value;
        } else {
            options.recordDir = value;
        }
        // Reached only for --events and --record, since both number readers refuse empty text. An
        // empty path would otherwise read as the option not given.
        if (value.empty()) {
            error = "empty value for " + name;
            return false;
        }
    }
    return true;
}
