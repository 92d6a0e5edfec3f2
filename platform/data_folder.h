#pragma once
#include <string>

namespace platform {
// $XDG_DATA_HOME when set and absolute, else $HOME/.local/share.
std::string xdgDataHome();
}
