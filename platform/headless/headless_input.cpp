/*
 * Simulates keyboard, mouse, joystick and typed text from a script of frame-stamped lines or from
 * direct calls. Parsed lines become queued events, and beginFrame advances the frame counter and
 * applies the events now due through the same setters that direct callers use. The read functions
 * then copy device state, provided the device was opened, while the take functions hand out a
 * pending change once and clear it. Call beginFrame before reading in each frame, or that frame's
 * events are not yet visible.
 */
#include "platform/headless/headless_input.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/keycodes.h"

namespace platform {

namespace {

// UTF-8 to UTF-16 units; a malformed sequence becomes U+FFFD.
std::u16string utf8ToUnits(std::string_view s) {
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        // The last continuation byte must still lie inside s, so a sequence cut off at the end
        // counts as malformed.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (d & 0x3Fu);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skipping one byte rather than the whole sequence lets decoding resume at the next
            // valid lead byte. One broken sequence can therefore yield several U+FFFD.
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (cp >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair. U+1F600 becomes 0xF600, whose upper
            // ten bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 is above both bases, so parseNumber's digit test rejects the character.
    return 99;
}

// The whole word as a number: decimal with an optional sign, or 0x and hex
// digits; out-of-range values saturate.
bool parseNumber(std::string_view word, long& value) {
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const unsigned base = hex ? 16 : 10;
    size_t i = hex ? 2 : 0;
    bool negative = false;
    // A sign is accepted in decimal only; "-0x10" fails at the 'x'.
    if (!hex && i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    if (i == word.size()) return false;
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign.
    const unsigned long limit =
        negative ? static_cast<unsigned long>(LONG_MAX) + 1 : static_cast<unsigned long>(LONG_MAX);
    unsigned long magnitude = 0;
    for (; i < word.size(); ++i) {
        const unsigned digit = static_cast<unsigned>(digitValue(word[i]));
        if (digit >= base) return false;
        // The test comes before the multiplication because the product could wrap. Once at the
        // limit the value stays there, but the loop goes on so that a later bad character still
        // fails the word.
        magnitude = magnitude > (limit - digit) / base ? limit : magnitude * base + digit;
    }
    // The magnitude of LONG_MIN does not fit in a long, so that value is returned directly instead
    // of being negated.
    value = negative ? (magnitude == limit ? LONG_MIN : -static_cast<long>(magnitude)) : static_cast<long>(magnitude);
    return true;
}

bool parseUpDown(std::string_view word, bool& down) {
    if (word == "down") down = true;
    else if (word == "up") down = false;
    else return false;
    return true;
}

// Returns false in each case, so callers can report and leave in one statement. A null error
// discards the message.
bool fail(std::string* error, std::string_view message, std::string_view line = {}) {
    if (error) {
        *error = message;
        *error += line;
    }
    return false;
}

void setBit(uint8_t& slot, bool down) { slot = down ? kDownBit : 0; }

}  // namespace

// Fills at most count views and returns how many were found. The views point into line and are
// valid only as long as its text is.
size_t timelineWords(std::string_view line, std::string_view* words, size_t count) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const char* at = line.data();
    const char* const end = at + line.size();
    size_t found = 0;
    while (found < count) {
        while (at != end && space(*at)) ++at;
        if (at == end) break;
        const char* start = at;
        while (at != end && !space(*at)) ++at;
        words[found++] = std::string_view(start, static_cast<size_t>(at - start));
    }
    return found;
}

// A newline at the very end of the text produces no extra empty line, while an empty line in the
// middle is returned as one.
bool takeTimelineLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) return false;
    size_t end = text.find('\n');
    line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return true;
}

