// The engine setting commands (SetGame, SetLevel, SetLayer, SetWindow,
// SetCursor, SetAudio, SetSound, SetCamera), read from written records and
// run on scripts in this process against the real singletons, with Log.txt
// as the transcript of what the scripts saw; and a few whole runs of the
// headless runner for what only the main loop shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_system.h"
#include "platform/headless/headless_video.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "script/runtime/script_data.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "services/devices/audio.h"
#include "services/devices/cursor.h"
#include "services/devices/cursor_data.h"
#include "services/devices/input.h"
#include "services/devices/sound_buffer.h"
#include "services/render/window.h"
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
#include "world/camera.h"
#include "world/layer_collision.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

using namespace cmd;

namespace {

// The builders below write one command record each: the command's number first, then its
// parameters in record order. Values travel as text, so a test can pass a literal such as "800" or
// the name of a variable such as "%w" and leave the lookup to the command.
CommandSpec setLevel(int32_t op, std::vector<std::string> values) { return make(131, {num(op), list(std::move(values))}); }
CommandSpec setLayer(const std::string& layer, int32_t op, std::vector<std::string> values) {
    return make(134, {text(layer), num(op), list(std::move(values))});
}
CommandSpec setWindow(int32_t op, std::vector<std::string> values) { return make(76, {num(op), list(std::move(values))}); }
CommandSpec setCursor(int32_t op, std::vector<std::string> values) { return make(57, {num(op), list(std::move(values))}); }
CommandSpec setAudio(int32_t op, std::vector<std::string> values) { return make(75, {num(op), list(std::move(values))}); }
// Unlike its neighbours this command carries no value list. The handle is text too: a variable
// holding a sound's id, or the id itself, as "77".
CommandSpec setSound(const std::string& handle, int32_t op) { return make(136, {text(handle), num(op)}); }
CommandSpec setCamera(int32_t op, std::vector<std::string> values) { return make(11, {num(op), list(std::move(values))}); }
// The last parameter names the variable that receives the sound's id. With "none" the sound plays
// without a handle and its id stays 0.
CommandSpec playSound(int32_t index, bool loop, const std::string& handle) {
    return make(51, {num(index), flag(loop), text(handle)});
}

// Strings, a cursor, a sound, two bindings, a screen and a level with a
// collision grid (4 x 3 cells of 32) and an item layer of two objects.
ContentWriter engineContent() {
    ContentWriter w;
    // Four strings, so the indices 42 and 99 used below name a missing string, while 3 exists and
    // is empty. The tests need both cases.
    w.stringCount = 4;
    w.setString(0, u"Demo title");
    w.setString(1, u"\u2019 and the rest");
    // Longer than the 63 units a window title keeps, so that the cut shows.
    w.setString(2, std::u16string(80, u'x'));
    w.setString(3, u"");
    w.images = {ContentSlot(imagew::imageRecord("pointer"))};
    w.graphicsPack = std::vector<PackEntry>{
        {0, imagew::packEntry(imagew::Rgba(16, 16), imagew::frameTable(1, imagew::gridFrames(16, 16, 16, 16)))}};
    imagew::ViewBase base;
    base.w = base.h = 16;
    // The default view is 1 of the two views, so a test can tell the record's default from view 0
    // chosen by SetCursor 1.
    w.cursors = {ContentSlot(cursorRecord(1, {imagew::guiStaticView(base, 0, 0), imagew::guiStaticView(base, 0, 0)}))};
    w.waves = {waveRecord("one.aac")};
    w.sounds = {ContentSlot(soundRecord({0}))};
    w.soundPack = std::vector<PackEntry>{{0, soundPackEntry(aacTestFile("stereo_44100.aac"))}};
    w.inputBindings = inputBindingBlock({{"fire", {{0, 4}}}, {"click", {{1, 0}}}});
    ObjectTypeSpec thing;
    w.objects = {ContentSlot(objectTypeRecord(thing))};
    // Object 0 stands at (100, 50) and object 1 at (-200, 30). The camera tests find them by these
    // ids and expect the first position after a snap.
    PlacedObjectSpec first{0, 0, 100, 50, {}, {}};
    PlacedObjectSpec second{0, 1, -200, 30, {}, {}};
    LevelSpec level;
    // The cell list must match the grid: 4 columns by 3 rows are 12 cells, all left at their
    // default.
    level.layers = {collisionLayer("Ground", 32, 32, 4, 3, std::vector<CollisionCell>(12)),
                    itemLayer("Items", 2000, 1000, {first, second})};
    w.levels = {{"L.mv", levelBody(level)}};
    w.guis = {{"Menu.mv", plainScreen()}};
    completeForLevels(w);
    return w;
}

// Fixture that runs command records in this process. SetUp writes the content, opens it and
// creates the services; run() turns commands into a handler, reads it back and executes it on a
// script at once. The tests then look at the engine's globals, or at the script log for what a
// script could see.
class EngineCommands : public DeviceServicesFixture {
protected:
    // The SetCursor tests work on gCursor, so the base fixture is asked for a cursor as well.
    EngineCommands() : DeviceServicesFixture(/*withCursor=*/true) {}
    void SetUp() override {
        rendertest::freshVideo();
        installDevices();
        // The content has to be on disk before the session opens it, and the scripts and services
        // made afterwards rely on that session.
        engineContent().write();
        session = std::make_unique<ContentSession>();
        harness = std::make_unique<ScriptHarness>();
        // Loads step the frame clock: it needs the counter's frequency.
        gGame->startClock();
        createServices();
        // Two scripts without handlers: one runs the commands, the other is the default "other
        // object" of a run.
        self = harness->script({});
        other = harness->script({});
    }
    // Undoes SetUp from the top down: scripts first, then the services, then the content they
    // used, and the devices last.
    void TearDown() override {
        harness.reset();
        deleteServices();
        session.reset();
        uninstallDevices();
    }

