// The content manager's getters with their use counts, the pack indexes, the
// unload sweep and the loading pass.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_system.h"
#include "script/app/game.h"
#include "services/core/data.h"
#include "services/devices/cursor_data.h"
#include "services/devices/sound.h"
#include "services/devices/wave.h"
#include "services/render/font.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/temp_dir.h"
#include "world/collision_data.h"
#include "world/object_data.h"
#include "world/particle_data.h"
#include "world/tile_data.h"

namespace {

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Bodies that every record reader accepts: a font without an image, a sound
// without variants, a cursor without views.
Bytes fontWithoutImage() { return ByteWriter().i32(-1).i32(2).i32(20).f32(1.0f).u8(0).out; }
Bytes soundWithoutVariants() { return ByteWriter().i32(0).out; }
Bytes cursorWithoutViews() { return ByteWriter().i32(0).i32(0).out; }

ContentWriter twoOfEach() {
    ContentWriter w;
    w.images = {ContentSlot(text("i0")), ContentSlot::empty()};
    w.waves = {text("w0"), text("w1")};
    w.sounds = {ContentSlot(soundWithoutVariants()), ContentSlot::empty()};
    w.fonts = {ContentSlot(fontWithoutImage()), ContentSlot::empty()};
    w.cursors = {ContentSlot(cursorWithoutViews()), ContentSlot::empty()};
    w.tiles = {ContentSlot(text("t0")), ContentSlot::empty()};
    w.objects = {ContentSlot(text("o0")), ContentSlot::empty()};
    w.collisions = {ContentSlot(text("c0")), ContentSlot::empty()};
    w.particles = {ContentSlot(text("p0")), ContentSlot::empty()};
    return w;
}

// The bodies of these records are read by their own readers; marking them
// read keeps the dummy bodies above out of those readers.
void markBodiesRead(Data& d) {
    d.tiles.slots[0]->loaded = true;
    d.objects.slots[0]->loaded = true;
    d.collisions.slots[0]->loaded = true;
    d.particles.slots[0]->loaded = true;
}

}  // namespace

TEST(ContentRecords, GettersCountOnlyTheCountedKinds) {
    TempDir dir;
    twoOfEach().write();
    ContentSession data;
    markBodiesRead(*data.data);

    Image* image = data->getImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->useCount, 1);
    EXPECT_FALSE(image->loaded);  // pixels load in loading passes only
    Wave* wave = data->getWave(1);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->useCount, 1);
    EXPECT_FALSE(wave->loaded);
    EXPECT_EQ(data->getTileData(0)->useCount, 1);
    EXPECT_EQ(data->getObjectData(0)->useCount, 1);
    EXPECT_EQ(data->getCollisionData(0)->useCount, 1);
    EXPECT_EQ(data->getTileData(0)->useCount, 2);

    Font* font = data->getFont(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->useCount, 1);
    Sound* sound = data->getSound(0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->useCount, 0);
    CursorData* cursor = data->getCursorData(0);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->useCount, 0);
    EXPECT_EQ(data->getParticleData(0)->useCount, 0);
}

TEST(ContentRecords, GettersLoadWhatTheyHandOut) {
    TempDir dir;
    twoOfEach().write();
    ContentSession data;
    EXPECT_TRUE(data->getFont(0)->loaded);
    EXPECT_TRUE(data->getSound(0)->loaded);
    EXPECT_TRUE(data->getCursorData(0)->loaded);
    EXPECT_FALSE(data->images.slots[0]->loaded);
}

TEST(ContentRecords, BadIndexesAndEmptySlotsGiveNothingAndCountNothing) {
    TempDir dir;
    twoOfEach().write();
    ContentSession data;
    for (int32_t index : {-1, 1, 2, 1 << 30}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(data->getImage(index), nullptr);
        EXPECT_EQ(data->getSound(index), nullptr);
        EXPECT_EQ(data->getFont(index), nullptr);
        EXPECT_EQ(data->getCursorData(index), nullptr);
        EXPECT_EQ(data->getTileData(index), nullptr);
        EXPECT_EQ(data->getObjectData(index), nullptr);
        EXPECT_EQ(data->getCollisionData(index), nullptr);
        EXPECT_EQ(data->getParticleData(index), nullptr);
        EXPECT_EQ(data->getString(index), nullptr);
        data->changeSoundRef(index, true);
        data->changeParticleRef(index, false);
    }
    EXPECT_EQ(data->getWave(2), nullptr);
    EXPECT_EQ(data->getWave(-1), nullptr);
    EXPECT_EQ(data->fonts.slots[0]->useCount, 0);
    EXPECT_EQ(data->sounds.slots[0]->useCount, 0);
}

