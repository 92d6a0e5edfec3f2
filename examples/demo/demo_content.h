// The demo game as content, described with the content writer of
// tests/support: a menu and one short level that a player walks, jumps,
// climbs and pushes through. demo_game.cpp writes it at build time for
// tools/play.sh; tests/demo_tour_test.cpp and tests/demo_level_test.cpp play
// it.
//
// The game's "onInit" (before the window exists) sets up the window, the
// pointer and the game variables, reads the best score from the save file
// and opens the menu, which shows the best score. Space or a click on PLAY
// opens the level: a scrolling sky behind a tile layer drawn over the
// collision grid (a hill of two slopes, a one-way plank reached by a
// ladder, two low walls), gems, a crate and a patrolling beetle. The hero
// walks with the arrow keys, jumps with Space, climbs with Up and Down (a
// hint on the ladder says that Left or Right steps off), grabs the crate
// with Ctrl and lets it go with Ctrl again; the view holds him at its centre
// within the level. Two lines at the bottom name the keys. A gem plays a
// chime, bursts into sparks and counts up in the counter at the top, out of
// five; a new best score is saved at once. The fifth gem wins the level: a
// message and a fanfare while the music fades out, and the menu again. The
// beetle's touch sends the hero back to the start with a cry, blinking.
// Shift pauses the level, the music and the sounds; a window that loses the
// focus pauses the music and every sound until it is back. Escape returns to
// the menu (the music fades out); Escape on the menu or closing the window
// quits. Every step writes a line to Log.txt.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "examples/demo/demo_pictures.h"
#include "support/collision_writer.h"
#include "support/content_writer.h"
#include "support/devices_writer.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/particle_writer.h"
#include "support/world_writer.h"
#include "ui/gui_item.h"
#include "world/particle_data.h"

