/*
 * Turns a bracketed template into one composed string and works out where its lines go.
 * setTemplate splits the text into segments and empty parameters, compose joins them in the fixed
 * buffer, and layout measures the lines and stores the offsets that render hands to the font.
 * Setting a parameter runs compose and layout again, so text and offsets stay in step. setFont
 * does not lay out, so the caller has to do that after a change of font, size or alignment. The
 * counter reuses this path by writing its number into parameter 0.
 */
#include "ui/gui_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "script/app/game.h"
#include "script/commands/values/save_widget_texts.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/font.h"

namespace {

// The caller owns the result and frees it with delete[]. Length 0 gives an empty string, as for
// the slot "[]".
char16_t* copyRange(const char16_t* from, int32_t length) {
    char16_t* s = new char16_t[length + 1];
    for (int32_t i = 0; i < length; ++i) s[i] = from[i];
    s[length] = 0;
    return s;
}

// Appends src to the composed text, cutting at its capacity.
void appendBounded(char16_t* dst, int32_t& used, const char16_t* src) {
    // used carries the write position from one append to the next and stops at 255, so the
    // terminator below still fits in the 256 units. A null src appends nothing.
    for (; src && *src && used < kGuiComposedSize - 1; ++src) dst[used++] = *src;
    dst[used] = 0;
}

// Widens unit by unit without a code page, which is enough for the formatted integers passed in.
void appendNarrow(char16_t* dst, int32_t& used, const char* src) {
    for (; src && *src && used < kGuiComposedSize - 1; ++src) dst[used++] = static_cast<char16_t>(*src);
    dst[used] = 0;
}

// "%02d" of a computed integer (never of content text).
void appendTwoDigits(char16_t* dst, int32_t& used, int32_t value) {
    // The longest int32, -2147483648, takes 11 characters and a terminator. The width of two is a
    // minimum: 5 gives "05" and 125 gives "125".
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", value);
    appendNarrow(dst, used, digits);
}

// The digits grouped in threes; an optional sign and at most 24 digits are
// grouped, the rest is cut so the grouped text always fits.
void appendGrouped(char16_t* dst, int32_t& used, const char16_t* param) {
    // Two units beyond the digits: one for a minus sign, one for the terminator.
    char16_t source[kGuiGroupedDigits + 2] = {};
    int32_t n = 0;
    // A leading minus is not counted as a digit, so up to 25 units are copied when there is one.
    int32_t limit = param[0] == u'-' ? kGuiGroupedDigits + 1 : kGuiGroupedDigits;
    while (n < limit && param[n]) {
        source[n] = param[n];
        ++n;
    }
    source[n] = 0;
    char16_t grouped[kGuiGroupedDigits * 2 + 4] = {};
    groupDigitsW(grouped, source);
    appendBounded(dst, used, grouped);
}

float ceilOf(float v) { return std::ceil(v); }

// The VarUnicode command's way to a text widget's parameter.
void setParamHook(GuiItem* item, int32_t index, const char16_t* value) {
    // The cast filters the target: an item that is not a text widget is left alone.
    auto* text = dynamic_cast<GuiText*>(item);
    if (text) text->setParam(index, value);
}

}  // namespace

// Each construction stores the same function address, so the hook is in place as soon as one text
// widget exists.
GuiText::GuiText(int32_t typeCode) : GuiItem(typeCode) { gTextSetParam = &setParamHook; }

GuiText::~GuiText() {
    freeTemplate();
    freeLines();
    setFont(nullptr);
}

void GuiText::setFont(Font* newFont) { shareUse(font, newFont); }

// Pointers and counts are reset along with the memory, so a second call frees nothing and compose
// finds no segments.
void GuiText::freeTemplate() {
    for (int32_t i = 0; i < segmentCount; ++i) delete[] segments[i];
    delete[] segments;
    segments = nullptr;
    segmentCount = 0;
    for (int32_t i = 0; i < paramCount; ++i) delete[] params[i];
    delete[] params;
    params = nullptr;
    paramCount = 0;
}

void GuiText::freeLines() {
    delete[] lineOffsets;
    lineOffsets = nullptr;
    lineCount = 0;
}

