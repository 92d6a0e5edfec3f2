// 4 x 4 row-major float matrices with row vectors (v' = v x M), the
// convention of the fixed-function pipeline the engine was drawn with:
// a product a x b applies a first, then b.
#pragma once
#include <cmath>

namespace platform {

struct Matrix {
    float m[4][4];
};

inline Matrix identityMatrix() {
    Matrix r{};
    r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 1.0f;
    return r;
}

// a x b.
inline Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

inline Matrix scalingMatrix(float sx, float sy, float sz = 1.0f) {
    Matrix r = identityMatrix();
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

inline Matrix translationMatrix(float x, float y, float z = 0.0f) {
    Matrix r = identityMatrix();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

// Turns counter-clockwise in a y-up frame for a positive angle.
inline Matrix rotationZMatrix(float radians) {
    Matrix r = identityMatrix();
    float c = std::cos(radians);
    float s = std::sin(radians);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

// Left-handed orthographic projection of a w x h view centred on the origin.
inline Matrix orthoLHMatrix(float w, float h, float zn, float zf) {
    Matrix r = identityMatrix();
    r.m[0][0] = 2.0f / w;
    r.m[1][1] = 2.0f / h;
    r.m[2][2] = 1.0f / (zf - zn);
    r.m[3][2] = zn / (zn - zf);
    return r;
}

// (x, y, z, 1) x m, without the perspective divide (w is 1 for the affine
// matrices the engine uses).
inline void transformPoint(const Matrix& m, float x, float y, float z, float& ox, float& oy, float& oz) {
    ox = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    oy = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    oz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
}

}  // namespace platform
