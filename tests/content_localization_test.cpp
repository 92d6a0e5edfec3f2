// Localized strings in the text form and the record form, and the localized
// images of each.
#include <gtest/gtest.h>

#include <string>

#include "services/core/data.h"
#include "services/core/localization.h"
#include "services/render/image.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/temp_dir.h"

namespace {

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The lines go into the file as given, so a test can write broken ones. Tests that want
// well-formed lines pass an empty text and use addTextLine.
ContentWriter textForm(int32_t stringCount, const std::u16string& lines) {
    ContentWriter w;
    w.localizationForm = LocalizationForm::Text;
    w.stringCount = stringCount;
    w.localizationText = lines;
    return w;
}

// Null becomes a visible marker, so a missing text can be compared and printed and stays distinct
// from an empty one.
std::u16string textOf(int32_t id) {
    const char16_t* t = gData->getText(id);
    return t ? std::u16string(t) : u"<null>";
}

}  // namespace

TEST(ContentTextLocalization, LinesFillTheirIdsAndALaterLineReplaces) {
    TempDir dir;
    ContentWriter w = textForm(20, u"");
    // The ids come out of order and 12 comes twice: a line's id decides its slot, not its
    // position, and the last text for an id stays.
    w.addTextLine(12, u"Hello");
    w.addTextLine(3, u"Three", u"note");
    w.addTextLine(12, u"World", u"y");
    w.write();
    ContentSession data;
    EXPECT_TRUE(data->textLocalization);
    EXPECT_STREQ(data->localizationPath, "Localization/Localization.mvx");
    EXPECT_EQ(data->strings.count, 20);
    EXPECT_EQ(textOf(12), u"World");
    EXPECT_EQ(textOf(3), u"Three");
    EXPECT_EQ(data->getString(13), nullptr);
    EXPECT_EQ(data->getString(0), nullptr);
}

