// The content manager's two layouts, its user folder and its streams, built
// by the content writer in a fresh directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/localization.h"
#include "services/devices/cursor_data.h"
#include "services/devices/sound.h"
#include "services/devices/wave.h"
#include "services/render/font.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/temp_dir.h"
#include "ui/gui_data.h"
#include "world/collision_data.h"
#include "world/level_data.h"
#include "world/object_data.h"
#include "world/particle_data.h"
#include "world/tile_data.h"

namespace {

// The terminating zero is left out, so the lengths given to readN in the tests are plain character
// counts: "game-handlers" is 13 bytes.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The bytes a stream gives from where it stands.
Bytes readN(FileStream* stream, size_t n) {
    // Takes the stream over and deletes it on return, so a caller can pass the result of an open
    // call straight in and must not use that stream again. The array from readBytes is likewise
    // the caller's to delete.
    std::unique_ptr<FileStream> owned(stream);
    std::unique_ptr<uint8_t[]> b(owned->readBytes(static_cast<int>(n)));
    return Bytes(b.get(), b.get() + n);
}

// The expected bytes give only the length to read; the comparison stays with the caller, so that a
// failure prints both sides. It reads through the global gData, which must point to the content
// manager under test.
Bytes bodyAt(int32_t offset, const Bytes& expected) { return readN(gData->openAt(offset), expected.size()); }

// One of each kind, with an empty slot in most tables.
ContentWriter fullContent(ContentLayout layout) {
    // The two packs are left unset here. A test that needs them fills graphicsPack or soundPack
    // before it calls write().
    ContentWriter w;
    w.layout = layout;
    w.groups = {"Enemies", "Items"};
    w.images = {ContentSlot(text("image-0")), ContentSlot::empty(), ContentSlot(text("image-2"))};
    w.waves = {text("wave-0"), text("wave-1")};
    w.sounds = {ContentSlot(text("sound-0")), ContentSlot::empty()};
    w.fonts = {ContentSlot::empty(), ContentSlot(text("font-1"))};
    w.cursors = {ContentSlot(text("cursor-0"))};
    w.tiles = {ContentSlot(text("tile-0")), ContentSlot::empty(), ContentSlot(text("tile-2"))};
    w.objects = {ContentSlot(text("object-0"))};
    w.collisions = {ContentSlot::empty(), ContentSlot(text("collision-1"))};
    w.particles = {ContentSlot(text("particle-0"))};
    w.inputBindings = text("input-block");
    w.gameHandlers = text("game-handlers");
    w.levelHandlers = text("level-handlers");
    // Three ids but only two texts: id 1 is the gap for which getString must give null.
    w.stringCount = 3;
    w.setString(0, u"Hello");
    w.setString(2, u"World");
    w.levels = {{"Level1.mv", text("level-one")}, {"Level2.mv", text("level-two")}};
    w.guis = {{"Interface.mv", text("interface-screen")}};
    return w;
}

// The log lines that both layouts write first, in this order. Each test appends the lines of its
// own layout and compares the whole list, so an extra, missing or swapped line fails as well.
const std::vector<std::string> kTableLines = {
    "Initialization data...",     " - loaded groups data",      " - loaded images data",
    " - loaded waves data",       " - loaded sounds data",      " - loaded fonts data",
    " - loaded cursors data",     " - loaded tiles data",       " - loaded objects data",
    " - loaded collisions data",  " - loaded particles data",
};

// Looking at a slot may create its record, but that alone does not read the record's body, which
// is what the loaded flag tells. Empty slots give null and are passed over.
template <typename T>
void expectNothingLoaded(const RecordTable<T>& table) {
    for (int32_t i = 0; i < table.count; ++i) {
        if (table.slots[i]) {
            EXPECT_FALSE(table.slots[i]->loaded) << "record " << i;
        }
    }
}

}  // namespace

