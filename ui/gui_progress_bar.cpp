/*
 * Moves a value toward a target by frame time and draws it either as part of one picture or as a
 * row of segments with three alphas. The alphas are derived state: recompute() works them out from
 * the value, the segment size and the alpha settings, and render() only reads them. Code that
 * changes one of those inputs has to call recompute() before the segments show it.
 */
#include "ui/gui_progress_bar.h"

#include <cstdint>

#include "script/app/game.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/render/color.h"
#include "services/render/gui_view.h"

GuiProgress::GuiProgress() : GuiImage(kGuiProgress) {}

void GuiProgress::loadFromStream(FileStream& stream) {
    GuiImage::loadFromStream(stream);
    fillMode = stream.readI32();
    reversed = stream.readI32();
    segmentCount = stream.readI32();
    maximum = static_cast<float>(stream.readI32());
    fullAlpha = stream.readF32();
    emptyAlpha = stream.readF32();
    inverted = stream.readU8() != 0;
    speedUp = stream.readF32();
    speedDown = stream.readF32();
    // A maximum of 100 over 4 segments gives 25 per segment.
    valuePerSegment = maximum / static_cast<float>(segmentCount);
    // A continuous bar's record gives the time to fill the whole range.
    if (fillMode != 0) speedUp = maximum / speedUp;
    recompute();
}

void GuiProgress::cloneFrom(const GuiItem& source) {
    GuiImage::cloneFrom(source);
    const GuiProgress* bar = dynamic_cast<const GuiProgress*>(&source);
    if (!bar) return;
    fillMode = bar->fillMode;
    reversed = bar->reversed;
    segmentCount = bar->segmentCount;
    maximum = bar->maximum;
    fullAlpha = bar->fullAlpha;
    emptyAlpha = bar->emptyAlpha;
    inverted = bar->inverted;
    // The source's speed is already in units per second, so the conversion done at load is not
    // repeated.
    speedUp = bar->speedUp;
    speedDown = bar->speedDown;
    value = bar->value;
    target = bar->target;
    valuePerSegment = bar->valuePerSegment;
    recompute();
}

// With maximum 100, 4 segments, empty alpha 0.2 and value 60, two segments are full, the share of
// the third is (60 - 50) / 25 = 0.4, and its alpha is 0.2 + 0.8 * 0.4 = 0.52, or 0.48 when
// inverted.
void GuiProgress::recompute() {
    if (fillMode != 0) return;
    fullSegments = truncToInt(value / valuePerSegment);
    // At value 100 the division gives 4, held to 3, so the last segment of a full bar is drawn as
    // the partial one with a share of 1.
    if (fullSegments > segmentCount - 1) fullSegments = segmentCount - 1;
    fullSegmentAlpha = inverted ? emptyAlpha : fullAlpha;
    if (fullSegments < viewCount) {
        float share = (value - static_cast<float>(fullSegments) * valuePerSegment) / valuePerSegment;
        float f = emptyAlpha + (1 - emptyAlpha) * share;
        partialAlpha = inverted ? 1 - f : f;
        restAlpha = inverted ? fullAlpha : emptyAlpha;
    }
}

bool GuiProgress::update() {
    if (!active) return false;
    GuiImage::update();
    // Tested before the value moves, so a bar that reaches its maximum in this step fires on the
    // next one. The exact comparison works because the steps below stop on the target itself.
    if (fillMode > 0 && value == maximum) fireEvent("onDone");
    if (target != value) {
        float delta = gameFrameDelta();
        if (target > value) {
            value += delta * speedUp;
            // A step from 95 at 60 units per second over 0.1 seconds would reach 101; with a
            // target of 100 it ends at 100.
            if (value > target) value = target;
        } else {
            value -= delta * speedDown;
            if (value < target) value = target;
        }
        recompute();
    }
    for (int32_t i = 0; i < segmentCount && i < viewCount; ++i)
        if (GuiView* view = viewAt(i)) view->update();
    return true;
}

void GuiProgress::render() {
    if (fillMode != 0) {
        GuiView* view = currentViewPtr();
        if (!view) return;
        // Value 50 of 200 gives 0.25, or 0.75 when reversed.
        float fraction = reversed ? (maximum - value) / maximum : value / maximum;
        view->drawPartial(fillMode, x - halfWidth, y + halfHeight, fraction, color);
        return;
    }
    Color& shade = tint();
    // Views past the table draw nothing; so the loops stop at its end.
    int32_t last = segmentCount < viewCount ? segmentCount : viewCount;
    // The three groups share one colour object, so each alpha must be written just before its own
    // group is drawn.
    shade.a = fullSegmentAlpha;
    for (int32_t i = 0; i < fullSegments && i < last; ++i)
        if (GuiView* view = viewAt(i)) view->drawAtWithColor(x, y, &shade);
    if (fullSegments >= segmentCount) return;
    shade.a = partialAlpha;
    if (GuiView* view = viewAt(fullSegments)) view->drawAtWithColor(x, y, &shade);
    shade.a = restAlpha;
    for (int32_t i = fullSegments + 1; i < last; ++i)
        if (GuiView* view = viewAt(i)) view->drawAtWithColor(x, y, &shade);
}

void GuiProgress::setTarget(float v) { target = v; }

// Uses the maximum of this moment: 100 in 4 seconds gives 25 per second, and a later setMax()
// leaves that speed as it is.
void GuiProgress::setFillTime(float seconds) { speedUp = maximum / seconds; }

// The target stays, so the next update starts moving the value back toward it.
void GuiProgress::setValueRaw(float v) { value = v; }

void GuiProgress::setSegmentCount(int32_t n) {
    segmentCount = n;
    valuePerSegment = maximum / static_cast<float>(n);
    recompute();
}

void GuiProgress::setMax(float v) {
    maximum = v == 0 ? 1.0f : v;
    valuePerSegment = maximum / static_cast<float>(segmentCount);
    recompute();
}

void GuiProgress::setValue(float v) {
    value = v;
    target = v;
    recompute();
}

int32_t GuiProgress::valueInt() const { return truncToInt(value); }

int32_t GuiProgress::targetInt() const { return truncToInt(target); }

// Cut, not rounded: 2 of 3 gives 66.
int32_t GuiProgress::percentInt() const { return truncToInt(value / maximum * 100.0f); }