namespace demo {

// ---- Layout the tests read as well ----

constexpr int32_t kButtonX = 0, kButtonY = 120;  // centre, game units (y down)
constexpr int32_t kButtonWidth = 192, kButtonHeight = 56;

// The level: a grid of 48 x 12 cells of 64 units centred on the origin, so
// column c spans x from 64c - 1536 and row r starts at y = 64r - 384.
constexpr int32_t kCell = 64, kColumns = 48, kRows = 12;
constexpr int32_t kLevelWidth = kCell * kColumns, kLevelHeight = kCell * kRows;
inline int32_t columnCentre(int32_t c) { return kCell * c - kLevelWidth / 2 + kCell / 2; }
inline int32_t rowTop(int32_t r) { return kCell * r - kLevelHeight / 2; }
// '#' ground, '5' the slope up, '6' the slope down (a hill of two slopes), '='
// the one-way plank.
inline std::vector<std::string> levelRows() {
    return {
        "#..............................................#",
        "#..............................................#",
        "#..............................................#",
        "#..............................................#",
        "#..............................................#",
        "#..............................................#",
        "#...................=====......................#",
        "#..............................................#",
        "#..............................................#",
        "#.........56................#.........#........#",
        "################################################",
        "################################################",
    };
}

// Object types, and their groups.
enum Type : int32_t { kHeroType = 0, kLadderType = 1, kGemType = 2, kCrateType = 3, kBeetleType = 4 };
enum Group : int32_t { kHeroes = 0, kLadders = 1, kGems = 2, kCrates = 3, kEnemies = 4 };

// The hero's and the crate's reference points are at the bottom of their
// boxes: the slope correction measures from an object's own y, so feet at y
// let them stand on the hill and stop at its foot. Their views are lifted by
// half their height to draw where the box is.
constexpr int32_t kGround = 256;  // the top of the ground's row
constexpr int32_t kHeroHalfWidth = 14, kHeroHalfHeight = 34;
constexpr int32_t kHeroStartX = -1312, kHeroStartY = kGround;  // column 3, on the ground
constexpr int32_t kHeroId = 8, kCrateId = 1, kBeetleId = 7;
constexpr int32_t kBlinkMs = 1200;  // the hero blinks this long after the beetle's touch
struct Gem {
    int32_t id, x, y;
};
inline std::vector<Gem> gems() {
    return {{2, columnCentre(6), 216},  {3, columnCentre(10) + kCell / 2, 152}, {4, columnCentre(23), -40},
            {5, columnCentre(31), 200}, {6, columnCentre(43), 150}};
}
constexpr int32_t kCrateHalf = 30, kCrateX = -416, kCrateY = kGround;  // column 17

// Image records by index.
enum Picture : int32_t {
    kButtonPicture = 0, kTitlePicture, kPointerPicture, kFontPicture, kHeroPicture, kThingsPicture,
    kLadderPicture, kBeetlePicture, kTilesPicture, kSkyPicture, kSparkPicture, kPictureCount
};
// Sound records (and their waves) by index; the files in examples/demo/sounds.
enum SoundIndex : int32_t { kPickupSound = 0, kJumpSound, kHurtSound, kBuzzSound, kMusic, kWinSound, kSoundCount };
inline const char* soundFile(int32_t i) {
    static const char* const kFiles[kSoundCount] = {"pickup.aac", "jump.aac", "hurt.aac", "buzz.aac", "music.aac",
                                                    "win.aac"};
    return kFiles[i];
}
// Localized strings.
enum Text : int32_t {
    kTitleText = 0, kCounterText, kLevelHelpText, kBestText, kMenuHelpText, kPausedText, kLevelKeysText, kLadderHintText,
    kWonText, kTextCount
};
// Widgets of the level's interface screen and of the menu.
enum InterfaceWidget : int32_t {
    kGemIcon = 1, kCounter = 2, kLevelHelp = 3, kPausedLabel = 4, kLevelKeys = 5, kLadderHint = 6, kWonLabel = 7,
    kInterfaceWidgets = 8
};
// A level widget as scripts name it.
inline std::string levelWidget(int32_t widget) { return "i" + std::to_string(widget); }
// How long the win moment lasts before the menu comes back.
constexpr int32_t kWinMs = 2500;
// The music's volume in percent, the engine's own at start; the pause key
// silences the music by its volume, the one way content has to hold it.
constexpr const char* kMusicVolume = "50";
enum MenuWidget : int32_t { kTitle = 1, kButton = 2, kBestLabel = 3, kMenuHelp = 4, kMenuSky = 5, kMenuWidgets = 6 };

// ---- Pictures ----

constexpr int32_t kHeroFrameW = 32, kHeroFrameH = 48;
constexpr int32_t kHeroViewW = 48, kHeroViewH = 72;
// Hero frames: stand, two walking, jumping up, falling, two climbing, two pushing.
enum HeroFrame : int32_t { kStand = 0, kWalkA, kWalkB, kJumpUp, kFall, kClimbA, kClimbB, kPushA, kPushB, kHeroFrames };

// The hero facing left (the engine mirrors him when he faces right).
inline Rgba heroPicture() {
    Rgba p(kHeroFrameW * kHeroFrames, kHeroFrameH, 0x00000000u);
    const uint32_t skin = 0xF2C39AFFu, hair = 0x5A3418FFu, shirt = 0xD8402FFFu, trousers = 0x2F4F9FFFu,
                   boots = 0x3A2414FFu, eye = 0x101010FFu;
    for (int f = 0; f < kHeroFrames; ++f) {
        const int o = f * kHeroFrameW;
        const bool back = f == kClimbA || f == kClimbB;
        const int lean = (f == kPushA || f == kPushB) ? -3 : 0;
        // Head with hair; an eye on the left unless seen from the back.
        for (int y = 2; y < 14; ++y)
            for (int x = 10; x < 22; ++x) {
                int dx = x - 16, dy = y - 8;
                if (dx * dx + dy * dy > 36) continue;
                p.set(o + x + lean, y, (y < 6 || back || x > 19) ? hair : skin);
            }
        if (!back) p.set(o + 12 + lean, 8, eye);
        // Body.
        fillRect(p, o + 11 + lean, 14, 10, 14, shirt);
        // Arms by pose.
        if (f == kJumpUp) {
            fillRect(p, o + 8, 4, 3, 12, skin);
            fillRect(p, o + 21, 4, 3, 12, skin);
        } else if (back) {
            int up = f == kClimbA ? 0 : 6;
            fillRect(p, o + 8, 8 + up, 3, 10, skin);
            fillRect(p, o + 21, 14 - up, 3, 10, skin);
        } else if (lean) {
            fillRect(p, o + 3, 17, 9, 3, skin);
        } else {
            fillRect(p, o + 9, 15, 2, 11, skin);
            fillRect(p, o + 21, 15, 2, 11, skin);
        }
        // Legs by pose: feet at the bottom row of the frame.
        int leftLeg = 12, rightLeg = 17, stride = 0;
        if (f == kWalkA || f == kPushA) stride = 4;
        if (f == kFall) stride = 3;
        if (f == kClimbA) stride = -2;
        fillRect(p, o + leftLeg - stride + lean, 28, 4, 16, trousers);
        fillRect(p, o + rightLeg + stride, 28, 4, 16, trousers);
        fillRect(p, o + leftLeg - stride - 2 + lean, 44, 6, 4, boots);
        fillRect(p, o + rightLeg + stride, 44, 6, 4, boots);
    }
    return p;
}

constexpr int32_t kThingFrame = 40;  // pixels of a gem or crate frame
// Four twinkling gems, then the crate.
inline Rgba thingsPicture() {
    const int s = kThingFrame;
    Rgba p(s * 5, s, 0x00000000u);
    const std::vector<float> gx = {20, 36, 20, 4}, gy = {3, 17, 37, 17};
    for (int f = 0; f < 4; ++f)
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                float fx = x + 0.5f, fy = y + 0.5f;
                if (!insidePolygon(gx, gy, fx, fy)) continue;
                uint32_t c = fy < 17 ? 0x9FF4FFFFu : x < 20 ? 0x2CC4E0FFu : 0x1690B8FFu;
                // A glint that walks across the gem.
                if (std::abs(x - (8 + 8 * f)) < 2 && fy < 30) c = 0xFFFFFFFFu;
                p.set(f * s + x, y, c);
            }
    for (int y = 1; y < s - 1; ++y)
        for (int x = 1; x < s - 1; ++x) {
            bool rim = x < 5 || y < 5 || x >= s - 5 || y >= s - 5;
            bool brace = std::abs(x - y) < 3 || std::abs(x + y - s + 1) < 3;
            p.set(4 * s + x, y, rim || brace ? 0x7A4A1EFFu : 0xB07A3CFFu);
        }
    return p;
}

// The ladder's box reaches from the ground to the plank's surface (y 0),
// one unit above it so that the hero standing on the plank touches it and can
// climb down: a climber steps off there onto the plank, far below the band in
// which a fall would catch the ladder again. Its picture stands higher.
constexpr int32_t kLadderTop = -1, kLadderBottom = kGround, kLadderY = (kLadderTop + kLadderBottom) / 2;
constexpr int32_t kLadderPictureTop = -24;
inline Rgba ladderPicture() {
    Rgba p(16, 140, 0x00000000u);
    fillRect(p, 1, 0, 3, 140, 0x8A5A2AFFu);
    fillRect(p, 12, 0, 3, 140, 0x8A5A2AFFu);
    for (int y = 4; y < 140; y += 12) fillRect(p, 1, y, 14, 3, 0xB07A3CFFu);
    return p;
}