TEST(ContentLayout, PackedLayoutReadsEverySectionAndOnlyTheTables) {
    TempDir dir;
    ContentWriter w = fullContent(ContentLayout::Packed);
    // Image 1 is an empty slot and gets no entry, and wave 0 is left out of the sound pack on
    // purpose, so that one wave shows inPack as false beside one that shows true.
    w.graphicsPack = std::vector<PackEntry>{{0, text("pixels-0")}, {2, text("pixels-2")}};
    w.soundPack = std::vector<PackEntry>{{1, text("pcm-1")}};
    w.write();
    ContentSession data;

    EXPECT_TRUE(data->packed);
    EXPECT_FALSE(data->textLocalization);
    EXPECT_STREQ(data->mainPath, "Content/Data.mvx");
    EXPECT_STREQ(data->localizationPath, "Content/Localization.mvx");
    EXPECT_STREQ(data->graphicsPath, "Content/Graphics.mvx");
    EXPECT_STREQ(data->soundPath, "Content/Sound.mvx");
    EXPECT_EQ(data->guiFolder, nullptr);
    EXPECT_EQ(data->levelsFolder, nullptr);

    ASSERT_EQ(data->groupCount, 2);
    // The names are asked for backwards, 1 before 0, so a lookup cannot lean on the earlier names
    // having been read already.
    EXPECT_STREQ(data->groupName(1), "Items");
    EXPECT_STREQ(data->groupName(0), "Enemies");
    // With two groups the valid indexes are 0 and 1. The first one past the end and a negative one
    // both give null and do not end the program.
    EXPECT_EQ(data->groupName(2), nullptr);
    EXPECT_EQ(data->groupName(-1), nullptr);

    ASSERT_EQ(data->images.count, 3);
    EXPECT_EQ(data->images.slots[1], nullptr);
    // The body offset leads to the first byte of the body itself, so reading from it must give the
    // written bytes with nothing in front of them.
    EXPECT_EQ(bodyAt(data->images.slots[0]->bodyOffset, text("image-0")), text("image-0"));
    EXPECT_EQ(bodyAt(data->images.slots[2]->bodyOffset, text("image-2")), text("image-2"));
    ASSERT_EQ(data->waves.count, 2);
    EXPECT_EQ(bodyAt(data->waves.slots[1]->bodyOffset, text("wave-1")), text("wave-1"));
    ASSERT_EQ(data->sounds.count, 2);
    EXPECT_EQ(data->sounds.slots[1], nullptr);
    EXPECT_EQ(bodyAt(data->sounds.slots[0]->bodyOffset, text("sound-0")), text("sound-0"));
    ASSERT_EQ(data->fonts.count, 2);
    EXPECT_EQ(data->fonts.slots[0], nullptr);
    EXPECT_EQ(bodyAt(data->fonts.slots[1]->bodyOffset, text("font-1")), text("font-1"));
    EXPECT_EQ(bodyAt(data->cursors.slots[0]->bodyOffset, text("cursor-0")), text("cursor-0"));
    ASSERT_EQ(data->tiles.count, 3);
    EXPECT_EQ(bodyAt(data->tiles.slots[2]->bodyOffset, text("tile-2")), text("tile-2"));
    EXPECT_EQ(bodyAt(data->objects.slots[0]->bodyOffset, text("object-0")), text("object-0"));
    EXPECT_EQ(data->collisions.slots[0], nullptr);
    EXPECT_EQ(bodyAt(data->collisions.slots[1]->bodyOffset, text("collision-1")), text("collision-1"));
    EXPECT_EQ(bodyAt(data->particles.slots[0]->bodyOffset, text("particle-0")), text("particle-0"));

    EXPECT_EQ(bodyAt(data->inputRecord, text("input-block")), text("input-block"));
    EXPECT_EQ(readN(data->openGameScript(), 13), text("game-handlers"));
    EXPECT_EQ(readN(data->openLevelScript(), 14), text("level-handlers"));

    ASSERT_EQ(data->strings.count, 3);
    EXPECT_EQ(std::u16string(data->getText(0)), u"Hello");
    // An id inside the table that has no text gives null, not an empty string.
    EXPECT_EQ(data->getString(1), nullptr);
    EXPECT_EQ(std::u16string(data->getText(2)), u"World");

    ASSERT_EQ(data->levels.count, 2);
    EXPECT_STREQ(data->findLevelData("Level2.mv")->name, "Level2.mv");
    EXPECT_EQ(data->findLevelData("level2.mv"), nullptr);  // exact names
    EXPECT_EQ(readN(data->openLevel("Level2.mv"), 9), text("level-two"));
    EXPECT_EQ(readN(data->openGui("Interface.mv"), 16), text("interface-screen"));

    // Pack entries: their first byte, right after the entry's size.
    Image* image0 = data->images.slots[0];
    // The pack files are read raw below and indexed with packOffset, so the offsets are checked
    // against the bytes on disk and not through the manager's own streams.
    Image* image2 = data->images.slots[2];
    EXPECT_TRUE(image0->inPack);
    EXPECT_TRUE(image2->inPack);
    Bytes graphics = readFileBytes("Content/Graphics.mvx");
    EXPECT_EQ(Bytes(graphics.begin() + image2->packOffset, graphics.begin() + image2->packOffset + 8), text("pixels-2"));
    EXPECT_FALSE(data->waves.slots[0]->inPack);
    ASSERT_TRUE(data->waves.slots[1]->inPack);
    Bytes sound = readFileBytes("Content/Sound.mvx");
    int32_t at = data->waves.slots[1]->packOffset;
    EXPECT_EQ(Bytes(sound.begin() + at, sound.begin() + at + 5), text("pcm-1"));

    // Start-up reads no record body.
    expectNothingLoaded(data->images);
    expectNothingLoaded(data->waves);
    expectNothingLoaded(data->sounds);
    expectNothingLoaded(data->fonts);
    expectNothingLoaded(data->cursors);
    expectNothingLoaded(data->tiles);
    expectNothingLoaded(data->objects);
    expectNothingLoaded(data->collisions);
    expectNothingLoaded(data->particles);

    std::vector<std::string> expected = kTableLines;
    // Only the packed layout logs the level and gui lines, and it does so between the tables and
    // the localization.
    expected.insert(expected.end(), {" - loaded levels pack data", " - loaded gui pack data",
                                     " - loaded localization data", "Init data successfully"});
    EXPECT_EQ(consoleLines(dir.dataHome() + "/MarvenneTest"), expected);
}

