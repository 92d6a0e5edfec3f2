// The demo on the real backend (SDL2, OpenGL and OpenAL; SDL_VIDEODRIVER=
// offscreen and ALSOFT_DRIVERS=null in CI): its content, with the menu
// opening the level by itself, played in-process in a real window until the
// level's pictures are in and 120 turns later; the screenshot then
// shows the sky above and the ground below.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "examples/demo/demo_content.h"
#include "platform/sdl/sdl_system.h"
#include "script/app/entry.h"
#include "script/app/game.h"
#include "services/render/window.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/temp_dir.h"

namespace {

constexpr int64_t kTurnsShown = 120;  // after the level's pictures are in
constexpr int64_t kMostTurns = 1000000;

int64_t gShownFrom = 0, gLastTurn = 0;

void afterTurn(int64_t turn) {
    gLastTurn = turn;
    if (!gShownFrom && turn % 16 == 0 && scriptLog().find("Level: its pictures are in") != std::string::npos)
        gShownFrom = turn;
    if (gShownFrom && turn == gShownFrom + kTurnsShown) gWindow->screenshot();
    if ((gShownFrom && turn > gShownFrom + kTurnsShown) || turn >= kMostTurns) gGame->running = false;
}

// 0xRRGGBB of the pixel at (x, y from the top) of a 24-bit bottom-up BMP.
uint32_t pixel(const imagew::Bytes& bmp, int x, int y) {
    int width = bmp[18] | bmp[19] << 8, height = bmp[22] | bmp[23] << 8;
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    const uint8_t* p = &bmp[54 + stride * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3];
    return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
}
int red(uint32_t c) { return static_cast<int>(c >> 16); }
int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

}  // namespace

TEST(DemoWindow, PlaysTheLevelInARealWindowAndDrawsIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::installSdlBackend();
    TempDir dir;
    std::vector<GroupSpec> scripts = demo::gameScripts();
    for (GroupSpec& g : scripts)
        if (g.name == "onMenuReady")
            for (const CommandSpec& c : demo::openLevel()) g.commands.push_back(c);
    writeGame(scripts, demo::content(MARVENNE_DEMO_SOUNDS));

    ShellHooks hooks;
    hooks.afterTurn = &afterTurn;
    EXPECT_EQ(runEngine(&hooks), 0);
    ASSERT_NE(gShownFrom, 0) << "the level's pictures never came in, " << gLastTurn << " turns";
    EXPECT_NE(scriptLog().find("Hero: onCreate, under the player's control"), std::string::npos);
    EXPECT_NE(scriptLog().find("Demo: onClose"), std::string::npos);

    imagew::Bytes bmp = imagew::readFile("Screen_001.bmp");
    ASSERT_GT(bmp.size(), 54u);
    ASSERT_EQ(bmp[18] | bmp[19] << 8, 1024);
    ASSERT_EQ(bmp[22] | bmp[23] << 8, 768);
    // The sky is blue at the top; the ground is brown at the bottom.
    uint32_t sky = pixel(bmp, 512, 60), ground = pixel(bmp, 512, 700);
    EXPECT_GT(blue(sky), red(sky) + 60) << std::hex << sky;
    EXPECT_GT(red(ground), blue(ground) + 40) << std::hex << ground;
}
