// The loading, sound and input commands (LoadingData, GetLoadingData,
// PlaySound, PlayMusic, Input, AnyKeyDown, LevelInput, MouseMoveArea,
// LayerSort), read from written records and run on scripts in this process
// against the real content manager, devices and level, frame by frame, with
// Log.txt as the transcript of what the handlers saw.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/loading/pointer_claims.h"
#include "platform/headless/headless_input.h"
#include "platform/keycodes.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/script_data.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/devices/audio.h"
#include "services/devices/input.h"
#include "services/devices/sound_buffer.h"
#include "services/devices/wave.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/device_services.h"
#include "support/devices_writer.h"
#include "support/gui_writer.h"
#include "support/headless_runner.h"
#include "support/image_writer.h"
#include "support/render_support.h"
#include "support/temp_dir.h"
#include "support/world_writer.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "world/camera.h"
#include "world/item.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

using namespace cmd;

namespace {

// These builders make the records the tests run. The first argument of make picks the command, and
// the list gives its parameters in the order the record stores them.
CommandSpec loadingData(const std::string& progress, const std::string& done) {
    return make(93, {text(progress), text(done)});
}
CommandSpec getLoadingData(const std::string& target) { return make(105, {text(target)}); }
CommandSpec playSound(int32_t index, bool loop, const std::string& handle) {
    return make(51, {num(index), flag(loop), text(handle)});
}
CommandSpec playMusic(int32_t index) { return make(88, {num(index)}); }
CommandSpec input(const std::string& binding, const std::string& group) { return make(91, {text(binding), text(group)}); }
CommandSpec anyKeyDown(const std::string& group) { return make(72, {text(group)}); }
CommandSpec mouseMoveArea() { return make(40, {}); }
CommandSpec levelInput(const std::string& binding) { return make(92, {text(binding)}); }
CommandSpec layerSort(const std::string& layer, int32_t order) { return make(133, {text(layer), num(order)}); }
// The operation number decides how the values are taken. In the tests below, operation 0 with
// "true" or "false" switches the level's input on or off.
CommandSpec setLevel(int32_t op, std::vector<std::string> values) { return make(131, {num(op), list(std::move(values))}); }
CommandSpec setCamera(int32_t op, std::vector<std::string> values) { return make(11, {num(op), list(std::move(values))}); }

// A strip of count frames, each 16 x 16, side by side: squares(1) is a single 16 x 16 picture with
// one frame in its table.
imagew::Bytes squares(int count) {
    return imagew::packEntry(imagew::Rgba(16 * count, 16), imagew::frameTable(count, imagew::gridFrames(16 * count, 16, 16, 16)));
}

// Five images, three waves with a sound each, two bindings, and a level
// whose objects use images 0 and 1 and whose interface uses image 2. The
// item layer holds four objects at y 30, 10, 20 and 10.
ContentWriter loadingContent() {
    ContentWriter w;
    for (const char* name : {"zero", "one", "two", "three", "four"}) w.images.push_back(ContentSlot(imagew::imageRecord(name)));
    w.graphicsPack = std::vector<PackEntry>{{0, squares(1)}, {1, squares(1)}, {2, squares(1)}, {3, squares(1)}, {4, squares(1)}};
    w.waves = {waveRecord("a.aac"), waveRecord("b.aac"), waveRecord("c.aac")};
    // Sound i plays wave i, so a command that names sound 1 makes wave 1 count as used and leaves
    // wave 2 alone.
    w.sounds = {ContentSlot(soundRecord({0})), ContentSlot(soundRecord({1})), ContentSlot(soundRecord({2}))};
    Bytes aac = aacTestFile("stereo_44100.aac");
    w.soundPack = std::vector<PackEntry>{{0, soundPackEntry(aac)}, {1, soundPackEntry(aac)}, {2, soundPackEntry(aac)}};
    // The tests drive "fire" with the space key and "click" with mouse button 0. A name missing
    // here, such as "unbound", has nothing that could press it.
    w.inputBindings = inputBindingBlock({{"fire", {{0, 4}}}, {"click", {{1, 0}}}});

    imagew::ObjectViewBase view;
    view.w = view.h = 16;
    ObjectTypeSpec a, b;
    // The one view is reused for both types, so the image must be set before each objectStaticView
    // call: type a shows image 0, type b image 1.
    view.image = 0;
    a.views = {imagew::objectStaticView(view, 0)};
    view.image = 1;
    b.views = {imagew::objectStaticView(view, 0)};
    w.objects = {ContentSlot(objectTypeRecord(a)), ContentSlot(objectTypeRecord(b))};
    LevelSpec level;
    level.handlers = {{"onClick", 0, {logText("level click;")}}};
    // The first two numbers of an item are its type and id, the next two its x and y. Ids 1 and 3
    // share y 10, which gives the sort tests a tie to keep in order.
    level.layers = {collisionLayer("Ground", 32, 32, 2, 2, std::vector<CollisionCell>(4)),
                    itemLayer("Items", 2000, 1000,
                              {{0, 0, 0, 30, {}, {}}, {1, 1, 0, 10, {}, {}}, {0, 2, 0, 20, {}, {}},
                               {1, 3, 5, 10, {}, {}}})};
    w.levels = {{"L.mv", levelBody(level)}};

    imagew::ViewBase base;
    base.w = base.h = 16;
    GuiWidgetSpec picture;
    picture.type = 1;
    // LevelInput's test fetches this widget by its id with itemAt(1), so the two numbers must
    // change together.
    picture.id = 1;
    picture.width = picture.height = 16;
    picture.tail = guiImageTail({imagew::guiStaticView(base, 2, 0)}, 0);
    w.guis = {{"Interface.mv", guiScreen(noHandlers(), 2, guiPanelSpec(0, {picture}))}};
    completeForLevels(w);
    return w;
}

// Runs commands on a script whose handlers write to the log, so a test can compare the log frame
// by frame with what should have fired.
class LoadingCommands : public DeviceServicesFixture {
protected:
    void SetUp() override {
        rendertest::freshVideo();
        installDevices();
        // The content has to be on disk before the session is opened, and the services are created
        // only once session, harness and clock are in place.
        loadingContent().write();
        session = std::make_unique<ContentSession>();
        harness = std::make_unique<ScriptHarness>();
        // Loads step the frame clock: it needs the counter's frequency.
        gGame->startClock();
        createServices();
        // The progress handler asks for the pending count itself and logs it, so each progress
        // event shows up as a number: "4;" means four loads are still to come.
        self = harness->script({{"progress", 0, {getLoadingData("v0"), logValue("v0"), logText(";")}},
                                {"done", 0, {logText("done;")}},
                                {"fire", 0, {logText("fire;")}},
                                {"a", 0, {logText("a;")}},
                                {"b", 0, {logText("b;")}}});
        other = harness->script({});
    }
    void TearDown() override {
        // The pointer claims are globals and would outlive the test, so they are dropped first,
        // while the objects they may refer to still exist.
        gHoverObject = nullptr;
        gHoverGuiItem.reset();
        harness.reset();
        deleteServices();
        session.reset();
        uninstallDevices();
    }

