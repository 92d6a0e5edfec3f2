// Writes the demo game (demo_content.h) as packed content into the folder
// given on the command line (Content/Data.mvx, Content/Graphics.mvx,
// Content/Sound.mvx and Content/Localization.mvx), with the sounds of the
// folder given second. The build runs it; tools/play.sh plays the result.
#include <cstdio>
#include <filesystem>
#include <string>

#include "examples/demo/demo_content.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SOUND_FOLDER\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    const std::string sounds = std::filesystem::absolute(argv[2], ec).string();
    std::filesystem::create_directories(argv[1], ec);
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter %s\n", argv[1]);
        return 1;
    }
    demo::write(sounds);
    return 0;
}