void GuiText::render() {
    // Offsets exist only after a layout, so a widget whose template string was absent stops here.
    if (!font || !lineOffsets) return;
    font->drawLines(x, y + firstLineOffset, composed, lineOffsets, lineCount, color);
}

void GuiText::loadFromStream(FileStream& stream) {
    GuiItem::loadFromStream(stream);
    int32_t fontIndex = stream.readI32();
    alignH = stream.readI32();
    alignV = stream.readI32();
    int32_t stringId = stream.readI32();
    // The getter counts the use this widget holds.
    takeUse(font, gData ? gData->getFont(fontIndex) : nullptr);
    // This comes last because it ends in layout, which needs the font and both alignments.
    setTemplateFromString(stringId);
}

void GuiText::cloneFrom(const GuiItem& source) {
    GuiItem::cloneFrom(source);
    const GuiText* text = dynamic_cast<const GuiText*>(&source);
    // A source of another kind passes on just its common fields; the text state here stays as it
    // was.
    if (!text) return;
    setFont(text->font);
    alignH = text->alignH;
    alignV = text->alignV;
    freeTemplate();
    if (text->segmentCount > 0 && text->segments) {
        segments = new char16_t*[text->segmentCount];
        segmentCount = text->segmentCount;
        for (int32_t i = 0; i < segmentCount; ++i) segments[i] = wstrDup(text->segments[i] ? text->segments[i] : u"");
    }
    if (text->paramCount > 0 && text->params) {
        params = new char16_t*[text->paramCount];
        paramCount = text->paramCount;
        for (int32_t i = 0; i < paramCount; ++i) {
            // Full-size buffers rather than exact copies, because setParam later writes up to 127
            // units and a terminator into them in place.
            params[i] = new char16_t[kGuiTextParamSize]();
            wstrCopyBounded(params[i], text->params[i], kGuiTextParamSize);
        }
    }
    wstrCopyBounded(composed, text->composed, kGuiComposedSize);
    // The layout is copied instead of computed again; it fits because the font, alignments and
    // composed text above come from the same source.
    freeLines();
    if (text->lineCount > 0 && text->lineOffsets) {
        lineOffsets = new int32_t[text->lineCount];
        lineCount = text->lineCount;
        for (int32_t i = 0; i < lineCount; ++i) lineOffsets[i] = text->lineOffsets[i];
    }
    firstLineOffset = text->firstLineOffset;
}

// The old segments and parameters are freed first, so text must not point into them. Parameter
// values do not survive a new template.
void GuiText::setTemplate(const char16_t* text) {
    freeTemplate();
    if (!text) text = u"";
    // Segments as (start, length) runs of the template, slots marked.
    struct Run {
        int32_t start, length;
        bool slot;
    };
    // For "Time [%m]:[%s]" the runs are (0,5) "Time ", slot (6,2) "%m", (9,1) ":" and slot (11,2)
    // "%s", which makes four segments and two parameters.
    std::vector<Run> runs;
    int32_t runStart = 0;
    int32_t slotStart = -1;  // first unit of the open slot's text
    int32_t i = 0;
    for (; text[i]; ++i) {
        char16_t c = text[i];
        if (slotStart < 0) {
            if (c != u'[') continue;
            if (i > runStart) runs.push_back({runStart, i - runStart, false});
            slotStart = i + 1;
        } else if (c == u'[') {
            // What stood between the two brackets is lost: "[ab[%v]" yields the single slot "%v".
            slotStart = i + 1;  // the slot starts again from here
        } else if (c == u']') {
            // An empty slot is pushed too, with length 0, and still adds a parameter.
            runs.push_back({slotStart, i - slotStart, true});
            slotStart = -1;
            runStart = i + 1;
        }
    }
    // An unclosed slot and its text are dropped.
    if (slotStart < 0 && i > runStart) runs.push_back({runStart, i - runStart, false});

    int32_t slots = 0;
    for (const Run& run : runs)
        if (run.slot) ++slots;
    if (!runs.empty()) {
        segmentCount = static_cast<int32_t>(runs.size());
        segments = new char16_t*[segmentCount];
        for (int32_t s = 0; s < segmentCount; ++s) segments[s] = copyRange(text + runs[s].start, runs[s].length);
    }
    if (slots > 0) {
        paramCount = slots;
        params = new char16_t*[paramCount];
        // The trailing parentheses zero the buffer, so each parameter starts as an empty string.
        for (int32_t p = 0; p < paramCount; ++p) params[p] = new char16_t[kGuiTextParamSize]();
    }
    compose();
}

