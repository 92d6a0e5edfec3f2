// Object views: a shared description per object type (ObjectViewData) and a
// per-object drawer made from it (ObjectView), drawn in the object's
// transform. A description must outlive the views made from it.
#pragma once
#include <cstdint>

#include "services/render/animation.h"

class FileStream;
class Image;
namespace platform {
class Video;
}
class InputArea;
class ObjectView;
struct Color;

// The camera's view rectangle in game units (top < bottom).
struct ViewRect {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class ObjectViewData {
public:
    enum Type : int32_t { kStatic = 0, kAnimated = 1, kFiller = 2 };

    explicit ObjectViewData(int32_t type);
    virtual ~ObjectViewData();
    ObjectViewData(const ObjectViewData&) = delete;
    ObjectViewData& operator=(const ObjectViewData&) = delete;

    // A new view bound to this description (the base makes none).
    virtual ObjectView* createView() { return nullptr; }
    // The common part: name, image, size, offset, flip, optional area.
    virtual void load(FileStream& stream);

    int32_t type;
    char* name = nullptr;       // owned
    Image* image = nullptr;     // one use counted
    float w = 0, h = 0;
    float offsetX = 0, offsetY = 0;
    int32_t flip = 0;
    InputArea* area = nullptr;  // owned
};

class ObjectViewStaticData : public ObjectViewData {
public:
    ObjectViewStaticData() : ObjectViewData(kStatic) {}
    ObjectView* createView() override;
    void load(FileStream& stream) override;
    int32_t frame = 0;
};

class ObjectViewAnimatedData : public ObjectViewData {
public:
    ObjectViewAnimatedData() : ObjectViewData(kAnimated) {}
    ObjectView* createView() override;
    void load(FileStream& stream) override;
    AnimationData animation;
};

class ObjectViewFillerData : public ObjectViewData {
public:
    ObjectViewFillerData() : ObjectViewData(kFiller) {}
    ObjectView* createView() override;
    void load(FileStream& stream) override;
    int32_t frame = 0;
    int32_t direction = 0;  // 0 towards -x, 1 +x, 2 -y (up), 3 +y (down)
    float stepX = 0, stepY = 0;
    float fillLength = 0;
};

class ObjectView {
public:
    explicit ObjectView(ObjectViewData* data);
    virtual ~ObjectView();
    ObjectView(const ObjectView&) = delete;
    ObjectView& operator=(const ObjectView&) = delete;

    // Out of line, as drawOn: an object then calls its view's own without
    // first testing for these.
    virtual void update();
    // Draws on the device in use.
    void draw();
    // The same on that device (the object fetches it once for all its views).
    virtual void drawOn(platform::Video& device);
    // On screen for an object at game position (x, y) within the camera's
    // rectangle (touching edges count).
    virtual bool isVisibleIn(float x, float y, const ViewRect& view) const { return frameBoxIn(x, y, view); }
    // isVisibleIn without the call for the views that test their frame's
    // box: every object is tested every frame.
    bool onScreenIn(float x, float y, const ViewRect& view) const {
        return reachesBeyondFrame_ ? isVisibleIn(x, y, view) : frameBoxIn(x, y, view);
    }
    virtual bool isFinished() const { return false; }
    // Against the current camera; true when there is none.
    bool isVisible(float x, float y) const;

    ObjectViewData* data;   // not owned
    Color* color;           // owned; opaque white at creation
    int32_t flip;

protected:
    // The box twice the frame's size each way about the frame's centre.
    bool frameBoxIn(float x, float y, const ViewRect& view) const {
        float cx = x + data->offsetX, cy = y + data->offsetY;
        float minX = cx - data->w, maxX = cx + data->w, minY = cy - data->h, maxY = cy + data->h;
        return view.left <= maxX && view.right >= minX && view.top <= maxY && view.bottom >= minY;
    }
    // Set by a view whose isVisibleIn tests more than the frame's box.
    bool reachesBeyondFrame_ = false;
};

class ObjectViewStatic : public ObjectView {
public:
    explicit ObjectViewStatic(ObjectViewStaticData* d) : ObjectView(d) {}
    void drawOn(platform::Video& device) override;
};

class ObjectViewAnimated : public ObjectView {
public:
    explicit ObjectViewAnimated(ObjectViewAnimatedData* d);
    void update() override;
    void drawOn(platform::Video& device) override;
    bool isFinished() const override;
    AnimationData& animation() const { return static_cast<ObjectViewAnimatedData*>(data)->animation; }
    AnimationState state;
};

class ObjectViewFiller : public ObjectView {
public:
    explicit ObjectViewFiller(ObjectViewFillerData* d);
    void drawOn(platform::Video& device) override;
    bool isVisibleIn(float x, float y, const ViewRect& view) const override;
    float fillLength;
};

// The view of an object without views: draws nothing, on screen while the
// object's position is.
class ObjectViewEmpty : public ObjectView {
public:
    ObjectViewEmpty();
    ~ObjectViewEmpty() override;
};

// A new empty description of kind 0, 1 or 2; null for any other code.
ObjectViewData* createObjectViewData(int32_t type);
