// Start-up reading of the main content file: the user folder named by its
// header, then its sections in file order. Only the tables are read; every
// record keeps the offset of its body.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/system.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/data_reading.h"
#include "services/core/data_records.h"
#include "services/core/file_stream.h"
#include "services/core/localization.h"
#include "services/devices/cursor_data.h"
#include "services/devices/sound.h"
#include "services/devices/wave.h"
#include "services/render/font.h"
#include "services/render/image.h"

namespace {

// More localized strings than any game has: the strings count has no bytes
// of its own in the file to bound it, and a damaged one must not allocate
// gigabytes.
constexpr int32_t kMaxStrings = 1 << 20;

void copyPath(char16_t* dst, const std::u16string& src) {
    if (src.size() >= static_cast<size_t>(kDataPathSize)) Console::fatal("User folder path too long!");
    wstrCopyBounded(dst, src.c_str(), kDataPathSize);
}

}  // namespace

// A name from content that could leave the application-data folder (or
// name the folder itself) is refused.
bool isPlainName(const char* name) {
    if (!name[0] || std::strcmp(name, ".") == 0) return false;
    return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

std::u16string userFolderPath(const char16_t* savePath, const char* folderName, const char* saveName) {
    std::u16string folder = std::u16string(savePath) + u"/" + content::widen(folderName);
    const size_t longestFile = std::max(std::strlen(saveName), std::strlen("Console.txt"));
    if (folder.size() + 1 + longestFile >= static_cast<size_t>(kDataPathSize)) return std::u16string();
    return folder;
}

void Data::openUserFolder() {
    std::u16string main = content::widen(mainPath);
    if (!fileExists(main.c_str())) {
        platform::sys().messageBox("SHUTDOWN ERROR", "Can't find main game data file!", platform::MessageIcon::Error);
        platform::sys().exitProcess(1);
    }
    std::string folderName, saveName;
    {
        FileStream stream(main.c_str(), u"rb");
        stream.readI32();
        folderName = stream.readShortString();
        saveName = stream.readShortString();
    }
    if (!isPlainName(folderName.c_str())) Console::fatal("Bad user folder name in [%s]!", mainPath);
    if (!isPlainName(saveName.c_str())) Console::fatal("Bad save file name in [%s]!", mainPath);

    std::u16string folder = userFolderPath(savePath, folderName.c_str(), saveName.c_str());
    if (folder.empty()) Console::fatal("User folder path too long!");
    copyPath(savePath, folder + u"/");
    copyPath(consolePath, folder + u"/Console.txt");
    std::u16string save = folder + u"/" + content::widen(saveName.c_str());

    std::string folderUtf8 = wideToUtf8(folder.c_str());
    // The application-data folder may not exist yet on a fresh account.
    platform::createDirectories(folderUtf8);
    std::string consoleUtf8 = wideToUtf8(consolePath);
    platform::deleteFile(consoleUtf8);
    setConsoleLogPath(consoleUtf8.c_str());
    copyPath(savePath, save);
}

template <typename T, bool kPresentBytes>
void Data::walkToRecord(void* data, RecordTable<T>& table, int32_t index, int32_t mark, int32_t steps) {
    std::unique_ptr<FileStream> stream(static_cast<Data*>(data)->openAt(mark));
    for (int32_t k = 0; k < steps; ++k)
        if (!kPresentBytes || stream->readU8() != 0) content::readEnvelope(*stream);
    if (kPresentBytes && stream->readU8() == 0) content::damaged(*stream);  // changed since start-up
    table.emplace(index, content::readEnvelope(*stream));
}

template <typename T>
void Data::readSlots(FileStream& stream, RecordTable<T>& table, bool presentBytes) {
    table.allocate(content::readCount(stream, presentBytes ? 1 : 4));
    if (presentBytes) table.setWalker(&Data::walkToRecord<T, true>, this);
    else table.setWalker(&Data::walkToRecord<T, false>, this);
    const int32_t head = presentBytes ? 5 : 4;
    for (int32_t i = 0; i < table.count;) {
        // The slots whose headers the stream has already buffered are walked
        // here without a call per field; the stream then moves on once.
        auto [bytes, held, start, left] = stream.view();
        int32_t at = 0;
        while (i < table.count && held - at >= head) {
            table.entry(i, start + at);
            if (presentBytes && bytes[at] == 0) {
                ++at;
                ++i;
                continue;
            }
            int32_t size;
            std::memcpy(&size, bytes + at + head - 4, 4);
            if (size < 0 || size > left - at - head) break;  // reported by the checked reading below
            table.waitMarked(i);
            at += head + size;
            ++i;
        }
        if (at > 0) stream.seek(at, 1);
        if (i >= table.count) break;
        // One slot read field by field: its header runs past the buffer (the
        // read refills it), or it is damaged (fatal).
        table.entry(i, stream.tell());
        if (!presentBytes || stream.readU8() != 0) {
            content::readEnvelope(stream);
            table.waitMarked(i);
        }
        ++i;
    }
}

void Data::readLocalizedImages(FileStream& stream) {
    int32_t count = content::readCount(stream, 5);
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = stream.readI32();
        if (!textLocalization) {
            stream.readShortString();
            continue;
        }
        // The image loads as a loose picture from this path (or from a pack
        // that indexes it): its own record body is never read.
        char* name = stream.readString();
        if (index < 0 || index >= images.count) {
            delete[] name;
            content::damaged(stream);
        }
        Image* image = images.slots[index];
        if (!image) {
            delete[] name;
            continue;
        }
        delete[] image->path;
        image->path = name;
        image->loaded = true;
    }
}