void GuiText::setTemplateFromString(int32_t stringId) {
    // A missing string leaves the current template and parameters untouched.
    const char16_t* text = gData ? gData->getText(stringId) : nullptr;
    if (text) setTemplate(text);
}

void GuiText::setTemplateNarrow(const char* text) {
    // The conversion buffer is shared: the template is copied out at once.
    std::u16string wide = ansiToWide(text ? text : "");
    setTemplate(wide.c_str());
}

void GuiText::setParam(int32_t i, const char16_t* text) {
    if (!params || i < 0 || i >= paramCount) return;
    if (text && wstrEquals(text, u"n"))
        params[i][0] = 0;
    else
        wstrCopyBounded(params[i], text ? text : u"", kGuiTextParamSize);
    compose();
}

void GuiText::setParamFromString(int32_t i, int32_t stringId) {
    const char16_t* text = gData ? gData->getText(stringId) : nullptr;
    if (text) setParam(i, text);
}

void GuiText::setParamNarrow(int32_t i, const char* text) {
    std::u16string wide = ansiToWide(text ? text : "");
    setParam(i, wide.c_str());
}

// The text lasts until the next compose, so a later setParam with a valid index replaces it with
// the template's result.
void GuiText::setComposedText(const char16_t* text) {
    wstrCopyBounded(composed, text ? text : u"", kGuiComposedSize);
    layout();
}

void GuiText::compose() {
    int32_t used = 0;
    composed[0] = 0;
    // Counts codes, not slots. In "[x][%v]" the first slot is plain text and takes nothing, so %v
    // shows parameter 0 although it is the second slot.
    int32_t next = 0;  // the parameter the next code takes
    for (int32_t s = 0; s < segmentCount; ++s) {
        const char16_t* segment = segments[s];
        // The tests run left to right, so an empty segment or a lone "%" ends the check before
        // anything past its terminator is read. Brackets do not matter here: a run outside them
        // that is exactly "%v" is a code as well.
        bool isCode = segment[0] == u'%' && segment[1] && !segment[2];
        char16_t letter = isCode ? segment[1] : 0;
        if (letter != u'c' && letter != u'm' && letter != u's' && letter != u'v') {
            appendBounded(composed, used, segment);
            continue;
        }
        // More codes than slots is a content error: the code shows nothing.
        const char16_t* param = next < paramCount ? params[next] : u"";
        ++next;
        switch (letter) {
        case u'c':
            appendGrouped(composed, used, param);
            break;
        // Each code takes its own parameter, so a minutes and seconds display needs the total in
        // both: 125 in each gives "02" for 125 / 60 and "05" for 125 % 60.
        case u'm':
            appendTwoDigits(composed, used, parseIntW(param) / 60);
            break;
        case u's':
            appendTwoDigits(composed, used, parseIntW(param) % 60);
            break;
        default:
            appendBounded(composed, used, param);
            break;
        }
    }
    layout();
}

