/*
 * Works out the user's data folder from the environment, without creating it.
 */
#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string xdgDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    std::string base;
    if (home && home[0]) {
        // HOME wins over the password database; a trailing slash is dropped, so /home/u/ gives
        // /home/u/.local/share.
        base = home;
    } else if (passwd* pw = ::getpwuid(::getuid())) {
        base = pw->pw_dir;
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/.local/share";
}

}  // namespace platform