// Nothing is queued until the whole line has passed its checks, so a rejected line leaves this
// object unchanged. Blank lines and '#' lines succeed without an event.
bool HeadlessInput::addLine(std::string_view line, std::string* error) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') return true;

    // The frame, the kind and up to three more words, and one past them to
    // tell a line with words left over.
    std::string_view words[6];
    const size_t count = timelineWords(line, words, 6);
    // Words missing from the line stay empty views, which parseNumber and parseUpDown reject, so
    // short lines need no separate count check.
    const std::string_view frameWord = words[0], kind = words[1], w1 = words[2], w2 = words[3], w3 = words[4];
    long frame = 0;
    if (!parseNumber(frameWord, frame) || frame < 0)
        return fail(error, "the frame is not a whole number from 0: ", line);

    HeadlessInputEvent event;
    // A frame past the counter's range is never reached (rather than wrapping to an early one).
    event.frame = static_cast<int>(std::min<long>(frame, INT_MAX));
    // Words the event takes, the frame and the kind included.
    size_t expected = 4;
    long n1 = 0, n2 = 0;
    auto inRange = [](long n, long low, long high) { return n >= low && n <= high; };
    if (kind == "key") {
        if (!parseNumber(w1, n1) || !parseUpDown(w2, event.down))
            return fail(error, "expected: FRAME key CODE down|up: ", line);
        if (!inRange(n1, 0, 255)) return fail(error, "key code out of range 0..255: ", line);
        event.kind = HeadlessInputEvent::Kind::Key;
        event.a = static_cast<int32_t>(n1);
    } else if (kind == "mouse") {
        if (!parseNumber(w1, n1) || !parseNumber(w2, n2)) return fail(error, "expected: FRAME mouse X Y: ", line);
        if (!inRange(n1, INT32_MIN, INT32_MAX) || !inRange(n2, INT32_MIN, INT32_MAX))
            return fail(error, "mouse position out of range -2147483648..2147483647: ", line);
        event.kind = HeadlessInputEvent::Kind::Mouse;
        event.a = static_cast<int32_t>(n1);
        event.b = static_cast<int32_t>(n2);
    } else if (kind == "button") {
        if (!parseNumber(w1, n1) || !parseUpDown(w2, event.down))
            return fail(error, "expected: FRAME button N down|up: ", line);
        if (!inRange(n1, 0, 3)) return fail(error, "mouse button out of range 0..3: ", line);
        event.kind = HeadlessInputEvent::Kind::Button;
        event.a = static_cast<int32_t>(n1);
    } else if (kind == "text") {
        // Everything after the single space that follows "text".
        size_t at = line.find("text", first + frameWord.size());
        // at + 4 is the separator and at + 5 the first character of the text, so further spaces
        // are kept: "10 text  hi" types " hi" with its leading space.
        std::string_view rest = at + 4 < line.size() ? line.substr(at + 5) : std::string_view();
        event.kind = HeadlessInputEvent::Kind::Text;
        event.text = utf8ToUnits(rest);
        // The text may hold any number of words, so the check for leftover words is made to pass.
        expected = count;
    } else if (kind == "joy") {
        expected = 5;
        if (w1 == "button") {
            if (!parseNumber(w2, n1) || !parseUpDown(w3, event.down))
                return fail(error, "expected: FRAME joy button N down|up: ", line);
            if (!inRange(n1, 0, 31)) return fail(error, "joy button out of range 0..31: ", line);
            event.kind = HeadlessInputEvent::Kind::JoyButton;
            event.a = static_cast<int32_t>(n1);
        } else if (w1 == "axis") {
            if (!parseNumber(w2, n1) || !parseNumber(w3, n2)) return fail(error, "expected: FRAME joy axis X Y: ", line);
            if (!inRange(n1, kJoystickAxisMin, kJoystickAxisMax) || !inRange(n2, kJoystickAxisMin, kJoystickAxisMax))
                return fail(error, "joy axis out of range -2..2: ", line);
            event.kind = HeadlessInputEvent::Kind::JoyAxis;
            event.a = static_cast<int32_t>(n1);
            event.b = static_cast<int32_t>(n2);
        } else {
            return fail(error, "expected: FRAME joy button|axis ...: ", line);
        }
    } else {
        return fail(error, "unknown event (key, mouse, button, text, joy, quit, altf4, focus): ", line);
    }
    if (count > expected) return fail(error, "words after the event: ", line);
    // Set while parsing, not when the event falls due, so openJoystick can succeed before the
    // first joystick event. addEvent does not set it for events passed in directly.
    if (kind == "joy") joystickAttached = true;
    addEvent(event);
    return true;
}

