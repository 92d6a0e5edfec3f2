// Tile views: the description a tile record holds (TileViewData) and the
// drawer each placed tile makes from it (TileView), drawn at the position and
// size the tile layer gives, opaque white and unflipped.
#pragma once
#include <cstdint>

#include "services/render/animation.h"

class FileStream;
class Image;
class TileView;

class TileViewData {
public:
    enum Type : int32_t { kStatic = 0, kAnimated = 1 };

    explicit TileViewData(int32_t type);
    virtual ~TileViewData();
    TileViewData(const TileViewData&) = delete;
    TileViewData& operator=(const TileViewData&) = delete;

    virtual TileView* createView() { return nullptr; }
    virtual void load(FileStream& stream);

    int32_t type;
    Image* image = nullptr;  // one use counted
};

class TileViewStaticData : public TileViewData {
public:
    TileViewStaticData() : TileViewData(kStatic) {}
    TileView* createView() override;
    void load(FileStream& stream) override;
    int32_t frame = 0;
};

class TileViewAnimatedData : public TileViewData {
public:
    TileViewAnimatedData() : TileViewData(kAnimated) {}
    TileView* createView() override;
    void load(FileStream& stream) override;
    AnimationData animation;
};

class TileView {
public:
    explicit TileView(TileViewData* d) : data(d) {}
    virtual ~TileView() = default;
    TileView(const TileView&) = delete;
    TileView& operator=(const TileView&) = delete;

    virtual void update() {}
    // Centred at game position (x, y) with size (w, h).
    virtual void draw(float x, float y, float w, float h) {}
    virtual bool isFinished() const { return false; }

    TileViewData* data;  // not owned
};

class TileViewStatic : public TileView {
public:
    explicit TileViewStatic(TileViewStaticData* d) : TileView(d) {}
    void draw(float x, float y, float w, float h) override;
};

class TileViewAnimated : public TileView {
public:
    explicit TileViewAnimated(TileViewAnimatedData* d);
    void update() override;
    void draw(float x, float y, float w, float h) override;
    bool isFinished() const override;
    AnimationData& animation() const { return static_cast<TileViewAnimatedData*>(data)->animation; }
    AnimationState state;
};

// A new empty tile description of kind 0 or 1; null otherwise.
TileViewData* createTileViewData(int32_t type);