// A beetle in two walking frames, facing left.
inline Rgba beetlePicture() {
    Rgba p(56, 20, 0x00000000u);
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 28; ++x) {
                int dx = x - 15, dy = y - 11;
                if (dx * dx * 4 + dy * dy * 9 < 13 * 13 * 4) p.set(f * 28 + x, y, y < 8 ? 0x8E3CC8FFu : 0x5E1F8CFFu);
                if (x >= 2 && x < 8 && y >= 7 && y < 13) p.set(f * 28 + x, y, 0x2A0A3AFFu);  // head
                if (y >= 17 && (x + f * 3) % 6 < 2 && x > 6 && x < 26) p.set(f * 28 + x, y, 0x2A0A3AFFu);  // legs
            }
    p.set(4, 9, 0xFFE45CFFu);
    p.set(32, 9, 0xFFE45CFFu);
    return p;
}

// Tile frames of 32 x 32 pixels, drawn 64 x 64.
enum TileFrame : int32_t { kGrassTile = 0, kDirtTile, kSlopeUpTile, kSlopeDownTile, kPlankTile, kStoneTile, kTileFrames };
constexpr int32_t kSkyTile = kTileFrames;  // the tile record after the ground's
inline Rgba tilesPicture() {
    Rgba p(32 * kTileFrames, 32, 0x00000000u);
    auto dirt = [](int x, int y) { return ((x * 7 + y * 13) % 11 < 2) ? 0x6B4423FFu : 0x8A5A2EFFu; };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            p.set(kGrassTile * 32 + x, y, y < 6 + (x % 5 == 0 ? 2 : 0) ? 0x4CAF50FFu : dirt(x, y));
            p.set(kDirtTile * 32 + x, y, dirt(x, y));
            // The slopes follow their cells' surfaces: rising to the right, falling to the right.
            int up = 31 - x, down = x;
            if (y >= up) p.set(kSlopeUpTile * 32 + x, y, y < up + 6 ? 0x4CAF50FFu : dirt(x, y));
            if (y >= down) p.set(kSlopeDownTile * 32 + x, y, y < down + 6 ? 0x4CAF50FFu : dirt(x, y));
            if (y < 10) p.set(kPlankTile * 32 + x, y, (y == 0 || y == 9 || x % 16 == 0) ? 0x6B4423FFu : 0xC08A4AFFu);
            bool mortar = y % 16 == 0 || (x + (y / 16) * 8) % 16 == 0;
            p.set(kStoneTile * 32 + x, y, mortar ? 0x5A5A66FFu : 0x8A8A99FFu);
        }
    return p;
}

// Sky, clouds and far hills; it repeats from side to side.
inline Rgba skyPicture() {
    Rgba p(128, 192, 0x000000FFu);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 128; ++x) {
            float a = static_cast<float>(x) * 6.2831853f / 128.0f;
            float hill = 130.0f + 12.0f * std::sin(a) + 6.0f * std::sin(3.0f * a + 1.0f);
            float cloud = std::sin(a * 2.0f) * 10.0f - std::fabs(static_cast<float>(y) - 40.0f) * 1.5f;
            uint32_t c;
            if (static_cast<float>(y) >= hill) {
                c = 0x5E9E6AFFu;
            } else if (cloud > 4.0f) {
                c = 0xF4F8FFFFu;
            } else {
                uint32_t t = static_cast<uint32_t>(y) * 255 / 192;
                uint32_t r = 70 + t * 90 / 255, g = 130 + t * 80 / 255, b = 220 + t * 30 / 255;
                c = (r << 24) | (g << 16) | (b << 8) | 0xFFu;
            }
            p.set(x, y, c);
        }
    return p;
}

// A star with a white heart, gold and orange rings and a dark rim, drawn
// opaque: it stands out against the sky and the green hills alike.
constexpr int32_t kSparkSize = 18;  // drawn, game units
inline Rgba sparkPicture() {
    Rgba p(12, 12, 0x00000000u);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            int d = std::abs(2 * x - 11) + std::abs(2 * y - 11);
            if (d > 11) continue;
            p.set(x, y, d <= 3 ? 0xFFFFFFFFu : d <= 6 ? 0xFFE45CFFu : d <= 9 ? 0xFF8A1EFFu : 0x5A2A0AFFu);
        }
    return p;
}

// The font: frame u is the glyph of unit u, 15 x 21 pixels (the 5 x 7 font
// at three times), in cells of 16 x 24.
constexpr int32_t kGlyphScale = 3;
inline PackEntry fontEntry() {
    Rgba p(256, 192, 0x00000000u);
    std::vector<imagew::FrameRect> rects;
    for (int u = 32; u < 128; ++u) {
        const int left = (u % 16) * 16, top = (u / 16) * 24;
        const char* g = glyph(static_cast<char>(u));
        if (u == ' ') rects.push_back({u, left, left + 12, top, top + 7 * kGlyphScale});
        if (!g) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g[row * 5 + col] == 'X')
                    fillRect(p, left + col * kGlyphScale, top + row * kGlyphScale, kGlyphScale, kGlyphScale, 0xFFFFFFFFu);
        rects.push_back({u, left, left + 5 * kGlyphScale, top, top + 7 * kGlyphScale});
    }
    return {kFontPicture, imagew::packEntry(p, imagew::frameTable(128, rects))};
}

// ---- Scripts ----

