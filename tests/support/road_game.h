// The road game: the main road of a game as content (a menu with a button
// that opens a level of a backdrop and three sprites), described with the
// content writer. tests/road_demo_test.cpp plays it through
// marvenne-headless.
//
// What it shows is the engine's main road. The game's "onInit" (before the
// window exists) makes the window windowed with a title, lets a closed window
// quit the game, turns the drawn pointer on, starts the menu screen's process
// and loads the menu's pictures, one per frame; when they are in, the menu is
// activated. The menu names its press binding (the left mouse button) once
// the bindings exist; a click on its button opens the level: a process builds
// it at once (the level's, its layers' and its objects' "onInit"), activates
// it and closes the menu; the level's first update, right after the click's
// handler, runs their "onCreate"; the level's pictures load, and the level is
// drawn. Moving the pointer to the edge of the window pans the view; Escape
// ends the game. Every step writes a line to Log.txt.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/content_writer.h"
#include "support/devices_writer.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/world_writer.h"
#include "examples/demo/demo_pictures.h"

namespace roadgame {

using demo::drawText;
using demo::insidePolygon;
using demo::picture;
using demo::viewOf;
using imagew::Rgba;

// ---- Layout the test reads as well ----

constexpr int32_t kButtonX = 0, kButtonY = 120;          // centre, game units (y down)
constexpr int32_t kButtonWidth = 192, kButtonHeight = 56;
constexpr int32_t kSpriteSize = 48;   // pixels of a sprite frame
constexpr int32_t kSpriteView = 80;   // game units it is drawn at
struct Placed {
    int32_t type, x, y;
};
// Backdrop (type 0), then star, crate and gem (types 1 to 3), in layer order.
inline std::vector<Placed> placedObjects() { return {{0, 0, 0}, {1, -260, -60}, {2, 0, 72}, {3, 260, -20}}; }
constexpr int32_t kLevelWidth = 1600, kLevelHeight = 800;

// Image records by index.
enum Picture : int32_t { kButtonPicture = 0, kTitlePicture = 1, kSpritePicture = 2, kPointerPicture = 3, kBackdropPicture = 4 };

// ---- Pictures ----

// A star, a crate and a gem side by side.
inline Rgba spritePicture() {
    const int s = kSpriteSize;
    Rgba p(s * 3, s, 0x00000000u);
    std::vector<float> sx, sy;
    for (int k = 0; k < 10; ++k) {
        float r = k % 2 ? 9.0f : 23.0f, a = static_cast<float>(k) * 3.14159265f / 5.0f;
        sx.push_back(24.0f + r * std::sin(a));
        sy.push_back(25.0f - r * std::cos(a));
    }
    const std::vector<float> gx = {24, 44, 24, 4}, gy = {2, 20, 46, 20};
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            if (insidePolygon(sx, sy, fx, fy)) p.set(x, y, y < 22 ? 0xFFE45CFFu : 0xF2B81CFFu);
            bool rim = x < 6 || y < 6 || x >= s - 6 || y >= s - 6;
            bool brace = std::abs(x - y) < 4 || std::abs(x + y - s + 1) < 4;
            if (x >= 2 && y >= 2 && x < s - 2 && y < s - 2) p.set(s + x, y, rim || brace ? 0x7A4A1EFFu : 0xB07A3CFFu);
            if (insidePolygon(gx, gy, fx, fy)) p.set(2 * s + x, y, fy < 20 ? 0x9FF4FFFFu : x < 24 ? 0x2CC4E0FFu : 0x1690B8FFu);
        }
    return p;
}

// Sky fading into a green ground.
inline Rgba backdropPicture() {
    Rgba p(256, 128, 0x000000FFu);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            float hill = 92.0f + 10.0f * std::sin(static_cast<float>(x) * 0.045f);
            uint32_t c;
            if (static_cast<float>(y) >= hill) {
                c = ((y + x / 8) % 6 < 3) ? 0x3E9A4AFFu : 0x358A40FFu;
            } else {
                int t = y * 255 / 100;
                uint32_t r = static_cast<uint32_t>(40 + t * 90 / 255), g = static_cast<uint32_t>(70 + t * 110 / 255),
                         b = static_cast<uint32_t>(140 + t * 100 / 255);
                c = (r << 24) | (g << 16) | (b << 8) | 0xFFu;
            }
            p.set(x, y, c);
        }
    return p;
}