// Stops at the first bad line, but events from the lines before it remain queued. Blank and
// comment lines count towards the reported number.
bool HeadlessInput::addTimeline(std::string_view text, std::string* error) {
    std::string_view line;
    int number = 0;
    while (takeTimelineLine(text, line)) {
        ++number;
        std::string message;
        if (!addLine(line, &message)) return fail(error, "line " + std::to_string(number) + ": " + message);
    }
    return true;
}

bool HeadlessInput::loadTimelineFile(const std::string& path, std::string* error) {
    // Binary mode leaves the bytes as they are; addLine strips the '\r' of CRLF line ends itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot open input timeline " + path);
    std::stringstream text;
    text << in.rdbuf();
    return addTimeline(text.str(), error);
}

void HeadlessInput::addEvent(const HeadlessInputEvent& event) {
    // An event for a frame already begun applies at the start of the next one.
    const uint64_t due = static_cast<uint64_t>(std::max(event.frame, frame_ + 1));
    // The frame sits in the upper 32 bits and the index into timeline_ in the lower 32, so sorting
    // plain integers orders by frame and keeps insertion order within a frame. If frame_ is 10, an
    // event for frame 4 with index 2 gets the key 11 << 32 | 2.
    const uint64_t key = due << 32 | timeline_.size();
    if (!order_.empty() && key < order_.back()) timelineSorted_ = false;
    order_.push_back(key);
    // Texts share one string, and each event stores its start and size there. The start must be
    // taken before the text is appended below.
    timeline_.push_back({event.kind, event.down, event.a, event.b, static_cast<uint32_t>(texts_.size()),
                         static_cast<uint32_t>(event.text.size())});
    texts_ += event.text;
}

// Assigns over the object in place, so references obtained from headlessInput remain valid. Queue,
// device flags and counters all return to their initial values.
void HeadlessInput::reset() { *this = HeadlessInput(); }

void HeadlessInput::setKey(uint8_t code, bool down) {
    bool wasDown = keys_[code] & kDownBit;
    setBit(keys_[code], down);
    // Only the change from up to down types a character; a repeated "down" for a held key adds
    // nothing. A zero unit means the key types nothing here.
    if (down && !wasDown) {
        if (char16_t unit = editingKeyUnit(code)) typed_.push_back(unit);
    }
}

void HeadlessInput::setMouseButton(int button, bool down) {
    if (button >= 0 && button < 4) setBit(buttons_[button], down);
}

void HeadlessInput::movePointer(int32_t clientX, int32_t clientY) {
    // Motion adds up until readMouse collects it: from x = 10, moves to 15 and then 12 give 5 - 3
    // = 2. The differences must be taken before the stored position is replaced.
    motionX_ += clientX - pointerX_;
    motionY_ += clientY - pointerY_;
    pointerX_ = clientX;
    pointerY_ = clientY;
    moved_ = true;
}

void HeadlessInput::type(const std::u16string& units) { typed_ += units; }

void HeadlessInput::setJoystickButton(int button, bool down) {
    if (button >= 0 && button < 32) setBit(joystick_.buttons[button], down);
}

void HeadlessInput::setJoystickAxes(int32_t x, int32_t y) {
    // Timeline values were range-checked in addLine; the clamp covers direct calls, which are
    // limited rather than refused.
    joystick_.x = std::clamp(x, kJoystickAxisMin, kJoystickAxisMax);
    joystick_.y = std::clamp(y, kJoystickAxisMin, kJoystickAxisMax);
}

void HeadlessInput::apply(const QueuedEvent& e) {
    using K = HeadlessInputEvent::Kind;
    switch (e.kind) {
        case K::Key: setKey(static_cast<uint8_t>(e.a), e.down); break;
        case K::Mouse: movePointer(e.a, e.b); break;
        case K::Button: setMouseButton(e.a, e.down); break;
        case K::Text: typed_.append(texts_, e.textStart, e.textSize); break;
        case K::JoyButton: setJoystickButton(e.a, e.down); break;
        case K::JoyAxis: setJoystickAxes(e.a, e.b); break;
    }
}