TEST(ContentLayout, LooseLayoutReadsFilesUnderTheContentFolder) {
    TempDir dir;
    ContentWriter w = fullContent(ContentLayout::Loose);
    w.write();
    // Packs are a packed-layout thing: a stray one is not read.
    writeFileBytes("Content/Graphics.mvx", ContentWriter::packFile({{0, text("pixels-0")}}));
    ContentSession data;

    EXPECT_FALSE(data->packed);
    EXPECT_FALSE(data->textLocalization);
    EXPECT_STREQ(data->mainPath, "Content/Data/Data.mv");
    EXPECT_STREQ(data->localizationPath, "Content/Data/Localization.mv");
    // The loose layout swaps the two pack paths for two folder paths: whichever pair does not
    // belong to the current layout is null, the reverse of the packed test.
    EXPECT_EQ(data->graphicsPath, nullptr);
    EXPECT_EQ(data->soundPath, nullptr);
    EXPECT_STREQ(data->guiFolder, "Content/Data/Gui/");
    EXPECT_STREQ(data->levelsFolder, "Content/Data/Levels/");

    EXPECT_EQ(data->images.count, 3);
    // The stray pack has an entry for image 0, so this flag would be true if the file had been
    // read.
    EXPECT_FALSE(data->images.slots[0]->inPack);
    EXPECT_EQ(bodyAt(data->tiles.slots[0]->bodyOffset, text("tile-0")), text("tile-0"));
    EXPECT_EQ(readN(data->openGameScript(), 13), text("game-handlers"));
    EXPECT_EQ(std::u16string(data->getText(2)), u"World");
    // No entries are listed in this layout although two levels and a screen were written. They are
    // separate files, opened by putting the folder path before the name, as the two calls below
    // do.
    EXPECT_EQ(data->levels.count, 0);
    EXPECT_EQ(data->guis.count, 0);
    EXPECT_EQ(readN(data->openGui("Interface.mv"), 16), text("interface-screen"));
    EXPECT_EQ(readN(data->openLevel("Level1.mv"), 9), text("level-one"));

    std::vector<std::string> expected = kTableLines;
    expected.insert(expected.end(), {" - loaded localization data", "Init data successfully"});
    EXPECT_EQ(consoleLines(dir.dataHome() + "/MarvenneTest"), expected);
}