// ---- Scripts ----

using namespace cmd;

inline CommandSpec setWindow(int32_t op, std::vector<std::string> values) { return make(76, {num(op), list(std::move(values))}); }
inline CommandSpec setCursor(int32_t op, std::vector<std::string> values) { return make(57, {num(op), list(std::move(values))}); }
inline CommandSpec setCamera(int32_t op, std::vector<std::string> values) { return make(11, {num(op), list(std::move(values))}); }
inline CommandSpec process(int32_t type, const std::string& argument, const std::string& name) {
    return make(47, {num(type), text(argument), text(name)});
}
inline CommandSpec setProcess(const std::string& name, int32_t op, const std::string& value = "") {
    return make(27, {text(name), num(op), text(value)});
}
inline CommandSpec loadingData(const std::string& progress, const std::string& done) {
    return make(93, {text(progress), text(done)});
}
inline CommandSpec input(const std::string& binding, const std::string& group) { return make(91, {text(binding), text(group)}); }
inline CommandSpec levelInput(const std::string& binding) { return make(92, {text(binding)}); }
inline CommandSpec mouseMoveArea() { return make(40, {}); }
inline CommandSpec guiPressInput(int32_t mode, const std::string& binding) { return make(127, {num(mode), text(binding)}); }

inline GroupSpec say(const std::string& event, const std::string& line) { return {event, 0, {logText(line + "\r\n")}}; }

inline std::vector<GroupSpec> gameScripts() {
    return {
        {"onInit", 0, {
            logText("Demo: onInit, before the window exists\r\n"),
            // A 1024 x 768 window showing the whole design view, titled by string 0.
            setWindow(3, {"0"}), setWindow(1, {"1024", "768"}), setWindow(2, {"1024", "768"}), setWindow(6, {"0"}),
            setGame(9, {"0"}),  // closing the window quits
            setCursor(0, {"0"}), setCursor(2, {"true"}),
            process(1, "Menu.mv", "menu"),
            // The menu's pictures, one per frame; then the menu shows.
            loadingData("none", "onMenuReady"),
        }},
        {"onCreate", 0, {logText("Demo: the first frame\r\n"), input("quit", "onQuit")}},
        {"onMenuReady", 0, {logText("Demo: the menu's pictures are in\r\n"), setProcess("menu", 0, "true")}},
        {"onQuit", 0, {logText("Demo: Escape\r\n"), setGame(1, {})}},
        say("onClose", "Demo: onClose"),
    };
}

inline std::vector<GroupSpec> menuScripts() {
    return {
        say("onInit", "Menu: onInit"),
        // The bindings exist from the first frame on.
        {"onCreate", 0, {logText("Menu: onCreate, the left button presses\r\n"), guiPressInput(0, "click")}},
    };
}

inline std::vector<GroupSpec> buttonScripts() {
    return {
        say("onOver", "Button: onOver"),
        say("onDown", "Button: onDown"),
        {"onClick", 0, {
            logText("Button: onClick, opening the level\r\n"),
            process(0, "Level1.mv", "level"),
            setProcess("level", 0, "true"),
            setProcess("menu", 3),
            logText("Button: the level is open\r\n"),
        }},
    };
}

inline std::vector<GroupSpec> levelScripts() {
    return {
        {"onInit", 0, {logText("Level: onInit\r\n"), loadingData("none", "onLoaded")}},
        {"onCreate", 0, {
            logText("Level: onCreate\r\n"),
            levelInput("click"),
            // The pointer at the window's edge pans the view.
            setCamera(3, {"shift"}), mouseMoveArea(),
        }},
        say("onLoaded", "Level: its pictures are in"),
        say("onClick", "Level: onClick"),
        say("onEnd", "Level: onEnd"),
    };
}

inline std::vector<GroupSpec> objectScripts(const std::string& name) {
    return {say("onInit", name + ": onInit"), say("onCreate", name + ": onCreate")};
}

// ---- Content ----

