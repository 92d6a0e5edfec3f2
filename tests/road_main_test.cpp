// The main road from the game's handlers to a drawn level: a Process builds
// the level inside the command (the level's, its layers' and its objects'
// "onInit" in order, their "onCreate" in the next frame), SetProcess
// activates it, and each frame draws the layers under the camera transform
// and then the interface screen in screen space. Once through the headless
// runner (the script log of a whole run), once in this process (the drawn
// frames).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_system.h"
#include "platform/headless/headless_video.h"
#include "platform/matrix.h"
#include "script/app/game.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/render/window.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/camera.h"
#include "world/level.h"

namespace {

using cmd::process;
using cmd::setProcess;
using cmd::logGroup;
using cmd::traced;

// A game whose "onInit" starts the level "Level1.mv" and activates it; its
// "onCreate" marks the first frame. The level: a background layer (read,
// drawn empty), an item layer with a tree and a rock (16 x 16 frames 0 and 1
// of image 0), a road layer, and the interface "Interface.mv".
ContentWriter roadContent() {
    ContentWriter w;
    w.images = {ContentSlot(imagew::imageRecord("strip"))};
    w.graphicsPack = std::vector<PackEntry>{
        {0, imagew::packEntry(imagew::Rgba(32, 16), imagew::frameTable(2, imagew::gridFrames(32, 16, 16, 16)))}};
    imagew::ObjectViewBase view;
    view.w = view.h = 16;
    ObjectTypeSpec tree, rock;
    tree.typeName = "Tree";
    tree.views = {imagew::objectStaticView(view, 0)};
    tree.handlers = traced("tree");
    rock.typeName = "Rock";
    rock.views = {imagew::objectStaticView(view, 1)};
    rock.handlers = traced("rock");
    w.objects = {ContentSlot(objectTypeRecord(tree)), ContentSlot(objectTypeRecord(rock))};
    PlacedObjectSpec treeAt{0, 0, -100, 50, {}, {}};
    PlacedObjectSpec rockAt{1, 1, 200, -30, {}, {}};
    LevelSpec level;
    level.handlers = traced("level");
    level.layers = {backgroundLayer("Sky", 64, 64, 1, 1, {-1}, true, true, 1.0f, 1.0f, 0, 0, traced("sky")),
                    itemLayer("Items", 2000, 1000, {treeAt, rockAt}, traced("items")),
                    roadLayer("Roads", 2000, 1000, {}, {}, {}, traced("roads"))};
    w.levels = {{"Level1.mv", levelBody(level)}};
    w.guis = {{"Interface.mv", plainScreen(traced("ui"))}};
    return w;
}

std::vector<GroupSpec> roadGame() {
    return {{"onInit", 0, {process(0, "Level1.mv", "level"), setProcess("level", 0, "true"), cmd::logText("go;")}},
            logGroup("onCreate", "frame1;"),
            logGroup("onClose", "close;")};
}

const char* const kLoaded = "level.init;sky.init;items.init;tree.init;rock.init;roads.init;ui.init;go;";
const char* const kFirstFrame = "frame1;level.create;items.create;tree.create;rock.create;ui.create;";

TEST(MainRoad, TheRunnersScriptLogShowsInitsWhileLoadingAndCreatesInTheNextFrame) {
    TempDir dir;
    writeGame(roadGame(), roadContent());
    HeadlessOptionsSpec options;
    options.frames = 4;
    options.recordDir = "rec";
    HeadlessResult r = runHeadless(options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Deleting the game at the end deletes the process and its level last.
    EXPECT_EQ(scriptLog(), std::string(kLoaded) + kFirstFrame + "close;level.end;");
    EXPECT_FALSE(recordLines("rec", "frames.txt").empty());
}

class MainRoadInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        platform::headlessSystem().setCounter(platform::HeadlessSystem::kStart);
        writeGame(roadGame(), roadContent());
        session = std::make_unique<ContentSession>();
        gGame = new Game();
        gWindow = new Window();
        gWindow->fullscreen = false;
    }
    void TearDown() override {
        delete gGame;
        gGame = nullptr;
        deleteRetired();
        delete gWindow;
        gWindow = nullptr;
        session.reset();
    }
    // One turn of the main loop at 20 ms.
    std::vector<platform::RecordedDraw> turn() {
        platform::headlessSystem().advanceSeconds(0.02);
        if (gGame->update()) gGame->render();
        deleteRetired();
        return platform::headlessVideo().presentedDraws();
    }

    TempDir dir;
    std::unique_ptr<ContentSession> session;
};

float centreX(const platform::RecordedDraw& d) { return (d.x[0] + d.x[1]) / 2; }
float centreY(const platform::RecordedDraw& d) { return (d.y[0] + d.y[2]) / 2; }

TEST_F(MainRoadInProcess, TheLevelIsDrawnUnderTheCameraAndTheInterfaceInScreenSpace) {
    gGame->init();
    EXPECT_EQ(scriptLog(), kLoaded);
    ASSERT_NE(gLevel, nullptr);
    gWindow->init();
    // The loading pass that the content would run.
    gData->loadReferencedImages();

    std::vector<platform::RecordedDraw> draws = turn();
    EXPECT_EQ(scriptLog(), std::string(kLoaded) + kFirstFrame);
    ASSERT_EQ(draws.size(), 2u);
    // Tree at (-100, 50), rock at (200, -30): y negated, camera at the origin.
    EXPECT_FLOAT_EQ(centreX(draws[0]), -100.0f);
    EXPECT_FLOAT_EQ(centreY(draws[0]), -50.0f);
    EXPECT_EQ(draws[0].frame, 0);
    EXPECT_FLOAT_EQ(centreX(draws[1]), 200.0f);
    EXPECT_FLOAT_EQ(centreY(draws[1]), 30.0f);
    EXPECT_EQ(draws[1].frame, 1);
    // After the level, the interface put the world transform back to identity.
    EXPECT_EQ(platform::video().world().m[3][0], 0.0f);

    // The camera moves by a one-shot shift: the layers follow it on screen.
    gCamera->mode = Camera::kShift;
    gCamera->shiftX = 60.0f;
    gCamera->shiftY = -20.0f;
    draws = turn();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(centreX(draws[0]), -160.0f);
    EXPECT_FLOAT_EQ(centreY(draws[0]), -70.0f);
    EXPECT_FLOAT_EQ(centreX(draws[1]), 140.0f);
    EXPECT_FLOAT_EQ(centreY(draws[1]), 10.0f);
    EXPECT_EQ(scriptLog(), std::string(kLoaded) + kFirstFrame);

    // Shutdown: the game's last event, then the process ends its level.
    delete gGame;
    gGame = nullptr;
    EXPECT_EQ(scriptLog(), std::string(kLoaded) + kFirstFrame + "close;level.end;");
    EXPECT_EQ(gLevel, nullptr);
    EXPECT_EQ(gCamera, nullptr);
}

}  // namespace
