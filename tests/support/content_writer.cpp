/*
 * Turns the fields of a ContentWriter into the files of a packed or a loose layout. write picks
 * the paths, has each file built in memory through a ByteWriter, and hands the bytes to
 * writeFileBytes. Sections carry no tag or name, so the order of the calls in mainFile is the
 * format itself, and moving one shifts everything after it. layout and localizationForm together
 * decide the paths, how some names are encoded, and whether levels and GUI screens sit inside the
 * main file or beside it.
 */
#include "support/content_writer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// An absent slot is a single zero byte with no size after it, so the slots behind it keep their
// indexes. A 3-byte body followed by an empty slot gives 4 (count) + 1 + 4 (size) + 3 + 1 = 13
// bytes.
void writeSlots(ByteWriter& w, const std::vector<ContentSlot>& slots) {
    w.i32(static_cast<int32_t>(slots.size()));
    for (const ContentSlot& s : slots) {
        w.flag(s.present);
        if (s.present) w.record(s.body);
    }
}

void writeNamed(ByteWriter& w, const std::vector<NamedContent>& entries) {
    w.i32(static_cast<int32_t>(entries.size()));
    for (const NamedContent& e : entries) {
        w.string(e.name);
        w.record(e.body);
    }
}

// There is no count here: a 1 announces each entry and a 0 ends the list, so an empty index is
// still one byte long.
void writeIndex(ByteWriter& w, const std::vector<PackEntry>& entries) {
    for (const PackEntry& e : entries) {
        w.u8(1);
        w.i32(e.index);
        w.record(e.body);
    }
    w.u8(0);
}

std::string join(const std::string& root, const std::string& path) {
    return root.empty() || root == "." ? path : root + "/" + path;
}

}  // namespace

void ContentWriter::addTextLine(int32_t id, const std::u16string& text, const std::u16string& second) {
    std::string digits = std::to_string(id);
    // Decimal digits and the minus sign are ASCII, so widening them char by char gives correct
    // UTF-16. Id 12 with text Hello and the default second field appends 12|x|Hello and the line
    // end.
    localizationText += std::u16string(digits.begin(), digits.end());
    localizationText += u"|" + second + u"|" + text + u"\r\n";
}

void ContentWriter::setString(int32_t id, const std::u16string& text) {
    // Grows the table just far enough and never shrinks it. Slots skipped on the way stay unset
    // and are written as absent: setting id 3 in an empty table leaves 0 to 2 absent. The id must
    // not be negative, as it is used as an index.
    if (strings.size() <= static_cast<size_t>(id)) strings.resize(static_cast<size_t>(id) + 1);
    strings[static_cast<size_t>(id)] = text;
}

Bytes ContentWriter::mainFile() const {
    // The header is built in its own buffer because record writes the size before the body.
    ByteWriter header;
    header.shortString(userFolder).shortString(saveFile).bytes(headerTail);

    ByteWriter w;
    w.record(header.out);
    w.i32(static_cast<int32_t>(groups.size()));
    for (const std::string& g : groups) w.string(g);
    writeSlots(w, images);
    w.i32(static_cast<int32_t>(waves.size()));
    // Waves have no present byte, unlike the slot tables around them, so a wave cannot be marked
    // absent.
    for (const Bytes& body : waves) w.record(body);
    writeSlots(w, sounds);
    writeSlots(w, fonts);
    writeSlots(w, cursors);
    writeSlots(w, tiles);
    writeSlots(w, objects);
    writeSlots(w, collisions);
    writeSlots(w, particles);
    w.record(inputBindings).record(gameHandlers).record(levelHandlers);
    // Written as the test set it, not derived from strings or localizationText. A test that adds
    // strings has to set the count itself.
    w.i32(stringCount);
    w.i32(static_cast<int32_t>(localizedImages.size()));
    // Only the packed layout with the text form gives these names a varint length. The loose
    // layout uses the one-byte length even when localizationForm is Text.
    bool varintNames = layout == ContentLayout::Packed && localizationForm == LocalizationForm::Text;
    for (const LocalizedImage& li : localizedImages) {
        w.i32(li.image);
        if (varintNames) w.string(li.name);
        else w.shortString(li.name);
    }
    if (layout == ContentLayout::Packed) {
        writeNamed(w, levels);
        writeNamed(w, guis);
    }
    return w.out;
}

Bytes ContentWriter::localizationFile() const {
    ByteWriter w;
    if (layout == ContentLayout::Packed && localizationForm == LocalizationForm::Text) {
        // The signature leaves as the bytes FF FE, the UTF-16LE mark. No length follows, so the
        // text runs to the end of the file.
        w.u16(0xFEFF);
        w.bytes(utf16Bytes(localizationText));
        return w.out;
    }
    w.i32(static_cast<int32_t>(strings.size()));
    for (const auto& s : strings) {
        w.flag(s.has_value());
        if (s) w.wideString(*s);
    }
    // Follows the last string directly. With no localized images it still adds the closing zero
    // byte.
    if (layout == ContentLayout::Packed) writeIndex(w, localizationImages);
    return w.out;
}

Bytes ContentWriter::packFile(const std::vector<PackEntry>& entries) {
    ByteWriter w;
    writeIndex(w, entries);
    return w.out;
}

std::string ContentWriter::mainPath() const {
    return layout == ContentLayout::Packed ? "Content/Data.mvx" : "Content/Data/Data.mv";
}

std::string ContentWriter::localizationPath() const {
    if (layout == ContentLayout::Loose) return "Content/Data/Localization.mv";
    return localizationForm == LocalizationForm::Text ? "Localization/Localization.mvx" : "Content/Localization.mvx";
}

void ContentWriter::write(const std::string& root) const {
    writeFileBytes(join(root, mainPath()), mainFile());
    if (writeLocalization) writeFileBytes(join(root, localizationPath()), localizationFile());
    if (layout == ContentLayout::Packed) {
        // An unset pack leaves no file, while a set but empty one makes a file holding just the
        // closing zero byte.
        if (graphicsPack) writeFileBytes(join(root, "Content/Graphics.mvx"), packFile(*graphicsPack));
        if (soundPack) writeFileBytes(join(root, "Content/Sound.mvx"), packFile(*soundPack));
        return;
    }
    for (const NamedContent& g : guis) writeFileBytes(join(root, "Content/Data/Gui/" + g.name), g.body);
    for (const NamedContent& l : levels) writeFileBytes(join(root, "Content/Data/Levels/" + l.name), l.body);
}

void writeFileBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::path p(path);
    // A bare file name has no parent path, so there is no folder to create. Folders that already
    // exist are left as they are.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators take the raw bytes, whitespace included. A file that cannot be
    // opened yields an empty result.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