// These are assignments, not comparisons: the open flag takes the value of the attached flag,
// which is also the result. Opening a device that is not attached therefore leaves it closed.
bool HeadlessInput::openKeyboard() { return keyboardOpen = keyboardAttached; }
bool HeadlessInput::openMouse() { return mouseOpen = mouseAttached; }
bool HeadlessInput::openJoystick() { return joystickOpen = joystickAttached; }

void HeadlessInput::closeDevices() { keyboardOpen = mouseOpen = joystickOpen = false; }

void HeadlessInput::beginFrame() {
    ++frame_;
    // Sorted once after additions; then each frame only walks on from where the last one stopped.
    if (!timelineSorted_) {
        // Entries before nextEvent_ are already applied and must stay in place. New keys cannot
        // belong among them, since addEvent makes each event due after the current frame.
        std::sort(order_.begin() + static_cast<std::ptrdiff_t>(nextEvent_), order_.end());
        timelineSorted_ = true;
    }
    // The smallest key any event of the next frame can have, so the loop below applies everything
    // due up to and including this frame.
    const uint64_t nextFrame = static_cast<uint64_t>(frame_ + 1) << 32;
    while (nextEvent_ < order_.size() && order_[nextEvent_] < nextFrame)
        apply(timeline_[order_[nextEvent_++] & 0xFFFFFFFFu]);
    // The lists can be emptied only once every event is applied, because waiting keys and events
    // hold positions in timeline_ and texts_. Later additions then start again at index 0.
    if (nextEvent_ == order_.size()) {
        timeline_.clear();
        texts_.clear();
        order_.clear();
        nextEvent_ = 0;
    }
}

// A closed device or failReads gives false and leaves the caller's buffer untouched.
bool HeadlessInput::readKeyboard(uint8_t keys[256]) {
    if (!keyboardOpen || failReads) return false;
    std::memcpy(keys, keys_, 256);
    return true;
}

bool HeadlessInput::readMouse(MouseState& state) {
    if (!mouseOpen || failReads) return false;
    // Reports relative motion since the last successful read, then clears it. A failed read
    // returns earlier and so loses no motion.
    state.x = motionX_;
    state.y = motionY_;
    state.z = 0;
    std::memcpy(state.buttons, buttons_, sizeof(buttons_));
    motionX_ = motionY_ = 0;
    return true;
}

bool HeadlessInput::readJoystick(JoystickState& state) {
    if (!joystickOpen || failReads) return false;
    state = joystick_;
    return true;
}

// Gives the absolute position, at most once after any number of moves. It is independent of
// readMouse, so neither call uses up what the other reports.
bool HeadlessInput::takePointerMotion(int32_t& clientX, int32_t& clientY) {
    if (!moved_) return false;
    moved_ = false;
    clientX = pointerX_;
    clientY = pointerY_;
    return true;
}

std::u16string HeadlessInput::takeTypedText() {
    std::u16string out;
    // The swap hands over the collected units and leaves typed_ empty, so each unit is delivered
    // once.
    out.swap(typed_);
    return out;
}

bool HeadlessInput::takeWindowExposed() {
    bool was = exposed_;
    exposed_ = false;
    return was;
}

// Motion collected before the warp is kept, and moved_ is not set. The next movePointer measures
// from the new position: after a warp to x = 100, a move to 103 adds 3.
void HeadlessInput::warpPointer(int32_t clientX, int32_t clientY) {
    ++warpCount;
    lastWarpX = clientX;
    lastWarpY = clientY;
    // The system pointer is there now; the warp reports no motion of its own.
    pointerX_ = clientX;
    pointerY_ = clientY;
}

void HeadlessInput::setSystemCursorVisible(bool visible) {
    // Counts calls, not changes, so hiding an already hidden cursor still raises the counter.
    if (visible) ++cursorShowCalls;
    else ++cursorHideCalls;
    cursorVisible = visible;
}

HeadlessInput& headlessInput() {
    static HeadlessInput* instance = new HeadlessInput();  // never destroyed: used up to exit
    return *instance;
}

}  // namespace platform