    // Runs the commands at once on `on` (self) with the other object given,
    // as a handler of that script would.
    ActionRunCode run(Script* on, const std::vector<CommandSpec>& commands, Script* otherObject = nullptr) {
        // The commands are given to a fresh script as its "go" handler, so they pass through the
        // written record and its reader as game content does. The holder only carries them; they
        // run on the script passed as `on`.
        Script* holder = harness->script({{"go", 0, commands}});
        // Shares ownership of the handler set, so the group being run stays alive even if a
        // command does away with the holder.
        std::shared_ptr<ScriptData> set = holder->handlerSet;
        return on->runGroup(set->findGroup("go"), otherObject ? otherObject : other);
    }
    // Calls share the script `self`, so a variable added in one run, such as "%h", can still be
    // read in the next.
    ActionRunCode run(const std::vector<CommandSpec>& commands) { return run(self, commands); }
    // The transcript so far, then emptied.
    // The level "L.mv", loaded by a process of the game.
    void loadLevel() {
        // The first command registers the process, the second makes it active, and that loads the
        // level. An ASSERT returns from this method alone and needs it to return void, so tests
        // reach the level through gLevel.
        ASSERT_EQ(run(gGame, {process(0, "L.mv", "level"), setProcess("level", 0, "true")}), kRunDone);
        ASSERT_NE(gLevel, nullptr);
        ASSERT_NE(gCamera, nullptr);
    }
    // Gives null for an unknown id and for an item that is not an Object, so check the result
    // before using it.
    Object* placed(int32_t id) { return dynamic_cast<Object*>(gLevel->findObject(id)); }

