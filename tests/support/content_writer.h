// Builds a whole game's content from a compact description in a test: the
// main content file in the packed or the loose layout with every section and
// record envelope, the graphics and sound packs with their indexes, both
// localization forms and the loose GUI and level files.
//
// Record bodies are raw bytes. Typed body writers (images, handler sets,
// levels, ...) live in their own files beside this one and return Bytes to
// put in a slot, e.g. `w.fonts.push_back(ContentSlot(fontBody(...)))`.
//
//     ContentWriter w;
//     w.images = {ContentSlot(imageBody), ContentSlot::empty()};
//     w.stringCount = 20;
//     w.addTextLine(12, u"Hello");
//     w.write();             // into the working directory (a TempDir)
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/content_writer_bytes.h"

enum class ContentLayout { Packed, Loose };
// Packed layout: Text is "Localization/Localization.mvx", Record is
// "Content/Localization.mvx" followed by the localized-image pack index. The
// loose layout always writes the record form ("Content/Data/Localization.mv").
enum class LocalizationForm { Text, Record };

// A slot of a table with present bytes: absent, or a record with its body.
struct ContentSlot {
    ContentSlot() = default;
    explicit ContentSlot(Bytes recordBody) : body(std::move(recordBody)) {}
    static ContentSlot empty() {
        ContentSlot s;
        s.present = false;
        return s;
    }
    bool present = true;
    Bytes body;
};

// A packed level or GUI screen (in the loose layout: a file of that name).
struct NamedContent {
    std::string name;
    Bytes body;
};

// One entry of a pack index: the record it belongs to and the entry's bytes.
struct PackEntry {
    int32_t index = 0;
    Bytes body;
};

// One entry of the main file's localized-image list.
struct LocalizedImage {
    int32_t image = 0;
    std::string name;
};

struct ContentWriter {
    ContentLayout layout = ContentLayout::Packed;

    // Header: the two short strings, then any further header bytes.
    std::string userFolder = "MarvenneTest";
    std::string saveFile = "Save.dat";
    Bytes headerTail;

    std::vector<std::string> groups;
    std::vector<ContentSlot> images;
    std::vector<Bytes> waves;  // every wave slot holds a record
    std::vector<ContentSlot> sounds, fonts, cursors, tiles, objects, collisions, particles;
    Bytes inputBindings;       // body of the input-binding block
    Bytes gameHandlers;        // body of the game's handler set
    Bytes levelHandlers;       // body of the shared level handler set
    int32_t stringCount = 0;   // size of the strings table
    std::vector<LocalizedImage> localizedImages;
    std::vector<NamedContent> levels, guis;

    // Localization.
    bool writeLocalization = true;
    LocalizationForm localizationForm = LocalizationForm::Record;
    // Record form: slot i is string i; an absent slot has a present byte of 0.
    std::vector<std::optional<std::u16string>> strings;
    // Record form, packed layout: the localized-image index after the strings.
    std::vector<PackEntry> localizationImages;
    // Text form: the lines after the byte-order signature, exactly as written.
    std::u16string localizationText;

    // Packs (packed layout only); not written when unset.
    std::optional<std::vector<PackEntry>> graphicsPack;
    std::optional<std::vector<PackEntry>> soundPack;

    // Appends "id|second|text" and CR LF to localizationText.
    void addTextLine(int32_t id, const std::u16string& text, const std::u16string& second = u"x");
    // Sets record-form string id (growing the table of strings as needed).
    void setString(int32_t id, const std::u16string& text);

    Bytes mainFile() const;
    Bytes localizationFile() const;
    static Bytes packFile(const std::vector<PackEntry>& entries);

    std::string mainPath() const;
    std::string localizationPath() const;

    // Writes every file of the layout under root (created as needed).
    void write(const std::string& root = ".") const;
};

// Writes bytes to path, creating its folders.
void writeFileBytes(const std::string& path, const Bytes& bytes);
Bytes readFileBytes(const std::string& path);