TEST(ContentLayout, UserFolderHoldsAFreshConsoleLogAndTheSaveFile) {
    TempDir dir;
    ContentWriter w;
    w.userFolder = "My Game";
    w.saveFile = "Player.sav";
    w.write();
    // Written before the session starts, so that start-up has an old log to replace. If it
    // appended instead, this line would be the first one found below.
    writeFileBytes(dir.dataHome() + "/My Game/Console.txt", text("a line of the last run\r\n"));
    ContentSession data;

    std::string folder = dir.dataHome() + "/My Game";
    EXPECT_EQ(wideToUtf8(data->consolePath), folder + "/Console.txt");
    EXPECT_EQ(wideToUtf8(data->savePath), folder + "/Player.sav");
    std::vector<std::string> lines = consoleLines(folder);
    // Stops the test here when the log is empty, since front() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Initialization data...");

    // A save file that does not exist is an ordinary result and gives null, unlike a missing level
    // or screen, which ends the program.
    EXPECT_EQ(data->openUserFile(), nullptr);
    writeFileBytes(folder + "/Player.sav", text("saved"));
    // readN deletes the stream before the file is removed on the next line, so no stream is still
    // open on it at that point.
    EXPECT_EQ(readN(data->openUserFile(), 5), text("saved"));
    data->deleteUserFile();
    EXPECT_FALSE(pathExists(folder + "/Player.sav"));
    EXPECT_EQ(data->openUserFile(), nullptr);
}

TEST(ContentLayout, MissingApplicationDataFolderIsCreated) {
    TempDir dir;
    // None of the three nested folders exists yet, so start-up has to create the whole chain and
    // then the user folder inside it. The variable must be set before the session, which is when
    // the path is needed.
    setenv("XDG_DATA_HOME", (dir.path() + "/fresh/account/share").c_str(), 1);
    ContentWriter().write();
    ContentSession data;
    EXPECT_TRUE(pathExists(dir.path() + "/fresh/account/share/MarvenneTest/Console.txt"));
}

TEST(ContentLayout, SeparatorsStartAsDots) {
    TempDir dir;
    ContentWriter().write();
    // Both separators are given another value first. Without this a dot seen afterwards could
    // simply be left over from before.
    gGroupSeparator = ',';
    gGroupSeparatorW = u',';
    ContentSession data;
    EXPECT_EQ(data->groupSeparator(), '.');
    EXPECT_EQ(data->groupSeparatorW(), u'.');
    // The getter hands out a reference to the global, so assigning through it changes
    // gGroupSeparator itself.
    data->groupSeparator() = ' ';
    EXPECT_EQ(gGroupSeparator, ' ');
}

TEST(ContentLayoutDeathTest, MissingMainFileEndsTheProgram) {
    TempDir dir;
    // Nothing was written into the directory, so the main file is missing. EXPECT_EXIT runs the
    // call in a child process, and the test itself goes on after that process has ended.
    EXPECT_EXIT(loadContentOnly(), ::testing::ExitedWithCode(1), "SHUTDOWN ERROR.*Can't find main game data file!");
    // The child shares the file system, so a user folder made before the failure would show up
    // here. The main file has to be looked for first.
    EXPECT_FALSE(pathExists(dir.dataHome() + "/MarvenneTest"));
}

