// Start-up loading of a large game: N records in every table, both packs
// indexing every image and wave, N localized strings. Start-up must read the
// tables only: no record body, no pixels, no sound data.
//
// Arguments: records per table, bytes in every record body and pack entry.
// BM_ContentBareRead reads the same files once with plain read() calls in
// 128 KB pieces (what `cat` does): the floor start-up is compared with. Bodies
// that start-up skips should cost about nothing, so start-up with 8 KB bodies
// should cost about what it costs with empty ones. (100,000 records of 8 KB
// would not fit the format's 32-bit offsets.) BM_ContentHeaderTouch is the
// floor for skipping bodies: it maps each file and reads one byte every
// body + 5 bytes, as a walk over the record headers must, and no more.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/core/console.h"
#include "services/core/data.h"
#include "services/devices/cursor_data.h"
#include "services/devices/sound.h"
#include "services/devices/wave.h"
#include "services/render/font.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/temp_dir.h"
#include "world/collision_data.h"
#include "world/level_data.h"
#include "world/object_data.h"
#include "world/particle_data.h"
#include "world/tile_data.h"

namespace {

ContentWriter largeGame(int records, int bodyBytes) {
    ContentWriter w;
    Bytes body(static_cast<size_t>(bodyBytes), 0xAB);
    auto slots = [&] { return std::vector<ContentSlot>(records, ContentSlot(body)); };
    w.images = slots();
    w.waves = std::vector<Bytes>(records, body);
    w.sounds = slots();
    w.fonts = slots();
    w.cursors = slots();
    w.tiles = slots();
    w.objects = slots();
    w.collisions = slots();
    w.particles = slots();
    w.stringCount = records;
    std::vector<PackEntry> pictures, sounds;
    for (int i = 0; i < records; ++i) {
        w.groups.push_back("Group" + std::to_string(i));
        w.levels.push_back({"Level" + std::to_string(i) + ".mv", body});
        w.guis.push_back({"Screen" + std::to_string(i) + ".mv", body});
        w.setString(i, u"A localized text of moderate length");
        pictures.push_back({i, Bytes(static_cast<size_t>(bodyBytes), 0xCD)});
        sounds.push_back({i, Bytes(static_cast<size_t>(bodyBytes), 0xEF)});
    }
    w.graphicsPack = pictures;
    w.soundPack = sounds;
    return w;
}

// One content folder per shape, written once for the whole run (the large
// ones take seconds to write) and entered by each benchmark that uses it.
struct ContentFolder {
    TempDir dir;
    std::vector<std::string> files;
};

ContentFolder& enterContent(int records, int bodyBytes) {
    static std::map<std::pair<int, int>, std::unique_ptr<ContentFolder>> folders;
    auto& folder = folders[{records, bodyBytes}];
    if (!folder) {
        folder = std::make_unique<ContentFolder>();  // enters the folder
        ContentWriter w = largeGame(records, bodyBytes);
        w.write();
        folder->files = {w.mainPath(), w.localizationPath(), "Content/Graphics.mvx", "Content/Sound.mvx"};
    }
    if (::chdir(folder->dir.path().c_str()) != 0) std::abort();
    ::setenv("XDG_DATA_HOME", folder->dir.dataHome().c_str(), 1);
    return *folder;
}

// A few slots only: looking at a slot may make its record, and the records
// made here would be destroyed inside the timing.
template <typename T>
bool anyLoaded(const RecordTable<T>& table) {
    for (int32_t i : {0, table.count / 2, table.count - 1})
        if (table.slots[i] && table.slots[i]->loaded) return true;
    return false;
}

void BM_ContentStartUp(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    enterContent(records, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        Data* data = new Data();
        gData = data;
        data->load();
        state.PauseTiming();
        bool readBodies = anyLoaded(data->images) || anyLoaded(data->waves) || anyLoaded(data->sounds) ||
                          anyLoaded(data->fonts) || anyLoaded(data->cursors) || anyLoaded(data->tiles) ||
                          anyLoaded(data->objects) || anyLoaded(data->collisions) || anyLoaded(data->particles);
        bool indexed = data->images.slots[records - 1]->inPack && data->waves.slots[records - 1]->inPack;
        if (readBodies || !indexed || data->strings.count != records || data->guis.count != records) {
            state.SkipWithError("start-up read more or less than the tables");
            break;
        }
        state.ResumeTiming();
        delete data;
    }
    gData = nullptr;
    setConsoleLogPath("");
    state.counters["records"] = 12.0 * records;
}

void BM_ContentBareRead(benchmark::State& state) {
    ContentFolder& folder = enterContent(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<char> buffer(128 * 1024);
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& file : folder.files) {
            int fd = ::open(file.c_str(), O_RDONLY);
            if (fd < 0) {
                state.SkipWithError("content file missing");
                return;
            }
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += n;
            ::close(fd);
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetBytesProcessed(bytes);
}

void BM_ContentHeaderTouch(benchmark::State& state) {
    const int bodyBytes = static_cast<int>(state.range(1));
    ContentFolder& folder = enterContent(static_cast<int>(state.range(0)), bodyBytes);
    const size_t stride = static_cast<size_t>(bodyBytes) + 5;
    unsigned sum = 0;
    // Zero, but not known to be: each step then depends on the byte read, as
    // the next header's place depends on the size before it.
    const size_t zero = state.range(0) < 0 ? 1 : 0;
    for (auto _ : state) {
        for (const std::string& file : folder.files) {
            int fd = ::open(file.c_str(), O_RDONLY);
            struct stat st;
            if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0) {
                state.SkipWithError("content file missing");
                return;
            }
            size_t size = static_cast<size_t>(st.st_size);
            void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            ::close(fd);
            if (map == MAP_FAILED) {
                state.SkipWithError("content file not mapped");
                return;
            }
            const auto* bytes = static_cast<const unsigned char*>(map);
            for (size_t at = 0; at < size; at += stride + (bytes[at] & zero)) sum += bytes[at];
            ::munmap(map, size);
        }
    }
    benchmark::DoNotOptimize(sum);
}

// The first search by name walks every packed entry's name once, after
// start-up, to hash them; a search is then only a pass over the hashes.
// Arguments: packed levels, bytes in every level body.
void BM_ContentFirstSearch(benchmark::State& state) {
    static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<ContentFolder>> folders;
    const int entries = static_cast<int>(state.range(0));
    auto& folder = folders[{state.range(0), state.range(1)}];
    if (!folder) {
        folder = std::make_unique<ContentFolder>();
        ContentWriter w;
        Bytes body(static_cast<size_t>(state.range(1)), 0xAB);
        for (int i = 0; i < entries; ++i) w.levels.push_back({"Level" + std::to_string(i) + ".mv", body});
        w.write();
    }
    if (::chdir(folder->dir.path().c_str()) != 0) std::abort();
    ::setenv("XDG_DATA_HOME", folder->dir.dataHome().c_str(), 1);
    const std::string last = "Level" + std::to_string(entries - 1) + ".mv";
    for (auto _ : state) {
        state.PauseTiming();
        Data* data = new Data();
        gData = data;
        data->load();
        state.ResumeTiming();
        LevelData* found = data->findLevelData(last.c_str());
        state.PauseTiming();
        if (!found) {
            state.SkipWithError("the last level was not found");
            break;
        }
        delete data;
        state.ResumeTiming();
    }
    gData = nullptr;
    setConsoleLogPath("");
}

void contentShapes(benchmark::internal::Benchmark* b) {
    b->Args({10000, 0})->Args({10000, 8192})->Args({100000, 0})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ContentBareRead)->Apply(contentShapes);
BENCHMARK(BM_ContentHeaderTouch)->Apply(contentShapes);
BENCHMARK(BM_ContentStartUp)->Apply(contentShapes);
BENCHMARK(BM_ContentFirstSearch)
    ->Args({300000, 0})
    ->Args({300000, 100})
    ->Args({30000, 8192})
    ->Unit(benchmark::kMillisecond);

}  // namespace
