#include "world/particle_curve.h"

#include "services/core/data_reading.h"
#include "services/core/file_stream.h"

ParticleCurve::~ParticleCurve() { delete[] points; }

void ParticleCurve::load(FileStream& stream) {
    delete[] points;
    points = nullptr;
    pointCount = content::readCount(stream, 8);
    last = {0.0f, 0.0f};
    if (pointCount < 1) return;
    points = new Point[pointCount];
    for (int32_t i = 0; i < pointCount; ++i) {
        points[i].x = stream.readF32();
        points[i].y = stream.readF32();
    }
    last = points[pointCount - 1];
}

float ParticleCurve::evaluate(float t) const {
    if (pointCount < 1) return 0.0f;
    if (!(t < last.x)) return last.y;
    for (int32_t i = 1; i < pointCount; ++i) {
        const Point& a = points[i - 1];
        const Point& b = points[i];
        if (t <= b.x) {
            float span = b.x - a.x;
            // Two keys at the same x: a step, whose earlier side is the value.
            if (span == 0.0f) return a.y;
            return a.y + (t - a.x) / span * (b.y - a.y);
        }
    }
    // Keys out of order can leave t beyond every segment end while below
    // the last x: the last value then.
    return last.y;
}