    // Declared first, so it is destroyed after the other members. The relative paths in the tests
    // lie in this folder, which is also the working folder that a launched program reports.
    TempDir dir;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<ScriptHarness> harness;
    // Both come from the harness and are not deleted here; they must not be used once TearDown has
    // reset it.
    Script* self = nullptr;
    Script* other = nullptr;
};

// ---- SetGame ----

TEST_F(EngineCommands, SetGameSettingsOfTheGame) {
    // The commands of a case run in order in a single handler; the three fields after them are the
    // state expected at the end.
    struct Case {
        const char* what;
        std::vector<CommandSpec> commands;
        bool running;
        int32_t closePolicy;
        bool developerFlags;
    };
    // Operation 9 takes the policy as a number, resolving a variable first: 2 gives kCloseAsks and
    // 1 gives kCloseIgnored. The last two cases expect exactly the state set before the run.
    const Case cases[] = {
        {"1 ends the main loop", {setGame(1, {})}, false, kCloseQuits, false},
        {"3 allows the developer flags", {setGame(3, {})}, true, kCloseQuits, true},
        {"9 with a variable holding 2 asks first", {addVar("%policy", "2"), setGame(9, {"%policy"})}, true, kCloseAsks,
         false},
        {"9 with a literal", {setGame(9, {"1"})}, true, kCloseIgnored, false},
        {"2 and unknown operations do nothing", {setGame(2, {"1"}), setGame(11, {"1"}), setGame(-1, {})}, true,
         kCloseQuits, false},
        {"operations that need a value do nothing without one",
         {setGame(5, {}), setGame(6, {}), setGame(7, {}), setGame(8, {}), setGame(9, {}), setGame(10, {})}, true,
         kCloseQuits, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One game serves all cases, and the first one clears `running`, so the three settings are
        // put back before each run.
        gGame->running = true;
        gGame->closePolicy = kCloseQuits;
        gGame->developerFlagsAllowed = false;
        EXPECT_EQ(run(c.commands), kRunDone);
        EXPECT_EQ(gGame->running, c.running);
        EXPECT_EQ(gGame->closePolicy, c.closePolicy);
        EXPECT_EQ(gGame->developerFlagsAllowed, c.developerFlags);
    }
}

TEST_F(EngineCommands, SetGameQueriesWriteOneOrZeroAndTheTopProcess) {
    writeFileBytes("Docs/Present.txt", {'x'});
    // Operation 7 stores its answer in the variable named first. The second path differs in case
    // and uses a backslash, yet finds the same file. The comma after each value keeps the answers
    // apart in the log.
    run({addVar("%found", "?"), addVar("%top", "unset"),
         setGame(7, {"%found", "Docs/Present.txt"}), logValue("%found"), logText(","),
         setGame(7, {"%found", "docs\\PRESENT.txt"}), logValue("%found"), logText(","),
         setGame(7, {"%found", "Docs/Absent.txt"}), logValue("%found"), logText(","),
         setGame(7, {"%found", "Docs"}), logValue("%found"), logText(","),
         setGame(8, {"%top"}), logValue("%top"), logText(",")});
    // A folder does not open for reading as a file; no process is active yet.
    EXPECT_EQ(takeScriptLog(), "1,1,0,0,unset,");

    // Both screens are registered but only "second" is activated, so the query names it.
    // Activating "menu" afterwards puts that one on top, which gives "second,menu".
    run(gGame, {process(1, "Menu.mv", "menu"), process(1, "Menu.mv", "second"), setProcess("second", 0, "true")});
    run({setGame(8, {"%top"}), logValue("%top"), logText(","), setProcess("menu", 0, "true"), setGame(8, {"%top"}),
         logValue("%top")});
    EXPECT_EQ(takeScriptLog(), "second,menu");
}

TEST_F(EngineCommands, SetGameTakesTheDigitSeparatorFromALocalizedString) {
    ASSERT_EQ(gData->groupSeparator(), '.');
    run({setGame(10, {"3"})});  // an empty string changes nothing
    EXPECT_EQ(gData->groupSeparator(), '.');
    run({setGame(10, {"99"})});  // nor does a missing one
    EXPECT_EQ(gData->groupSeparatorW(), u'.');
    // The variable resolves to 1, string 1 is looked up, and only its first character is used.
    // U+2019 is kept as it is in the wide separator and as byte 0x92 in the narrow one.
    run({addVar("%sep", "1"), setGame(10, {"%sep"})});
    EXPECT_EQ(gData->groupSeparator(), '\x92');  // the quote in Windows-1252
    EXPECT_EQ(gData->groupSeparatorW(), u'\u2019');
    // The accessors return references, so both forms are restored by plain assignment. They are
    // separate values and have to be changed together.
    gData->groupSeparator() = '.';
    gData->groupSeparatorW() = u'.';
}

TEST_F(EngineCommands, SetGameDeletesTheSaveFileAndWritesTheErrorLog) {
    // The save path is held as wide text; the file helpers take UTF-8.
    std::string save = wideToUtf8(gData->savePath);
    writeFileBytes(save, {1, 2, 3});
    ASSERT_TRUE(pathExists(save));
    run({setGame(0, {})});
    EXPECT_FALSE(pathExists(save));

    // The console lives on the stack while gConsole points at it, so the pointer has to be cleared
    // before the test returns.
    Console console;
    gConsole = &console;
    // Number 001 is taken, so the log must go to 002 and leave the old file alone. The second
    // SetGame 4 adds to 002 instead of opening 003.
    writeFileBytes("LogError_001.txt", {'o', 'l', 'd'});
    console.addErrorLine("first");
    run({setGame(4, {})});
    console.addErrorLine("second");
    run({setGame(4, {})});
    gConsole = nullptr;
    EXPECT_EQ(readFileText("LogError_001.txt"), "old");
    EXPECT_EQ(readFileText("LogError_002.txt"), "first\r\nsecond\r\n");
    // Writing empties the list of pending lines; that is why "first" stands in the file once
    // although the log was written twice.
    EXPECT_EQ(console.errorLines.count, 0);
}

// The folder with every symbolic link resolved, as the launched programs see it.
std::string realFolder(const std::string& path) {
    // realpath needs a buffer of PATH_MAX bytes and returns null on failure, in which case the
    // path is handed back unchanged. Without resolving, a temporary folder behind a symbolic link
    // would not match the output of `pwd -P`.
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? buffer : path;
}

// The default mode makes the file executable; 0644 makes one that can be read but not run. The
// "#!/bin/sh" line lets the system start it directly as a program.
void writeScript(const std::string& path, const std::string& body, mode_t mode = 0755) {
    std::string text = "#!/bin/sh\n" + body;
    writeFileBytes(path, Bytes(text.begin(), text.end()));
    ::chmod(path.c_str(), mode);
}

TEST_F(EngineCommands, SetGameStartsTheNamedFileAsAProgramWithoutAShell) {
    // The name holds shell syntax: run through a shell it would also create
    // "pwned". The program writes its argument count and the working folder.
    writeScript("Tools/run me;touch pwned", "echo \"$# $(pwd -P)\" > started.txt\n");
    writeScript("Tools/not executable", "echo run > wrong.txt\n", 0644);
    // The missing file and the one without execute permission come first, so the run also shows
    // that neither stops the commands after it. The third name differs from the file on disk in
    // case and separator and is still found.
    run({setGame(5, {"Tools\\missing"}), setGame(5, {"Tools/not executable"}), setGame(5, {"tools\\Run me;touch pwned"})});
    // The program runs beside the test, so its output is waited for, up to 20 seconds.
    ASSERT_TRUE(waitForFile("started.txt", 20.0));
    // "$#" is 0 because the file is started without arguments. Had the name been split at its
    // space, the wrong program or a count above 0 would show here.
    EXPECT_EQ(readFileText("started.txt"), "0 " + realFolder(dir.path()) + "\n");
    EXPECT_FALSE(pathExists("pwned"));
    EXPECT_FALSE(pathExists("wrong.txt"));
    EXPECT_TRUE(gGame->running);
}

TEST_F(EngineCommands, SetGameOpensADocumentWithTheDesktopOpener) {
    // A stand-in opener first on PATH records what it was given.
    writeScript("bin/xdg-open", "printf '%s|' \"$#\" \"$@\" > opened.txt\n");
    // The old value is copied into a string, since the pointer from getenv may not survive the
    // setenv below.
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.path() + "/bin:" + saved).c_str(), 1);
    // The name starts with a dash and holds a command substitution. It has to reach the opener as
    // plain text, neither read as an option nor expanded.
    writeFileBytes("Docs/-rf $(id).txt", {'x'});
    run({setGame(6, {"Docs/absent.txt"}), setGame(6, {"Docs/-rf $(id).txt"})});
    // The result is kept instead of asserted at once: a failing ASSERT would leave the test before
    // PATH is restored.
    bool opened = waitForFile("opened.txt", 20.0);
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(opened);
    // printf repeats its format for each argument, so the count comes first and then the path:
    // "1|" followed by the full path and "|". The path is absolute although the command was given
    // a relative one.
    EXPECT_EQ(readFileText("opened.txt"), "1|" + realFolder(dir.path()) + "/Docs/-rf $(id).txt|");
}

