// How one GUI element looks: a static frame of an image, an animated run of
// frames, or a localized text in a font; placed by its centre (game units,
// y down) and size, tinted by its colour. Widgets and cursor records own them.
// Tracked: a command that keeps a view across frames holds it by WeakRef, as
// the widget may replace its views meanwhile.
#pragma once
#include <cstdint>

#include "services/core/lifetime.h"

class FileStream;
class Font;
class Image;
struct Color;

class GuiView : public Tracked {
public:
    enum Type : int32_t { kStatic = 0, kAnimated = 1, kText = 2 };

    explicit GuiView(int32_t type);
    ~GuiView() override;
    GuiView(const GuiView&) = delete;
    GuiView& operator=(const GuiView&) = delete;

    // The view record after its type code.
    virtual void load(FileStream& stream);
    // Copies another view of the same kind (a view of another kind is ignored).
    virtual void copyFrom(const GuiView& other);
    virtual void restart() {}
    virtual void update() {}
    virtual void drawAtWithColor(float dx, float dy, const Color* c) {}
    virtual void drawAt(float dx, float dy) {}
    virtual void drawTinted(const Color* c) {}
    virtual void draw() {}
    virtual void drawPartial(int32_t mode, float dx, float dy, float fraction, const Color* c) {}

    int32_t type;
    int32_t id = 0;
    char* name = nullptr;    // owned
    float x = 0, y = 0, w = 0, h = 0;
    Color* color = nullptr;  // owned

protected:
    void copyBase(const GuiView& other);
};

class GuiViewStatic : public GuiView {
public:
    GuiViewStatic() : GuiView(kStatic) {}
    ~GuiViewStatic() override;
    void load(FileStream& stream) override;
    void copyFrom(const GuiView& other) override;
    void drawAtWithColor(float dx, float dy, const Color* c) override;
    void drawAt(float dx, float dy) override;
    void drawTinted(const Color* c) override;
    void draw() override;
    void drawPartial(int32_t mode, float dx, float dy, float fraction, const Color* c) override;

    Image* image = nullptr;  // one use counted
    int32_t frame = 0;
};

class GuiViewAnimated : public GuiView {
public:
    GuiViewAnimated() : GuiView(kAnimated) {}
    ~GuiViewAnimated() override;
    void load(FileStream& stream) override;
    void copyFrom(const GuiView& other) override;
    // Back to the first (or a random) frame.
    void restart() override;
    // Adds the frame delta; at most one frame per update.
    void update() override;
    void drawAtWithColor(float dx, float dy, const Color* c) override;
    void drawAt(float dx, float dy) override;
    void drawTinted(const Color* c) override;
    void draw() override;
    void drawPartial(int32_t mode, float dx, float dy, float fraction, const Color* c) override;
    int32_t currentFrame() const { return frames && current >= 0 && current < frameCount ? frames[current] : 0; }

    Image* image = nullptr;  // one use counted
    int32_t frameCount = 1;
    int32_t* frames = nullptr;  // owned, frameCount entries
    float frameTime = 0;
    bool loop = false;
    bool randomStart = false;
    int32_t current = 0;
    float timer = 0;
};

class GuiViewText : public GuiView {
public:
    GuiViewText() : GuiView(kText) {}
    ~GuiViewText() override;
    void load(FileStream& stream) override;
    void copyFrom(const GuiView& other) override;
    void drawAtWithColor(float dx, float dy, const Color* c) override;
    void drawAt(float dx, float dy) override;
    void drawTinted(const Color* c) override;
    void draw() override;

    // Each change lays the text out again.
    void setText(const char16_t* newText);
    // No string with that id: nothing changes.
    void setTextFromString(int32_t stringId);
    void setTextNarrow(const char* narrow);
    void layoutText();

    Font* font = nullptr;       // one use counted
    int32_t alignment = 0;      // 0 left, 1 right, 2 centre
    char16_t* text = nullptr;   // owned; null when the string is missing
    float offsetX = 0, offsetY = 0;
};

// A new empty view of that kind; null for any other code.
GuiView* createGuiView(int32_t type);
// A new view of the same kind copied from view (null for null).
GuiView* cloneGuiView(const GuiView* view);