TEST(ContentLayoutDeathTest, UserFolderPathsThatDoNotFitAreFatal) {
    TempDir dir;
    ContentWriter w;
    // With 230 characters for the folder and 12 for "/Console.txt", only 13 of the 255 units
    // remain for the path of the data folder.
    w.userFolder = std::string(230, 'g');
    w.write();
    // 255 units hold the data folder, the user folder and Console.txt or the save name.
    EXPECT_EXIT(loadContentOnly(), ::testing::ExitedWithCode(1), "User folder path too long!");
    // Here the data folder's path alone is over the limit, as its last part already has 260
    // characters, so the check has to hold before any name is added.
    setenv("XDG_DATA_HOME", (dir.path() + "/" + std::string(260, 'x')).c_str(), 1);
    EXPECT_EXIT(loadContentOnly(), ::testing::ExitedWithCode(1), "User folder path too long!");
}

TEST(ContentLayout, ExternalImagesAreDeletedWithTheContentManager) {
    TempDir dir;
    ContentWriter w;
    w.images = {ContentSlot(Bytes{1})};
    w.write();
    ContentSession data;
    // Only the list holds this image, while the next one is in the image table too. Nothing is
    // asserted: the deletion happens when the session ends, and each image must go exactly once,
    // so a leak or a double deletion shows only under a memory checker.
    data->externalImages.pushBack(new Image(0));
    data->externalImages.pushBack(data->images.slots[0]);  // the table keeps it
}

TEST(ContentLayoutDeathTest, ScreenOrLevelWithoutEntryIsFileNotFound) {
    for (ContentLayout layout : {ContentLayout::Packed, ContentLayout::Loose}) {
        // Each layout gets its own directory, declared before the session so that the session is
        // destroyed first.
        TempDir dir;
        fullContent(layout).write();
        ContentSession data;
        // The packed layout reports the bare entry name, the loose one the full path it tried. The
        // brackets are escaped because the text is matched as a regular expression, where a bare
        // pair would stand for a single character out of the set.
        const char* gui = layout == ContentLayout::Packed ? "File not found \\[Menu.mv\\]!"
                                                          : "File not found \\[Content/Data/Gui/Menu.mv\\]!";
        const char* level = layout == ContentLayout::Packed ? "File not found \\[Level9.mv\\]!"
                                                            : "File not found \\[Content/Data/Levels/Level9.mv\\]!";
        EXPECT_EXIT(data->openGui("Menu.mv"), ::testing::ExitedWithCode(1), gui);
        EXPECT_EXIT(data->openLevel("Level9.mv"), ::testing::ExitedWithCode(1), level);
    }
}

