// Input bindings, sounds, waves and cursors read from written content through
// the content manager; the pointer mapped through the window; the cursor's
// drawing rules.
#include <gtest/gtest.h>

#include "platform/headless/headless_input.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_system.h"
#include "script/app/game.h"
#include "services/core/data.h"
#include "services/devices/audio.h"
#include "services/devices/cursor.h"
#include "services/devices/cursor_data.h"
#include "services/devices/input.h"
#include "services/devices/sound.h"
#include "services/devices/sound_buffer.h"
#include "services/devices/wave.h"
#include "services/render/gui_view.h"
#include "services/render/window.h"
#include "support/devices_writer.h"
#include "support/image_writer.h"
#include "support/temp_dir.h"

namespace {

// One frame is lost to the decoder's overlap, and the rest give 1024 samples for two channels of
// two bytes: 90112 bytes here and 45056 for the stereo file. The different sizes show which file a
// wave was decoded from.
constexpr int32_t kMonoBytes = (23 - 1) * 1024 * 2 * 2;
constexpr int32_t kStereoBytes = (12 - 1) * 1024 * 2 * 2;

class DevicesContentTest : public ::testing::Test {
protected:
    // Installs the devices and the game, writes a small content set into the temporary directory
    // and loads it through Data, so the tests read records the way the content manager does.
    void SetUp() override {
        platform::headlessSystem().echoMessageBoxes = false;
        platform::installInputDevices(&inputDevices);
        platform::installSoundDevice(&soundDevice);
        gGame = &game;
        game.startClock();

        ContentWriter w;
        w.waves = {waveRecord("Content/Sounds/Loose.aac"), waveRecord("Content/Sounds/Packed.aac")};
        // Sound 0 has both waves as variants. Slot 1 is present but empty, to check that a lookup
        // there gives null.
        w.sounds = {ContentSlot(soundRecord({0, 1})), ContentSlot::empty()};
        imagew::ViewBase base;
        base.w = 16;
        base.h = 16;
        // The leading 1 is the view a cursor starts on, here the animated one, so a default of 0
        // would be noticed.
        w.cursors = {ContentSlot(cursorRecord(1, {imagew::guiStaticView(base, 0, 0),
                                                   imagew::guiAnimatedView(base, 0, {0, 1}, 100, true, false)})),
                     ContentSlot::empty()};
        // Each pair is a device and a code on it, with device 0 the keyboard. "fire" has two
        // pairs, so either of them can trigger it.
        w.inputBindings = inputBindingBlock({{"fire", {{1, 0}, {0, 4}}}, {"quit", {{0, 5}}}});
        // The entry's key is the wave's record index. Only wave 1 has one, so it reads from the
        // pack while wave 0 falls back to its loose file; Packed.aac is not written on its own.
        w.soundPack = std::vector<PackEntry>{{1, soundPackEntry(aacTestFile("stereo_44100.aac"))}};
        w.write();
        writeFileBytes("Content/Sounds/Loose.aac", aacTestFile("mono_44100.aac"));
        gData = new Data();
        gData->load();
    }

    void TearDown() override {
        // The audio system goes before the content it plays from, and both go before the devices
        // are removed.
        delete gAudio;
        gAudio = nullptr;
        delete gData;
        gData = nullptr;
        gGame = nullptr;
        platform::installInputDevices(nullptr);
        platform::installSoundDevice(nullptr);
    }

