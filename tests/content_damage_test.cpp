// Damaged content ends in the fatal path with the file named, never a crash.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/temp_dir.h"

namespace {

// Copies the characters only, with no terminating zero, so a body is exactly as long as its text.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Content with something in every section of the packed main file.
ContentWriter everySection() {
    ContentWriter w;
    w.groups = {"Enemies"};
    // A filled slot and an empty one, so both forms of a slot are in the file. Having two images
    // also makes 2 the first index outside the table.
    w.images = {ContentSlot(text("image")), ContentSlot::empty()};
    w.waves = {text("wave")};
    w.sounds = {ContentSlot(text("sound"))};
    w.fonts = {ContentSlot(text("font"))};
    w.cursors = {ContentSlot(text("cursor"))};
    w.tiles = {ContentSlot(text("tile"))};
    w.objects = {ContentSlot(text("object"))};
    w.collisions = {ContentSlot(text("collision"))};
    w.particles = {ContentSlot(text("particle"))};
    w.inputBindings = text("input");
    w.gameHandlers = text("game");
    w.levelHandlers = text("level");
    w.stringCount = 2;
    w.localizedImages = {{0, "Flag.png"}};
    w.levels = {{"Level1.mv", text("level-body")}};
    w.guis = {{"Interface.mv", text("gui-body")}};
    return w;
}

// Returns the first match, so the texts used as markers must not turn up earlier in the file. A
// miss is reported but still returns the size of the data, which is no usable position.
size_t find(const Bytes& haystack, const std::string& needle) {
    auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    EXPECT_NE(at, haystack.end()) << needle;
    return static_cast<size_t>(at - haystack.begin());
}

// Overwrites four bytes in place without checking the range. memcpy is used because the position
// can be unaligned.
void patchI32(Bytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The load runs in a child process, so the parent never holds half-loaded content and can go
// straight on to the next case.
void expectFatal(const std::string& messageRegex) {
    EXPECT_EXIT(loadContentOnly(), ::testing::ExitedWithCode(1), messageRegex);
}

}  // namespace

// Every cut of the main file, at every byte, is reported: before the user
// folder is known in the box only, after it in Console.txt as well. A group
// name of 128 bytes takes a two-byte length, read apart from the short ones.
TEST(ContentDamageDeathTest, EveryTruncationOfTheMainFileIsFatal) {
    for (ContentLayout layout : {ContentLayout::Packed, ContentLayout::Loose}) {
        ContentWriter w = everySection();
        w.layout = layout;
        w.groups = {"Enemies", std::string(128, 'g'), "Items", std::string(130, 'h')};
        Bytes whole = w.mainFile();
        std::string path = w.mainPath();
        // Past the header (its size and two names) the console log exists.
        const size_t headerEnd = 4 + 1 + w.userFolder.size() + 1 + w.saveFile.size();
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(path + " cut at " + std::to_string(cut));
            TempDir dir;
            w.write();
            writeFileBytes(path, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
            expectFatal("\\[" + path + "\\]!");
            std::string log = readFileText(dir.dataHome() + "/MarvenneTest/Console.txt");
            if (cut >= headerEnd) {
                EXPECT_NE(log.find("Error: "), std::string::npos) << log;
                EXPECT_NE(log.find("[" + path + "]!\r\n"), std::string::npos) << log;
            }
        }
    }
}

// Group names whose length is written in two bytes, the file ending right
// after one: the names still counted are missing.
TEST(ContentDamageDeathTest, GroupsEndingAfterATwoByteLengthAreFatal) {
    const std::vector<Bytes> groupSections = {
        ByteWriter().i32(2).u8(0x80).u8(0x00).out,
        ByteWriter().i32(3).u8(0x80).u8(0x01).bytes(Bytes(128, 'g')).out,
    };
    for (const Bytes& groups : groupSections) {
        TempDir dir;
        ContentWriter w = everySection();
        w.write();
        Bytes main = ByteWriter().i32(4).u8(1).u8('a').u8(1).u8('b').out;
        main.insert(main.end(), groups.begin(), groups.end());
        writeFileBytes(w.mainPath(), main);
        expectFatal("Unexpected end of file \\[Content/Data.mvx\\]!");
    }
}

// A main file far larger than a stream's buffer, cut around every refill
// boundary and at points spread over it: still fatal, wherever the cut falls
// (inside a header that was buffered, one that was not, or a skipped body).
TEST(ContentDamageDeathTest, CutsThroughLargeTablesAreFatal) {
    ContentWriter w = everySection();
    for (int i = 0; i < 600; ++i) {
        // Every fiftieth body is 6000 bytes, larger than the first 4096-byte refill, and the
        // others hold 0 to 12 bytes. Skips over a body therefore land both inside and beyond what
        // is buffered.
        Bytes body(i % 50 == 0 ? 6000 : static_cast<size_t>(i % 13), static_cast<uint8_t>(i));
        w.images.push_back(i % 7 == 0 ? ContentSlot::empty() : ContentSlot(body));
        w.tiles.push_back(ContentSlot(body));
        w.waves.push_back(body);
        w.levels.push_back({"Level" + std::string(static_cast<size_t>(i % 150), 'x'), body});
    }
    Bytes whole = w.mainFile();
    // The refill edges fall at 4096, 12288, 28672, 61440 and 126976, then every 65536 bytes once
    // the step has reached its cap. Each edge gets up to 13 cuts, from six bytes before it to six
    // after.
    std::vector<size_t> cuts;
    // The first refill reads 4 KB and each reading on twice as much.
    for (size_t edge = 4096, fill = 8192; edge < whole.size(); edge += fill, fill = std::min<size_t>(fill * 2, 65536))
        for (size_t k = edge - 6; k <= edge + 6 && k < whole.size(); ++k) cuts.push_back(k);
    // Adds 23 evenly spaced cuts that do not depend on the buffer sizes, and after them the loss
    // of just the last byte.
    for (size_t k = 1; k < 24; ++k) cuts.push_back(whole.size() * k / 24);
    cuts.push_back(whole.size() - 1);
    for (size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
        TempDir dir;
        w.write();
        writeFileBytes(w.mainPath(), Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        expectFatal("\\[" + w.mainPath() + "\\]!");
    }
}

TEST(ContentDamageDeathTest, CountsAndSizesOutsideTheFileAreFatal) {
    struct Case {
        const char* what;
        void (*damage)(Bytes& main);
    };
    // Each position is counted back from a known text. A body's size is the four bytes right
    // before it, and a wave count lies four further back. Before "Flag.png" come a length byte, a
    // four-byte index, the image count at 9 and the string count at 13. A change to the file
    // layout means these distances have to be worked out again.
    const std::vector<Case> cases = {
        {"header size", [](Bytes& b) { patchI32(b, 0, 1 << 30); }},
        {"negative header size", [](Bytes& b) { patchI32(b, 0, -5); }},
        {"record size beyond the file", [](Bytes& b) { patchI32(b, find(b, "tile") - 4, 1 << 24); }},
        {"negative record size", [](Bytes& b) { patchI32(b, find(b, "object") - 4, -1); }},
        {"handler set size", [](Bytes& b) { patchI32(b, find(b, "game") - 4, 100000); }},
        {"image count", [](Bytes& b) { patchI32(b, find(b, "image") - 9, 1 << 20); }},
        {"wave count", [](Bytes& b) { patchI32(b, find(b, "wave") - 8, 0x7fffffff); }},
        {"level entry size", [](Bytes& b) { patchI32(b, find(b, "level-body") - 4, 1 << 16); }},
        {"level count", [](Bytes& b) { patchI32(b, find(b, "Level1.mv") - 5, 1 << 26); }},
        {"strings count", [](Bytes& b) { patchI32(b, find(b, "Flag.png") - 13, 0x7fffffff); }},
        {"localized image count", [](Bytes& b) { patchI32(b, find(b, "Flag.png") - 9, 1 << 28); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ContentWriter w = everySection();
        w.write();
        Bytes main = w.mainFile();
        c.damage(main);
        writeFileBytes(w.mainPath(), main);
        // Either message will do: a bad count or size may be refused at once, or it may send the
        // reader past the end of the file.
        expectFatal("(Damaged content|Unexpected end of) file \\[Content/Data.mvx\\]!");
    }
}

TEST(ContentDamageDeathTest, LocalizedImageIndexOutsideTheImagesIsFatal) {
    // everySection has two images, so 2 is the first index past the end. The other two lie below
    // the range and far above it.
    for (int32_t index : {2, -1, 1 << 30}) {
        TempDir dir;
        ContentWriter w = everySection();
        w.localizationForm = LocalizationForm::Text;
        w.localizedImages = {{index, "Flag.png"}};
        w.write();
        expectFatal("Damaged content file \\[Content/Data.mvx\\]!");
    }
}

TEST(ContentDamageDeathTest, DamagedPacksAndLocalizationFilesAreNamed) {
    struct Case {
        const char* what;
        void (*write)(ContentWriter& w);
        const char* message;
    };
    // Each case changes or removes one file beside the main one after everything has been written.
    // The expected message must name that file, not the main file that led to it.
    const std::vector<Case> cases = {
        {"graphics entry past the end",
         [](ContentWriter& w) {
             Bytes pack = ContentWriter::packFile({{0, text("pixels")}});
             // Puts 1000 into the entry header although the body holds only the six bytes of
             // "pixels", so the entry reaches far past the end of the pack.
             patchI32(pack, 5, 1000);
             writeFileBytes("Content/Graphics.mvx", pack);
         },
         "Damaged content file \\[Content/Graphics.mvx\\]!"},
        {"sound index cut inside an entry header",
         [](ContentWriter& w) { writeFileBytes("Content/Sound.mvx", Bytes{1, 0, 0}); },
         "Unexpected end of file \\[Content/Sound.mvx\\]!"},
        {"record-form count",
         [](ContentWriter& w) { writeFileBytes("Content/Localization.mvx", ByteWriter().i32(1 << 24).u8(0).out); },
         "Damaged content file \\[Content/Localization.mvx\\]!"},
        {"record-form string past the end",
         [](ContentWriter& w) {
             // Announces one string of 500 bytes and then ends, so the count is plausible and the
             // failure comes only when the text is read.
             writeFileBytes("Content/Localization.mvx", ByteWriter().i32(1).u8(1).i32(500).out);
         },
         "Unexpected end of file \\[Content/Localization.mvx\\]!"},
        {"localized-image entry past the end",
         [](ContentWriter& w) {
             // No strings, then an image entry that claims 64 bytes with none behind it. This is
             // caught by checking the entry's size, hence a different message from the string
             // case.
             writeFileBytes("Content/Localization.mvx", ByteWriter().i32(0).u8(1).i32(0).i32(64).out);
         },
         "Damaged content file \\[Content/Localization.mvx\\]!"},
        {"missing localization file",
         [](ContentWriter& w) { std::remove("Content/Localization.mvx"); },
         "File not found \\[Content/Localization.mvx\\]!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ContentWriter w = everySection();
        w.write();
        c.write(w);
        expectFatal(c.message);
        // By this time the user folder is known, so the error must be in the log as well as in the
        // box.
        EXPECT_NE(readFileText(dir.dataHome() + "/MarvenneTest/Console.txt").find("Error: "), std::string::npos);
    }
}

// Another program cuts the main file while the first search by name walks
// its entries: the search ends in the fatal path (had it finished before the
// cut, opening the entry's body does), never in a bus error.
TEST(ContentDamageDeathTest, MainFileCutDuringTheFirstSearchIsFatal) {
    TempDir dir;
    ContentWriter w;
    for (int i = 0; i < 300000; ++i) w.levels.push_back({"Level" + std::to_string(i) + ".mv", {}});
    w.write();
    const std::string main = w.mainPath();
    auto cutWhileSearching = [&] {
        loadContentOnly();
        // Start-up has closed its streams: the next open is the search's.
        int watch = ::inotify_init();
        if (watch < 0 || ::inotify_add_watch(watch, main.c_str(), IN_OPEN) < 0) std::abort();
        std::thread cutter([&] {
            char event[sizeof(inotify_event) + 256];
            if (::read(watch, event, sizeof event) <= 0 || ::truncate(main.c_str(), 4096) != 0) std::abort();
        });
        gData->findLevelData("Level299999.mv");
        cutter.join();
        delete gData->openLevel("Level299999.mv");
    };
    EXPECT_EXIT(cutWhileSearching(), ::testing::ExitedWithCode(1),
                "(Unexpected end of|Damaged content) file \\[Content/Data.mvx\\]!");
}

TEST(ContentDamageDeathTest, RecordOffsetOutsideTheMainFileIsFatal) {
    TempDir dir;
    everySection().write();
    // The content is intact and loads normally in the parent; only the two offsets are bad. Each
    // openAt runs in its own child, so the first failure leaves the session unchanged for the
    // second.
    ContentSession data;
    EXPECT_EXIT(data->openAt(1 << 30), ::testing::ExitedWithCode(1), "Damaged content file \\[Content/Data.mvx\\]!");
    EXPECT_EXIT(data->openAt(-4), ::testing::ExitedWithCode(1), "Damaged content file \\[Content/Data.mvx\\]!");
}