TEST(ContentRecords, EmptyTablesGiveNothing) {
    TempDir dir;
    ContentWriter().write();
    ContentSession data;
    EXPECT_EQ(data->images.count, 0);
    EXPECT_EQ(data->getImage(0), nullptr);
    EXPECT_EQ(data->getWave(0), nullptr);
    EXPECT_EQ(data->getString(0), nullptr);
    EXPECT_EQ(data->groupCount, 0);
    data->unloadUnused();
    data->loadReferencedImages();
}

TEST(ContentRecords, ARecordAskedForWhileItLoadsIsCountedButNotReadAgain) {
    TempDir dir;
    twoOfEach().write();
    ContentSession data;
    ObjectData* type = data->objects.slots[0];
    type->loading = true;  // as inside its own body's reader
    EXPECT_EQ(data->getObjectData(0), type);
    EXPECT_EQ(type->useCount, 1);
    EXPECT_FALSE(type->loaded);
}

TEST(ContentRecords, SoundAndParticleUsesAreCountedByHand) {
    TempDir dir;
    twoOfEach().write();
    ContentSession data;
    Sound* sound = data->getSound(0);
    data->changeSoundRef(0, true);
    data->changeSoundRef(0, true);
    EXPECT_EQ(sound->useCount, 2);
    data->changeSoundRef(0, false);
    data->changeSoundRef(0, false);
    data->changeSoundRef(0, false);
    EXPECT_EQ(sound->useCount, -1);
    data->getSound(0);
    EXPECT_EQ(sound->useCount, -1);
    // Below zero a sound is kept.
    data->unloadUnused();
    EXPECT_TRUE(sound->loaded);
    data->changeSoundRef(0, true);
    data->unloadUnused();
    EXPECT_FALSE(sound->loaded);

    data->changeParticleRef(0, true);
    EXPECT_EQ(data->particles.slots[0]->useCount, 1);
    data->changeParticleRef(0, false);
    data->changeParticleRef(0, false);
    EXPECT_EQ(data->particles.slots[0]->useCount, -1);
}

// A font and the image only it used go in one sweep: the font pass gives the
// image use back before the image pass looks.
TEST(ContentRecords, SweepUnloadsUsersBeforeWhatTheyUse) {
    TempDir dir;
    ContentWriter w = twoOfEach();
    w.images = {ContentSlot(text("font-picture")), ContentSlot(text("shared-picture"))};
    w.fonts = {ContentSlot(fontWithoutImage()), ContentSlot(fontWithoutImage())};
    w.sounds = {ContentSlot(soundWithoutVariants())};
    w.write();
    ContentSession data;
    markBodiesRead(*data.data);

    // The state Font::load leaves: the font holds one use of its image.
    Image* fontPicture = data->images.slots[0];
    Image* shared = data->images.slots[1];
    Font* unused = data->fonts.slots[0];
    Font* used = data->fonts.slots[1];
    for (auto [font, image] : {std::pair{unused, fontPicture}, std::pair{used, shared}}) {
        font->loaded = true;
        font->image = image;
        image->loaded = true;
        image->pixelsLoaded = true;
        ++image->useCount;
    }
    ++used->useCount;
    // A sound that holds a use of a wave nothing else uses.
    Sound* sound = data->sounds.slots[0];
    Wave* wave = data->waves.slots[1];
    sound->loaded = true;
    sound->waves = {wave};
    sound->waveCount = 1;
    wave->useCount = 1;
    wave->loaded = true;
    data->waves.slots[0]->loaded = true;
    data->waves.slots[0]->useCount = 1;
    // Unused kinds of the world.
    data->tiles.slots[0]->useCount = 0;
    data->objects.slots[0]->useCount = -2;
    data->collisions.slots[0]->useCount = 1;

    data->unloadUnused();

    EXPECT_FALSE(unused->loaded);
    EXPECT_EQ(fontPicture->useCount, 0);
    EXPECT_FALSE(fontPicture->pixelsLoaded);
    EXPECT_TRUE(used->loaded);
    EXPECT_TRUE(shared->pixelsLoaded);
    EXPECT_FALSE(sound->loaded);
    EXPECT_EQ(wave->useCount, 0);
    EXPECT_FALSE(wave->loaded);
    EXPECT_TRUE(data->waves.slots[0]->loaded);
    EXPECT_FALSE(data->tiles.slots[0]->loaded);
    EXPECT_FALSE(data->objects.slots[0]->loaded);
    EXPECT_TRUE(data->collisions.slots[0]->loaded);
    EXPECT_FALSE(data->particles.slots[0]->loaded);
    // Records stay in their tables and load again on their next use.
    EXPECT_EQ(data->getFont(0), unused);
    EXPECT_TRUE(unused->loaded);
    EXPECT_EQ(data->getSound(0), sound);
    EXPECT_TRUE(sound->loaded);
}

