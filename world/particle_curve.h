// A piecewise-linear curve of a particle emitter: how a value changes over
// the effect's time or over a particle's life.
#pragma once
#include <cstdint>

class FileStream;

class ParticleCurve {
public:
    struct Point {
        float x, y;
    };

    ParticleCurve() = default;
    ~ParticleCurve();
    ParticleCurve(const ParticleCurve&) = delete;
    ParticleCurve& operator=(const ParticleCurve&) = delete;

    // int32 point count, then (float32 x, float32 y) per point, in the order
    // stored. A count below 1 makes an empty curve; more points than the
    // stream holds is fatal.
    void load(FileStream& stream);
    // At or past the last point's x (or for a t that is no number): the last
    // y. Else the first segment whose end lies at or beyond t, extended below
    // the first point. One point: constant. No points: 0. The points are not
    // sorted.
    float evaluate(float t) const;

    int32_t pointCount = 0;
    Point* points = nullptr;  // new[]
    Point last{0.0f, 0.0f};
};