    // The commands are wrapped in a "go" group of a separate script, but the group runs on the
    // script passed in, so lasting commands attach to that one or to the game, level or layer they
    // address. The local shared_ptr keeps the handler set alive during the run.
    ActionRunCode run(Script* on, const std::vector<CommandSpec>& commands) {
        Script* holder = harness->script({{"go", 0, commands}});
        std::shared_ptr<ScriptData> set = holder->handlerSet;
        return on->runGroup(set->findGroup("go"), other);
    }
    ActionRunCode run(const std::vector<CommandSpec>& commands) { return run(self, commands); }
    // One game frame: the clock moves, input takes its snapshot, then the
    // game's lists (with the processes) and each script's.
    void frame() {
        // The clock step and the delta given to the harness are both 0.02 s and must stay equal,
        // as tests count time in frames. Audio is not updated here; a test that needs it calls
        // gAudio->update itself.
        gGame->clock += 0.02;
        gInput->update();
        harness->frame(0.02f);
    }
    // Uses of waves 0 and 1 (through handler sets that can play their
    // sounds) and of images 0, 2 and 4: two waves and three images pending.
    void usePending() {
        // This script is never run: having the two commands in its handler set is enough to make
        // the waves pending. With the three images below the count becomes 2 + 3 = 5.
        harness->script({{"unused", 0, {playSound(0, false, "none"), playSound(1, false, "none")}}});
        for (int32_t i : {0, 2, 4}) gData->getImage(i);
    }
    void loadLevel() {
        ASSERT_EQ(run(gGame, {process(0, "L.mv", "level"), setProcess("level", 0, "true")}), kRunDone);
        ASSERT_NE(gLevel, nullptr);
    }