void GuiText::layout() {
    freeLines();
    lineCount = countTextLines(composed);
    // Zeroed, so a line that gets no offset below stays at 0. The count has to cover each index
    // the loop writes.
    lineOffsets = new int32_t[lineCount]();
    int32_t line = 0;
    int32_t start = 0;
    // A backslash or the terminator closes the line from start up to i. "ab\cd" closes at 2 and at
    // 5, giving the ranges (0,2) and (3,5).
    for (int32_t i = 0;; ++i) {
        bool end = composed[i] == 0;
        if (!end && composed[i] != u'\\') continue;
        // A trailing empty line is not measured.
        if (!(end && i == start && line > 0)) {
            float w = font ? static_cast<float>(font->measureRange(composed, start, i)) : 0.0f;
            bool set = true;
            float offset = 0;
            switch (alignH) {
            case kAlignLeft:
                offset = ceilOf(-width * 0.5f);
                break;
            case kAlignRight:
                offset = ceilOf(width * 0.5f - w);
                break;
            case kAlignCentre:
                offset = ceilOf(-w * 0.5f);
                break;
            default:
                set = false;
                break;
            }
            if (set) {
                int32_t value = truncToInt(offset);
                // A snapping font gets even offsets, moved to the right: 21 becomes 22 and -15
                // becomes -14. The test is against 0 because the remainder of a negative odd
                // number is -1.
                if (font && font->snap && value % 2 != 0) value += 1;
                lineOffsets[line] = value;
            }
        }
        if (end) break;
        ++line;
        start = i + 1;
    }
    float n = static_cast<float>(lineCount);
    float lineHeight = font ? font->lineHeight : 0.0f;
    float glyphHeight = font ? font->glyphHeight : 0.0f;
    // Here y grows downward from the widget's centre. With height 100, three lines, line height 20
    // and glyph height 16, top gives -50, bottom gives 50 - 40 - 16 = -6 and centre gives -20 - 8
    // = -28. Another alignment value keeps the previous offset.
    switch (alignV) {
    case kAlignLeft:
        firstLineOffset = -height * 0.5f;
        break;
    case kAlignRight:
        firstLineOffset = height * 0.5f - (n - 1) * lineHeight - glyphHeight;
        break;
    case kAlignCentre:
        firstLineOffset = 0.5f * (1 - n) * lineHeight - 0.5f * glyphHeight;
        break;
    default:
        break;
    }
}

int32_t GuiText::textHeight() const {
    // The last line counts with its full line height: three lines of 20 give 60, whatever the
    // glyph height.
    return truncToInt(static_cast<float>(lineCount) * (font ? font->lineHeight : 0.0f));
}

// Counter.

GuiCounter::GuiCounter() : GuiText(kGuiCounter) {
    // Sets the text without a layout, so nothing is drawn until a template has been composed.
    composed[0] = u'0';
    composed[1] = 0;
}

void GuiCounter::loadFromStream(FileStream& stream) {
    GuiText::loadFromStream(stream);
    stepInterval = static_cast<float>(stream.readI32()) * 0.001f;
    fast = stream.readU8() != 0;
}

void GuiCounter::cloneFrom(const GuiItem& source) {
    GuiText::cloneFrom(source);
    // Replaces the text just copied; the next showNumber composes it from the template again.
    composed[0] = u'0';
    composed[1] = 0;
    const GuiCounter* counter = dynamic_cast<const GuiCounter*>(&source);
    if (!counter) return;
    target = counter->target;
    shown = counter->shown;
    stepInterval = counter->stepInterval;
    stepTimer = counter->stepTimer;
    fast = counter->fast;
}

void GuiCounter::showNumber(int32_t v) {
    // Twelve bytes hold the longest int32 with its sign and terminator. Without a slot in the
    // template, setParam ignores the number.
    char digits[12];
    setParamNarrow(0, intToText(v, digits));
}

void GuiCounter::setTarget(int32_t v) {
    target = v;
    // For a different v the text waits, and update steps shown toward it.
    if (v == shown) showNumber(v);
}

void GuiCounter::setShown(int32_t v) {
    shown = v;
    showNumber(v);
}

void GuiCounter::setValue(int32_t v) {
    target = v;
    shown = v;
    showNumber(v);
}

bool GuiCounter::update() {
    if (!GuiText::update()) return false;
    if (shown == target) return true;
    stepTimer += gameFrameDelta();
    // At most one step is taken per frame and the rest of the time is kept: with an interval of
    // 0.05 s, a frame of 0.12 s steps once and leaves 0.07 s for the next.
    if (stepTimer < stepInterval) return true;
    stepTimer -= stepInterval;
    // In 64 bits: the distance between two int32 values may not fit 32.
    int64_t distance = static_cast<int64_t>(target) - shown;
    int64_t magnitude = distance < 0 ? -distance : distance;
    // The step is at least 1 and no larger than the distance, so it cannot overshoot. Fast from 0
    // to 10 shows 3, 5, 6, 7, 8, 9, 10.
    int64_t step = fast && magnitude > 3 ? magnitude / 3 : 1;
    shown = static_cast<int32_t>(shown + (distance < 0 ? -step : step));
    showNumber(shown);
    return true;
}
