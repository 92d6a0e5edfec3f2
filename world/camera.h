// The camera of a level: the world point shown at the centre of the view.
// Each frame it runs its mode: 0 direct follow, 1 platform follow (the
// default), 2 locked, 3 pan to a goal, 4 one-shot shift. Every move stays
// inside rectangular bounds and slows down in a margin near them.
#pragma once
#include <cstdint>

#include "services/core/lifetime.h"

class Level;
class Object;

class Camera {
public:
    enum Mode : int32_t { kDirect = 0, kPlatform = 1, kLocked = 2, kPan = 3, kShift = 4 };

    // The view size is the window's design size now (1024 x 768 without a window).
    Camera();
    virtual ~Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // The mode's step; any other mode value does not move the camera.
    void update();
    // The device's world transform := Translation(-x, y, 0).
    void apply() const;
    // Bounded move: free inside the usable range, slowing down in the margin.
    void moveBy(float dx, float dy);
    // Back into the usable range per axis.
    void clamp();
    void setBounds(int32_t newMinX, int32_t newMaxX, int32_t newMinY, int32_t newMaxY);
    // Bounds at the outer edges of a block of cells of the level's collision
    // grid; nothing when the level has none.
    void setBoundsCells(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow);
    void setGoalX(float v);
    void setGoalY(float v);

    void followDirect();
    void followPlatform();
    void followLocked();
    void panToGoal();
    void applyShift();

    // The level that owns the camera (for its collision grid).
    Level* level = nullptr;

    // Not owned; reads as none once the object is deleted.
    WeakRef<Object> target;
    int32_t mode = kPlatform;
    int32_t minX = -5000, maxX = 5000, minY = -5000, maxY = 5000;
    int32_t edgeMargin = 140;
    float lookX = 0.0f, lookY = 0.0f;
    float x = 0.0f, y = 0.0f;
    float prevX = 0.0f, prevY = 0.0f;
    float viewLeft = 0.0f, viewRight = 0.0f, viewTop = 0.0f, viewBottom = 0.0f;
    float viewWidth = 0.0f, viewHeight = 0.0f;
    float halfViewWidth = 0.0f, halfViewHeight = 0.0f;
    float lastMoveX = 0.0f, lastMoveY = 0.0f;
    int32_t edgeX = 0;  // 0 inside, 1 at the left bound, 2 at the right bound
    int32_t edgeY = 0;  // 0 inside, 3 at the top bound, 4 at the bottom bound
    float shiftX = 0.0f, shiftY = 0.0f;
    float goalX = 0.0f, goalY = 0.0f;
    bool verticalFollow = true;
    int32_t bandAbove = 128, bandBelow = 100;
    float speedX = 2.0f, speedY = 1.0f;
    float speedXIdle = 2.0f;
    float speedYRest = 1.0f;
    float speedXMoving = 8.0f;
    float speedYClimb = 2.0f;
    float speedYRise = 3.0f;
    float speedYFall = 24.0f;
    float directSpeed = 2.0f;
    float panSpeed = 2.0f;

private:
    void startStep();
    void finishStep();
    void noMove();
    void easeSpeeds(const Object& t, float dt);
};

// The camera of the most recently loaded level; none once that level's
// camera is deleted.
extern Camera* gCamera;
