// The progress bar: fills one picture continuously (fill mode 1 left to
// right, 3 bottom up, 4 top down) or lights a row of segment views (fill
// mode 0), its value moving toward a target at a rising and a falling speed
// (units per second). A continuous bar fires "onDone" every frame it stands
// full.
//
// Tail of its record: the image tail; int32 fill mode; int32 reversed
// (continuous bars draw the empty part instead); int32 segment count; int32
// maximum; float full alpha; float empty alpha; byte inverted; float speed up
// (for a continuous bar, the time in seconds to fill the whole range); float
// speed down.
//
// Segmented: the full segments draw at the full alpha, the next one at an
// alpha between empty and full by how much of it is filled, the rest at the
// empty alpha (inverted swaps them). The segments are views 0 to count - 1,
// all drawn at the widget's place in the parent's transform; the widget's
// colour keeps the last alpha written.
#pragma once
#include <cstdint>

#include "ui/gui_image.h"

class GuiProgress : public GuiImage {
public:
    GuiProgress();

    bool update() override;
    // No transform of its own: visible, scale and rotation do not apply.
    void render() override;
    void loadFromStream(FileStream& stream) override;
    void cloneFrom(const GuiItem& source) override;

    void setTarget(float v);
    // speed up := maximum / seconds.
    void setFillTime(float seconds);
    // Without recomputing the segments.
    void setValueRaw(float v);
    void setSegmentCount(int32_t n);
    // 0 becomes 1.
    void setMax(float v);
    // Value and target, at once.
    void setValue(float v);
    int32_t valueInt() const;
    int32_t targetInt() const;
    int32_t percentInt() const;

    // The segmented bar's derived alphas (nothing for a continuous bar).
    void recompute();

    int32_t fillMode = 0;
    int32_t reversed = 0;
    int32_t segmentCount = 0;
    float maximum = 0;
    float value = 0;
    float target = 0;
    float speedUp = 0;
    float speedDown = 0;
    float valuePerSegment = 0;
    float fullAlpha = 1;
    float emptyAlpha = 0;
    bool inverted = false;
    int32_t fullSegments = 0;
    float fullSegmentAlpha = 1;
    float partialAlpha = 0;
    float restAlpha = 0;
};

