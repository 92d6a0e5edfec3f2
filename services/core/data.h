// The content manager: chooses the packed or the loose layout, sets up the
// user folder with Console.txt and the save-file path, walks the tables of
// the main content file, the localized strings and the pack indexes (each
// record, string and name is read when it is first looked at), hands records
// out by index, opens streams for record bodies, levels, GUI screens, handler
// sets and the save file, and unloads what nobody uses.
//
// Content that points outside its file (a count, size or offset) ends in the
// fatal path naming the file. Indexes that only name a slot (string ids of the
// text localization, pack index entries) are ignored when the slot is absent.
#pragma once
#include <cstdint>
#include <string>

#include "services/core/data_texts.h"
#include "services/core/ptr_list.h"
#include "services/core/record_table.h"
#include "services/core/text.h"

class CollisionData;
class CursorData;
class FileStream;
class Font;
class GuiData;
class Image;
class LevelData;
class Localization;
class ObjectData;
class ParticleData;
class Sound;
class TileData;
class VarUnicode;
class Wave;

// savePath and consolePath hold at most 255 units and the terminator.
constexpr int kDataPathSize = 256;

// A name of a file or folder in the application-data folder, as the main file
// gives it: false for one that could leave that folder or name it itself.
bool isPlainName(const char* name);
// The user folder folderName under the application-data folder savePath; ""
// when the folder, its Console.txt or the save file saveName in it would not
// fit kDataPathSize.
std::u16string userFolderPath(const char16_t* savePath, const char* folderName, const char* saveName);

class Data {
public:
    // Chooses the layout by whether "Content/Data.mvx" exists and takes the
    // per-user application-data folder; reads nothing yet.
    Data();
    // Deletes entries, records (users of images and waves before them), group
    // names, strings, external images and wide-text variables.
    virtual ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // Start-up: user folder, main content file, localization, pack indexes.
    void load();

    // Getters: null for an index out of range or an empty slot.
    Image* getImage(int32_t index);             // counts a use; loads nothing
    Wave* getWave(int32_t index);               // counts a use; loads nothing
    Sound* getSound(int32_t index);             // loads its variants; not counted
    Font* getFont(int32_t index);               // counts a use and loads
    CursorData* getCursorData(int32_t index);   // loads; not counted
    TileData* getTileData(int32_t index);       // counts a use and loads
    ObjectData* getObjectData(int32_t index);   // counts a use and loads
    CollisionData* getCollisionData(int32_t index);  // counts a use and loads
    ParticleData* getParticleData(int32_t index);    // loads; not counted
    Localization* getString(int32_t id) const;  // its text read on first look
    // The text of string id, or null.
    const char16_t* getText(int32_t id) const;

    // Use count + 1 (up) or - 1; nothing for a bad index or an empty slot.
    void changeSoundRef(int32_t index, bool up);
    void changeParticleRef(int32_t index, bool up);

    // The first packed entry of that exact name, else null.
    GuiData* findGuiData(const char* name) const;
    LevelData* findLevelData(const char* name) const;

    // Streams the caller deletes. openAt: the main content file positioned at
    // a body offset. openGui / openLevel: the packed entry's body, or the
    // loose file of that name; a name without an entry or file is fatal
    // ("File not found [%s]!").
    FileStream* openAt(int32_t bodyOffset) const;
    FileStream* openGui(const char* name) const;
    FileStream* openLevel(const char* name) const;
    FileStream* openGameScript() const;
    FileStream* openLevelScript() const;
    // The save file for reading, or null when there is none.
    FileStream* openUserFile() const;
    void deleteUserFile() const;

    // Loads every image that someone uses and that is not loaded, then resets
    // the game clock so that the load time is no frame.
    void loadReferencedImages();
    // Unloads what no user counts (users first, so an image or wave used only
    // by records unloaded here goes too). Records stay in their tables.
    void unloadUnused();