TEST(ContentTextLocalization, WhereTheReadingStops) {
    struct Case {
        const char* what;
        std::u16string lines;
        std::vector<std::pair<int32_t, std::u16string>> expected;
    };
    // The end of the file completes a line only if some text was read: "2|x|Two" counts without CR
    // LF, but "2|x|" does not. Followed by CR LF, an empty text is stored as an empty string.
    const std::vector<Case> cases = {
        {"last line without CR LF", u"1|x|One\r\n2|x|Two", {{1, u"One"}, {2, u"Two"}}},
        {"empty line ends the reading", u"1|x|One\r\n\r\n2|x|Two\r\n", {{1, u"One"}, {2, u"<null>"}}},
        {"empty text", u"1|x|\r\n2|x|Two\r\n", {{1, u""}, {2, u"Two"}}},
        {"id at the very end", u"1|x|One\r\n2", {{1, u"One"}, {2, u"<null>"}}},
        {"nothing after the id", u"1|x|One\r\n2|", {{1, u"One"}, {2, u"<null>"}}},
        {"nothing after the second field", u"1|x|One\r\n2|x|", {{1, u"One"}, {2, u"<null>"}}},
        {"only the signature", u"", {{1, u"<null>"}}},
        // Ids that name no slot are skipped and the lines after them still read
        // ("abc" adds up to 5451, " 5" to -155, the long one wraps to 1215752191).
        {"ids outside the table", u"-1|x|Negative\r\nabc|x|Letters\r\n60|x|Beyond\r\n"
                    u"99999999999|x|Huge\r\n 5|x|Spaced\r\n5|x|Five\r\n",
         {{5, u"Five"}, {59, u"<null>"}, {0, u"<null>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // With 60 strings the last id is 59, so the line with id 60 above is the first one outside
        // the table.
        textForm(60, c.lines).write();
        ContentSession data;
        for (const auto& [id, expected] : c.expected) EXPECT_EQ(textOf(id), expected) << "id " << id;
    }
}

TEST(ContentTextLocalization, IdsAddUpEveryUnitAsDecimal) {
    struct Case {
        std::u16string id;
        int32_t slot;
    };
    // Each unit adds its code less 48 to ten times the sum so far, whether or not it is a digit:
    // "1a" gives 1 * 10 + 49 = 59, the last slot of the 60. Leading zeros add nothing, however
    // many there are, so no limit on the length of an id may cut off the digits at its end.
    const std::vector<Case> cases = {
        {u"0000000007", 7},
        {u"00000000000000000016", 16},
        {u"000000000000000000000000000000000000000000000000000000000000000000000000000000021", 21},
        {u"1a", 59},           // 'a' counts as 49
        {u"0:", 10},           // ':' counts as 10
        {u"4294967301", 5},    // 2^32 + 5 wraps to 5
        {u"-4294967291", 5},   // -(2^32 - 5) wraps to 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id.begin(), c.id.end()));
        TempDir dir;
        ContentWriter w = textForm(60, c.id + u"|x|Replaced\r\n");
        w.write();
        ContentSession data;
        EXPECT_EQ(textOf(c.slot), u"Replaced");
    }
}

TEST(ContentTextLocalization, LongFieldsAreCutAndTheLineEndStillFound) {
    TempDir dir;
    // 300 units, with the letter changing exactly at 255: one b in the result would mean too much
    // was kept, a missing a too little.
    std::u16string longText(255, u'a');
    longText += std::u16string(45, u'b');
    ContentWriter w = textForm(10, u"");
    w.addTextLine(7, longText, std::u16string(300, u's'));
    w.addTextLine(8, u"Eight");
    w.write();
    ContentSession data;
    EXPECT_EQ(textOf(7), std::u16string(255, u'a'));
    // Shows that the rest of the long line was skipped up to its end and not taken for the start
    // of a new line.
    EXPECT_EQ(textOf(8), u"Eight");
}

TEST(ContentTextLocalization, LocalizedImagesTakeTheirPathWithoutReadingTheRecord) {
    TempDir dir;
    ContentWriter w = textForm(1, u"");
    w.images = {ContentSlot(text("body-0")), ContentSlot::empty(), ContentSlot(text("body-2"))};
    // The second entry names an empty slot. It must be passed over without creating an image
    // there.
    w.localizedImages = {{2, "Localization/Pictures/Flag.png"}, {1, "Localization/Pictures/Empty.png"}};
    w.write();
    ContentSession data;
    Image* flag = data->images.slots[2];
    // The image counts as loaded as soon as it has its path, although its body in the main file
    // was not read. Image 0 has no entry and stays unloaded.
    EXPECT_TRUE(flag->loaded);
    EXPECT_STREQ(flag->path, "Localization/Pictures/Flag.png");
    EXPECT_FALSE(data->images.slots[0]->loaded);
    EXPECT_EQ(data->images.slots[1], nullptr);
}

TEST(ContentRecordLocalization, CountBoundsTheTableButNeverRaisesIt) {
    struct Case {
        int32_t tableSize;
        std::vector<std::u16string> strings;
        int32_t expectedCount;
    };
    // The count is the smaller of the table size and the number of strings: 2 slots with 3 strings
    // give 2, 5 slots with 1 string give 1. In the first case "C" has no slot but must still be
    // read past.
    for (const Case& c : std::vector<Case>{{2, {u"A", u"B", u"C"}, 2}, {5, {u"A"}, 1}, {3, {}, 0}}) {
        SCOPED_TRACE(c.tableSize);
        TempDir dir;
        ContentWriter w;
        w.stringCount = c.tableSize;
        for (size_t i = 0; i < c.strings.size(); ++i) w.setString(static_cast<int32_t>(i), c.strings[i]);
        // Read after the strings, so it shows that every string was consumed.
        w.images = {ContentSlot(text("body-0"))};
        w.localizationImages = {{0, text("localized-pixels")}};
        w.write();
        ContentSession data;
        EXPECT_EQ(data->strings.count, c.expectedCount);
        EXPECT_EQ(data->strings.capacity, c.tableSize);
        for (int32_t i = 0; i < c.expectedCount; ++i) EXPECT_EQ(textOf(i), c.strings[i]);
        // The id just after the count gives null, also when the table has room for it, as with 5
        // slots and 1 string.
        EXPECT_EQ(data->getString(c.expectedCount), nullptr);
        Image* image = data->images.slots[0];
        ASSERT_TRUE(image->inPack);
        // The image's offset counts in the localization file here, not in the graphics pack.
        Bytes file = readFileBytes("Content/Localization.mvx");
        EXPECT_EQ(Bytes(file.begin() + image->packOffset, file.begin() + image->packOffset + 16),
                  text("localized-pixels"));
    }
}

TEST(ContentRecordLocalization, AbsentStringsStayEmpty) {
    TempDir dir;
    ContentWriter w;
    w.stringCount = 3;
    w.setString(2, u"Two");
    w.localizedImages = {{0, "ignored-name"}};  // read as a short string and dropped
    w.images = {ContentSlot(text("body-0"))};
    w.write();
    ContentSession data;
    EXPECT_EQ(data->getString(0), nullptr);
    EXPECT_EQ(data->getString(1), nullptr);
    EXPECT_EQ(textOf(2), u"Two");
    // In the record form the name is no image path, so the image keeps no path and is not marked
    // as loaded, unlike in the text form.
    EXPECT_FALSE(data->images.slots[0]->loaded);
    EXPECT_EQ(data->images.slots[0]->path, nullptr);
}

TEST(ContentRecordLocalization, LooseLayoutHasNoImageIndex) {
    TempDir dir;
    ContentWriter w;
    w.layout = ContentLayout::Loose;
    w.stringCount = 1;
    w.setString(0, u"Loose");
    w.write();
    // Bytes after the strings would be an index in the packed layout.
    Bytes file = readFileBytes("Content/Data/Localization.mv");
    file.push_back(1);
    writeFileBytes("Content/Data/Localization.mv", file);
    ContentSession data;
    // Getting this far is part of the check too, since start-up has to finish with the added byte
    // left unread.
    EXPECT_EQ(textOf(0), u"Loose");
}
