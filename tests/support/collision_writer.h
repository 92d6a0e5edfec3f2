// Collision records and collision grids as content, for tests:
//
//     w.collisions = standardCollisionRecords();
//     level.layers = {collisionLayer("Walls", 32, 32, 4, 3, collisionCells(4, {
//         "",
//         "..5#",
//         "####"}))};
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/content_writer.h"
#include "support/content_writer_bytes.h"
#include "support/world_writer.h"

// The body of a collision record: int32 image index, frame, collision type,
// pass mode.
Bytes collisionRecord(int32_t image, int32_t frame, int32_t collisionType, int32_t passMode);

// Records 0 to 6 of collision types 0 to 6 (ordinary cells), then record 7,
// a one-way block (type 0, pass mode 2); none has an image.
std::vector<ContentSlot> standardCollisionRecords();
constexpr int32_t kOneWayBlockRecord = 7;

// Cells of a grid of that many columns drawn row by row, one character a
// cell: '#' the block (record 0), '1' to '6' the slopes, '=' the one-way
// block; any other character an empty cell. Each row is padded with empty
// cells (or cut) to the column count; rows not drawn are not written. The
// legend adds or replaces characters. Every cell's value is valueOf of its
// character (0 when absent).
std::vector<CollisionCell> collisionCells(int32_t columns, const std::vector<std::string>& rows,
                                          const std::map<char, int32_t>& legend = {},
                                          const std::map<char, int32_t>& valueOf = {});