TEST(ContentRecords, PackIndexEntriesOutsideTheTableAreSkipped) {
    TempDir dir;
    ContentWriter w = twoOfEach();
    w.images = {ContentSlot(text("i0")), ContentSlot::empty(), ContentSlot(text("i2"))};
    w.graphicsPack = std::vector<PackEntry>{
        {7, text("beyond")}, {-1, text("negative")}, {1, text("empty-slot")}, {2, text("second")}};
    w.soundPack = std::vector<PackEntry>{{2, text("beyond")}, {0, text("first-wave")}};
    w.write();
    ContentSession data;
    EXPECT_FALSE(data->images.slots[0]->inPack);
    Image* image = data->images.slots[2];
    ASSERT_TRUE(image->inPack);
    Bytes pack = readFileBytes("Content/Graphics.mvx");
    EXPECT_EQ(Bytes(pack.begin() + image->packOffset, pack.begin() + image->packOffset + 6), text("second"));
    EXPECT_TRUE(data->waves.slots[0]->inPack);
    EXPECT_FALSE(data->waves.slots[1]->inPack);
}

TEST(ContentRecords, APackIndexMayEndWithTheFile) {
    TempDir dir;
    ContentWriter w = twoOfEach();
    w.write();
    Bytes pack = ContentWriter::packFile({{0, text("only")}});
    pack.pop_back();  // no closing more byte
    writeFileBytes("Content/Graphics.mvx", pack);
    ContentSession data;
    EXPECT_TRUE(data->images.slots[0]->inPack);
}

TEST(ContentRecords, LoadingPassLeavesUnusedImagesAndResetsTheClock) {
    TempDir dir;
    twoOfEach().write();
    ContentSession data;
    Game game;
    gGame = &game;
    game.startClock();
    platform::headlessSystem().advanceSeconds(2.0);
    data->loadReferencedImages();
    EXPECT_DOUBLE_EQ(game.clock, game.nowSeconds());
    EXPECT_FALSE(data->images.slots[0]->loaded);
    gGame = nullptr;
}

// Start-up only notes where each record is; the record is made when its slot
// is first looked at and then has its body offset and any pack entry noted
// while it waited. Records put into slots by hand are the table's to delete
// as well, also in place of a waiting or a made one (the sanitizers check
// that each goes exactly once).
TEST(ContentRecords, WaitingRecordsAreMadeOnFirstLookWithWhatWasNoted) {
    RecordTable<Wave> table;
    table.allocate(600);
    for (int32_t i = 0; i < 600; i += 2) table.wait(i, 1000 + i);
    table.setPackEntry(4, 77);
    table.setPackEntry(4, 78);   // a later entry for the same record wins
    table.setPackEntry(5, 99);   // an empty slot gets nothing
    table.setPackEntry(600, 1);  // nor does an index past the table
    EXPECT_EQ(table.made(4), nullptr);
    EXPECT_EQ(table.made(300), nullptr);

    Wave* wave = table.slots[4];
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(table.made(4), wave);
    EXPECT_EQ(wave->bodyOffset, 1004);
    EXPECT_TRUE(wave->inPack);
    EXPECT_EQ(wave->packOffset, 78);
    EXPECT_EQ(table.at(4), wave);  // made once
    EXPECT_EQ(table.at(5), nullptr);
    EXPECT_EQ(table.made(5), nullptr);
    EXPECT_FALSE(table.at(2)->inPack);
    EXPECT_EQ(table.at(598)->bodyOffset, 1598);

    table.setPackEntry(2, 5);  // a record already made is marked at once
    EXPECT_TRUE(table.made(2)->inPack);
    EXPECT_EQ(table.made(2)->packOffset, 5);

    table.slots[6] = new Wave(6);    // in place of a waiting record
    table.slots[4] = new Wave(4);    // in place of a made one
    table.slots[501] = new Wave(1);  // in an empty slot of a block not yet used
    EXPECT_EQ(table.at(6)->bodyOffset, 6);
    EXPECT_EQ(table.made(501)->bodyOffset, 1);
    table.emplace(4, 40);            // and a record of the table's own over a hand-made one
    EXPECT_EQ(table.at(4)->bodyOffset, 40);
}