    // The digit-group separator of the number functions ('.' at start).
    char& groupSeparator() { return gGroupSeparator; }
    char16_t& groupSeparatorW() { return gGroupSeparatorW; }

    // The user folder + the save-file name once loaded (before: the
    // application-data folder). Wide, for FileStream.
    char16_t savePath[kDataPathSize] = {};
    // Console.txt in the user folder; empty until the user folder is set up.
    char16_t consolePath[kDataPathSize] = {};
    bool packed = false;
    bool textLocalization = false;              // packed and "Localization/Localization.mvx" exists
    const char* mainPath = nullptr;
    const char* graphicsPath = nullptr;         // null in the loose layout
    const char* localizationPath = nullptr;
    const char* soundPath = nullptr;            // null in the loose layout
    const char* guiFolder = nullptr;            // null in the packed layout
    const char* levelsFolder = nullptr;         // null in the packed layout

    // Body offsets in the main content file; -1 until read.
    int32_t inputRecord = -1;                   // the input-binding block
    int32_t gameScriptRecord = -1;              // the game's handler set
    int32_t levelScriptRecord = -1;             // the handler set every level shares

    // Group names, entry names and localized strings, as they are read;
    // declared before the tables, so it outlives every record that points
    // into it.
    DataTexts texts;

    int32_t groupCount = 0;
    // Object group name index (in texts), read from the main content file
    // the first time it is asked for; null for an index out of range.
    const char* groupName(int32_t index);

    RecordTable<Image> images;
    RecordTable<Wave> waves;
    RecordTable<Sound> sounds;
    RecordTable<Font> fonts;
    RecordTable<CursorData> cursors;
    RecordTable<TileData> tiles;
    RecordTable<ObjectData> objects;
    RecordTable<CollisionData> collisions;
    RecordTable<ParticleData> particles;
    RecordTable<Localization> strings;
    RecordTable<LevelData> levels;              // packed layout only
    RecordTable<GuiData> guis;                  // packed layout only

    PtrList<Image> externalImages{};            // pictures loaded from any file; owned
    PtrList<VarUnicode> wideTexts{};            // owned

private:
    void openUserFolder();
    void loadMain();
    void loadLocalization();
    void loadTextLocalization();
    void loadRecordLocalization();
    void loadPacks();
    template <typename T>
    void readSlots(FileStream& stream, RecordTable<T>& table, bool presentBytes);
    void readGroups(FileStream& stream);
    void readNamedEntries(FileStream& stream, bool levelEntries);
    void walkNamedEntries(FileStream& stream, int32_t count, bool levelEntries, uint16_t* hashes);
    // The hash of each packed entry's name, read from the main content file
    // on the first search, so that a search makes only the entries whose
    // hash matches.
    const uint16_t* nameHashes(bool levelEntries) const;
    // Make a waiting record on first look, reading its file on from the
    // noted entry start over steps entries to its own.
    template <typename T, bool kPresentBytes>
    static void walkToRecord(void* data, RecordTable<T>& table, int32_t index, int32_t mark, int32_t steps);
    static void walkToString(void* data, RecordTable<Localization>& table, int32_t index, int32_t mark, int32_t steps);
    template <typename T>
    static void walkToEntry(void* data, RecordTable<T>& table, int32_t index, int32_t mark, int32_t steps);
    void readLocalizedImages(FileStream& stream);
    FileStream* openNamed(const char* folder, const char* name, int32_t packedOffset, bool found) const;

    // Where every kGroupMark-th group name starts in the main content file,
    // and the names asked for so far.
    int32_t levelEntriesStart = -1;             // the first packed entry of each kind
    int32_t guiEntriesStart = -1;
    mutable uint16_t* levelNameHashes = nullptr;
    mutable uint16_t* guiNameHashes = nullptr;
    static constexpr int32_t kGroupMark = 64;
    int32_t* groupMarks_ = nullptr;
    char** groupNames_ = nullptr;
};

extern Data* gData;
