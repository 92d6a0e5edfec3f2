/*
 * Moves the point shown at the centre of the view and keeps the view rectangle and last
 * displacement that other code reads. update picks one step by mode. A step that moves calls
 * startStep, changes x and y through moveBy or clamp, then calls finishStep, which derives the
 * displacement and the rectangle; one with nothing to do calls noMove instead. The edge codes left
 * by a move feed back into the next frame's speed choice in easeSpeeds.
 */
#include "world/camera.h"

#include <cstdint>

#include "platform/matrix.h"
#include "platform/system.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "services/render/content_links.h"
#include "services/render/object_view.h"
#include "services/render/window.h"
#include "world/layer_collision.h"
#include "world/level.h"
#include "world/object.h"

Camera* gCamera = nullptr;

// The render floor asks the world what is on screen; until a level has a
// camera, everything counts as on screen.
bool render::cameraRect(ViewRect& out) {
    if (!gCamera) return false;
    out.left = gCamera->viewLeft;
    out.right = gCamera->viewRight;
    out.top = gCamera->viewTop;
    out.bottom = gCamera->viewBottom;
    return true;
}

namespace {

constexpr float kLookAhead = 250.0f;

// The goal setters limit with these values, read from the window at the time of the call, whereas
// moveBy and clamp use the half view sizes filled in by the constructor.
float designHalfWidth() { return gWindow ? gWindow->halfDesignWidth : 512.0f; }
float designHalfHeight() { return gWindow ? gWindow->halfDesignHeight : 384.0f; }

// Truncation toward zero, saturating where the value has no int32.
int32_t truncCoordinate(float v) {
    // NaN is the one value unequal to itself.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so the cast below never meets a value outside
    // int32, which would be undefined.
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Covers the fraction dt of the remaining gap: from 2 toward 8 with dt 0.016 gives 2.096. A dt
// above 1 would overshoot the goal.
float ease(float value, float goal, float dt) { return value + (goal - value) * dt; }

// One axis of moveBy. lowCode and highCode are the edge codes of the axis.
void moveAxis(float& pos, int32_t& edge, float d, float lo, float hi, float margin, float rate, float dt,
              int32_t lowCode, int32_t highCode) {
    float n = pos + d;
    // The margin counts only on the side being moved toward, so leaving an edge is never slowed.
    // With lo 0, hi 1000 and margin 140, a move of +5 from 100 is free, while -5 goes to the
    // slowed branch.
    if (lo + (d < 0.0f ? margin : 0.0f) < n && n < hi - (d > 0.0f ? margin : 0.0f)) {
        pos = n;
        edge = 0;
    } else if (d < 0.0f && n < lo + margin) {
        // The slowed step is a share of the distance left to the bound, and the smaller of it and
        // d is taken. From 100 toward lo 0 with rate 2 and dt 0.016 it is -3.2, so a d of -5 ends
        // at 96.8.
        float slowed = (lo - pos) * rate * dt;
        float step = d >= slowed ? d : slowed;
        pos = pos + step;
        if (pos <= lo) {
            pos = lo;
            edge = lowCode;
        } else {
            edge = 0;
        }
    } else if (d > 0.0f && n > hi - margin) {
        float slowed = (hi - pos) * rate * dt;
        float step = d <= slowed ? d : slowed;
        pos = pos + step;
        if (pos >= hi) {
            pos = hi;
            edge = highCode;
        } else {
            edge = 0;
        }
    }
}

void clampAxis(float& pos, int32_t& edge, float lo, float hi, int32_t lowCode, int32_t highCode) {
    // The test is strict, so a position exactly on a bound gets that bound's edge code.
    if (lo < pos && pos < hi) {
        edge = 0;
    } else if (pos <= lo) {
        pos = lo;
        edge = lowCode;
    } else if (pos >= hi) {
        pos = hi;
        edge = highCode;
    }
}

}  // namespace

Camera::Camera() {
    viewWidth = gWindow ? gWindow->designWidth : 1024.0f;
    viewHeight = gWindow ? gWindow->designHeight : 768.0f;
    halfViewWidth = viewWidth * 0.5f;
    halfViewHeight = viewHeight * 0.5f;
    // x and y start at 0, so this rectangle already fits the starting position and cameraRect can
    // use it before the first update.
    viewLeft = -halfViewWidth;
    viewRight = halfViewWidth;
    viewTop = -halfViewHeight;
    viewBottom = halfViewHeight;
}

void Camera::update() {
    switch (mode) {
        case kDirect: followDirect(); break;
        case kPlatform: followPlatform(); break;
        case kLocked: followLocked(); break;
        case kPan: panToGoal(); break;
        case kShift: applyShift(); break;
        default: noMove(); break;
    }
}

// World y grows downward and drawing y upward, so x is negated to shift the scene against the
// camera while y is passed as it is.
void Camera::apply() const { platform::video().setWorld(platform::translationMatrix(-x, y, 0.0f)); }

// Must run before x or y changes, because finishStep measures the move from the position saved
// here.
void Camera::startStep() {
    lastMoveX = lastMoveY = 0.0f;
    prevX = x;
    prevY = y;
}

// The displacement is what remains after the bounds were applied, not what was asked for.
// Scrolling background layers add it to their origin, so they stop following when the camera is
// held at an edge.
void Camera::finishStep() {
    lastMoveX = x - prevX;
    lastMoveY = y - prevY;
    viewLeft = x - halfViewWidth;
    viewRight = x + halfViewWidth;
    viewTop = y - halfViewHeight;
    viewBottom = y + halfViewHeight;
}

// Without this reset a scrolling background would go on repeating the previous frame's move.
void Camera::noMove() { lastMoveX = lastMoveY = 0.0f; }

void Camera::moveBy(float dx, float dy) {
    // The usable range is the bounds shrunk by half a view: with minX -5000 and a half width of
    // 512, x stops at -4488. speedX and speedY act here as the braking rates inside the margin.
    float dt = gameFrameDelta();
    float margin = static_cast<float>(edgeMargin);
    moveAxis(x, edgeX, dx, static_cast<float>(minX) + halfViewWidth, static_cast<float>(maxX) - halfViewWidth,
             margin, speedX, dt, 1, 2);
    moveAxis(y, edgeY, dy, static_cast<float>(minY) + halfViewHeight, static_cast<float>(maxY) - halfViewHeight,
             margin, speedY, dt, 3, 4);
}

void Camera::clamp() {
    clampAxis(x, edgeX, static_cast<float>(minX) + halfViewWidth, static_cast<float>(maxX) - halfViewWidth, 1, 2);
    clampAxis(y, edgeY, static_cast<float>(minY) + halfViewHeight, static_cast<float>(maxY) - halfViewHeight, 3, 4);
}

void Camera::setBounds(int32_t newMinX, int32_t newMaxX, int32_t newMinY, int32_t newMaxY) {
    minX = newMinX;
    maxX = newMaxX;
    minY = newMinY;
    maxY = newMaxY;
}

void Camera::setBoundsCells(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow) {
    LayerCollision* grid = level ? level->collisionLayer : nullptr;
    if (!grid) return;
    // Limits an index to the grid: with 10 columns, -3 becomes 0 and 12 becomes 9. First and last
    // are not swapped, so the caller must pass them in order.
    auto fit = [](int32_t v, int32_t count) {
        if (v < 0) v = 0;
        if (v >= count) v = count - 1;
        return v;
    };
    firstColumn = fit(firstColumn, grid->columns);
    lastColumn = fit(lastColumn, grid->columns);
    firstRow = fit(firstRow, grid->rows);
    lastRow = fit(lastRow, grid->rows);
    minX = truncCoordinate(grid->columnLeft(firstColumn));
    maxX = truncCoordinate(grid->columnRight(lastColumn));
    minY = truncCoordinate(grid->rowTop(firstRow));
    maxY = truncCoordinate(grid->rowBottom(lastRow));
}

void Camera::setGoalX(float v) {
    // The look offset and the bounds are taken at the time of the call, so later changes to them
    // do not move the goal.
    goalX = v + lookX;
    float half = designHalfWidth();
    if (goalX > static_cast<float>(maxX) - half) goalX = static_cast<float>(maxX) - half;
    // Tested last, so the low bound wins when the bounds are narrower than the view: for 0 to 800
    // and a half width of 512, the goal is 512.
    if (goalX < static_cast<float>(minX) + half) goalX = static_cast<float>(minX) + half;
}

void Camera::setGoalY(float v) {
    goalY = v + lookY;
    float half = designHalfHeight();
    if (goalY > static_cast<float>(maxY) - half) goalY = static_cast<float>(maxY) - half;
    if (goalY < static_cast<float>(minY) + half) goalY = static_cast<float>(minY) + half;
}

void Camera::followDirect() {
    Object* t = target.get();
    if (!t) return noMove();
    float dt = gameFrameDelta();
    startStep();
    moveBy((t->x + lookX - x) * directSpeed * dt, (t->y + lookY - y) * directSpeed * dt);
    finishStep();
}

void Camera::easeSpeeds(const Object& t, float dt) {
    // movedX selects the goal speed, so the camera gathers and loses pace gradually instead of
    // jumping between the two.
    speedX = ease(speedX, t.movedX ? speedXMoving : speedXIdle, dt);
    if (!verticalFollow) {
        speedY = ease(speedY, t.movedY ? speedYClimb : speedYRest, dt);
    } else if (t.onGround) {
        speedY = ease(speedY, speedYRest, dt);
    } else {
        // Negative when the aimed point is above the view centre, positive when below.
        float f = t.y + lookY - y;
        if (t.frameDeltaY < 0.0f && f < static_cast<float>(-bandAbove)) {
            speedY = ease(speedY, speedYRise, dt);
        } else if (edgeY != 4 && t.frameDeltaY >= 0.0f && f > static_cast<float>(bandBelow)) {
            speedY = ease(speedY, speedYFall, dt);
        } else {
            // A speed above rest drops to it at once: from 24 with dt 0.016 the formula gives
            // about 19.6, which the cap cuts to 1. From below rest it climbs at twelve times the
            // usual rate.
            speedY = speedY + (speedYRest - speedY) * 12.0f * dt;
            if (speedY > speedYRest) speedY = speedYRest;
        }
    }
}

void Camera::followPlatform() {
    Object* t = target.get();
    if (!t) return noMove();
    float dt = gameFrameDelta();
    if (t->dirX > 0) {
        lookX = lookX + (kLookAhead - lookX) * dt;
        if (lookX > kLookAhead) lookX = kLookAhead;
    } else {
        // Also taken when dirX is 0. After a turn the offset swings over gradually: from 250 with
        // dt 0.016 it goes to 242.
        lookX = lookX - (kLookAhead + lookX) * dt;
        if (lookX < -kLookAhead) lookX = -kLookAhead;
    }
    startStep();
    // Runs before the moves are worked out, since they multiply by the speeds it updates.
    easeSpeeds(*t, dt);
    float dx = (t->x + lookX - x) * speedX * dt;
    float f = t->y + lookY - y;
    bool settled = !t->movedY || t->onGround;
    float dy;
    if (!verticalFollow) {
        dy = f * speedY * dt;
    } else if (static_cast<float>(-bandAbove) <= f && f <= static_cast<float>(bandBelow)) {
        // Inside the band an airborne target does not move the view vertically, so small jumps
        // leave it steady; once settled, the view drifts back to the target.
        dy = settled ? f * directSpeed * dt : 0.0f;
    } else if (settled) {
        dy = f * directSpeed * dt;
    } else {
        dy = (f > 0.0f ? f - lookY : f + lookY) * speedY * dt;
    }
    moveBy(dx, dy);
    finishStep();
}

void Camera::followLocked() {
    Object* t = target.get();
    if (!t) return noMove();
    startStep();
    // Jumps straight to the target, so clamp is used rather than moveBy: the bounds hold but the
    // margin does not slow it.
    x = t->x + lookX;
    y = t->y + lookY;
    clamp();
    finishStep();
}

void Camera::panToGoal() {
    float dt = gameFrameDelta();
    startStep();
    // The pan itself uses panSpeed; speedX and speedY are eased toward it because moveBy brakes
    // with them near the bounds.
    speedX = ease(speedX, panSpeed, dt);
    speedY = ease(speedY, panSpeed, dt);
    moveBy(panSpeed * (goalX - x) * dt, panSpeed * (goalY - y) * dt);
    finishStep();
}

void Camera::applyShift() {
    if (shiftX == 0.0f && shiftY == 0.0f) return noMove();
    startStep();
    x += shiftX;
    y += shiftY;
    // Cleared so the shift applies once. Any part that clamp cuts off is lost, not carried to the
    // next frame.
    shiftX = shiftY = 0.0f;
    clamp();
    finishStep();
}