using namespace cmd;

inline OperandSpec real(float value) {
    OperandSpec o;
    o.real = value;
    return o;
}
inline CommandSpec setWindow(int32_t op, std::vector<std::string> values) { return make(76, {num(op), list(std::move(values))}); }
inline CommandSpec setCursor(int32_t op, std::vector<std::string> values) { return make(57, {num(op), list(std::move(values))}); }
inline CommandSpec setCamera(int32_t op, std::vector<std::string> values = {}) {
    return make(11, {num(op), list(std::move(values))});
}
inline CommandSpec setLevel(int32_t op, std::vector<std::string> values) { return make(131, {num(op), list(std::move(values))}); }
inline CommandSpec setAudio(int32_t op, const std::string& value = "0") { return make(75, {num(op), list({value})}); }
inline CommandSpec setSound(const std::string& handle, int32_t op) { return make(136, {text(handle), num(op)}); }
inline CommandSpec playSound(int32_t sound) { return make(51, {num(sound), flag(false), text("none")}); }
inline CommandSpec playMusic(int32_t sound) { return make(88, {num(sound)}); }
inline CommandSpec loadingData(const std::string& progress, const std::string& done) {
    return make(93, {text(progress), text(done)});
}
inline CommandSpec input(const std::string& binding, const std::string& group) { return make(91, {text(binding), text(group)}); }
inline CommandSpec guiPressInput(int32_t mode, const std::string& binding) { return make(127, {num(mode), text(binding)}); }
inline CommandSpec guiSet(const std::string& widget, int32_t property, std::vector<std::string> values) {
    return make(45, {text(widget), num(property), list(std::move(values))});
}
inline CommandSpec set(const std::string& object, int32_t property, std::vector<std::string> values) {
    return make(115, {text(object), num(property), list(std::move(values))});
}
inline CommandSpec setCollision(const std::string& object, int32_t type) { return make(7, {text(object), num(type)}); }
inline CommandSpec saveVar(const std::string& variable) { return make(14, {text(variable), num(0)}); }
inline CommandSpec loadVar(const std::string& variable) { return make(43, {text(variable)}); }

