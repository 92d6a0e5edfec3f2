// A collision shape's content record: a picture (image and frame), the shape
// (0 full block, 1 to 6 slopes) and how the cell may be passed (2 one-way).
// Loaded on first use and counted by the grid cells that use it.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class FileStream;
class Image;

class CollisionData : public DataBase {
public:
    enum Type : int32_t { kBlock = 0 };  // 1 to 6: the slope shapes
    static constexpr int32_t kPassOneWay = 2;

    explicit CollisionData(int32_t bodyOffset = 0);
    ~CollisionData() override;
    CollisionData(const CollisionData&) = delete;
    CollisionData& operator=(const CollisionData&) = delete;

    // Reads the body once, through a fresh stream at bodyOffset. A request
    // for this record while its body is being read returns at once.
    void load();
    // Gives back the image use; the record stays and loads again on its next use.
    void unload();

    bool isSlope() const { return collisionType != kBlock; }
    // Landed on only from above; passed from below and the sides.
    bool isOneWay() const { return passMode == kPassOneWay; }

    Image* image = nullptr;  // one counted use; pixels are not loaded here
    int32_t frame = 0;
    int32_t collisionType = kBlock;
    int32_t passMode = 0;

private:
    void read(FileStream& stream) override;
};
