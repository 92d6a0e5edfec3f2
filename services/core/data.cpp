/*
 * Decides between the packed and the loose content layout, then serves records by index or name
 * and opens streams on record bodies, levels, screens and the save file. The constructor must run
 * before load, which sets up the user folder and fills the tables. From then on a lookup may
 * reopen a content file: the walkers start at a noted offset, step over the entries before the
 * wanted one and put it into its table. Name hashes and group names are likewise read on first use
 * and kept.
 */
#include "services/core/data.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/system.h"
#include "services/core/console.h"
#include "services/core/data_reading.h"
#include "services/core/data_records.h"
#include "services/core/file_stream.h"
#include "services/core/localization.h"
#include "services/devices/cursor_data.h"
#include "services/devices/sound.h"
#include "services/devices/wave.h"
#include "services/render/font.h"
#include "services/render/image.h"

Data* gData = nullptr;

namespace {

constexpr const char* kPackedMain = "Content/Data.mvx";

// Each successful call adds one use, so the caller owes one give-back per call, not per record.
template <typename T>
T* counted(RecordTable<T>& table, int32_t index) {
    T* record = table.at(index);
    if (record) ++record->useCount;
    return record;
}

// Counted before loading: a body that asks for its own record again finds it
// counted and marked as loading.
template <typename T>
T* countedAndLoaded(RecordTable<T>& table, int32_t index) {
    T* record = counted(table, index);
    if (record) record->load();
    return record;
}

template <typename T>
T* loadedOnly(RecordTable<T>& table, int32_t index) {
    T* record = table.at(index);
    if (record) record->load();
    return record;
}

// The way to count uses of sounds and particles, whose getters leave the count alone.
template <typename T>
void changeRef(RecordTable<T>& table, int32_t index, bool up) {
    if (T* record = table.at(index)) record->useCount += up ? 1 : -1;
}

// An entry still waiting is made only when its name's hash matches.
template <typename T>
T* findEntry(const RecordTable<T>& table, const uint16_t* hashes, const char* name) {
    if (!name) return nullptr;
    uint16_t hash = content::nameHash(name, std::strlen(name));
    for (int32_t i = 0; i < table.count; ++i) {
        // A made entry skips the hash test and goes straight to the name comparison. hashes is
        // null only while the table is empty, and then the loop never reads it.
        if (table.isWaiting(i) && hashes[i] != hash) continue;
        T* entry = table.at(i);
        // Different names can share a 16-bit hash, so the full comparison decides.
        if (entry && strEquals(entry->name, name)) return entry;
    }
    return nullptr;
}

}  // namespace

Data::Data() {
    packed = fileExists(u"Content/Data.mvx");
    if (packed) {
        mainPath = kPackedMain;
        textLocalization = fileExists(u"Localization/Localization.mvx");
        localizationPath = textLocalization ? "Localization/Localization.mvx" : "Content/Localization.mvx";
        graphicsPath = "Content/Graphics.mvx";
        soundPath = "Content/Sound.mvx";
    } else {
        mainPath = "Content/Data/Data.mv";
        localizationPath = "Content/Data/Localization.mv";
        // The trailing slash is needed: openNamed joins folder and name with nothing between them.
        guiFolder = "Content/Data/Gui/";
        levelsFolder = "Content/Data/Levels/";
    }
    // A folder that does not fit would put the user folder somewhere else.
    std::u16string appData = utf8ToWide(platform::sys().appDataFolder());
    // 255 units still fit with the terminator; 256 end here.
    if (appData.size() >= static_cast<size_t>(kDataPathSize)) Console::fatal("User folder path too long!");
    wstrCopyBounded(savePath, appData.c_str(), kDataPathSize);
    gGroupSeparator = '.';
    gGroupSeparatorW = u'.';
}

void Data::load() {
    // Must come first: it gives Console.txt its path, and log writes nothing until that is set.
    openUserFolder();
    Console::log("Initialization data...");
    loadMain();
    loadLocalization();
    loadPacks();
    Console::log("Init data successfully");
}

Image* Data::getImage(int32_t index) { return counted(images, index); }
Wave* Data::getWave(int32_t index) { return counted(waves, index); }
Sound* Data::getSound(int32_t index) { return loadedOnly(sounds, index); }
Font* Data::getFont(int32_t index) { return countedAndLoaded(fonts, index); }
CursorData* Data::getCursorData(int32_t index) { return loadedOnly(cursors, index); }
TileData* Data::getTileData(int32_t index) { return countedAndLoaded(tiles, index); }
ObjectData* Data::getObjectData(int32_t index) { return countedAndLoaded(objects, index); }
CollisionData* Data::getCollisionData(int32_t index) { return countedAndLoaded(collisions, index); }
ParticleData* Data::getParticleData(int32_t index) { return loadedOnly(particles, index); }
Localization* Data::getString(int32_t id) const { return strings.at(id); }

const char16_t* Data::getText(int32_t id) const {
    Localization* string = strings.at(id);
    return string ? string->text : nullptr;
}

void Data::changeSoundRef(int32_t index, bool up) { changeRef(sounds, index, up); }
void Data::changeParticleRef(int32_t index, bool up) { changeRef(particles, index, up); }

GuiData* Data::findGuiData(const char* name) const { return findEntry(guis, nameHashes(false), name); }
LevelData* Data::findLevelData(const char* name) const { return findEntry(levels, nameHashes(true), name); }

