/*
 * Rereads the whole log each time; it must not shrink between calls.
 */
#include "support/log_tail.h"

#include "support/temp_dir.h"

std::string LogTail::take() {
    std::string all = readFileText("Log.txt");
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
}
