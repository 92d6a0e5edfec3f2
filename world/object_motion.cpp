// The steppers that turn an object's speeds into one frame's motion. Speeds
// are magnitudes in units per second; dirX / dirY give the sign. All
// arithmetic is float32.
#include <cmath>

#include "script/app/game.h"
#include "world/level.h"
#include "world/object.h"

float Object::maxStep() const {
    const Level* world = worldLevel();
    return world ? world->maxStep : 49.0f;
}

namespace {

// The speed is decreased before it is applied: at v the object travels
// (v - decel x dt) x dt. A step at the cap takes the deceleration scaled by
// cap / s. A negative max speed stops the object after one step.
float decelerate(float& speed, float decel, float maxSpeed, float dt, float cap) {
    const float v = speed;
    const float dv = decel * dt;
    const float s = (v - dv) * dt;
    if (s < 0.0f) {
        speed = 0.0f;
        return 0.0f;
    }
    float step;
    if (s >= cap) {
        step = cap;
        // s is 0 here only for a cap of 0 or less.
        speed = s > 0.0f ? v - dv * cap / s : v - dv;
    } else {
        step = s;
        speed = v - dv;
    }
    if (maxSpeed < 0.0f) speed = 0.0f;
    return step;
}

}  // namespace

// The steppers' bodies, given the frame delta and the step cap.
inline float Object::horizontalStep(float dt, float cap) {
    const float step = decelerate(speedX, decelX, maxSpeedX, dt, cap);
    moveByX(static_cast<float>(dirX) * step);
    return step;
}

inline float Object::gravityStep(float dt, float M) {
    const float v = speedY;
    const float g = gravity;
    const float D = static_cast<float>(dirY);
    // h: this frame's change of speed (positive falling, negative rising);
    // l: this frame's distance.
    float h = g * dt * D;
    float l = dt * (v + h);
    if (l < 0.0f) {
        // Rising, and the speed runs out within this frame.
        if (v <= 0.0f) {
            dirY = 1;
            speedY = 0.0f;
            return 0.0f;
        }
        h = -v;
        l = v * dt;
    }
    float step;
    if (D > 0.0f && l > M) {
        // Only the step is capped: a falling speed grows without limit.
        speedY = v + h * M / l;
        step = M * D;
    } else if (D <= 0.0f && l > M) {
        if (g > 0.0f) {
            const float T = (std::sqrt(v * v + 4.0f * g * M) - v) / (2.0f * g);
            h = g * T * D;
            l = T * (v + h);
            speedY = v + h;
            step = l * D;
        } else {
            // No deceleration to solve for: capped like a fall.
            speedY = v + h * M / l;
            step = M * D;
        }
    } else {
        speedY = v + h;
        step = l * D;
    }
    // A step of 0 moves nothing (moveByY would return at once).
    if (step != 0.0f) moveByY(step);
    return step;
}

float Object::stepHorizontal() {
    if (speedX == 0.0f) return 0.0f;
    return horizontalStep(gameFrameDelta(), maxStep());
}

void Object::stepVertical() {
    if (speedY == 0.0f) return;
    const float step = decelerate(speedY, gravity, maxSpeedY, gameFrameDelta(), maxStep());
    moveByY(static_cast<float>(dirY) * step);
}

float Object::stepGravity() {
    if (onGround && dirY == 1) return 0.0f;
    return gravityStep(gameFrameDelta(), maxStep());
}

void Object::stepMove() {
    // Moving runs no script: the delta and the cap hold for both steps.
    const float dt = gameFrameDelta();
    const float cap = maxStep();
    if (speedX != 0.0f) horizontalStep(dt, cap);
    if (!(onGround && dirY == 1)) gravityStep(dt, cap);
}
