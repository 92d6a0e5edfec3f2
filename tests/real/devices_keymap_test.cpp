// The one table from SDL scancodes to the engine's key codes.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/keycodes.h"
#include "platform/sdl/sdl_keymap.h"

namespace {

// Checks platform::keyCodeOfScancode from two sides: fixed pairs pin exact values, then a sweep
// over the whole scancode range looks for two keys sharing a code. The sweep catches clashes among
// keys the pairs leave out. Both call the lookup directly with numbers, without starting SDL.
TEST(SdlKeymap, KeysContentAndTheEngineUse) {
    struct Case {
        SDL_Scancode scancode;
        uint8_t code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F9, 0x43},      {SDL_SCANCODE_LCTRL, 0x1D},  {SDL_SCANCODE_C, 0x2E},
        {SDL_SCANCODE_LEFT, 203},     {SDL_SCANCODE_RIGHT, 205},   {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_DOWN, 208},     {SDL_SCANCODE_SPACE, 57},    {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_RSHIFT, 54},   {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_RETURN, 0x1C},  {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_A, 0x1E},       {SDL_SCANCODE_Z, 0x2C},      {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},       {SDL_SCANCODE_F1, 0x3B},     {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_LALT, 0x38},    {SDL_SCANCODE_RALT, 0xB8},   {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_KP_0, 0x52},    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::keyCodeOfScancode(c.scancode), c.code) << c.scancode;
}

TEST(SdlKeymap, EveryCodeHasOneKeyAndUnknownKeysHaveNone) {
    std::map<int, int> owner;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        uint8_t code = platform::keyCodeOfScancode(sc);
        // Zero means no key. Without this skip, the second unmapped scancode would be reported as
        // a duplicate of the first.
        if (!code) continue;
        // emplace keeps the existing entry when the code is taken, so it->second is the earlier
        // scancode.
        auto [it, fresh] = owner.emplace(code, sc);
        EXPECT_TRUE(fresh) << "code " << int(code) << " from scancodes " << it->second << " and " << sc;
    }
    EXPECT_GT(owner.size(), 100u);
    EXPECT_EQ(platform::keyCodeOfScancode(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(platform::keyCodeOfScancode(-1), 0);
    // One past the last valid scancode; with -1 above, both ends of the range are covered.
    EXPECT_EQ(platform::keyCodeOfScancode(SDL_NUM_SCANCODES), 0);
}

}  // namespace
