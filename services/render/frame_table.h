// Frame tables: int32 frame count N; int32 entry count n; n x {int32 index;
// int32 left, right, top, bottom} in pixels with rows counted from the top.
// The table gets N slots, all absent until an entry fills one; an entry whose
// index is outside the table is ignored.
#pragma once
#include <cstddef>
#include <cstdint>

#include "services/render/uv.h"

struct FrameTable {
    int32_t count = 0;
    UV** frames = nullptr;  // count slots, absent frames null
};

// More frames than any picture can use: a count above it is damage.
constexpr int32_t kMaxFrameCount = 1 << 20;

// Parses the table at data[pos]; on success pos is just past it. False when
// the data ends inside the table or the count is beyond kMaxFrameCount.
bool parseFrameTable(const uint8_t* data, size_t size, size_t& pos, int width, int height, FrameTable& out);
void deleteFrameTable(FrameTable& table);
