// Which objects a level draws: each object's on-screen test reads the camera
// as it stands when that object is updated, so a handler that moves the
// camera in the middle of the item layer's walk decides for the objects
// after it in the same frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/level_fixture.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/object.h"

namespace {

CommandSpec setCamera(int32_t op, std::vector<std::string> values) {
    return cmd::make(11, {cmd::num(op), cmd::list(std::move(values))});
}

class OnScreen : public LevelFixture {
protected:
    OnScreen() : LevelFixture(0.02f) {}
    void SetUp() override {
        LevelFixture::SetUp();
        game.clock = 100.0;
    }

    // Type 0: a 16 x 16 static view; type 1 the same, whose "onCreate" (run
    // by its running list in the first update) has the camera follow object
    // 2 at once.
    void load(const std::vector<PlacedObjectSpec>& objects) {
        ContentWriter w;
        w.images = {ContentSlot(imagew::imageRecord("strip"))};
        w.graphicsPack = std::vector<PackEntry>{
            {0, imagew::packEntry(imagew::Rgba(32, 16), imagew::frameTable(2, imagew::gridFrames(32, 16, 16, 16)))}};
        imagew::ObjectViewBase view;
        view.w = view.h = 16;
        ObjectTypeSpec plain;
        plain.views = {imagew::objectStaticView(view, 0)};
        ObjectTypeSpec mover = plain;
        mover.handlers = {{"onCreate", 0, {setCamera(0, {"2"}), setCamera(1, {})}}};
        w.objects = {ContentSlot(objectTypeRecord(plain)), ContentSlot(objectTypeRecord(mover))};
        LevelSpec spec;
        spec.width = 8000;  // the camera's bounds reach the far object
        spec.layers = {itemLayer("Items", 10, 10, objects)};
        w.levels = {{"L.mv", levelBody(spec)}};
        completeForLevels(w);
        w.write();
        session = std::make_unique<ContentSession>();
        level = std::make_unique<Level>();
        level->load("L.mv");
        gData->images.at(0)->load();
    }
    bool onScreen(int32_t id) { return static_cast<Object*>(level->findObject(id))->onScreen; }
};

}  // namespace

TEST_F(OnScreen, ACameraMovedByAHandlerCountsForTheObjectsAfterIt) {
    // In list order: near, the mover, near, far (object 2, 3000 to the right).
    load({placed(0, 1, 40, 0), placed(1, 0, 0, 0), placed(0, 3, 60, 0), placed(0, 2, 3000, 0)});
    level->update();
    ASSERT_EQ(gCamera->x, 3000.0f);
    // Tested before the camera moved.
    EXPECT_TRUE(onScreen(1));
    // The mover itself is tested after its own list ran.
    EXPECT_FALSE(onScreen(0));
    EXPECT_FALSE(onScreen(3));
    EXPECT_TRUE(onScreen(2));
    rendertest::takeDraws();
    level->render();
    std::vector<platform::RecordedDraw> draws = rendertest::takeDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Under the camera at 3000: the near object far to the left, the far one at the centre.
    EXPECT_FLOAT_EQ((draws[0].x[0] + draws[0].x[1]) / 2, 40.0f - 3000.0f);
    EXPECT_FLOAT_EQ((draws[1].x[0] + draws[1].x[1]) / 2, 0.0f);

    // The next frame: everything tested against the camera where it stays.
    level->update();
    EXPECT_FALSE(onScreen(1));
    EXPECT_TRUE(onScreen(2));
}