    // Members are destroyed in reverse order, so the directory, declared first, goes after the
    // session and harness should TearDown not have released them.
    TempDir dir;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<ScriptHarness> harness;
    Script* self = nullptr;
    Script* other = nullptr;
};

// ---- LoadingData, GetLoadingData ----

// One load per update; moving from the waves to the images and from the
// images to the done event takes an update of its own.
TEST_F(LoadingCommands, LoadingDataLoadsWavesThenImagesOnePerFrameThenIsDone) {
    usePending();
    run({getLoadingData("v1"), logValue("v1"), logText(":"), loadingData("progress", "done")});
    EXPECT_EQ(takeScriptLog(), "5:");
    EXPECT_EQ(gGame->updateList.count, 1);
    std::vector<std::string> perFrame;
    for (int i = 0; i < 9; ++i) {
        frame();
        perFrame.push_back(takeScriptLog());
        if (i == 1) {
            // Both waves are read and decoded before any picture.
            EXPECT_TRUE(gData->waves.at(0)->loaded && gData->waves.at(0)->decoded);
            EXPECT_TRUE(gData->waves.at(1)->loaded);
            EXPECT_FALSE(gData->waves.at(2)->loaded);
            EXPECT_FALSE(gData->images.at(0)->pixelsLoaded);
        }
    }
    // Frames 1 and 2 load the waves (4, 3), frame 3 moves on to the images, frames 4 to 6 load
    // them (2, 1, 0), frame 7 moves on to the end and frame 8 fires done. Frame 9 shows that it
    // fires once.
    EXPECT_EQ(perFrame, (std::vector<std::string>{"4;", "3;", "", "2;", "1;", "0;", "", "done;", ""}));
    EXPECT_EQ(gGame->updateList.count, 0);
    for (int32_t i : {0, 2, 4}) EXPECT_TRUE(gData->images.at(i)->pixelsLoaded) << i;
    for (int32_t i : {1, 3}) EXPECT_FALSE(gData->images.at(i)->pixelsLoaded) << i;
}

TEST_F(LoadingCommands, LoadingDataWithNothingPendingIsDoneInTheThirdUpdate) {
    run({loadingData("progress", "done")});
    std::string log;
    for (int i = 0; i < 3; ++i) {
        frame();
        log += std::to_string(i + 1) + ":" + takeScriptLog();
    }
    // The two changes of stage still cost one update each, and done comes in the third. Nothing
    // was loaded, so no progress event appears.
    EXPECT_EQ(log, "1:2:3:done;");
}

TEST_F(LoadingCommands, LoadingDataGoesOnAfterTheScriptThatStartedItIsGone) {
    usePending();
    // Allocated by the test rather than by the harness, because it has to be deleted in the middle
    // of the load.
    auto* starter = new Script();
    starter->setHandlerSet(readHandlerSet({{"progress", 0, {logText("progress;")}}}));
    run(starter, {loadingData("progress", "done")});
    frame();
    EXPECT_EQ(takeScriptLog(), "progress;");
    delete starter;
    // With the frame above this makes nine, one more than the eight the same five loads take in
    // the first test. The command sits in the game's update list, so it outlives its starter.
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(takeScriptLog(), "");
    EXPECT_EQ(gGame->updateList.count, 0);
    EXPECT_TRUE(gData->images.at(4)->pixelsLoaded);
}

TEST_F(LoadingCommands, GetLoadingDataCountsWhatALoadedLevelUses) {
    loadLevel();
    // Images 0 and 1 for the objects, 2 for the interface.
    run({addVar("%n", ""), getLoadingData("%n"), logValue("%n"), logText(";"), loadingData("none", "done")});
    // Six frames are just enough: one to leave the empty wave stage, three for the images, one to
    // leave the image stage and one for done. No handler is called "none", so progress logs
    // nothing.
    for (int i = 0; i < 6; ++i) frame();
    run({getLoadingData("%n"), logValue("%n")});
    EXPECT_EQ(takeScriptLog(), "3;done;0");
}

// ---- PlaySound, PlayMusic ----

TEST_F(LoadingCommands, PlaySoundGivesIdsOnlyThroughAHandleVariable) {
    run({addVar("%h", "x"), setVar({"v0"}, 0, {"keep"}),
         playSound(0, false, "none"), playSound(0, false, "%h"), logValue("%h"), logText(","),
         playSound(1, true, "%h"), logValue("%h"), logText(","),
         playSound(2, false, "v0"), logValue("v0"), logText(","),
         playSound(9, false, "%h"), logValue("%h"), logText(","),
         playSound(0, false, "%h"), logValue("%h")});
    // A register cannot hold a handle and an index without a record plays nothing.
    EXPECT_EQ(takeScriptLog(), "1,2,keep,2,3");
    // Six calls, five sounds: only index 9 starts nothing, and it leaves %h at 2. The calls with
    // "none" and v0 do play but use up no id, so the last call gets 3.
    EXPECT_EQ(gAudio->sounds.count, 5);
    // A sound started without a handle variable carries id 0, which is why the first one in the
    // list has it.
    EXPECT_EQ(gAudio->sounds.first->value->id, 0);
    ASSERT_NE(gAudio->findSound(2), nullptr);
    EXPECT_TRUE(gAudio->findSound(2)->looping);
    EXPECT_FALSE(gAudio->findSound(1)->looping);
    EXPECT_EQ(gAudio->findSound(3), gAudio->sounds.last->value);
}

TEST_F(LoadingCommands, PlayMusicStartsAndANegativeIndexFadesOutOverHalfASecond) {
    run({playMusic(0)});
    SoundBuffer* music = gAudio->music;
    ASSERT_NE(music, nullptr);
    run({playMusic(-1)});
    EXPECT_EQ(gAudio->musicFade, -1.0f);
    // 24 frames of 0.02 s make 0.48 s, just short of the fade's half second; the 25th frame below
    // reaches 0.50 s and the music is dropped.
    for (int i = 0; i < 24; ++i) {
        frame();
        gAudio->update();
    }
    EXPECT_NE(gAudio->music, nullptr);  // 0.48 s
    frame();
    gAudio->update();
    EXPECT_EQ(gAudio->music, nullptr);

    // An index without a record fades out as well.
    run({playMusic(1)});
    ASSERT_NE(gAudio->music, nullptr);
    run({playMusic(7)});
    EXPECT_EQ(gAudio->musicFade, -1.0f);
}

// ---- Input, AnyKeyDown ----

TEST_F(LoadingCommands, InputFiresOncePerPressHoweverLongTheKeyIsHeld) {
    run({input("fire", "fire"), input("unbound", "fire")});
    EXPECT_EQ(self->updateList.count, 2);
    std::string log;
    auto step = [&](bool spaceDown) {
        inputDevices.setKey(platform::kKeySpace, spaceDown);
        frame();
        log += takeScriptLog() + "|";
    };
    for (bool down : {true, true, true, true, false, false, true, false}) step(down);
    // One bar ends each step. The first press fires, three held and two released steps add only
    // bars, the second press fires again and the last release is silent.
    EXPECT_EQ(log, "fire;||||||fire;||");
    EXPECT_EQ(self->updateList.count, 2);  // they stay
}

TEST_F(LoadingCommands, AnyKeyDownFiresOnceThenEndsAndTwoShareOneLatch) {
    run({anyKeyDown("a"), anyKeyDown("b")});
    std::string log;
    auto step = [&](uint8_t key, bool down) {
        inputDevices.setKey(key, down);
        frame();
        log += takeScriptLog() + "|";
    };
    step(platform::kKeyEscape, true);  // Escape alone is no key for it
    step(platform::kKeyEscape, false);
    step(platform::kKeyA, true);       // the first takes the press
    step(platform::kKeyA, true);
    step(platform::kKeyA, false);
    step(platform::kKeyA, true);       // the second the next one
    step(platform::kKeyA, false);
    step(platform::kKeyA, true);
    // Step 4 still holds the key that fired a, and b stays silent: a press is used up by one
    // command until the key is released. The final press finds both commands ended.
    EXPECT_EQ(log, "||a;|||b;|||");
    EXPECT_EQ(self->updateList.count, 0);
}

// ---- LevelInput ----

TEST_F(LoadingCommands, LevelInputFiresOnlyForClicksNobodyElseClaimed) {
    loadLevel();
    // The command names no group: it is run on the level, and a click it accepts fires the level's
    // own onClick handler, which logs "level click;".
    run(gLevel, {levelInput("click")});
    Object* claimer = dynamic_cast<Object*>(gLevel->findObject(0));
    // One widget serves both widget cases. They differ in where it is recorded: in the global
    // gHoverGuiItem, or as the interface's own hovered item.
    GuiItem* ownWidget = asGui(gLevel->gui)->itemAt(1);
    ASSERT_TRUE(claimer && ownWidget);
    enum Claim { kNone, kObject, kOwnGui, kInterface };
    struct Case {
        const char* what;
        Claim claim;
        bool inputOn;
        const char* log;
        bool claimLeft;
    };
    const Case cases[] = {
        {"a click on empty ground", kNone, true, "level click;", false},
        {"an object claimed the pointer", kObject, true, "", false},
        {"a widget of an object's own GUI claimed it", kOwnGui, true, "", false},
        {"a widget of the interface is under the pointer", kInterface, true, "", false},
        {"level input off: nothing, and the claim stays", kObject, false, "", true},
        {"level input off on empty ground", kNone, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run({setLevel(0, {c.inputOn ? "true" : "false"})});
        // All three claims are written for each case, since the case with level input off leaves
        // its claim standing and would otherwise block the next one.
        gHoverObject = c.claim == kObject ? claimer : nullptr;
        gHoverGuiItem = c.claim == kOwnGui ? ownWidget : nullptr;
        asGui(gLevel->gui)->hovered = c.claim == kInterface ? ownWidget : nullptr;
        inputDevices.setMouseButton(0, true);
        frame();
        inputDevices.setMouseButton(0, false);
        EXPECT_EQ(takeScriptLog(), c.log);
        // With level input on, a claim is cleared even though it kept the click from the level;
        // with it off, the claim is left alone. The interface's hovered item is not part of this
        // check.
        EXPECT_EQ(gHoverObject != nullptr || gHoverGuiItem.get() != nullptr, c.claimLeft);
        frame();  // the release fires nothing
        EXPECT_EQ(takeScriptLog(), "");
    }
    asGui(gLevel->gui)->hovered = nullptr;
}

TEST_F(LoadingCommands, APointerClaimOfADeletedWidgetReadsAsNone) {
    auto* widget = new GuiItem();
    // The global does not own the widget, hence the delete below. It notices the deletion and then
    // gives null, where a plain pointer would dangle.
    gHoverGuiItem = widget;
    EXPECT_EQ(gHoverGuiItem.get(), widget);
    delete widget;
    EXPECT_EQ(gHoverGuiItem.get(), nullptr);
}

// ---- MouseMoveArea ----

TEST_F(LoadingCommands, MouseMoveAreaShiftsTheCameraNearTheViewsEdges) {
    loadLevel();
    run({mouseMoveArea()});
    struct Case {
        float px, py;
        float shiftX, shiftY;  // per second; kKeep: unchanged
    };
    // A marker for "not written", distinct from the shifts expected here, which are at most 8 per
    // frame. It tells an axis left alone from one set to 0.
    const float kKeep = 99.0f;
    // Pointer positions count from the view's centre, with edges at 512 and 384. At x 500 the edge
    // is 12 away, so 18 of the border's 30 units are used: 400 x 18 / 30 = 240. The sign follows
    // the side.
    const Case cases[] = {
        {500.0f, 0.0f, 240.0f, kKeep},     // 400 x (30 - 12) / 30
        {480.0f, 0.0f, kKeep, kKeep},      // inside the border: no change
        {482.0f, 0.0f, kKeep, kKeep},      // the border's inner edge
        {497.0f, 0.0f, 200.0f, kKeep},
        {512.0f, 0.0f, 400.0f, kKeep},     // the view's edge
        {-500.0f, 0.0f, -240.0f, kKeep},
        {0.0f, 369.0f, kKeep, 200.0f},     // 400 x (30 - 15) / 30
        {0.0f, -384.0f, kKeep, -400.0f},
    };
    const float delta = 0.02f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + ", " + std::to_string(c.py));
        gCamera->shiftX = gCamera->shiftY = kKeep;
        gInput->pointerX = c.px;
        gInput->pointerY = c.py;
        // The harness is stepped directly because frame() would also update the input, and the
        // pointer position has just been set by hand.
        harness->frame(delta);
        EXPECT_FLOAT_EQ(gCamera->shiftX, c.shiftX == kKeep ? kKeep : c.shiftX * delta);
        EXPECT_FLOAT_EQ(gCamera->shiftY, c.shiftY == kKeep ? kKeep : c.shiftY * delta);
    }
}

