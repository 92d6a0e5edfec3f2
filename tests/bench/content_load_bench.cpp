// Start-up loading of a large game: 10,000 records in every table, both packs
// indexing every image and wave, 10,000 localized strings. Start-up must read
// the tables only: no record body, no pixels, no sound data.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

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
#include "world/object_data.h"
#include "world/particle_data.h"
#include "world/tile_data.h"

namespace {

constexpr int kRecords = 10000;

ContentWriter largeGame() {
    ContentWriter w;
    Bytes body(32, 0xAB);
    auto slots = [&] { return std::vector<ContentSlot>(kRecords, ContentSlot(body)); };
    w.images = slots();
    w.waves = std::vector<Bytes>(kRecords, body);
    w.sounds = slots();
    w.fonts = slots();
    w.cursors = slots();
    w.tiles = slots();
    w.objects = slots();
    w.collisions = slots();
    w.particles = slots();
    w.stringCount = kRecords;
    std::vector<PackEntry> pictures, sounds;
    for (int i = 0; i < kRecords; ++i) {
        w.groups.push_back("Group" + std::to_string(i));
        w.levels.push_back({"Level" + std::to_string(i) + ".mv", body});
        w.guis.push_back({"Screen" + std::to_string(i) + ".mv", body});
        w.setString(i, u"A localized text of moderate length");
        pictures.push_back({i, Bytes(64, 0xCD)});
        sounds.push_back({i, Bytes(64, 0xEF)});
    }
    w.graphicsPack = pictures;
    w.soundPack = sounds;
    return w;
}

template <typename T>
bool anyLoaded(const RecordTable<T>& table) {
    for (int32_t i = 0; i < table.count; ++i)
        if (table.slots[i] && table.slots[i]->loaded) return true;
    return false;
}

void BM_ContentStartUp(benchmark::State& state) {
    TempDir dir;
    largeGame().write();
    for (auto _ : state) {
        Data* data = new Data();
        gData = data;
        data->load();
        state.PauseTiming();
        bool readBodies = anyLoaded(data->images) || anyLoaded(data->waves) || anyLoaded(data->sounds) ||
                          anyLoaded(data->fonts) || anyLoaded(data->cursors) || anyLoaded(data->tiles) ||
                          anyLoaded(data->objects) || anyLoaded(data->collisions) || anyLoaded(data->particles);
        bool indexed = data->images.slots[kRecords - 1]->inPack && data->waves.slots[kRecords - 1]->inPack;
        if (readBodies || !indexed || data->strings.count != kRecords) {
            state.SkipWithError("start-up read more or less than the tables");
            break;
        }
        state.ResumeTiming();
        delete data;
    }
    setConsoleLogPath("");
    state.counters["records"] = 12.0 * kRecords;
}
BENCHMARK(BM_ContentStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
