// A collision shape's content record (image frame, collision type, pass mode): loaded on first use and counted by its users.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class FileStream;

class CollisionData : public DataBase {
public:
    explicit CollisionData(int32_t bodyOffset = 0);
    ~CollisionData() override;
    CollisionData(const CollisionData&) = delete;
    CollisionData& operator=(const CollisionData&) = delete;

    // Reads the body once, through a fresh stream at bodyOffset. A request
    // for this record while its body is being read returns at once.
    void load();
    // Frees what the body made; the record stays and loads again on its next use.
    void unload();

private:
    void read(FileStream& stream);
};
