// Writes the demo game (demo_content.h) as packed content into the folder
// given on the command line (Content/Data.mvx, Content/Graphics.mvx and
// Content/Localization.mvx). The build runs it; tools/play.sh plays the result.
#include <cstdio>
#include <filesystem>

#include "examples/demo/demo_content.h"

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
    demo::write();
    return 0;
}