inline GroupSpec say(const std::string& event, const std::string& line) { return {event, 0, {logText(line + "\r\n")}}; }
// A log line with a variable's value in it.
inline std::vector<CommandSpec> sayValue(const std::string& before, const std::string& token) {
    return {logText(before), logValue(token), logText("\r\n")};
}
inline std::vector<CommandSpec> joined(std::vector<std::vector<CommandSpec>> parts) {
    std::vector<CommandSpec> all;
    for (std::vector<CommandSpec>& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// From the menu into the level: built at once, activated, the menu closed.
inline std::vector<CommandSpec> openLevel() {
    return {
        logText("Demo: opening the level\r\n"),
        setVar({"$where"}, 0, {"level"}),
        setCursor(2, {"false"}),  // the pointer is for the menu
        process(0, "Level1.mv", "level"),
        setProcess("level", 0, "true"),
        setProcess("menu", 3),
    };
}

// From the level back to the menu: the music fades out, the sounds stop.
inline std::vector<CommandSpec> openMenu() {
    return {
        logText("Demo: back to the menu\r\n"),
        setVar({"$where"}, 0, {"menu"}),
        setVar({"$paused"}, 0, {"0"}),
        playMusic(-1),
        setAudio(6),
        setCursor(2, {"true"}),
        process(1, "Menu.mv", "menu"),
        setProcess("menu", 0, "true"),
        setProcess("level", 3),
        loadingData("none", "none"),
    };
}

// Shift in the level: the level stands still, the music falls silent, the
// beetle's hum pauses by its handle and every other sound with the rest;
// again, and all goes on.
inline std::vector<CommandSpec> togglePause() {
    return {ifVar({"$where"}, 0, "level", {ifVar({"$paused"}, 0, "0",
                                                 {logText("Demo: paused\r\n"), setVar({"$paused"}, 0, {"1"}),
                                                  setLevel(2, {"true"}), setAudio(1, "0"), setSound("$buzz", 1),
                                                  setAudio(5), guiSet(levelWidget(kPausedLabel), 8, {"1"})},
                                                 {logText("Demo: going on\r\n"), setVar({"$paused"}, 0, {"0"}),
                                                  setLevel(2, {"false"}), setAudio(1, kMusicVolume),
                                                  setSound("$buzz", 0), setAudio(4),
                                                  guiSet(levelWidget(kPausedLabel), 8, {"0"})})})};
}

// The last gem taken: the hero stands, the music makes way for a fanfare and
// the message shows; a moment later the menu comes back, unless Escape has
// already gone there.
inline std::vector<CommandSpec> winMoment() {
    return {
        logText("Demo: all the gems, the level is won\r\n"),
        setVar({"$where"}, 0, {"won"}),
        playMusic(-1),
        playSound(kWinSound),
        guiSet(levelWidget(kWonLabel), 8, {"1"}),
        wait(std::to_string(kWinMs)),
        ifVar({"$where"}, 0, "won", openMenu()),
    };
}

inline std::vector<GroupSpec> gameScripts() {
    return {
        {"onInit", 0, joined({
            {
                logText("Demo: onInit, before the window exists\r\n"),
                // A 1024 x 768 window showing the whole design view, titled by string 0.
                setWindow(3, {"0"}), setWindow(1, {"1024", "768"}), setWindow(2, {"1024", "768"}), setWindow(6, {"0"}),
                setGame(9, {"0"}),  // closing the window quits
                setCursor(0, {"0"}), setCursor(2, {"true"}),
                addVar("$best", "0"), addVar("$gems", "0"), addVar("$where", "menu"), addVar("$paused", "0"),
                addVar("$buzz", "0"),
                loadVar("$best"),
            },
            sayValue("Demo: the best score from the save file: ", "$best"),
            {
                process(1, "Menu.mv", "menu"),
                // The menu's pictures, one per frame; then the menu shows.
                loadingData("none", "onMenuReady"),
            },
        })},
        {"onCreate", 0, {
            logText("Demo: the first frame\r\n"),
            input("quit", "onEscape"), input("jump", "onSpace"), input("pause", "onPause"),
        }},
        {"onMenuReady", 0, {logText("Demo: the menu's pictures are in\r\n"), setProcess("menu", 0, "true")}},
        {"onEscape", 0, {ifVar({"$where"}, 0, "menu", {logText("Demo: Escape on the menu\r\n"), setGame(1, {})},
                               openMenu())}},
        {"onSpace", 0, {ifVar({"$where"}, 0, "menu", openLevel())}},
        {"onPause", 0, togglePause()},
        {"onWin", 0, winMoment()},
        say("onClose", "Demo: onClose"),
    };
}

inline std::vector<GroupSpec> menuScripts() {
    return {
        say("onInit", "Menu: onInit"),
        {"onCreate", 0, joined({
            {guiPressInput(0, "click"), guiSet(std::to_string(kBestLabel), 10, {"0", "$best"})},
            sayValue("Menu: onCreate, showing the best score ", "$best"),
        })},
    };
}

inline std::vector<GroupSpec> buttonScripts() { return {{"onClick", 0, openLevel()}}; }

inline std::vector<GroupSpec> levelScripts() {
    return {
        {"onInit", 0, {logText("Level: onInit\r\n"), setVar({"$gems"}, 0, {"0"}), loadingData("none", "onLoaded")}},
        {"onCreate", 0, {logText("Level: onCreate, the music starts\r\n"), setAudio(1, kMusicVolume), playMusic(kMusic),
                         guiSet(levelWidget(kCounter), 14, {"b", "$gems"})}},
        say("onLoaded", "Level: its pictures are in"),
        say("onEnd", "Level: onEnd"),
    };
}

// The hero's controls in update-list order: walking with gravity, the
// grid, the objects he touches, the jump sound's key, the jump, the ladder,
// the crate, and the animation that reads what they did.
inline std::vector<GroupSpec> heroScripts() {
    return {
        {"onCreate", 0, {
            // Not before the next frame: the Space that opened the level is no jump.
            waitFrame(),
            set("t", 3, {"true"}),            // controllable
            setCollision("t", 3),
            set("t", 8, {"260", "900"}),      // walk and jump speeds
            make(80, {text("t"), text("left"), text("right")}),
            make(1, {text("t"), num(0)}),
            make(4, {text("t")}),
            make(77, {text("t"), text("jump"), text("onJumpKey")}),
            make(79, {text("t"), text("jump"), num(0), real(1.0f)}),
            // Off the ladder sideways with Left or Right.
            make(81, {text("t"), num(kLadders), num(20), num(0), num(8), text("up"), text("down"), text("left"),
                      text("right")}),
            make(83, {text("t"), num(kCrates), num(-1), num(-1), real(0.6f), text("grab"), text("left"), text("right")}),
            make(2, {text("t")}),
            // The view holds him at its centre (within the level): it stops
            // when he stops.
            setCamera(0, {"t"}), setCamera(3, {"h"}), setCamera(1),
            logText("Hero: onCreate, under the player's control\r\n"),
        }},
        // The jump key sounds only for a jump from the ground.
        {"onJumpKey", 0, {make(104, {text("t"), num(6), text("v0")}),
                          ifVar({"v0"}, 0, "1", {playSound(kJumpSound), logText("Hero: a jump\r\n")})}},
    };
}

// On the ladder a hint says how to step off: Left or Right held from before
// the grab does not count, it takes a new press.
inline std::vector<GroupSpec> ladderScripts() {
    return {{"onLadderHero", 0, {logText("Ladder: the hero climbs\r\n"), guiSet(levelWidget(kLadderHint), 8, {"1"})}},
            {"onLadderOffHero", 0,
             {logText("Ladder: the hero steps off\r\n"), guiSet(levelWidget(kLadderHint), 8, {"0"})}}};
}

// Runs on the hero with the gem as other: it counts once, sparkles, chimes
// and goes; a new best is saved at once; the last one wins the level.
inline std::vector<CommandSpec> pickUp() {
    return joined({
        {
            setCollision("o", 0),
            make(23, {text("o"), num(0), num(1), num(0), num(0), flag(false), text("none")}),
            playSound(kPickupSound),
            make(12, {text("o")}),
            setVar({"$gems"}, 1, {"1"}),
            guiSet(levelWidget(kCounter), 14, {"v", "$gems"}),
            ifVar({"$gems"}, 3, "$best", {setVar({"$best"}, 0, {"$gems"}), saveVar("$best"),
                                          logText("Hero: a new best score, saved\r\n")}),
        },
        sayValue("Hero: a gem, gems now ", "$gems"),
        {ifVar({"$gems"}, 0, std::to_string(gems().size()), {set("t", 3, {"false"}), execute("g", "g", {"onWin"})})},
    });
}

inline std::vector<GroupSpec> gemScripts() {
    return {{"onCreate", 0, {setCollision("t", 1)}}, {"onCollisionHero", 0, pickUp()}, {"onDropOnHero", 0, pickUp()}};
}

inline std::vector<GroupSpec> crateScripts() {
    return {{"onCreate", 0, {setCollision("t", 3)}},
            say("onPushBeginHero", "Crate: grabbed"),
            say("onPushEndHero", "Crate: let go"),
            say("onMovingBegin", "Crate: moving")};
}

// Runs on the hero with the beetle as other: a cry, and he blinks for a
// moment at the start. Not once the level is won.
inline std::vector<CommandSpec> caught() {
    return {ifVar({"$where"}, 0, "level", {
        make(18, {text("t"), num(0)}),  // off the ladder or the crate
        set("t", 11, {std::to_string(kHeroStartX)}), set("t", 12, {std::to_string(kHeroStartY)}),
        set("t", 15, {"0", "0"}), set("t", 16, {"1", "0"}),
        playSound(kHurtSound), setCamera(1),
        make(25, {text("t"), flag(false), num(kBlinkMs), num(kBlinkMs / 8), real(0.15f), real(1.0f)}),
        logText("Hero: caught by the beetle, back to the start\r\n"),
    })};
}

// The beetle walks to and fro between the two low walls, humming; the hum
// fades with its distance from the camera.
inline std::vector<GroupSpec> beetleScripts() {
    return {
        {"onCreate", 0, {
            setCollision("t", 1),
            set("t", 8, {"110"}),
            set("t", 17, {"1"}),
            addVar("%state", "n"),
            make(9, {text("t")}),
            make(1, {text("t"), num(0)}),
            make(21, {text("t"), text("%state"), text(""), flag(true), flag(false), flag(false)}),
            make(62, {text("t"), num(kBuzzSound), flag(true), text("$buzz")}),
        }},
        {"onCollisionHero", 0, caught()},
        {"onDropOnHero", 0, caught()},
    };
}

// ---- Content ----

// offsetY: the picture's centre below the object's position (negative: above).
inline imagew::ObjectViewBase viewBase(const std::string& name, int32_t picture, int32_t w, int32_t h, int32_t offsetY) {
    imagew::ObjectViewBase v;
    v.name = name;
    v.image = picture;
    v.w = w;
    v.h = h;
    v.offsetY = offsetY;
    return v;
}
inline Bytes staticView(const std::string& name, int32_t picture, int32_t frame, int32_t w, int32_t h,
                        int32_t offsetY = 0) {
    return imagew::objectStaticView(viewBase(name, picture, w, h, offsetY), frame);
}
inline Bytes animatedView(const std::string& name, int32_t picture, std::vector<int32_t> frames, int32_t ms,
                          int32_t w, int32_t h, int32_t offsetY = 0) {
    return imagew::objectAnimatedView(viewBase(name, picture, w, h, offsetY), frames, ms, true, false, 0);
}

inline Bytes heroType() {
    ObjectTypeSpec t;
    t.typeName = "Hero";
    t.group = kHeroes;
    t.extentLeft = t.extentRight = kHeroHalfWidth;
    t.extentUp = 2 * kHeroHalfHeight;  // y at his feet
    t.extentDown = 0;
    t.collideGroups = {kGems, kCrates, kEnemies};
    const int32_t w = kHeroViewW, h = kHeroViewH, up = -kHeroHalfHeight;
    t.views = {staticView("Stand", kHeroPicture, kStand, w, h, up),
               animatedView("Move", kHeroPicture, {kWalkA, kStand, kWalkB, kStand}, 110, w, h, up),
               staticView("JumpUp", kHeroPicture, kJumpUp, w, h, up),
               staticView("JumpDown", kHeroPicture, kFall, w, h, up),
               animatedView("LadderUp", kHeroPicture, {kClimbA, kClimbB}, 140, w, h, up),
               animatedView("LadderDown", kHeroPicture, {kClimbB, kClimbA}, 140, w, h, up),
               staticView("LadderStand", kHeroPicture, kClimbA, w, h, up),
               animatedView("Push", kHeroPicture, {kPushA, kPushB}, 160, w, h, up),
               staticView("PushStand", kHeroPicture, kPushB, w, h, up),
               animatedView("Pull", kHeroPicture, {kPushB, kPushA}, 160, w, h, up),
               staticView("PullStand", kHeroPicture, kPushB, w, h, up)};
    t.handlers = heroScripts();
    return objectTypeRecord(t);
}

// A square box of half size half around the object's position, or above it
// when standing (the position at the bottom).
inline Bytes thingType(const std::string& name, int32_t group, int32_t half, Bytes view, std::vector<GroupSpec> handlers,
                       bool standing = false) {
    ObjectTypeSpec t;
    t.typeName = name;
    t.group = group;
    t.extentLeft = t.extentRight = half;
    t.extentUp = standing ? 2 * half : half;
    t.extentDown = standing ? 0 : half;
    t.views = {std::move(view)};
    t.handlers = std::move(handlers);
    return objectTypeRecord(t);
}

inline Bytes beetleType() {
    ObjectTypeSpec t;
    t.typeName = "Beetle";
    t.group = kEnemies;
    t.extentLeft = t.extentRight = 24;
    t.extentUp = t.extentDown = 18;
    t.views = {animatedView("Walk", kBeetlePicture, {0, 1}, 120, 56, 40)};
    t.handlers = beetleScripts();
    return objectTypeRecord(t);
}

inline std::vector<PlacedObjectSpec> placedObjects(int32_t heroX) {
    std::vector<PlacedObjectSpec> all;
    PlacedObjectSpec ladder = placed(kLadderType, 0, columnCentre(21), kLadderY);
    ladder.extents = Extents{16, 16, kLadderY - kLadderTop, kLadderBottom - kLadderY};
    all.push_back(ladder);
    all.push_back(placed(kCrateType, kCrateId, kCrateX, kCrateY));
    for (const Gem& g : gems()) all.push_back(placed(kGemType, g.id, g.x, g.y));
    all.push_back(placed(kBeetleType, kBeetleId, columnCentre(33), kGround - 18));
    all.push_back(placed(kHeroType, kHeroId, heroX, kHeroStartY));
    return all;
}

// The tile under each cell of the grid: grass on top, dirt below, stone walls.
inline std::vector<int32_t> groundTiles() {
    const std::vector<std::string> rows = levelRows();
    std::vector<int32_t> cells;
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            const char ch = rows[r][c];
            int32_t tile = -1;
            if (ch == '#') {
                bool wall = c == 0 || c == kColumns - 1;
                bool open = r > 0 && rows[r - 1][c] != '#';
                tile = wall && r < kRows - 2 ? kStoneTile : open ? kGrassTile : kDirtTile;
            }
            if (ch == '5') tile = kSlopeUpTile;
            if (ch == '6') tile = kSlopeDownTile;
            if (ch == '=') tile = kPlankTile;
            cells.push_back(tile);
        }
    return cells;
}

// A fountain of sparks thrown upward: at its slowest and flattest a spark is
// back to about its birth height when it dies, so none falls into the ground
// below a gem (every gem floats 40 units or more above it).
inline Bytes sparkEffect() {
    ParticleEmitterSpec e;
    e.image = kSparkPicture;
    e.additive = false;
    e.curves[kCurveEmission] = {{0.0f, 200.0f}};
    e.curves[kCurveLifetime] = {{0.0f, 0.45f}};
    e.curves[kCurveWidth] = {{0.0f, static_cast<float>(kSparkSize)}};
    e.curves[kCurveHeight] = {{0.0f, static_cast<float>(kSparkSize)}};
    e.curves[kCurveSpeed] = {{0.0f, 260.0f}};
    e.curves[kCurveSpeedVar] = {{0.0f, 60.0f}};
    e.curves[kCurveSpread] = {{0.0f, 70.0f}};
    e.curves[kCurveAccelY] = {{0.0f, 300.0f}};
    e.curves[kCurveAlpha] = {{0.0f, 1.0f}, {0.6f, 1.0f}, {1.0f, 0.0f}};
    return particleRecord({false, 0.12f, {e}});
}

inline GuiWidgetSpec imageWidget(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t picture, int32_t frame) {
    GuiWidgetSpec s = guiPlainSpec(id, x, y, w, h, 0);
    s.type = kGuiImage;
    s.tail = guiImageTail({imagew::guiStaticView(viewOf(w, h), picture, frame)}, 0);
    return s;
}
inline GuiWidgetSpec textWidget(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t string) {
    return guiWidgetSpec(kGuiText, id, x, y, w, h, guiTextTail(0, 2, 2, string));
}

inline GuiWidgetSpec menuTree() {
    GuiButtonTail looks;
    looks.states[0] = 0, looks.states[1] = 1, looks.states[2] = 2, looks.states[3] = 0, looks.states[4] = 0;
    std::vector<Bytes> views;
    for (int32_t i = 0; i < 3; ++i) views.push_back(imagew::guiStaticView(viewOf(kButtonWidth, kButtonHeight), kButtonPicture, i));
    GuiWidgetSpec button = guiPlainSpec(kButton, kButtonX, kButtonY, kButtonWidth, kButtonHeight, kPointerFull);
    button.type = kGuiButton;
    button.tail = guiButtonTail(views, 0, looks);
    button.handlers = handlerSetBytes(buttonScripts());
    return guiPanelSpec(0,
                        {imageWidget(kMenuSky, 0, 0, 1024, 768, kSkyPicture, 0),
                         imageWidget(kTitle, 0, -140, 320, 96, kTitlePicture, 0), button,
                         textWidget(kBestLabel, 0, 220, 600, 28, kBestText),
                         textWidget(kMenuHelp, 0, 320, 1000, 28, kMenuHelpText)},
                        0, 0, 1024, 768, kPointerCheck);
}

// A text widget hidden until a script shows it.
inline GuiWidgetSpec hiddenText(int32_t id, int32_t y, int32_t width, int32_t string) {
    GuiWidgetSpec s = textWidget(id, 0, y, width, 28, string);
    s.a = 0;
    return s;
}

inline GuiWidgetSpec interfaceTree() {
    return guiPanelSpec(0,
                        {imageWidget(kGemIcon, -480, -350, 40, 40, kThingsPicture, 0),
                         guiWidgetSpec(kGuiCounter, kCounter, -350, -350, 200, 28, guiCounterTail(0, 0, 2, kCounterText, 120, false)),
                         textWidget(kLevelHelp, 0, 325, 1000, 28, kLevelHelpText),
                         textWidget(kLevelKeys, 0, 355, 1000, 28, kLevelKeysText),
                         hiddenText(kPausedLabel, -100, 400, kPausedText),  // while paused
                         hiddenText(kLadderHint, 280, 1000, kLadderHintText),  // while on the ladder
                         hiddenText(kWonLabel, -60, 1000, kWonText)},  // the win moment
                        0, 0, 1024, 768, 0);
}

// heroX: where the hero stands at first (the tests start him elsewhere).
inline ContentWriter content(const std::string& soundFolder, int32_t heroX = kHeroStartX) {
    ContentWriter w;
    w.userFolder = "MarvenneDemo";
    w.saveFile = "Demo.sav";
    w.stringCount = kTextCount;
    w.setString(kTitleText, u"Marvenne demo");
    // Gems taken out of all of them.
    w.setString(kCounterText, u"[%v] / " + std::u16string(1, static_cast<char16_t>(u'0' + gems().size())));
    w.setString(kLevelHelpText, u"ARROWS WALK   SPACE JUMP   UP DOWN CLIMB");
    w.setString(kLevelKeysText, u"CTRL GRAB / LET GO   SHIFT PAUSE   ESC MENU");
    w.setString(kLadderHintText, u"PRESS LEFT OR RIGHT TO STEP OFF");
    w.setString(kWonText, u"ALL FIVE GEMS!  WELL DONE!");
    w.setString(kBestText, u"BEST [%v]");
    w.setString(kMenuHelpText, u"SPACE OR PLAY TO START  ESC TO QUIT");
    w.setString(kPausedText, u"PAUSED");

    w.groups = {"Heroes", "Ladders", "Gems", "Crates", "Enemies"};
    for (int32_t i = 0; i < kPictureCount; ++i) w.images.push_back(ContentSlot(imagew::imageRecord("picture" + std::to_string(i))));
    w.graphicsPack = std::vector<PackEntry>{
        picture(kButtonPicture, buttonPicture("PLAY", kButtonWidth, kButtonHeight), kButtonWidth, kButtonHeight),
        picture(kTitlePicture, titlePicture(), 320, 96),
        picture(kPointerPicture, pointerPicture(), 16, 16),
        fontEntry(),
        picture(kHeroPicture, heroPicture(), kHeroFrameW, kHeroFrameH),
        picture(kThingsPicture, thingsPicture(), kThingFrame, kThingFrame),
        picture(kLadderPicture, ladderPicture(), 16, 140),
        picture(kBeetlePicture, beetlePicture(), 28, 20),
        picture(kTilesPicture, tilesPicture(), 32, 32),
        picture(kSkyPicture, skyPicture(), 128, 192),
        picture(kSparkPicture, sparkPicture(), 12, 12),
    };
    w.fonts = {ContentSlot(imagew::fontRecord(kFontPicture, kGlyphScale, 24, 1.0f, false))};
    // The pointer's tip is at the pointer position.
    w.cursors = {ContentSlot(cursorRecord(0, {imagew::guiStaticView(viewOf(16, 16, 8, 8), kPointerPicture, 0)}))};
    w.inputBindings = inputBindingBlock({{"left", {{0, 0}}}, {"right", {{0, 1}}}, {"up", {{0, 2}}}, {"down", {{0, 3}}},
                                         {"jump", {{0, 4}}}, {"quit", {{0, 5}}}, {"pause", {{0, 6}, {0, 7}}},
                                         {"grab", {{0, 8}, {0, 9}}}, {"click", {{1, 0}}}});

    std::vector<PackEntry> sounds;
    for (int32_t i = 0; i < kSoundCount; ++i) {
        w.waves.push_back(waveRecord(soundFile(i)));
        w.sounds.push_back(ContentSlot(soundRecord({i})));
        sounds.push_back({i, soundPackEntry(readFileBytes(soundFolder + "/" + soundFile(i)))});
    }
    w.soundPack = sounds;

    for (int32_t i = 0; i < kTileFrames; ++i) w.tiles.push_back(ContentSlot(imagew::tileStaticView(kTilesPicture, i)));
    w.tiles.push_back(ContentSlot(imagew::tileStaticView(kSkyPicture, 0)));
    w.collisions = standardCollisionRecords();
    w.particles = {ContentSlot(sparkEffect())};

    w.objects = {ContentSlot(heroType()),
                 ContentSlot(thingType("Ladder", kLadders, 16,
                                       staticView("Ladder", kLadderPicture, 0, 32, kLadderBottom - kLadderPictureTop,
                                                  (kLadderPictureTop + kLadderBottom) / 2 - kLadderY),
                                       ladderScripts())),
                 ContentSlot(thingType("Gem", kGems, 16, animatedView("Gem", kThingsPicture, {0, 1, 2, 3, 2, 1}, 120, 40, 40),
                                       gemScripts())),
                 ContentSlot(thingType("Crate", kCrates, kCrateHalf, staticView("Crate", kThingsPicture, 4, 60, 60, -kCrateHalf),
                                       crateScripts(), true)),
                 ContentSlot(beetleType())};

    std::vector<CollisionCell> cells = collisionCells(kColumns, levelRows());
    cells.resize(static_cast<size_t>(kColumns * kRows));
    LevelSpec level;
    level.width = kLevelWidth;
    level.height = kLevelHeight;
    level.handlers = levelScripts();
    level.layers = {
        // One 512 x 768 picture repeated sideways, moving at half the camera's pace.
        backgroundLayer("Sky", 512, kLevelHeight, 1, 1, {kSkyTile}, true, false, 2.0f, 1.0f, 0.0f, 0.0f),
        tileLayer("Ground", kCell, kCell, kColumns, kRows, groundTiles()),
        collisionLayer("Solid", kCell, kCell, kColumns, kRows, cells),
        itemLayer("Things", kLevelWidth, kLevelHeight, placedObjects(heroX)),
    };
    w.levels = {{"Level1.mv", levelBody(level)}};

    w.guis = {{"Menu.mv", guiScreen(handlerSetBytes(menuScripts()), kMenuWidgets, menuTree())},
              {"Interface.mv", guiScreen(noHandlers(), kInterfaceWidgets, interfaceTree())}};
    completeForLevels(w);
    return w;
}

// Every file of the demo, into the working directory; the sounds come from
// soundFolder (examples/demo/sounds).
inline void write(const std::string& soundFolder) { writeGame(gameScripts(), content(soundFolder)); }

}  // namespace demo