// ---- SetLevel, SetLayer ----

TEST_F(EngineCommands, SetLevelAndSetLayerFlagsCompareTrueExactly) {
    loadLevel();
    // findLayer returns the general layer type; the cast holds because "Items" was written as an
    // item layer. Null stays null and is caught by the assertion.
    auto* items = static_cast<LayerItem*>(gLevel->findLayer("Items"));
    ASSERT_NE(items, nullptr);
    struct Case {
        const char* what;
        CommandSpec command;
        bool inputEnabled, layersForward, frozen, drawForward;
    };
    // The text "true" sets a flag; other values, such as "no" or "True", clear it. An unknown
    // operation, an empty list, a missing layer or one of another kind leaves all four as they
    // were.
    const Case cases[] = {
        {"0 level input off", setLevel(0, {"false"}), false, true, false, true},
        {"1 layers backward", setLevel(1, {"no"}), true, false, false, true},
        {"2 frozen", setLevel(2, {"true"}), true, true, true, true},
        {"2 with True stays unfrozen", setLevel(2, {"True"}), true, true, false, true},
        {"another operation", setLevel(3, {"false"}), true, true, false, true},
        {"no value", setLevel(0, {}), true, true, false, true},
        {"item layer drawn backward", setLayer("Items", 0, {"false"}), true, true, false, false},
        {"layer operation 1", setLayer("Items", 1, {"false"}), true, true, false, true},
        {"a collision layer", setLayer("Ground", 0, {"false"}), true, true, false, true},
        {"a missing layer", setLayer("Nowhere", 0, {"false"}), true, true, false, true},
        {"a layer without a value", setLayer("Items", 0, {}), true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting values are the opposite of what the effective cases set, so a command that
        // works flips exactly one flag, and one that must do nothing flips none.
        gLevel->inputEnabled = gLevel->layersForward = items->drawForward = true;
        gLevel->frozen = false;
        EXPECT_EQ(run({c.command}), kRunDone);
        EXPECT_EQ(gLevel->inputEnabled, c.inputEnabled);
        EXPECT_EQ(gLevel->layersForward, c.layersForward);
        EXPECT_EQ(gLevel->frozen, c.frozen);
        EXPECT_EQ(items->drawForward, c.drawForward);
    }
}

// ---- SetCamera ----

TEST_F(EngineCommands, SetCameraTargetResolvesOAsSelfAndSnapsToIt) {
    loadLevel();
    Object* first = placed(0);
    Object* second = placed(1);
    ASSERT_TRUE(first && second);
    // On the first object with the second as other: "o" still names self.
    run(first, {setCamera(0, {"o"})}, second);
    // The second object was passed as the other one, so a target of `first` shows that "o" did not
    // pick it.
    EXPECT_EQ(gCamera->target.get(), first);
    // A number names a placed object by its id, and "none" in the next step clears the target.
    run(first, {setCamera(0, {"1"})}, second);
    EXPECT_EQ(gCamera->target.get(), second);
    run(first, {setCamera(0, {"none"})}, second);
    EXPECT_EQ(gCamera->target.get(), nullptr);
    run(first, {setCamera(0, {"t"}), setCamera(0, {})}, second);  // no value: no change
    EXPECT_EQ(gCamera->target.get(), first);

    // Operation 1 needs no value. It puts the camera on its current target, object 0, hence (100,
    // 50).
    run(first, {setCamera(1, {})});
    EXPECT_FLOAT_EQ(gCamera->x, 100.0f);
    EXPECT_FLOAT_EQ(gCamera->y, 50.0f);
}

TEST_F(EngineCommands, SetCameraModeByTheFirstLetterAndBounds) {
    loadLevel();
    struct ModeCase {
        std::vector<std::string> values;
        int32_t mode;
    };
    // The letters are p for kPan, a for kPlatform, h for kLocked and c for kDirect; the rest of
    // the word does not matter. Case does: "Pan" is not kPan.
    const ModeCase modes[] = {
        {{"pan to the gate"}, Camera::kPan}, {{"apple"}, Camera::kPlatform}, {{"hold"}, Camera::kLocked},
        {{"c"}, Camera::kDirect},            {{"shift"}, Camera::kShift},    {{"Pan"}, Camera::kShift},
        {{""}, Camera::kShift},              {{}, Camera::kShift},
    };
    for (const ModeCase& c : modes) {
        run({setCamera(3, c.values)});
        EXPECT_EQ(gCamera->mode, c.mode) << (c.values.empty() ? "(none)" : c.values[0]);
    }

    // The four values are left, right, top and bottom, in world coordinates.
    run({setCamera(4, {"-100", "100", "-50", "50"})});
    EXPECT_EQ(gCamera->minX, -100);
    EXPECT_EQ(gCamera->maxX, 100);
    EXPECT_EQ(gCamera->minY, -50);
    EXPECT_EQ(gCamera->maxY, 50);
    run({setCamera(4, {"-1", "1", "-1"})});  // fewer than four: nothing
    EXPECT_EQ(gCamera->minX, -100);
    EXPECT_EQ(gCamera->maxY, 50);

    LayerCollision* grid = gLevel->collisionLayer;
    ASSERT_NE(grid, nullptr);
    // Here the four values are cells: first and last column, first and last row, both ends
    // included. Columns 1 to 2 therefore reach from the left edge of column 1 to the left edge of
    // column 3, and rows 0 to 1 down to the top of row 2.
    run({setCamera(2, {"1", "2", "0", "1"})});
    EXPECT_EQ(gCamera->minX, static_cast<int32_t>(grid->columnLeft(1)));
    EXPECT_EQ(gCamera->maxX, static_cast<int32_t>(grid->columnLeft(3)));
    EXPECT_EQ(gCamera->minY, static_cast<int32_t>(grid->rowTop(0)));
    EXPECT_EQ(gCamera->maxY, static_cast<int32_t>(grid->rowTop(2)));
    run({setCamera(2, {"1"})});  // fewer than four: the whole grid
    // The far edges are one past the last cell: column 4 and row 3 in a grid of 4 by 3.
    EXPECT_EQ(gCamera->minX, static_cast<int32_t>(grid->columnLeft(0)));
    EXPECT_EQ(gCamera->maxX, static_cast<int32_t>(grid->columnLeft(4)));
    EXPECT_EQ(gCamera->minY, static_cast<int32_t>(grid->rowTop(0)));
    EXPECT_EQ(gCamera->maxY, static_cast<int32_t>(grid->rowTop(3)));
}

TEST_F(EngineCommands, SetCameraAndSetLevelWithoutALevelDoNothing) {
    // SetUp loads no level, so this holds at the start of every test that does not call
    // loadLevel(). The commands must then end normally with kRunDone.
    ASSERT_EQ(gLevel, nullptr);
    EXPECT_EQ(run({setCamera(0, {"t"}), setCamera(1, {}), setCamera(2, {}), setCamera(3, {"p"}),
                   setLevel(2, {"true"}), setLayer("Items", 0, {"false"})}),
              kRunDone);
}

// ---- SetWindow ----

TEST_F(EngineCommands, SetWindowStoresSizesFlagsAndTitle) {
    // The check gets the window after the commands have run, so a case looks just at the fields it
    // is about.
    struct Case {
        const char* what;
        std::vector<CommandSpec> commands;
        std::function<void(const Window&)> check;
    };
    // Sizes pass through variable lookup; the switches 3 and 4 turn on with "1" and off with other
    // text, "true" included. Operation 6 takes the index of a localized string. Reading the title
    // back as a string relies on its terminator, also after the cut at 63 units.
    const Case cases[] = {
        {"design size with its halves", {setWindow(0, {"800", "600"})},
         [](const Window& w) {
             EXPECT_EQ(w.designWidth, 800.0f);
             EXPECT_EQ(w.designHeight, 600.0f);
             EXPECT_EQ(w.halfDesignWidth, 400.0f);
             EXPECT_EQ(w.halfDesignHeight, 300.0f);
         }},
        {"sizes are resolved", {addVar("%w", "640"), setWindow(0, {"%w", "480"})},
         [](const Window& w) { EXPECT_EQ(w.designWidth, 640.0f); EXPECT_EQ(w.designHeight, 480.0f); }},
        {"a size needs two values", {setWindow(0, {"800"}), setWindow(1, {"800"}), setWindow(2, {"800"})},
         [](const Window& w) {
             // These are the values a new Window starts with; a single size must not change even
             // the width.
             EXPECT_EQ(w.designWidth, 1024.0f);
             EXPECT_EQ(w.windowedViewWidth, 960.0f);
             EXPECT_EQ(w.clientWidth, 1024);
         }},
        {"windowed view and client sizes", {setWindow(1, {"800", "500"}), setWindow(2, {"1280", "720"})},
         [](const Window& w) {
             EXPECT_EQ(w.windowedViewWidth, 800.0f);
             EXPECT_EQ(w.windowedViewHeight, 500.0f);
             EXPECT_EQ(w.clientWidth, 1280);
             EXPECT_EQ(w.clientHeight, 720);
         }},
        {"full screen with true is off", {setWindow(3, {"true"})},
         [](const Window& w) { EXPECT_FALSE(w.fullscreen); }},
        {"full screen with 1 is on", {setWindow(3, {"0"}), setWindow(3, {"1"})},
         [](const Window& w) { EXPECT_TRUE(w.fullscreen); }},
        {"vsync only with 1", {setWindow(4, {"1"})}, [](const Window& w) { EXPECT_TRUE(w.vsync); }},
        {"vsync with yes is off", {setWindow(4, {"1"}), setWindow(4, {"yes"})},
         [](const Window& w) { EXPECT_FALSE(w.vsync); }},
        {"no values: nothing, whatever the operation", {setWindow(3, {}), setWindow(6, {}), setWindow(4, {})},
         [](const Window& w) {
             // Full screen is on in a new Window, so the empty list for operation 3 has left it
             // alone.
             EXPECT_TRUE(w.fullscreen);
             EXPECT_EQ(w.title[0], 0);
         }},
        {"title from a localized string", {setWindow(6, {"0"})},
         [](const Window& w) { EXPECT_EQ(std::u16string(w.title), u"Demo title"); }},
        {"a long title is cut at 63 units", {setWindow(6, {"2"})},
         [](const Window& w) { EXPECT_EQ(std::u16string(w.title), std::u16string(63, u'x')); }},
        {"a missing string leaves the title", {setWindow(6, {"0"}), setWindow(6, {"42"})},
         [](const Window& w) { EXPECT_EQ(std::u16string(w.title), u"Demo title"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings would carry over from case to case, so each gets a new Window. The last one
        // stays in gWindow for TearDown.
        delete gWindow;
        gWindow = new Window();
        EXPECT_EQ(run(c.commands), kRunDone);
        c.check(*gWindow);
    }
}

TEST_F(EngineCommands, SetWindowSizesReachTheProjectionOnlyThroughOperationFive) {
    // The window has to be set up first, so that there is a projection to compare with.
    gWindow->init();
    platform::Matrix before = platform::video().projection();
    run({setWindow(0, {"800", "600"})});
    // Operation 0 only stores the design size. The matrix's horizontal scale stays the same until
    // the mode change.
    EXPECT_EQ(platform::video().projection().m[0][0], before.m[0][0]);
    // The mode change resets the device and sets the view up again.
    run({setWindow(4, {"1"}), setWindow(5, {"ignored"})});
    EXPECT_NE(platform::video().projection().m[0][0], before.m[0][0]);
    // The vsync wish stored by operation 4 has reached presentation as well. Operation 5 is given
    // a dummy value because SetWindow does nothing with an empty list.
    EXPECT_TRUE(gWindow->presentVsync);
}

// Made in the game's "onInit", before the window exists, the settings are
// what the window is created with.
TEST(EngineCommandsAtStart, WindowSettingsFromOnInitTakeEffectAtWindowCreation) {
    TempDir dir;
    rendertest::freshVideo();
    ContentWriter w;
    w.stringCount = 1;
    w.setString(0, u"Marvenne window");
    writeGame({{"onInit", 0, {setWindow(3, {"0"}), setWindow(2, {"800", "600"}), setWindow(6, {"0"})}}}, w);
    {
        // This test has no fixture, so it builds and removes the globals itself. The inner scope
        // ends the session after the game and window are gone and before the temporary folder is
        // removed.
        ContentSession session;
        gGame = new Game();
        gWindow = new Window();
        // Runs "onInit", whose commands store their settings in the waiting Window; the platform
        // window does not exist until the next init.
        gGame->init();
        EXPECT_FALSE(platform::headlessVideo().hasWindow());
        gWindow->init();
        const platform::WindowSettings& created = platform::headlessVideo().created;
        EXPECT_EQ(created.title, "Marvenne window");
        EXPECT_FALSE(created.fullscreen);
        int cw = 0, ch = 0;
        platform::headlessVideo().clientSize(cw, ch);
        EXPECT_EQ(cw, 800);
        EXPECT_EQ(ch, 600);
        delete gGame;
        gGame = nullptr;
        // Frees what was retired while the game was deleted, before the window goes too.
        deleteRetired();
        delete gWindow;
        gWindow = nullptr;
    }
}

// ---- SetCursor ----

TEST_F(EngineCommands, SetCursorRecordViewFlagsAndQueries) {
    // The record of SetCursor 0 loads its cursor as it is read.
    Script* holder = harness->script({{"go", 0, {setCursor(0, {"0"})}}});
    // Nothing has run yet at this point: reading the handler alone has loaded the cursor.
    ASSERT_NE(gData->cursors.at(0), nullptr);
    EXPECT_TRUE(gData->cursors.at(0)->loaded);
    holder->fireEvent("go");
    EXPECT_EQ(gCursor->data, gData->cursors.at(0));
    EXPECT_EQ(gCursor->viewIndex, 1);  // the record's default view

    // Operation 5 reads back the flag set by 2, and 6 the one set by 4. The cursor starts
    // disabled, so the log begins with false, then true after enabling; relative mode answers true
    // for "true" and false for "1".
    run({setCursor(1, {"0"}), addVar("%q", ""), setCursor(5, {"%q"}), logValue("%q"), logText(","),
         setCursor(2, {"true"}), setCursor(5, {"%q"}), logValue("%q"), logText(","),
         setCursor(4, {"true"}), setCursor(6, {"%q"}), logValue("%q"), logText(","),
         setCursor(4, {"1"}), setCursor(6, {"%q"}), logValue("%q")});
    EXPECT_EQ(gCursor->viewIndex, 0);
    EXPECT_TRUE(gCursor->enabled);
    EXPECT_FALSE(gInput->relativeMode);
    EXPECT_EQ(takeScriptLog(), "false,true,true,false");

    struct SystemCase {
        const char* value;
        bool system;
    };
    // Operation 7 takes "1" as well as "true", unlike 2 and 4, but not "TRUE". The expected
    // results alternate, so each case after the first has to change the flag.
    for (const SystemCase& c : {SystemCase{"true", true}, SystemCase{"yes", false}, SystemCase{"1", true},
                                SystemCase{"TRUE", false}}) {
        run({setCursor(7, {c.value})});
        EXPECT_EQ(gCursor->useSystemCursor, c.system) << c.value;
    }
    run({setCursor(2, {"yes"})});
    EXPECT_FALSE(gCursor->enabled);
}

TEST_F(EngineCommands, SetCursorWithoutValuesDoesNothingEvenRecentring) {
    // The pointer is moved off centre first; otherwise a recentring that should not happen would
    // go unnoticed.
    gInput->pointerX = 120.0f;
    gInput->pointerY = -40.0f;
    gCursor->enabled = true;
    run({setCursor(3, {}), setCursor(2, {}), setCursor(0, {})});
    EXPECT_EQ(gInput->pointerX, 120.0f);
    EXPECT_EQ(gInput->pointerY, -40.0f);
    EXPECT_TRUE(gCursor->enabled);
    EXPECT_EQ(gCursor->data, nullptr);
    // Operation 3 needs a value in the list, whatever its text, and then puts the pointer at (0,
    // 0).
    run({setCursor(3, {"any"})});
    EXPECT_EQ(gInput->pointerX, 0.0f);
    EXPECT_EQ(gInput->pointerY, 0.0f);
}

// ---- SetAudio, SetSound ----

TEST_F(EngineCommands, SetAudioVolumesAndDistances) {
    // Volumes are given in percent and stored as fractions: 80 becomes 0.8 and 30, read from the
    // variable, becomes 0.3.
    run({setAudio(0, {"80"}), addVar("%music", "30"), setAudio(1, {"%music"})});
    EXPECT_FLOAT_EQ(gAudio->soundVolume, 0.8f);
    EXPECT_FLOAT_EQ(gAudio->musicVolume, 0.3f);
    run({setAudio(2, {"100"})});
    EXPECT_EQ(gAudio->fullVolumeDistance, 100);
    EXPECT_EQ(gAudio->silenceDistance, 600);
    // The range is the silence distance less the full-volume distance and follows a change of
    // either: 600 - 100 = 500 here, 900 - 100 = 800 below.
    EXPECT_EQ(gAudio->fadeRange, 500);
    run({setAudio(3, {"900"})});
    EXPECT_EQ(gAudio->silenceDistance, 900);
    EXPECT_EQ(gAudio->fadeRange, 800);
    run({setAudio(2, {}), setAudio(0, {}), setAudio(9, {"5"})});  // nothing
    EXPECT_EQ(gAudio->fullVolumeDistance, 100);
    EXPECT_FLOAT_EQ(gAudio->soundVolume, 0.8f);
}

TEST_F(EngineCommands, SetAudioPauseOutlastsTheWindowAndStopSparesTheKeptSounds) {
    run({addVar("%a", "0"), addVar("%b", "0"), playSound(0, true, "%a"), playSound(0, true, "%b"),
         setAudio(5, {"x"})});
    // Handles count up from 1 in the order the sounds were started, so "%a" holds 1 and "%b" holds
    // 2.
    SoundBuffer* a = gAudio->findSound(1);
    SoundBuffer* b = gAudio->findSound(2);
    ASSERT_TRUE(a && b);
    // The key records who paused the sound. Losing and regaining the window's focus must not
    // resume a pause made by SetAudio; operation 4 does.
    EXPECT_EQ(a->pauseKey, kPauseByAudio);
    EXPECT_EQ(soundDevice.playingBuffers(), 0);
    gWindow->setActive(false);
    gWindow->setActive(true);
    EXPECT_EQ(a->pauseKey, kPauseByAudio);
    EXPECT_EQ(soundDevice.playingBuffers(), 0);
    run({setAudio(4, {"x"})});
    EXPECT_EQ(a->pauseKey, 0);
    EXPECT_EQ(soundDevice.playingBuffers(), 2);

    // The second sound is kept: SetAudio 6 stops only the first.
    run({setSound("%b", 4), setAudio(6, {"x"})});
    // SetAudio 6 deletes at once, without waiting for an update, so `a` must not be used from here
    // on.
    EXPECT_EQ(gAudio->findSound(1), nullptr);
    EXPECT_EQ(gAudio->findSound(2), b);
    // SetSound 3 takes back the keeping set by 4, and the next stop removes this sound too.
    run({setSound("%b", 3), setAudio(6, {"x"})});
    EXPECT_EQ(gAudio->sounds.count, 0);
}

TEST_F(EngineCommands, SetAudioFadesTheMusicOut) {
    gAudio->playMusic(gData->getSound(0));
    ASSERT_NE(gAudio->music, nullptr);
    run({setAudio(7, {"x"})});
    // The fade is a rate applied with frameDelta. The command only starts it: the music is still
    // there after the first quarter second and is deleted in the second update.
    EXPECT_EQ(gAudio->musicFade, -1.0f);
    gGame->frameDelta = 0.25f;
    gAudio->update();
    EXPECT_NE(gAudio->music, nullptr);
    gAudio->update();
    EXPECT_EQ(gAudio->music, nullptr);
}

TEST_F(EngineCommands, SetSoundFindsItsSoundByHandleOnly) {
    run({addVar("%h", "0"), playSound(0, false, "none"), playSound(0, true, "%h")});
    SoundBuffer* plain = gAudio->sounds.first->value;
    SoundBuffer* handled = gAudio->findSound(1);
    ASSERT_TRUE(plain && handled && plain != handled);
    // A sound started with "none" uses up no handle, so the looping one, though started second, is
    // number 1.
    EXPECT_EQ(plain->id, 0);

    // Pause and resume under the sound's own key: SetAudio's key cannot resume it.
    run({setSound("%h", 1), setAudio(4, {"x"})});
    EXPECT_EQ(handled->pauseKey, kPauseBySound);
    run({setSound("%h", 0)});
    EXPECT_EQ(handled->pauseKey, 0);

    // An unset handle (0), an unknown one and another operation change nothing.
    run({addVar("%unset", "0"), setSound("%unset", 2), setSound("%unset", 1), setSound("77", 2), setSound("%h", 9)});
    // The unhandled sound has id 0 as well, the same as the unset variable. A plain comparison of
    // ids would have stopped or paused it here.
    EXPECT_FALSE(plain->finished);
    EXPECT_EQ(plain->pauseKey, 0);
    EXPECT_FALSE(handled->finished);

    // Stopping a looping sound: gone at the end of the frame.
    run({setSound("%h", 2)});
    // SetSound 2 marks the sound but leaves it in the list; the update removes it. The one-shot
    // remains, since no time has passed on it.
    ASSERT_NE(gAudio->findSound(1), nullptr);
    gAudio->update();
    EXPECT_EQ(gAudio->findSound(1), nullptr);
    EXPECT_EQ(gAudio->sounds.count, 1);
}

// ---- Whole runs ----

TEST(EngineCommandsRun, TheClosePolicyDecidesWhatTheWindowsCloseButtonDoes) {
    struct Case {
        const char* policy;
        const char* log;
    };
    // The quit event arrives during the wait in "onCreate". Policy 0 ends the game there, so
    // "still running" is missing; with 1 and 2 the wait runs out and SetGame 1 ends the game.
    const Case cases[] = {
        {"0", "start;close;"},
        {"1", "start;still running;close;"},
        // Asked once; the policy is 1 from then on, so the game goes on.
        {"2", "start;asked;still running;close;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        // Each case has its own folder, so the log read at the end holds this run alone.
        TempDir dir;
        writeGame({{"onInit", 0, {logText("start;"), addVar("$policy", c.policy), setGame(9, {"$policy"})}},
                   {"onCreate", 0, {wait("200"), logText("still running;"), setGame(1, {})}},
                   {"onClosing", 0, {logText("asked;")}},
                   {"onClose", 0, {logText("close;")}}});
        // The frame count bounds the run in case neither the quit event nor the script ends it.
        HeadlessOptionsSpec options = withFrames(100);
        options.events = "3 quit\n";
        HeadlessResult r = runHeadless(options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(scriptLog(), c.log);
    }
}

}  // namespace