// Only the lengths are checked here; every kGroupMark-th name notes where it
// starts, for groupName.
void Data::readGroups(FileStream& stream) {
    int32_t count = content::readCount(stream, 1);
    groupCount = count;
    delete[] groupMarks_;
    groupMarks_ = count > 0 ? new int32_t[(count + kGroupMark - 1) / kGroupMark] : nullptr;
    for (int32_t i = 0; i < count;) {
        auto [bytes, held, start, left] = stream.view();
        int32_t at = 0;
        // Names of one length byte inside the buffer. The buffer may end at
        // a name boundary (or hold nothing after a long name): its end is
        // checked before the next length byte is read.
        while (i < count && at < held && held - at > bytes[at] && bytes[at] < 0x80) {
            if (i % kGroupMark == 0) groupMarks_[i / kGroupMark] = start + at;
            at += 1 + bytes[at];
            ++i;
        }
        if (at > 0) stream.seek(at, 1);
        if (i >= count) break;
        if (i % kGroupMark == 0) groupMarks_[i / kGroupMark] = stream.tell();
        stream.seek(static_cast<int32_t>(stream.readStringLength()), 1);
        ++i;
    }
}

// An entry is {varint name; int32 size; body}: start-up notes where every
// kMark-th starts and which slots hold one; its name is read when it is made.
void Data::readNamedEntries(FileStream& stream, bool levelEntries) {
    int32_t count = content::readCount(stream, 5);
    uint16_t*& hashes = levelEntries ? levelNameHashes : guiNameHashes;
    delete[] hashes;
    hashes = nullptr;
    (levelEntries ? levelEntriesStart : guiEntriesStart) = stream.tell();
    if (levelEntries) {
        levels.allocate(count);
        levels.setWalker(&Data::walkToEntry<LevelData>, this);
    } else {
        guis.allocate(count);
        guis.setWalker(&Data::walkToEntry<GuiData>, this);
    }
    walkNamedEntries(stream, count, levelEntries, nullptr);
}

// With hashes, the hash of each entry's name goes there instead.
void Data::walkNamedEntries(FileStream& stream, int32_t count, bool levelEntries, uint16_t* hashes) {
    auto note = [&](int32_t i, int32_t offset, const char* name, size_t length) {
        if (hashes) {
            hashes[i] = content::nameHash(name, length);
        } else if (levelEntries) {
            levels.entry(i, offset);
            levels.waitMarked(i);
        } else {
            guis.entry(i, offset);
            guis.waitMarked(i);
        }
    };
    std::string name;
    for (int32_t i = 0; i < count;) {
        // The entries whose headers the stream has already buffered (a short
        // name, the size) are walked here; the stream then moves on once.
        auto [bytes, held, start, left] = stream.view();
        int32_t at = 0;
        while (i < count && held - at >= 5 && bytes[at] < 0x80) {
            int32_t n = bytes[at];
            if (held - at < 5 + n) break;
            int32_t size;
            std::memcpy(&size, bytes + at + 1 + n, 4);
            if (size < 0 || size > left - at - 5 - n) break;  // reported by the checked reading below
            note(i, start + at, reinterpret_cast<const char*>(bytes + at + 1), static_cast<size_t>(n));
            at += 5 + n + size;
            ++i;
        }
        if (at > 0) stream.seek(at, 1);
        if (i >= count) break;
        // One entry read field by field: a long name, a header past the
        // buffer (the read refills it), or damage (fatal).
        int32_t offset = stream.tell();
        name.resize(stream.readStringLength());
        stream.readInto(&name[0], static_cast<int>(name.size()));
        content::readEnvelope(stream);
        note(i, offset, name.data(), name.size());
        ++i;
    }
}

void Data::loadMain() {
    FileStream stream(content::widen(mainPath).c_str(), u"rb");
    stream.mapWhole();
    content::skip(stream, stream.readI32());

    readGroups(stream);
    Console::log(" - loaded groups data");

    readSlots(stream, images, true);
    Console::log(" - loaded images data");
    readSlots(stream, waves, false);
    Console::log(" - loaded waves data");
    readSlots(stream, sounds, true);
    Console::log(" - loaded sounds data");
    readSlots(stream, fonts, true);
    Console::log(" - loaded fonts data");
    readSlots(stream, cursors, true);
    Console::log(" - loaded cursors data");
    readSlots(stream, tiles, true);
    Console::log(" - loaded tiles data");
    readSlots(stream, objects, true);
    Console::log(" - loaded objects data");
    readSlots(stream, collisions, true);
    Console::log(" - loaded collisions data");
    readSlots(stream, particles, true);
    Console::log(" - loaded particles data");

    inputRecord = content::readEnvelope(stream);
    gameScriptRecord = content::readEnvelope(stream);
    levelScriptRecord = content::readEnvelope(stream);

    int32_t stringCount = stream.readI32();
    if (stringCount > kMaxStrings) content::damaged(stream);
    strings.allocate(stringCount);

    readLocalizedImages(stream);

    if (!packed) return;
    readNamedEntries(stream, true);
    Console::log(" - loaded levels pack data");
    readNamedEntries(stream, false);
    Console::log(" - loaded gui pack data");
}