inline GuiWidgetSpec menuTree() {
    GuiWidgetSpec title = guiPlainSpec(1, 0, -140, 320, 96, 0);
    title.type = 1;  // image
    title.tail = guiImageTail({imagew::guiStaticView(viewOf(320, 96), kTitlePicture, 0)}, 0);

    GuiButtonTail looks;
    looks.states[0] = 0, looks.states[1] = 1, looks.states[2] = 2, looks.states[3] = 0, looks.states[4] = 0;
    std::vector<Bytes> views;
    for (int32_t i = 0; i < 3; ++i) views.push_back(imagew::guiStaticView(viewOf(kButtonWidth, kButtonHeight), kButtonPicture, i));
    GuiWidgetSpec button = guiPlainSpec(2, kButtonX, kButtonY, kButtonWidth, kButtonHeight, 2);  // pointer "Full"
    button.type = 2;
    button.tail = guiButtonTail(views, 0, looks);
    button.handlers = handlerSetBytes(buttonScripts());
    return guiPanelSpec(0, {title, button}, 0, 0, 1024, 768, 1);
}

inline Bytes objectType(const std::string& name, int32_t frame, int32_t picture, int32_t w, int32_t h) {
    ObjectTypeSpec type;
    type.typeName = name;
    type.extentLeft = type.extentRight = w / 2;
    type.extentUp = type.extentDown = h / 2;
    imagew::ObjectViewBase view;
    view.image = picture;
    view.w = w;
    view.h = h;
    type.views = {imagew::objectStaticView(view, frame)};
    type.handlers = objectScripts(name);
    return objectTypeRecord(type);
}

inline ContentWriter content() {
    ContentWriter w;
    w.userFolder = "MarvenneDemo";
    w.saveFile = "Demo.sav";
    w.stringCount = 1;
    w.setString(0, u"Marvenne demo");

    w.images = {ContentSlot(imagew::imageRecord("button")), ContentSlot(imagew::imageRecord("title")),
                ContentSlot(imagew::imageRecord("sprites")), ContentSlot(imagew::imageRecord("pointer")),
                ContentSlot(imagew::imageRecord("backdrop"))};
    w.graphicsPack = std::vector<PackEntry>{
        picture(kButtonPicture, demo::buttonPicture("PLAY", kButtonWidth, kButtonHeight), kButtonWidth, kButtonHeight),
        picture(kTitlePicture, demo::titlePicture(), 320, 96),
        picture(kSpritePicture, spritePicture(), kSpriteSize, kSpriteSize),
        picture(kPointerPicture, demo::pointerPicture(), 16, 16),
        picture(kBackdropPicture, backdropPicture(), 256, 128),
    };
    // The pointer's tip is at the pointer position.
    w.cursors = {ContentSlot(cursorRecord(0, {imagew::guiStaticView(viewOf(16, 16, 8, 8), kPointerPicture, 0)}))};
    // "click": mouse button 0; "quit": keyboard binding 5, Escape.
    w.inputBindings = inputBindingBlock({{"click", {{1, 0}}}, {"quit", {{0, 5}}}});

    w.objects = {ContentSlot(objectType("Backdrop", 0, kBackdropPicture, kLevelWidth, kLevelHeight)),
                 ContentSlot(objectType("Star", 0, kSpritePicture, kSpriteView, kSpriteView)),
                 ContentSlot(objectType("Crate", 1, kSpritePicture, kSpriteView, kSpriteView)),
                 ContentSlot(objectType("Gem", 2, kSpritePicture, kSpriteView, kSpriteView))};
    std::vector<PlacedObjectSpec> placed;
    int32_t id = 0;
    for (const Placed& p : placedObjects()) placed.push_back({p.type, id++, p.x, p.y, {}, {}});
    LevelSpec level;
    level.width = kLevelWidth;
    level.height = kLevelHeight;
    level.handlers = levelScripts();
    level.layers = {itemLayer("Items", kLevelWidth, kLevelHeight, placed)};
    w.levels = {{"Level1.mv", levelBody(level)}};

    w.guis = {{"Menu.mv", guiScreen(handlerSetBytes(menuScripts()), 3, menuTree())},
              {"Interface.mv", plainScreen()}};
    completeForLevels(w);
    return w;
}

// Every file of the road game, into the working directory.
inline void write() { writeGame(gameScripts(), content()); }

}  // namespace roadgame
