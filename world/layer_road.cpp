#include "world/layer_road.h"

#include <cstdint>
#include <memory>

#include "services/core/data_reading.h"
#include "services/core/file_stream.h"

void LayerRoad::loadFromStream(FileStream& stream) {
    Layer::loadFromStream(stream);
    float w = static_cast<float>(stream.readI32());
    float h = static_cast<float>(stream.readI32());
    // A waypoint is at least its six numbers, a name and a neighbour count.
    int32_t points = content::readCount(stream, 29);
    for (int32_t i = 0; i < points; ++i) {
        stream.readI32();
        stream.readI32();
        std::unique_ptr<char[]> name(stream.readString());
        for (int k = 0; k < 4; ++k) stream.readI32();
        int32_t neighbours = content::readCount(stream, 4);
        content::skip(stream, neighbours * 4);
    }
    int32_t nodes = content::readCount(stream, 4);
    content::skip(stream, nodes * 4);
    // Rows of no nodes are empty: only their count is there.
    int32_t rowCount = nodes > 0 ? content::readCount(stream, nodes * 4) : (stream.readI32(), 0);
    for (int32_t r = 0; r < rowCount; ++r) content::skip(stream, nodes * 4);
    setSize(w, h);
}
