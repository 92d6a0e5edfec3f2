/*
 * Loads, copies, animates and draws the kinds of GUI view. A view is created empty, then filled
 * either from a record or from another view of its kind; both ways give back the image or font use
 * it held before taking a new one. Image views negate y when they draw, while text views pass it
 * on unchanged because the font negates it. Text views also keep offsets that must be laid out
 * again whenever the text, font, width or alignment changes.
 */
#include "services/render/gui_view.h"

#include <cmath>

#include "services/core/frame_clock.h"
#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/color.h"
#include "services/render/content_links.h"
#include "services/render/font.h"
#include "services/render/image.h"

namespace {

// Clearing the pointer keeps a second call from lowering the count twice.
void giveBack(Image*& image) {
    if (image) --image->useCount;
    image = nullptr;
}

Color multiplied(const Color* own, const Color* c) {
    Color a = own ? *own : Color{};
    Color b = c ? *c : Color{};
    return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void drawTintedFrame(const Image* image, int32_t frame, float x, float y, float w, float h, const Color* own,
                     const Color* c) {
    if (!image) return;
    Color t = multiplied(own, c);
    image->drawFrameAt(frame, x, y, w, h, &t, 0);
}

}  // namespace

GuiView::GuiView(int32_t kind) : type(kind) {}

GuiView::~GuiView() {
    delete[] name;
    delete color;
}

void GuiView::load(FileStream& stream) {
    id = stream.readI32();
    // Freed first, so that a view can be loaded again without leaking its old name.
    delete[] name;
    name = stream.readString();
    Color c;
    c.r = stream.readF32();
    c.g = stream.readF32();
    c.b = stream.readF32();
    c.a = stream.readF32();
    delete color;
    color = new Color(c);
    x = static_cast<float>(stream.readI32());
    y = static_cast<float>(stream.readI32());
    w = static_cast<float>(stream.readI32());
    h = static_cast<float>(stream.readI32());
}

void GuiView::copyBase(const GuiView& other) {
    id = other.id;
    delete[] name;
    // The name and colour are duplicated, not shared, because each view deletes its own.
    name = other.name ? strDup(other.name) : nullptr;
    delete color;
    color = other.color ? new Color(*other.color) : nullptr;
    x = other.x;
    y = other.y;
    w = other.w;
    h = other.h;
}

void GuiView::copyFrom(const GuiView& other) {
    if (other.type == type) copyBase(other);
}

// Static

GuiViewStatic::~GuiViewStatic() { giveBack(image); }

void GuiViewStatic::load(FileStream& stream) {
    GuiView::load(stream);
    giveBack(image);
    image = render::takeImage(stream.readI32());
    frame = stream.readI32();
}

void GuiViewStatic::copyFrom(const GuiView& other) {
    // The kind must be tested before the cast, which checks nothing itself. A view of another kind
    // leaves this one unchanged.
    if (other.type != type) return;
    const GuiViewStatic& o = static_cast<const GuiViewStatic&>(other);
    copyBase(o);
    giveBack(image);
    image = o.image;
    // The copy is a further user of the same image, and its destructor gives this use back.
    if (image) ++image->useCount;
    frame = o.frame;
}

void GuiViewStatic::draw() {
    if (image) image->drawFrameAt(frame, x, -y, w, h, color, 0);
}

// The given colour is multiplied with the view's own, so a half-transparent view stays at least
// that transparent for factors up to 1.
void GuiViewStatic::drawTinted(const Color* c) { drawTintedFrame(image, frame, x, -y, w, h, color, c); }

void GuiViewStatic::drawAt(float dx, float dy) {
    if (image) image->drawFrameAt(frame, x + dx, -(y + dy), w, h, color, 0);
}

void GuiViewStatic::drawAtWithColor(float dx, float dy, const Color* c) {
    drawTintedFrame(image, frame, x + dx, -(y + dy), w, h, color, c);
}

// Only the given colour counts here; the view's own colour is not applied.
void GuiViewStatic::drawPartial(int32_t mode, float dx, float dy, float fraction, const Color* c) {
    if (image) image->drawFramePartial(mode, frame, x + dx, -(y + dy), w, h, fraction, c);
}

// Animated

GuiViewAnimated::~GuiViewAnimated() {
    giveBack(image);
    delete[] frames;
}

void GuiViewAnimated::load(FileStream& stream) {
    GuiView::load(stream);
    giveBack(image);
    image = render::takeImage(stream.readI32());
    int32_t n = stream.readI32();
    delete[] frames;
    // An empty list becomes the single frame 0. frameCount is thus at least 1 after loading, which
    // restart and the stepping in update rely on.
    if (n <= 0) {
        frameCount = 1;
        frames = new int32_t[1]{0};
    } else {
        // Checked before the allocation: each frame takes four bytes, so a count above a quarter
        // of the remaining bytes cannot be genuine.
        if (n > stream.remaining() / 4) Console::fatal("Damaged view record [%s]!", stream.path().c_str());
        frameCount = n;
        frames = new int32_t[n];
        for (int32_t i = 0; i < n; ++i) frames[i] = stream.readI32();
    }
    // Milliseconds to seconds: 250 becomes 0.25.
    frameTime = static_cast<float>(stream.readI32()) * 0.001f;
    loop = stream.readU8() != 0;
    randomStart = stream.readU8() != 0;
    // Must follow the reads above, since it uses both frameCount and randomStart.
    restart();
}

void GuiViewAnimated::copyFrom(const GuiView& other) {
    if (other.type != type) return;
    const GuiViewAnimated& o = static_cast<const GuiViewAnimated&>(other);
    copyBase(o);
    giveBack(image);
    image = o.image;
    if (image) ++image->useCount;
    delete[] frames;
    frameCount = o.frameCount;
    // At least one zeroed entry is allocated, so a copy of a view that was never loaded shows
    // frame 0.
    frames = new int32_t[frameCount > 0 ? frameCount : 1]();
    for (int32_t i = 0; i < frameCount; ++i) frames[i] = o.frames ? o.frames[i] : 0;
    frameTime = o.frameTime;
    loop = o.loop;
    randomStart = o.randomStart;
    // The position is copied too, so the copy goes on from where the other view stands instead of
    // restarting.
    current = o.current;
    timer = o.timer;
}

void GuiViewAnimated::restart() {
    timer = 0;
    current = randomStart ? randomUpTo(frameCount - 1) : 0;
}

void GuiViewAnimated::update() {
    timer += gameFrameDelta();
    // One step at most, with the excess kept: at a frame time of 0.1 a timer of 0.25 moves one
    // frame and leaves 0.15, which steps again on the next update.
    if (frameTime <= timer) {
        ++current;
        timer -= frameTime;
        // Without loop the view stays on its last frame.
        if (current >= frameCount) current = loop ? 0 : frameCount - 1;
    }
}

void GuiViewAnimated::draw() {
    if (image) image->drawFrameAt(currentFrame(), x, -y, w, h, color, 0);
}

void GuiViewAnimated::drawTinted(const Color* c) { drawTintedFrame(image, currentFrame(), x, -y, w, h, color, c); }

void GuiViewAnimated::drawAt(float dx, float dy) {
    if (image) image->drawFrameAt(currentFrame(), x + dx, -(y + dy), w, h, color, 0);
}

// The given colour replaces the view's own here, whereas the static view multiplies the two.
void GuiViewAnimated::drawAtWithColor(float dx, float dy, const Color* c) {
    if (image) image->drawFrameAt(currentFrame(), x + dx, -(y + dy), w, h, c, 0);
}

void GuiViewAnimated::drawPartial(int32_t mode, float dx, float dy, float fraction, const Color* c) {
    if (image) image->drawFramePartial(mode, currentFrame(), x + dx, -(y + dy), w, h, fraction, c);
}

// Text

GuiViewText::~GuiViewText() {
    if (font) --font->useCount;
    delete[] text;
}

void GuiViewText::load(FileStream& stream) {
    GuiView::load(stream);
    if (font) --font->useCount;
    font = render::takeFont(stream.readI32());
    alignment = stream.readI32();
    const char16_t* s = render::localizedString(stream.readI32());
    delete[] text;
    // The view needs its own copy, because it deletes its text when that is replaced or the view
    // dies.
    text = s ? wstrDup(s) : nullptr;
    layoutText();
}

void GuiViewText::copyFrom(const GuiView& other) {
    if (other.type != type) return;
    const GuiViewText& o = static_cast<const GuiViewText&>(other);
    copyBase(o);
    if (font) --font->useCount;
    font = o.font;
    if (font) ++font->useCount;
    alignment = o.alignment;
    delete[] text;
    text = o.text ? wstrDup(o.text) : nullptr;
    // The offsets are taken over as they are; the font, text, alignment and width they were laid
    // out from have been copied as well.
    offsetX = o.offsetX;
    offsetY = o.offsetY;
}

void GuiViewText::setText(const char16_t* newText) {
    // Copied before the old text is freed, so newText may point to the view's current text.
    char16_t* copy = newText ? wstrDup(newText) : nullptr;
    delete[] text;
    text = copy;
    layoutText();
}

void GuiViewText::setTextFromString(int32_t stringId) {
    const char16_t* s = render::localizedString(stringId);
    if (s) setText(s);
}

// Null clears the text.
void GuiViewText::setTextNarrow(const char* narrow) { setText(narrow ? ansiToWide(narrow) : nullptr); }

// Works out where the text starts relative to the view's centre. With a width of 100 and a text 30
// wide, alignment 0 gives -50, 1 gives 20 and 2 gives -15. Any other alignment keeps the previous
// horizontal offset. A missing font or text counts as size 0.
void GuiViewText::layoutText() {
    float textWidth = font && text ? static_cast<float>(font->measure(text)) : 0.0f;
    float glyphHeight = font ? font->glyphHeight : 0.0f;
    switch (alignment) {
        case 0: offsetX = std::ceil(-w * 0.5f); break;
        case 1: offsetX = std::ceil(w * 0.5f - textWidth); break;
        case 2: offsetX = -std::ceil(textWidth * 0.5f); break;
        default: break;
    }
    // Centres the line vertically on y: a glyph height of 15 gives -8.
    offsetY = -std::ceil(glyphHeight * 0.5f);
    // Snapping makes odd offsets even by adding 1, so -15 becomes -14. The remainder of a negative
    // odd number is -1, which is why the test is against 0.
    if (font && font->snap) {
        if (static_cast<int32_t>(offsetX) % 2 != 0) offsetX += 1.0f;
        if (static_cast<int32_t>(offsetY) % 2 != 0) offsetY += 1.0f;
    }
}

void GuiViewText::draw() {
    if (font && text) font->drawLine(x + offsetX, y + offsetY, text, color);
}

// The text takes the given colour alone, in place of its own.
void GuiViewText::drawTinted(const Color* c) {
    if (font && text) font->drawLine(x + offsetX, y + offsetY, text, c);
}

void GuiViewText::drawAt(float dx, float dy) {
    if (font && text) font->drawLine(x + dx + offsetX, y + dy + offsetY, text, color);
}

void GuiViewText::drawAtWithColor(float dx, float dy, const Color* c) {
    if (font && text) font->drawLine(x + dx + offsetX, y + dy + offsetY, text, c);
}

// Factory

GuiView* createGuiView(int32_t type) {
    switch (type) {
        case GuiView::kStatic: return new GuiViewStatic;
        case GuiView::kAnimated: return new GuiViewAnimated;
        case GuiView::kText: return new GuiViewText;
        default: return nullptr;
    }
}

GuiView* cloneGuiView(const GuiView* view) {
    if (!view) return nullptr;
    GuiView* copy = createGuiView(view->type);
    // The virtual call copies the fields of the actual kind; the kinds match, since the copy was
    // created from the same type code.
    if (copy) copy->copyFrom(*view);
    return copy;
}