TEST_F(LoadingCommands, MouseMoveAreaMovesTheCameraInShiftMode) {
    loadLevel();
    run(gLevel, {setCamera(3, {"shift"}), mouseMoveArea()});
    float startX = gCamera->x;
    gInput->pointerX = 512.0f;
    gInput->pointerY = 0.0f;
    // The level's update list runs after the camera: the shift set in one
    // frame moves the camera in the next.
    harness->frame(0.02f);
    EXPECT_FLOAT_EQ(gCamera->x, startX);
    harness->frame(0.02f);
    // At the view's edge the speed is the full 400 per second, so one frame of 0.02 s moves the
    // camera by 8.
    EXPECT_FLOAT_EQ(gCamera->x, startX + 8.0f);
}

// ---- LayerSort ----

std::vector<int32_t> idsInOrder(const LayerItem* layer) {
    std::vector<int32_t> ids;
    for (auto* n = layer->items.first; n; n = n->next) ids.push_back(n->value->id);
    return ids;
}

TEST_F(LoadingCommands, LayerSortOrdersByYAndKeepsEqualOnesInOrder) {
    loadLevel();
    auto* items = static_cast<LayerItem*>(gLevel->findLayer("Items"));
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(idsInOrder(items), (std::vector<int32_t>{0, 1, 2, 3}));  // y 30, 10, 20, 10
    run({layerSort("Items", 0)});
    // The command lives in the layer's own update list, not in that of the script that ran it, and
    // sorts when the layer is updated.
    EXPECT_EQ(items->updateList.count, 1);
    harness->frame();
    EXPECT_EQ(idsInOrder(items), (std::vector<int32_t>{1, 3, 2, 0}));
    // The order above was read along the next links only. These checks cover the list's ends and
    // count, which a faulty relinking could leave stale.
    EXPECT_EQ(items->items.first->prev, nullptr);
    EXPECT_EQ(items->items.last->value->id, 0);
    EXPECT_EQ(items->items.last->next, nullptr);
    EXPECT_EQ(items->items.count, 4);

    // The ascending sort would otherwise stay in the list and run in the same frame as the new
    // one.
    items->clearUpdateList();
    run({layerSort("Items", 5)});
    harness->frame();
    // A nonzero order sorts from the highest y down: 30, 20, 10, 10. The tie keeps the order of
    // the previous sort, so 1 still stands before 3.
    EXPECT_EQ(idsInOrder(items), (std::vector<int32_t>{0, 2, 1, 3}));
    // Walking back from the tail gives the same order reversed.
    std::vector<int32_t> back;
    for (auto* n = items->items.last; n; n = n->prev) back.push_back(n->value->id);
    EXPECT_EQ(back, (std::vector<int32_t>{3, 1, 2, 0}));

    // It goes on each frame: a moved item finds its place again.
    gLevel->findObject(3)->y = 100.0f;
    harness->frame();
    EXPECT_EQ(idsInOrder(items), (std::vector<int32_t>{3, 0, 2, 1}));
}

TEST_F(LoadingCommands, LayerSortOnAMissingOrOtherLayerEndsAtOnce) {
    loadLevel();
    // "Ground" exists but is a collision layer, and no layer is called "Nowhere". In both cases
    // nothing may stay behind in an update list.
    run({layerSort("Ground", 0), layerSort("Nowhere", 0)});
    EXPECT_EQ(gLevel->findLayer("Ground")->updateList.count, 0);
    EXPECT_EQ(gLevel->findLayer("Items")->updateList.count, 0);
    EXPECT_EQ(self->updateList.count, 0);
}

}  // namespace
