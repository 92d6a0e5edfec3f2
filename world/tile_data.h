// A tile's content record (its view description), loaded on first use and
// counted by its users, and the grid cell that uses one: a Tile holds a use
// of its record and owns the view the record's description made for it.
#pragma once
#include <cstdint>

#include "services/core/data_base.h"

class FileStream;
class TileView;
class TileViewData;

class TileData : public DataBase {
public:
    explicit TileData(int32_t bodyOffset = 0);
    ~TileData() override;
    TileData(const TileData&) = delete;
    TileData& operator=(const TileData&) = delete;

    // Reads the body once, through a fresh stream at bodyOffset: an int32
    // view type code (0 static, 1 animated), then that description. An
    // unknown code is fatal: the description's length is not known. A request
    // for this record while its body is being read returns at once.
    void load();
    // Deletes the description (which gives back its image use); the record
    // stays and loads again on its next use.
    void unload();

    TileViewData* viewData = nullptr;  // owned; none until loaded

private:
    void read(FileStream& stream) override;
};

class Tile {
public:
    // Takes over one use of data (the caller counted it, as Data::getTileData
    // does) and a new view of its description; no view when it has none.
    explicit Tile(TileData* data);
    // Deletes the view and gives the use back.
    virtual ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    void update();
    // The frame centred at game position (x, y), w x h.
    void draw(float x, float y, float w, float h);

    TileData* data;
    TileView* view = nullptr;  // owned
};
