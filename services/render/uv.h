// One frame rectangle of an Image in texture coordinates. Texture rows are
// stored bottom row first, so vTop is greater than vBottom.
#pragma once

class UV {
public:
    virtual ~UV() = default;
    float uLeft = 0.0f;
    float uRight = 0.0f;
    float vTop = 0.0f;
    float vBottom = 0.0f;
};