// Group names are read when asked for, long ones (a length of two bytes)
// among them.
TEST(ContentLayout, GroupNamesAreReadWhenAskedFor) {
    TempDir dir;
    ContentWriter w = fullContent(ContentLayout::Packed);
    w.groups.clear();
    for (int i = 0; i < 150; ++i) {
        std::string longName(static_cast<size_t>(200 + i), static_cast<char>('a' + i % 26));
        // The indexes 3, 10, 17 and so on up to 143 get long names: index 3 is 203 times the
        // letter d. The others are short, such as "G4", so both kinds of length lie between the
        // names that are looked up.
        w.groups.push_back(i % 7 == 3 ? longName : "G" + std::to_string(i));
    }
    w.write();
    ContentSession data;
    ASSERT_EQ(data->groupCount, 150);
    // The first lookups jump about, starting with the last name, so each must be found without the
    // ones before it having been asked for. The plain run afterwards asks for every name once more
    // and stops at the first wrong one.
    for (int i : {149, 0, 70, 63, 64, 3, 128, 127, 1})
        EXPECT_EQ(std::string(data->groupName(i)), w.groups[static_cast<size_t>(i)]) << i;
    for (int i = 0; i < 150; ++i) ASSERT_EQ(std::string(data->groupName(i)), w.groups[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(data->groupName(150), nullptr);
}

// Entries are made only when looked for (their names' hashes are read on the
// first search): a name finds the first entry that holds it, whichever
// entries were made before, and a name cut by a zero byte is found by the
// text before it.
TEST(ContentLayout, PackedEntriesAreFoundByTheirFirstExactName) {
    TempDir dir;
    ContentWriter w = fullContent(ContentLayout::Packed);
    // Two entries are called "A.mv", and "a.mv" differs from them only in case. The names with a
    // zero byte are given with an explicit length, 9 for "C.mv", the zero and "tail", because a
    // string built from the bare literal would end at the zero.
    w.levels = {{"A.mv", text("first")},
                {"B.mv", text("other")},
                {"A.mv", text("second")},
                {std::string("C.mv\0tail", 9), text("cut")},
                {"a.mv", text("lower")},
                {std::string("LongerName\0.mv", 14), text("long-cut")},
                {"A name of more than eight.mv", text("long")},
                {std::string(300, 'n'), text("two-byte length")}};
    w.write();
    ContentSession data;
    ASSERT_EQ(data->levels.count, 8);
    // Entry 2 has the same name as entry 0. A search that preferred entries already made would
    // return this one, and the next checks would fail.
    LevelData* second = data->levels.slots[2];  // made before the first one
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(readN(data->openLevel("A.mv"), 5), text("first"));
    EXPECT_NE(data->findLevelData("A.mv"), second);
    EXPECT_EQ(data->findLevelData("A.mv"), data->levels.slots[0]);
    EXPECT_EQ(readN(data->openLevel("C.mv"), 3), text("cut"));
    EXPECT_EQ(readN(data->openLevel("a.mv"), 5), text("lower"));
    EXPECT_EQ(readN(data->openLevel("LongerName"), 8), text("long-cut"));
    EXPECT_EQ(readN(data->openLevel("A name of more than eight.mv"), 4), text("long"));
    // One character short of a real entry name: a prefix must not match.
    EXPECT_EQ(data->findLevelData("A name of more than eight.m"), nullptr);
    // The name of 300 letters sits in the last slot, so the search has to pass every other entry
    // to reach it.
    EXPECT_EQ(data->findLevelData(std::string(300, 'n').c_str()), data->levels.slots[7]);
    // The entry's own bytes go on after "C.mv", but with a zero byte. A search name that carries
    // on with another byte at that place must not match.
    EXPECT_EQ(data->findLevelData("C.mv\x01"), nullptr);
    EXPECT_EQ(data->findLevelData(""), nullptr);
    // The two kinds of entries are searched separately, so the level lookups above must leave the
    // screens findable.
    EXPECT_EQ(readN(data->openGui("Interface.mv"), 16), text("interface-screen"));
}

TEST(ContentLayoutDeathTest, UserFolderNamesMayNotLeaveTheDataFolder) {
    struct Case {
        std::string folder, save, message;
    };
    // Each case spoils only one of the two names, so the message shows which check refused it.
    // Empty names, dot names and both kinds of slash are covered.
    const std::vector<Case> cases = {
        {"", "Save.dat", "Bad user folder name"},        {"..", "Save.dat", "Bad user folder name"},
        {"../Escape", "Save.dat", "Bad user folder name"}, {"a/b", "Save.dat", "Bad user folder name"},
        {"a\\b", "Save.dat", "Bad user folder name"},    {".", "Save.dat", "Bad user folder name"},
        {"Game", "", "Bad save file name"},              {"Game", "../../Save.dat", "Bad save file name"},
        {"Game", "sub\\Save.dat", "Bad save file name"}, {"Game", "..", "Bad save file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " / " + c.save);
        TempDir dir;
        ContentWriter w;
        w.userFolder = c.folder;
        w.saveFile = c.save;
        w.write();
        EXPECT_EXIT(loadContentOnly(), ::testing::ExitedWithCode(1), c.message + " in \\[Content/Data.mvx\\]!");
        // The message alone would not show that nothing was made before the refusal. This is where
        // the "../Escape" case would have put its folder.
        EXPECT_FALSE(pathExists(dir.path() + "/Escape"));
        // In the cases with a bad save name the folder "Game" is itself fine, so its absence shows
        // that both names are checked before the folder is created.
        EXPECT_FALSE(pathExists(dir.dataHome() + "/Game"));
    }
}

// Tables far larger than a stream's buffer, with bodies of every size from
// none to more than a page (so headers fall across refills and skips leave
// the buffer), names and strings short and long: every record, entry, name
// and string is found where the writer put it.
TEST(ContentLayout, LargeTablesKeepEveryOffsetNameAndString) {
    TempDir dir;
    constexpr int kRecords = 1500;
    // Size and bytes follow from the table number and the index alone, so the checks can build the
    // expected body again instead of storing it. body(2, 1) has (7 + 2) % 40 = 9 bytes, 63 to 71;
    // body(0, 40) is empty; every 97th index, from 0 on, has 5000 bytes or more. Values over 255
    // wrap.
    auto body = [](int table, int i) {
        size_t size = i % 97 == 0 ? static_cast<size_t>(5000 + i) : static_cast<size_t>((i * 7 + table) % 40);
        Bytes b(size);
        for (size_t k = 0; k < size; ++k) b[k] = static_cast<uint8_t>(table * 31 + i + static_cast<int>(k));
        return b;
    };
    // Slots 3, 8, 13 and so on are empty. expectTable repeats the same rule, so the two must
    // change together.
    auto slots = [&](int table) {
        std::vector<ContentSlot> out;
        for (int i = 0; i < kRecords; ++i) out.push_back(i % 5 == 3 ? ContentSlot::empty() : ContentSlot(body(table, i)));
        return out;
    };
    // The run of x's varies the length while the number at the end keeps the names apart:
    // name("Level", 3) is "Levelxxx3".
    auto name = [](const char* kind, int i) { return kind + std::string(static_cast<size_t>(i % 200), 'x') + std::to_string(i); };
    ContentWriter w;
    w.images = slots(0);
    w.sounds = slots(2);
    w.fonts = slots(3);
    w.cursors = slots(4);
    w.tiles = slots(5);
    w.objects = slots(6);
    w.collisions = slots(7);
    w.particles = slots(8);
    std::vector<PackEntry> pictures, sounds;
    for (int i = 0; i < kRecords; ++i) {
        // Waves are written as plain bodies with no empty slots, which is why they are checked
        // apart from the other tables.
        w.waves.push_back(body(1, i));
        w.groups.push_back(name("Group", i));
        w.levels.push_back({name("Level", i), body(9, i)});
        w.guis.push_back({name("Screen", i), body(10, i)});
        // Ids 1, 5, 9 and so on get no text, while ids 0 and 300 get a text of length zero. The
        // reader must keep these two cases apart: null for the first, an empty string for the
        // second.
        if (i % 4 != 1) w.setString(i, std::u16string(static_cast<size_t>(i % 300), static_cast<char16_t>(u'a' + i % 26)));
        // Some of these entries name an empty image slot, index 3 being the first, and reading the
        // index must pass over them without creating a record.
        if (i % 3 == 0) pictures.push_back({i, body(11, i)});
        sounds.push_back({i, body(12, i)});
    }
    w.stringCount = kRecords;
    w.graphicsPack = pictures;
    w.soundPack = sounds;
    w.write();
    const Bytes main = readFileBytes("Content/Data.mvx");
    const Bytes graphics = readFileBytes("Content/Graphics.mvx");
    const Bytes soundPack = readFileBytes("Content/Sound.mvx");
    // In the files each body has its size in the four bytes before it, so an offset counts as
    // right only if both the size and the bytes fit. The size starts at -1 and stays so when the
    // range check fails; it then equals no expected size, and the byte comparison is never
    // reached. memcpy is used because the size may lie at an unaligned position.
    auto holds = [](const Bytes& file, int32_t at, const Bytes& expected) {
        int32_t size = -1;
        if (at >= 4 && static_cast<size_t>(at) + expected.size() <= file.size()) std::memcpy(&size, &file[at - 4], 4);
        return size == static_cast<int32_t>(expected.size()) &&
               std::equal(expected.begin(), expected.end(), file.begin() + at);
    };

    ContentSession data;
    // The first search by name reads every entry name; each name then finds
    // its own entry.
    for (int i = kRecords - 1; i >= 0; --i) {
        SCOPED_TRACE(testing::Message() << "search " << i);
        // The searches run from the last entry to the first, against the order in the file. The
        // pointer is tested before the offset, so a name that is not found fails the assertion and
        // does not crash the test.
        LevelData* level = data->findLevelData(name("Level", i).c_str());
        ASSERT_TRUE(level && holds(main, level->bodyOffset, body(9, i)));
        GuiData* gui = data->findGuiData(name("Screen", i).c_str());
        ASSERT_TRUE(gui && holds(main, gui->bodyOffset, body(10, i)));
    }
    // Generic because every table has its own record type. A failed ASSERT leaves only this
    // lambda, so the remaining tables are still checked.
    auto expectTable = [&](auto& table, int kind) {
        ASSERT_EQ(table.count, kRecords);
        for (int i = 0; i < kRecords; ++i) {
            SCOPED_TRACE(testing::Message() << "table " << kind << " record " << i);
            if (i % 5 == 3) {
                ASSERT_EQ(table.slots[i], nullptr);
                continue;
            }
            ASSERT_NE(table.slots[i], nullptr);
            ASSERT_TRUE(holds(main, table.slots[i]->bodyOffset, body(kind, i)));
        }
    };
    expectTable(data->images, 0);
    expectTable(data->sounds, 2);
    expectTable(data->fonts, 3);
    expectTable(data->cursors, 4);
    expectTable(data->tiles, 5);
    expectTable(data->objects, 6);
    expectTable(data->collisions, 7);
    expectTable(data->particles, 8);
    ASSERT_EQ(data->waves.count, kRecords);
    ASSERT_EQ(data->groupCount, kRecords);
    for (int i = 0; i < kRecords; ++i) {
        SCOPED_TRACE(i);
        Wave* wave = data->waves.slots[i];
        ASSERT_TRUE(holds(main, wave->bodyOffset, body(1, i)));
        ASSERT_TRUE(wave->inPack);
        ASSERT_TRUE(holds(soundPack, wave->packOffset, body(12, i)));
        // Empty slots are skipped, also those for which the pack does have an entry.
        if (Image* image = data->images.slots[i]) {
            ASSERT_EQ(image->inPack, i % 3 == 0);
            if (image->inPack) {
                ASSERT_TRUE(holds(graphics, image->packOffset, body(11, i)));
            }
        }
        ASSERT_EQ(std::string(data->groupName(i)), name("Group", i));
        ASSERT_EQ(std::string(data->levels.slots[i]->name), name("Level", i));
        ASSERT_TRUE(holds(main, data->levels.slots[i]->bodyOffset, body(9, i)));
        ASSERT_EQ(std::string(data->guis.slots[i]->name), name("Screen", i));
        ASSERT_TRUE(holds(main, data->guis.slots[i]->bodyOffset, body(10, i)));
        const char16_t* string = data->getText(i);
        // Checked before a string is built from the pointer, which would be undefined for null.
        if (i % 4 == 1) {
            ASSERT_EQ(string, nullptr);
        } else {
            ASSERT_NE(string, nullptr);
            ASSERT_EQ(std::u16string(string), std::u16string(static_cast<size_t>(i % 300), static_cast<char16_t>(u'a' + i % 26)));
        }
    }
}