const uint16_t* Data::nameHashes(bool levelEntries) const {
    // A reference to the cached pointer, so that the assignment at the end fills the right member
    // for either kind.
    uint16_t*& hashes = levelEntries ? levelNameHashes : guiNameHashes;
    int32_t count = levelEntries ? levels.count : guis.count;
    int32_t start = levelEntries ? levelEntriesStart : guiEntriesStart;
    // Returns the cached array, or null when the table is empty or its start has not been noted.
    if (hashes || count <= 0 || start < 0) return hashes;
    // Read, not mapped: the file may have been cut since start-up (another
    // program updating the game), and a read past its end is fatal where a
    // mapped page past it would be a bus error.
    std::unique_ptr<FileStream> stream(openAt(start));
    auto* computed = new uint16_t[count];
    // Only the hashes are written: the walk notes nothing in the tables.
    const_cast<Data*>(this)->walkNamedEntries(*stream, count, levelEntries, computed);
    // Data keeps the array; readNamedEntries deletes it when the table is read again.
    hashes = computed;
    return hashes;
}

const char* Data::groupName(int32_t index) {
    if (index < 0 || index >= groupCount) return nullptr;
    // The parentheses zero the array, and null marks a name not read yet.
    if (!groupNames_) groupNames_ = new char*[groupCount]();
    if (!groupNames_[index]) {
        // The names from the mark before index to the next mark are read at once.
        int32_t first = index / kGroupMark * kGroupMark;
        // With kGroupMark 64 and 150 groups, index 130 gives first 128 and end 150, read from mark
        // 2; index 70 gives 64 to 128, from mark 1.
        int32_t end = first + kGroupMark < groupCount ? first + kGroupMark : groupCount;
        std::unique_ptr<FileStream> stream(openAt(groupMarks_[index / kGroupMark]));
        for (int32_t i = first; i < end; ++i) {
            // Read even when the slot is already filled, because the stream has to move past this
            // name to reach the next.
            char* name = texts.readString(*stream);
            if (!groupNames_[i]) groupNames_[i] = name;
        }
    }
    return groupNames_[index];
}

void Data::walkToString(void* data, RecordTable<Localization>& table, int32_t index, int32_t mark, int32_t steps) {
    auto* self = static_cast<Data*>(data);
    FileStream stream(content::widen(self->localizationPath).c_str(), u"rb");
    stream.seek(mark, 0);
    // An absent string is a single zero byte. A present one has a nonzero byte, a length in units
    // and the text, so a length of 5 skips 10 bytes.
    for (int32_t k = 0; k < steps; ++k)
        if (stream.readU8() != 0) stream.seek(stream.readWStringLength() * 2, 1);
    if (stream.readU8() == 0) content::damaged(stream);  // changed since start-up
    table.emplace(index, self->texts.readWString(stream));
}

template <typename T>
void Data::walkToEntry(void* data, RecordTable<T>& table, int32_t index, int32_t mark, int32_t steps) {
    auto* self = static_cast<Data*>(data);
    std::unique_ptr<FileStream> stream(self->openAt(mark));
    for (int32_t k = 0; k < steps; ++k) {
        // Passes the name without storing it; readEnvelope then passes the size and the body.
        content::skip(*stream, static_cast<int32_t>(stream->readStringLength()));
        content::readEnvelope(*stream);
    }
    // Read in a statement of its own: as two arguments of emplace, the name and the envelope could
    // be read in either order.
    const char* name = self->texts.readString(*stream);
    table.emplace(index, name, content::readEnvelope(*stream));
}

// readNamedEntries takes the address of both walkers in another source file, while the template
// body is only here; without these lines the program would not link.
template void Data::walkToEntry(void*, RecordTable<LevelData>&, int32_t, int32_t, int32_t);
template void Data::walkToEntry(void*, RecordTable<GuiData>&, int32_t, int32_t, int32_t);

FileStream* Data::openAt(int32_t bodyOffset) const {
    std::unique_ptr<FileStream> stream(new FileStream(content::widen(mainPath).c_str(), u"rb"));
    // An offset equal to the file size is accepted, as an empty body at the very end has one.
    if (bodyOffset < 0 || bodyOffset > stream->size()) content::damaged(*stream);
    stream->seek(bodyOffset, 0);
    // Ownership passes to the caller, who deletes the stream.
    return stream.release();
}

// The packed layout has no file to report missing, so a name without an
// entry takes the same fatal path as a missing loose file.
FileStream* Data::openNamed(const char* folder, const char* name, int32_t packedOffset, bool found) const {
    if (packed) {
        if (!found) Console::fatal("File not found [%s]!", name ? name : "");
        return openAt(packedOffset);
    }
    std::u16string path = content::widen(folder) + content::widen(name);
    return new FileStream(path.c_str(), u"rb");
}

FileStream* Data::openGui(const char* name) const {
    GuiData* entry = packed ? findGuiData(name) : nullptr;
    // The 0 for a missing entry is never used as an offset: in the packed layout openNamed ends in
    // the fatal path first, and the loose layout ignores it.
    return openNamed(guiFolder, name, entry ? entry->bodyOffset : 0, entry != nullptr);
}

FileStream* Data::openLevel(const char* name) const {
    LevelData* entry = packed ? findLevelData(name) : nullptr;
    return openNamed(levelsFolder, name, entry ? entry->bodyOffset : 0, entry != nullptr);
}

// Both script offsets are -1 until loadMain has run, and openAt refuses a negative offset as
// damage.
FileStream* Data::openGameScript() const { return openAt(gameScriptRecord); }
FileStream* Data::openLevelScript() const { return openAt(levelScriptRecord); }

FileStream* Data::openUserFile() const {
    // Having no save file is a normal state, so it is reported as null rather than through the
    // fatal path.
    if (!fileExists(savePath)) return nullptr;
    return new FileStream(savePath, u"rb");
}

// Call only after openUserFolder: until then savePath names the application-data folder, not the
// save file.
void Data::deleteUserFile() const { platform::deleteFile(wideToUtf8(savePath)); }
