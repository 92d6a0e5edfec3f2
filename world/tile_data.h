// A tile's content record (its view description): loaded on first use and counted by its users.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class FileStream;

class TileData : public DataBase {
public:
    explicit TileData(int32_t bodyOffset = 0);
    ~TileData() override;
    TileData(const TileData&) = delete;
    TileData& operator=(const TileData&) = delete;

    // Reads the body once, through a fresh stream at bodyOffset. A request
    // for this record while its body is being read returns at once.
    void load();
    // Frees what the body made; the record stays and loads again on its next use.
    void unload();

private:
    void read(FileStream& stream);
};
