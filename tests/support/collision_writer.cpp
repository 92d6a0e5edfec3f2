/*
 * Builds collision content for tests: record bodies as four int32 values in a row, and grids from
 * rows of text. collisionCells refers to records by index, and its default characters count on the
 * order in which standardCollisionRecords lists them, so the two have to change together.
 */
#include "support/collision_writer.h"

Bytes collisionRecord(int32_t image, int32_t frame, int32_t collisionType, int32_t passMode) {
    return ByteWriter().i32(image).i32(frame).i32(collisionType).i32(passMode).data();
}

std::vector<ContentSlot> standardCollisionRecords() {
    std::vector<ContentSlot> records;
    for (int32_t type = 0; type <= 6; ++type) records.emplace_back(collisionRecord(-1, 0, type, 0));
    records.emplace_back(collisionRecord(-1, 0, 0, 2));
    return records;
}

std::vector<CollisionCell> collisionCells(int32_t columns, const std::vector<std::string>& rows, const std::map<char, int32_t>& legend,
                                          const std::map<char, int32_t>& valueOf) {
    std::map<char, int32_t> records = {{'#', 0}, {'1', 1}, {'2', 2}, {'3', 3},
                                       {'4', 4}, {'5', 5}, {'6', 6}, {'=', kOneWayBlockRecord}};
    for (const auto& entry : legend) records[entry.first] = entry.second;
    std::vector<CollisionCell> cells;
    for (const std::string& row : rows) {
        for (int32_t i = 0; i < columns; ++i) {
            // Padding counts as '.', so a legend that gives '.' a record fills the padding as
            // well.
            const char c = i < static_cast<int32_t>(row.size()) ? row[static_cast<size_t>(i)] : '.';
            CollisionCell cell;
            auto record = records.find(c);
            // A character without a record leaves the cell at its defaults, whatever valueOf holds
            // for it.
            if (record != records.end()) {
                cell.record = record->second;
                auto value = valueOf.find(c);
                if (value != valueOf.end()) cell.value = value->second;
            }
            cells.push_back(cell);
        }
    }
    return cells;
}
