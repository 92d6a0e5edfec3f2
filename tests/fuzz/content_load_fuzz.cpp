// Start-up loading of damaged content. The fatal path is expected (it ends a
// run cleanly); a crash, a sanitizer report or a hang is a finding.
//
// The input either is the main content file itself (mode bit 2), or patches a
// valid generated game (main file, localization, packs) byte by byte and cuts
// one of its files, so that deep sections are reached without a seed corpus.
// Fatal errors are made catchable by a system whose exitProcess throws, so no
// fork is needed per input. The target works in a scratch folder of its own
// (it changes the working directory), so give corpus and artifact paths as
// absolute paths.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/headless/headless_system.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "ui/gui_data.h"
#include "world/level_data.h"

namespace {

struct FatalExit {
    int code;
};

class CatchingSystem : public platform::HeadlessSystem {
public:
    [[noreturn]] void exitProcess(int code) override { throw FatalExit{code}; }
};

CatchingSystem& catchingSystem() {
    static CatchingSystem system;
    return system;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

ContentWriter baseContent(bool packed, bool textForm) {
    ContentWriter w;
    w.layout = packed ? ContentLayout::Packed : ContentLayout::Loose;
    w.localizationForm = textForm ? LocalizationForm::Text : LocalizationForm::Record;
    w.groups = {"Enemies", "Items"};
    w.images = {ContentSlot(text("image-0")), ContentSlot::empty(), ContentSlot(text("image-2"))};
    w.waves = {text("wave-0"), text("wave-1")};
    w.sounds = {ContentSlot(text("sound")), ContentSlot::empty()};
    w.fonts = {ContentSlot(text("font"))};
    w.cursors = {ContentSlot::empty(), ContentSlot(text("cursor"))};
    w.tiles = {ContentSlot(text("tile"))};
    w.objects = {ContentSlot(text("object")), ContentSlot(text("object-1"))};
    w.collisions = {ContentSlot(text("collision"))};
    w.particles = {ContentSlot(text("particle"))};
    w.inputBindings = text("input");
    w.gameHandlers = text("game");
    w.levelHandlers = text("level");
    w.stringCount = 6;
    w.localizedImages = {{0, "Localization/Flag.png"}, {1, "Empty.png"}};
    w.levels = {{"Level1.mv", text("level-one")}};
    w.guis = {{"Interface.mv", text("screen")}};
    w.setString(0, u"Hello");
    w.setString(3, u"World");
    w.localizationImages = {{2, text("localized-pixels")}};
    w.addTextLine(1, u"One");
    w.addTextLine(5, u"Five");
    w.graphicsPack = std::vector<PackEntry>{{0, text("pixels")}, {2, text("more")}};
    w.soundPack = std::vector<PackEntry>{{1, text("pcm")}};
    return w;
}

void mutate(FuzzedDataProvider& in, Bytes& file) {
    if (!file.empty() && in.ConsumeBool()) file.resize(in.ConsumeIntegralInRange<size_t>(0, file.size() - 1));
    while (in.remaining_bytes() >= 2 && !file.empty()) {
        size_t at = in.ConsumeIntegralInRange<size_t>(0, file.size() - 1);
        file[at] = in.ConsumeIntegral<uint8_t>();
    }
}

// Everything a later caller can reach with what start-up built.
void useTables(Data& d) {
    for (int32_t i = 0; i < d.images.count; ++i)
        if (d.images.slots[i]) delete d.openAt(d.images.slots[i]->bodyOffset);
    delete d.openGameScript();
    delete d.openLevelScript();
    delete d.openAt(d.inputRecord);
    for (int32_t i = 0; i < d.levels.count; ++i) delete d.openLevel(d.levels.slots[i]->name);
    for (int32_t i = 0; i < d.guis.count; ++i) delete d.openGui(d.guis.slots[i]->name);
    for (int32_t i = 0; i < d.strings.count; ++i) d.getText(i);
    d.getImage(0);
    d.getWave(1);
    d.unloadUnused();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    catchingSystem().echoMessageBoxes = false;
    platform::installSystem(&catchingSystem());
    const std::string& root = fuzz::scratchFolder("content_load_fuzz");
    if (::chdir(root.c_str()) != 0) std::abort();
    std::filesystem::create_directories(root + "/xdg-data");
    ::setenv("XDG_DATA_HOME", (root + "/xdg-data").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    uint8_t mode = in.ConsumeIntegral<uint8_t>();
    bool packed = mode & 1;
    bool textForm = mode & 2;
    ContentWriter w = baseContent(packed, textForm);

    // The layout and the localization form follow from which files exist.
    std::error_code ec;
    if (!packed) std::filesystem::remove("Content/Data.mvx", ec);
    if (!packed || !textForm) std::filesystem::remove("Localization/Localization.mvx", ec);
    w.write();
    // Damaged headers name new user folders; keep their number small.
    static int runs = 0;
    if (++runs % 256 == 0) {
        std::filesystem::path home(std::getenv("XDG_DATA_HOME"));
        std::filesystem::remove_all(home, ec);
        std::filesystem::create_directories(home, ec);
    }

    if (mode & 4) {
        std::vector<uint8_t> main = in.ConsumeRemainingBytes<uint8_t>();
        writeFileBytes(w.mainPath(), main);
    } else {
        const std::string targets[] = {w.mainPath(), w.localizationPath(), "Content/Graphics.mvx",
                                       "Content/Sound.mvx"};
        const std::string& target = targets[(mode >> 3) % 4];
        Bytes file = readFileBytes(target);
        mutate(in, file);
        writeFileBytes(target, file);
    }

    try {
        std::unique_ptr<Data> d(new Data());
        gData = d.get();
        d->load();
        useTables(*d);
    } catch (const FatalExit& e) {
        if (e.code != 1) __builtin_trap();
    }
    gData = nullptr;
    setConsoleLogPath("");
    // The recorded boxes would grow with every run.
    catchingSystem().messageBoxes.clear();
    return 0;
}
