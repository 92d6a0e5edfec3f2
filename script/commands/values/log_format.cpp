/*
 * Builds the log text in one pass, filling only the first "%s": the format "%s %s 5%%" with "a"
 * gives "a %s 5%".
 */
#include "script/commands/values/log_format.h"

std::string formatLogText(const char* format, const char* argument) {
    std::string out;
    if (!format) return out;
    bool argumentUsed = false;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && !argumentUsed) {
            // A null argument adds nothing but still uses up the "%s".
            if (argument) out += argument;
            argumentUsed = true;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}
