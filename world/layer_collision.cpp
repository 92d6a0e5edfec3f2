/*
 * Loads a level's collision grid and measures how far an object's box reaches into its cells.
 * loadFromStream fills a row-major array in which null means empty, then registers the layer with
 * its level. The probes columnOf and rowOf turn parts of a box into cell indexes, cellAt looks the
 * cell up, and the distance functions give the depth along one axis. The grid is centred on the
 * origin, so half the layer size is added before dividing by the cell size.
 */
#include "world/layer_collision.h"

#include <cmath>
#include <cstdint>

#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/data_reading.h"
#include "services/core/file_stream.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// Toward zero, saturating at the int32 range; NaN gives INT32_MIN, a column
// or row outside every grid. Objects far away or at non-finite positions
// must not turn a cast into undefined behaviour.
int32_t truncCell(float v) {
    if (std::isnan(v)) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Unlike truncation, floor sends -0.3 to -1, so a probe just outside the low edge is not taken for
// cell 0.
int32_t floorCell(float v) { return truncCell(std::floor(v)); }

}  // namespace

Collision::~Collision() {
    if (data) --data->useCount;
    data = nullptr;
}

LayerCollision::~LayerCollision() {
    deleteCells();
    // Another collision layer may have registered since, so the level's pointer is cleared only
    // while it still names this one.
    if (level && level->collisionLayer == this) level->collisionLayer = nullptr;
}

void LayerCollision::deleteCells() {
    Collision** old = cells;
    int32_t count = cellCount;
    // The fields are emptied before the cells are deleted, so cellAt finds an empty grid rather
    // than freed cells.
    cells = nullptr;
    cellCount = 0;
    for (int32_t i = 0; i < count; ++i) delete old[i];
    delete[] old;
}

void LayerCollision::loadFromStream(FileStream& stream) {
    Layer::loadFromStream(stream);
    deleteCells();
    int32_t w = stream.readI32();
    int32_t h = stream.readI32();
    cellWidth = static_cast<float>(w);
    cellHeight = static_cast<float>(h);
    columns = stream.readI32();
    rows = stream.readI32();

    // Every cell takes at least its present byte.
    int64_t count = columns > 0 && rows > 0 ? static_cast<int64_t>(columns) * rows : 0;
    // Comes before the allocation, so a size the record cannot hold is caught before memory for it
    // is requested.
    if (count > stream.remaining()) content::damaged(stream);
    // Cells without a size could not be told apart (and would divide by zero).
    const bool usable = cellWidth > 0.0f && cellHeight > 0.0f;
    // The trailing parentheses zero the array, so cells skipped below stay null.
    Collision** grid = usable && count > 0 ? new Collision*[count]() : nullptr;
    int32_t missing = 0;
    for (int64_t i = 0; i < count; ++i) {
        if (stream.readU8() == 0) continue;
        int32_t record = stream.readI32();
        int32_t value = stream.readI32();
        // Skipped only after both integers are read: the stream must advance past each present
        // cell even when no grid is kept.
        if (!grid) continue;
        CollisionData* data = gData ? gData->getCollisionData(record) : nullptr;
        if (!data) {
            ++missing;
            continue;
        }
        grid[i] = new Collision(data);
        grid[i]->value = value;
    }
    cells = grid;
    cellCount = grid ? static_cast<int32_t>(count) : 0;
    const char* layerName = name ? name : "";
    if (!usable && count > 0)
        Console::log("Collision layer [%s] has cells of %d x %d units: it holds none", layerName, w, h);
    if (missing > 0)
        Console::log("Collision layer [%s]: %d cells name no collision record and stay empty", layerName, missing);

    setSize(static_cast<float>(columns) * cellWidth, static_cast<float>(rows) * cellHeight);
    if (level) level->collisionLayer = this;
}

Collision* LayerCollision::cellAt(int32_t column, int32_t row) const {
    // Worked out in 64 bits because the saturated indexes from truncCell would overflow int32 when
    // multiplied.
    int64_t index = static_cast<int64_t>(column) + static_cast<int64_t>(row) * columns;
    if (index < 0 || index >= cellCount) return nullptr;
    return cells[index];
}

int32_t LayerCollision::columnOf(int32_t probe, const Object& o) const {
    if (!(cellWidth > 0.0f)) return 0;
    const float hw = halfWidth;
    switch (probe) {
        case kLeftEdge: return truncCell((std::floor(o.boxLeft) + hw) / cellWidth);
        case kCentreColumn: return truncCell((o.x + hw + o.centreOffsetX) / cellWidth);
        // The 1 taken off keeps a box that just touches a border out of the next column: with
        // 32-unit cells, half width 320 and boxRight 0, 319 / 32 gives column 9, not 10.
        case kRightEdge: return truncCell((hw + std::ceil(o.boxRight) - 1.0f) / cellWidth);
        case kJustAhead:
        case kFarAhead: {
            const float ahead = probe == kJustAhead ? 0.1f : 15.0f;
            // Looks past the leading edge; any dirX other than 1 counts as facing left.
            const float a = o.dirX == 1 ? o.boxRight + ahead : o.boxLeft - ahead;
            return floorCell((a + hw) / cellWidth);
        }
        default: return 0;
    }
}

