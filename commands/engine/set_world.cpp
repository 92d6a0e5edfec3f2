// SetLevel, SetLayer and SetCamera: the current level, one of its item layers
// and its camera.
#include "commands/engine/engine_commands.h"
#include "services/core/text.h"
#include "world/camera.h"
#include "world/item.h"
#include "world/layer.h"
#include "world/layer_collision.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// Changes the state of the current level, one item layer or the camera from the literal tokens of
// a record. Flags and numbers are compared or parsed as written, with no lookup through the
// script, so a variable's name given as a flag reads as false. The camera's follow target is the
// exception and is resolved as an object reference. A missing level, layer or camera ends the
// command with nothing changed.
bool isTrue(const char* text) { return strEquals(text, "true"); }

// The camera mode named by the first letter of a value; -1 for any other.
int32_t modeByLetter(char letter) {
    // The match is on the lower-case letter, so 'P' gives -1. The letters are script vocabulary
    // and need not match the constants' initials, as 'a' for kPlatform shows.
    switch (letter) {
    case 'c': return Camera::kDirect;
    case 'a': return Camera::kPlatform;
    case 'h': return Camera::kLocked;
    case 'p': return Camera::kPan;
    case 's': return Camera::kShift;
    default: return -1;
    }
}

}  // namespace

ActionRunCode ActionSetLevel::execute(Script* self) {
    const char* value = engine_values::raw(record->values(), 0);
    if (!gLevel || !value) return kRunDone;
    switch (record->operation()) {
    case 0: gLevel->inputEnabled = isTrue(value); break;
    case 1: gLevel->layersForward = isTrue(value); break;
    case 2: gLevel->frozen = isTrue(value); break;
    default: break;
    }
    return kRunDone;
}

ActionRunCode ActionSetLayer::execute(Script* self) {
    if (!gLevel || record->operation() != 0) return kRunDone;
    Layer* layer = gLevel->findLayer(record->layerName());
    const char* value = engine_values::raw(record->values(), 0);
    // The type test must come before the cast below, because static_cast does not check that the
    // layer really is a LayerItem.
    if (!layer || layer->type != Layer::kItem || !value) return kRunDone;
    static_cast<LayerItem*>(layer)->drawForward = isTrue(value);
    return kRunDone;
}

ActionRunCode ActionSetCamera::execute(Script* self) {
    Camera* camera = gCamera;
    if (!camera) return kRunDone;
    const TokenList& values = record->values();
    // Does no count check of its own; callers test values.count before using it.
    auto number = [&](int32_t i) { return parseInt(values.at(i)); };
    switch (record->operation()) {
    case 0:
        if (values.count >= 1) {
            // "o" names self here: the reference resolves with self as both.
            // Only a level object can be followed; a particle effect clears
            // the target as none does.
            camera->target = resolveLevelObject(values.at(0), self, self);
        }
        break;
    case 1: camera->followLocked(); break;
    case 2:
        // The order is first column, last column, first row, last row. With fewer than four values
        // the bounds fall back to the whole collision grid: 100 columns and 50 rows give 0, 99, 0,
        // 49, as the last cell is one less than the count.
        if (values.count >= 4) {
            camera->setBoundsCells(number(0), number(1), number(2), number(3));
        } else if (Level* level = camera->level; level && level->collisionLayer) {
            LayerCollision* grid = level->collisionLayer;
            camera->setBoundsCells(0, grid->columns - 1, 0, grid->rows - 1);
        }
        break;
    case 3:
        if (values.count >= 1 && values.at(0)) {
            // Only the first character counts, so "pan" and "p" choose the same mode. An unknown
            // letter leaves the current mode in place.
            int32_t mode = modeByLetter(values.at(0)[0]);
            if (mode >= 0) camera->mode = mode;
        }
        break;
    case 4:
        // Unlike the cell bounds above, this form has no fallback: fewer than four values leave
        // the bounds unchanged.
        if (values.count >= 4) camera->setBounds(number(0), number(1), number(2), number(3));
        break;
    default: break;
    }
    return kRunDone;
}

Action* ActionDataSetLevel::makeAction(Script* other) const { return new ActionSetLevel(this, other); }
Action* ActionDataSetLayer::makeAction(Script* other) const { return new ActionSetLayer(this, other); }
Action* ActionDataSetCamera::makeAction(Script* other) const { return new ActionSetCamera(this, other); }