    // Declared first, so it is destroyed last, after the devices and the game.
    TempDir dir;
    platform::HeadlessInput inputDevices;
    platform::HeadlessSound soundDevice;
    Game game;
};

TEST_F(DevicesContentTest, BindingsComeFromTheInputBindingBlock) {
    Input input;
    gInput = &input;
    input.init();
    ASSERT_EQ(input.bindingCount(), 2);
    InputEvent* fire = input.findEvent("fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->pairCount, 2);
    EXPECT_EQ(fire->codes[1], 57);  // keyboard 4 is Space
    // The device reports key 57, not the 4 stored in the binding, so this passes only if init()
    // translated the code.
    inputDevices.setKey(57, true);
    game.clock += 0.02;
    input.update();
    EXPECT_TRUE(fire->isPressed());
    EXPECT_FALSE(input.findEvent("quit")->isDown());
    // The input object is local to the test, so the global must not keep pointing at it.
    gInput = nullptr;
}

TEST_F(DevicesContentTest, WavesDecodeFromThePackAndFromLooseFiles) {
    gAudio = new Audio();
    gAudio->init();
    Sound* sound = gData->getSound(0);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->waveCount, 2);
    Wave* loose = gData->waves.at(0);
    Wave* packed = gData->waves.at(1);
    EXPECT_FALSE(loose->inPack);
    EXPECT_TRUE(packed->inPack);
    // The count is the number of loaded sounds holding the wave. It drops to 0 when the sound is
    // unloaded and returns to 1 when playing loads the sound again.
    EXPECT_EQ(loose->useCount, 1);
    EXPECT_EQ(gData->getSound(1), nullptr);

    // The variant is picked on each play, so the loop repeats until both have been decoded, with
    // 40 tries as the limit.
    for (int i = 0; i < 40 && !(loose->decoded && packed->decoded); ++i) ASSERT_NE(gAudio->playSound(sound, false), nullptr);
    EXPECT_EQ(loose->path, "Content/Sounds/Loose.aac");
    EXPECT_EQ(loose->pcmBytes, kMonoBytes);
    EXPECT_EQ(packed->pcmBytes, kStereoBytes);

    // The sweep unloads the unused sound and its waves; a sound still held
    // (queued music, say) reads its variants again when it plays.
    int playing = gAudio->sounds.count;
    gData->unloadUnused();
    EXPECT_FALSE(sound->loaded);
    EXPECT_FALSE(loose->decoded);
    EXPECT_EQ(loose->useCount, 0);
    EXPECT_EQ(gAudio->sounds.count, playing);  // what plays has its own copy
    ASSERT_NE(gAudio->playSound(sound, false), nullptr);
    EXPECT_TRUE(sound->loaded);
    EXPECT_EQ(loose->useCount, 1);
}

TEST_F(DevicesContentTest, CursorRecordsLoadTheirViews) {
    Cursor cursor;
    cursor.setData(0);
    ASSERT_NE(cursor.data, nullptr);
    EXPECT_EQ(cursor.data->viewCount, 2);
    EXPECT_EQ(cursor.viewIndex, 1);
    EXPECT_EQ(cursor.data->view(1)->type, GuiView::kAnimated);
    // Two views have the indexes 0 and 1, so 2 is the first one past the end and gives null.
    EXPECT_EQ(cursor.data->view(2), nullptr);
    cursor.setData(1);  // an empty slot
    EXPECT_EQ(cursor.data, nullptr);
    // Slot 7 lies beyond the two in the content and must clear the data just as the empty slot
    // does.
    cursor.setData(7);
    EXPECT_EQ(cursor.data, nullptr);
}

// A view that records what the cursor asks of it.
struct RecordingView : GuiView {
    RecordingView() : GuiView(kStatic) {}
    void update() override { ++updates; }
    void drawAt(float dx, float dy) override {
        ++draws;
        lastX = dx;
        lastY = dy;
    }
    int updates = 0, draws = 0;
    float lastX = 0, lastY = 0;
};

TEST(CursorDrawing, DrawsTheCurrentViewAtThePointerOnlyWhenShown) {
    CursorData data;
    auto* view = new RecordingView();
    data.views = {view};
    data.viewCount = 1;
    data.loaded = true;
    Input input;
    gInput = &input;
    input.pointerX = 12;
    input.pointerY = -30;
    Cursor cursor;
    // Gives the cursor its record directly, so the drawing rules are tested without loaded
    // content.
    cursor.data = &data;
    cursor.gameDrawsCursor = true;
    cursor.update();
    cursor.render();
    EXPECT_EQ(view->draws, 0);  // not enabled yet
    cursor.enabled = true;
    cursor.update();
    cursor.render();
    EXPECT_EQ(view->updates, 1);
    EXPECT_EQ(view->draws, 1);
    EXPECT_EQ(view->lastX, 12);
    EXPECT_EQ(view->lastY, -30);
    // With one view, 1 is the first index past the end, -1 lies below the range and 99 far above
    // it.
    for (int32_t bad : {1, -1, 99}) {
        cursor.viewIndex = bad;  // outside the record's views: nothing is drawn
        cursor.update();
        cursor.render();
    }
    cursor.viewIndex = 0;
    // The system cursor hides the game's one even with a valid view, and so does clearing
    // gameDrawsCursor below. The counts must still be 1 after all of these passes.
    cursor.useSystemCursor = true;
    cursor.update();
    cursor.render();
    cursor.useSystemCursor = false;
    cursor.gameDrawsCursor = false;
    cursor.render();
    EXPECT_EQ(view->updates, 1);
    EXPECT_EQ(view->draws, 1);
    gInput = nullptr;
}

TEST(PointerMapping, FullScreenLetterboxAndWindowedView) {
    platform::HeadlessInput devices;
    platform::installInputDevices(&devices);
    Window window;  // the headless display is 1920 x 1080
    gWindow = &window;
    window.setupView();
    Input input;
    struct Case {
        int32_t x, y;
        float px, py;
    };
    // Full screen: bars of 241 pixels, 1366/1920 units per pixel.
    for (const Case& c : {Case{241, 0, -512, -384}, Case{1679, 1080, 511.0771f, 384}, Case{960, 540, -0.4615f, 0}}) {
        input.setPointerFromClient(c.x, c.y);
        EXPECT_NEAR(input.pointerX, c.px, 1e-3) << c.x;
        EXPECT_NEAR(input.pointerY, c.py, 1e-3) << c.y;
    }
    input.recentrePointer();
    EXPECT_EQ(devices.lastWarpX, 960);
    EXPECT_EQ(devices.lastWarpY, 540);

    // Windowed: the 960 x 640 view fills the 1024 x 768 client area.
    window.fullscreen = false;
    // The mapping is worked out by setupView(), so it has to run again after the mode changes.
    window.setupView();
    // Each axis has its own scale: x is pixel x 960 / 1024 - 480 and y is pixel x 640 / 768 - 320.
    for (const Case& c : {Case{0, 0, -480, -320}, Case{1024, 768, 480, 320}, Case{512, 384, 0, 0}}) {
        input.setPointerFromClient(c.x, c.y);
        EXPECT_NEAR(input.pointerX, c.px, 1e-3) << c.x;
        EXPECT_NEAR(input.pointerY, c.py, 1e-3) << c.y;
    }
    input.pointerX = 240;
    input.pointerY = -160;
    // Warping runs the mapping backwards: (240 + 480) x 1024 / 960 = 768 and (-160 + 320) x 768 /
    // 640 = 192.
    input.warpCursor();
    EXPECT_EQ(devices.lastWarpX, 768);
    EXPECT_EQ(devices.lastWarpY, 192);
    gWindow = nullptr;
    platform::installInputDevices(nullptr);
}

}  // namespace