int32_t LayerCollision::rowOf(int32_t probe, const Object& o) const {
    if (!(cellHeight > 0.0f)) return 0;
    const float hh = halfHeight;
    switch (probe) {
        case kBelowTop: return truncCell((hh + std::ceil(o.boxTop) + 1.0f) / cellHeight);
        case kCentreRow: return truncCell((o.y + hh + o.centreOffsetY) / cellHeight);
        case kBottomRow: return truncCell((std::floor(o.boxBottom) + hh) / cellHeight);
        // For a box resting exactly on a row border, this gives the row it stands in and
        // kBottomRow the row beneath: with boxBottom + hh at 320 and 32-unit cells, 9 and 10.
        case kAboveBottom: return floorCell((o.boxBottom + hh - 0.1f) / cellHeight);
        default: return 0;
    }
}

float LayerCollision::edgeDistanceX(int32_t column, int32_t dir, const Object& o) const {
    // Positive means overlap and negative a gap: boxRight 105 against a column starting at 100
    // gives 5.
    if (dir == 1) return o.boxRight - columnLeft(column);
    if (dir == -1) return columnRight(column) - o.boxLeft;
    return 0.0f;
}

float LayerCollision::edgeDistanceY(int32_t row, int32_t dir, const Object& o) const {
    if (dir == 1) return o.boxBottom - rowTop(row);
    if (dir == -1) return rowBottom(row) - o.boxTop;
    return 0.0f;
}

float LayerCollision::shapeDistanceX(int32_t column, int32_t row, const Collision* cell, int32_t dir,
                                     const Object& o) const {
    if (!cell) return 0.0f;
    const int32_t shape = cell->collisionType();
    if (shape == CollisionData::kBlock) return edgeDistanceX(column, dir, o);
    // Depth of y below the top of the row, the height at which the slope's surface is looked up.
    const float c = o.y - rowTop(row);
    const float e = edgeDistanceX(column, dir, o);
    const float w = cellWidth;
    // Only the low side of a slope can be walked into. Each answer is how far
    // the leading edge, at the height of y, lies inside the solid part; the
    // lower cells of the two-cell slopes (1, 2) reach it like the others.
    if (dir == 1) {
        // Shapes 1, 3 and 5 rise to the right, so they are met moving right; 2, 4 and 6 mirror
        // them. For shape 3 with w 32, c 10 and e 20, the solid part starts 12 units in and the
        // result is 8. cellWidth also stands for the height here, so this matches shapeDistanceY
        // for square cells.
        switch (shape) {
            case 1: return 2.0f * c + e - 2.0f * w;
            case 3: return 2.0f * c + e - w;
            case 5: return c + e - w;
            default: return 0.0f;
        }
    }
    switch (shape) {
        case 2: return 2.0f * c + e - 2.0f * w;
        case 4: return 2.0f * c + e - w;
        case 6: return c + e - w;
        default: return 0.0f;
    }
}

float LayerCollision::shapeDistanceY(int32_t column, int32_t row, const Collision* cell, int32_t dir,
                                     const Object& o) const {
    if (!cell) return 0.0f;
    const int32_t shape = cell->collisionType();
    if (shape == CollisionData::kBlock) return edgeDistanceY(row, dir, o);
    // Slopes push back only from above; a box moving up passes through them.
    if (dir != 1) return 0.0f;
    const float h = o.boxBottom - rowTop(row);
    // The surface height is taken under the box's centre, not under its corners.
    const float u = (o.x + o.centreOffsetX) - columnLeft(column);
    const float H = cellHeight;
    // Each result is the depth of the box's bottom below the surface at u. Shape 3 with H 32, u 16
    // and h 10 has its surface 8 below the row top, giving 2. In square cells, shape 1 followed by
    // 3 forms one continuous rise over two cells, and 4 followed by 2 one descent; 5 and 6 cover
    // the full height in a single cell.
    switch (shape) {
        case 1: return h + u / 2.0f - H;
        case 2: return h - u / 2.0f - H / 2.0f;
        case 3: return h + u / 2.0f - H / 2.0f;
        case 4: return h - u / 2.0f;
        case 5: return h + u - H;
        case 6: return h - u;
        default: return 0.0f;
    }
}
