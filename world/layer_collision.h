// The level's collision grid: equal rectangular cells centred on the world
// origin, each empty or a Collision (a shared shape record and a value of its
// own). It draws nothing; it answers the geometry queries with which the
// movement code decides where an object stands, what it touches and how far
// it has gone into a wall, a floor or a slope.
//
// Column c covers x from c x cellWidth - halfWidth to (c + 1) x cellWidth -
// halfWidth; row r covers y likewise from the top (y grows downward). Every
// query reads only the object's position, box, centre offsets and dirX.
#pragma once
#include <cstdint>

#include "world/collision_data.h"
#include "world/layer.h"

class Object;

// One cell of the grid. Deleting it gives back its record's use.
class Collision {
public:
    explicit Collision(CollisionData* record) : data(record) {}
    virtual ~Collision();
    Collision(const Collision&) = delete;
    Collision& operator=(const Collision&) = delete;

    int32_t collisionType() const { return data ? data->collisionType : CollisionData::kBlock; }
    bool isSlope() const { return collisionType() != CollisionData::kBlock; }
    bool isOneWay() const { return data && data->isOneWay(); }

    CollisionData* data = nullptr;  // one counted use
    // The cell's own value: copied to an object's groundValue when it lands here.
    int32_t value = 0;
};

class LayerCollision : public Layer {
public:
    // Probe points of columnOf and rowOf.
    enum ColumnProbe : int32_t { kLeftEdge = -1, kCentreColumn = 0, kRightEdge = 1, kJustAhead = 2, kFarAhead = 3 };
    enum RowProbe : int32_t { kBelowTop = -1, kCentreRow = 0, kBottomRow = 1, kAboveBottom = 2 };

    LayerCollision() { type = kCollision; }
    // Deletes every cell; stops being its level's collision layer.
    ~LayerCollision() override;

    // The common record, cell width and height, columns and rows, then every
    // cell row by row from the top-left (uint8 present; when present: int32
    // record index, int32 value); then the layer's size, and the layer
    // becomes its level's collision layer. More cells than the stream could
    // hold is fatal. A cell whose record index names no record stays empty
    // (logged once per layer); so does every cell of a grid whose cells have
    // no positive size, which then holds none.
    void loadFromStream(FileStream& stream) override;
    bool update() override { return true; }

    // The cell at index column + row x columns; none outside 0 .. cellCount - 1
    // or when empty. The column alone is not checked against the width: one
    // past the last reads the first cell of the next row.
    Collision* cellAt(int32_t column, int32_t row) const;
    // Left edge of column c and top of row r.
    float columnLeft(int32_t c) const { return edgeOf(c, cellWidth, halfWidth); }
    float rowTop(int32_t r) const { return edgeOf(r, cellHeight, halfHeight); }
    // Right edge of column c and bottom of row r (the next one's left or top),
    // defined for every column and row.
    float columnRight(int32_t c) const { return edgeOf(static_cast<int64_t>(c) + 1, cellWidth, halfWidth); }
    float rowBottom(int32_t r) const { return edgeOf(static_cast<int64_t>(r) + 1, cellHeight, halfHeight); }

    // The column of a probe point of the object's box: -1 left edge, 0 box
    // centre, 1 right edge (truncating); 2 just ahead of the leading edge
    // (0.1 units in dirX), 3 fifteen units ahead (flooring); any other 0.
    int32_t columnOf(int32_t probe, const Object& object) const;
    // The row of a probe point: -1 just below the top edge, 0 box centre, 1
    // the row holding the bottom edge (truncating); 2 just above the bottom
    // edge (flooring); any other 0.
    int32_t rowOf(int32_t probe, const Object& object) const;

    // How far the box reaches into the column from its left side (dir +1) or
    // from its right side (dir -1); 0 for any other dir.
    float edgeDistanceX(int32_t column, int32_t dir, const Object& object) const;
    // How far the box reaches into the row from its top (dir +1) or from its
    // bottom (dir -1); 0 for any other dir.
    float edgeDistanceY(int32_t row, int32_t dir, const Object& object) const;
    // Horizontal penetration into the cell by its shape: a block as
    // edgeDistanceX; a slope counts only entered from its low side (moving
    // right: 1, 3, 5; moving left: 2, 4, 6), else 0: how far the leading edge
    // lies inside the solid part at the height of the object's y (negative:
    // short of the surface).
    float shapeDistanceX(int32_t column, int32_t row, const Collision* cell, int32_t dir, const Object& object) const;
    // How far the box bottom lies below the cell's surface at the box centre
    // (positive: inside the solid part): a block as edgeDistanceY; a slope
    // only for dir +1, else 0.
    float shapeDistanceY(int32_t column, int32_t row, const Collision* cell, int32_t dir, const Object& object) const;

    float cellWidth = 0.0f, cellHeight = 0.0f;
    int32_t columns = 0, rows = 0;
    int32_t cellCount = 0;
    Collision** cells = nullptr;  // owned, cellCount entries, row-major; none is empty

private:
    // index x size - half, with index + 1 never overflowing.
    static float edgeOf(int64_t index, float size, float half) { return static_cast<float>(index) * size - half; }
    void deleteCells();
};
