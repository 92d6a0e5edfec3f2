#include "world/layer_background.h"

#include <cmath>
#include <cstdint>

#include "script/app/game.h"
#include "services/core/file_stream.h"
#include "services/render/window.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/tile_data.h"

namespace {

// One scrolling axis: with the world (factor 1), at 1 - 1/factor of the
// camera's motion on screen otherwise, drifting at the automatic speed.
void scrollAxis(float& origin, float& drawOffset, float lastMove, float speed, float factor, float tileSize, float dt) {
    origin += lastMove;
    if (speed != 0.0f) origin += speed * dt;
    if (factor != 0.0f) origin -= lastMove / factor;
    drawOffset = origin - tileSize * 0.5f;
}

// One stretched axis: the layer's low edge meets the view's at the level's
// low end (r = 0) and its high edge the view's at the high end (r = 1).
void stretchAxis(float& origin, float& drawOffset, float levelSize, float levelHalf, float cameraPos, float viewSize,
                 float halfView, float layerSize, float layerHalf, float designSize, float tileSize) {
    float d = levelSize - viewSize;
    float e = layerSize - designSize;
    float r = d == 0.0f ? 0.0f : (cameraPos - halfView + levelHalf) / d;
    origin = drawOffset = cameraPos + e * 0.5f - e * r - layerHalf + tileSize * 0.5f;
}

}  // namespace

void LayerBackground::loadFromStream(FileStream& stream) {
    LayerTile::loadFromStream(stream);
    scrollX = stream.readU8() != 0;
    scrollY = stream.readU8() != 0;
    factorX = stream.readF32();
    factorY = stream.readF32();
    speedX = stream.readF32();
    speedY = stream.readF32();
    if (factorX == 0.0f) factorX = 1.0f;
    if (factorY == 0.0f) factorY = 1.0f;
}

bool LayerBackground::update() {
    const Camera* camera = viewCamera();
    if (!camera) return true;
    const Level* owner = level ? level : gLevel;
    float dt = gameFrameDelta();
    float levelWidth = owner ? static_cast<float>(owner->width) : 0.0f;
    float levelHeight = owner ? static_cast<float>(owner->height) : 0.0f;
    float levelHalfWidth = owner ? owner->halfWidth : 0.0f;
    float levelHalfHeight = owner ? owner->halfHeight : 0.0f;
    float designWidth = gWindow ? gWindow->designWidth : 1024.0f;
    float designHeight = gWindow ? gWindow->designHeight : 768.0f;

    if (scrollX)
        scrollAxis(originX, drawOffsetX, camera->lastMoveX, speedX, factorX, tileWidth, dt);
    else
        stretchAxis(originX, drawOffsetX, levelWidth, levelHalfWidth, camera->x, camera->viewWidth,
                    camera->halfViewWidth, width, halfWidth, designWidth, tileWidth);
    if (scrollY)
        scrollAxis(originY, drawOffsetY, camera->lastMoveY, speedY, factorY, tileHeight, dt);
    else
        stretchAxis(originY, drawOffsetY, levelHeight, levelHalfHeight, camera->y, camera->viewHeight,
                    camera->halfViewHeight, height, halfHeight, designHeight, tileHeight);

    if (!canWrap()) {
        firstColumn = firstRow = 0;
        endColumn = endRow = -1;
        return true;
    }
    firstColumn = tilegrid::truncIndex((camera->viewLeft - originX) / tileWidth);
    endColumn = tilegrid::truncIndex(std::ceil((camera->viewRight - originX) / tileWidth));
    firstRow = tilegrid::truncIndex((camera->viewTop - originY) / tileHeight);
    endRow = tilegrid::truncIndex(std::ceil((camera->viewBottom - originY) / tileHeight));
    // A stretched axis draws index i centred at i x size + offset, half a
    // tile further than a scrolling one: where the view reaches past the
    // first tile's low edge (a layer narrower than the view), the tile
    // before it is visible too.
    if (static_cast<float>(firstColumn) * tileWidth + drawOffsetX - tileWidth * 0.5f > camera->viewLeft &&
        firstColumn > -(1 << 30))
        --firstColumn;
    if (static_cast<float>(firstRow) * tileHeight + drawOffsetY - tileHeight * 0.5f > camera->viewTop &&
        firstRow > -(1 << 30))
        --firstRow;

    // A range wider than the grid shows some cells more than once; each is
    // updated once, so its animation keeps its speed.
    int64_t columnSpan = static_cast<int64_t>(endColumn) - firstColumn + 1;
    int64_t rowSpan = static_cast<int64_t>(endRow) - firstRow + 1;
    if (columnSpan > columns) columnSpan = columns;
    if (rowSpan > rows) rowSpan = rows;
    for (int32_t i = 0; i < columnSpan; ++i) {
        int32_t c = tilegrid::wrap(static_cast<int64_t>(firstColumn) + i, columns);
        for (int32_t j = 0; j < rowSpan; ++j)
            if (Tile* tile = cells[c + tilegrid::wrap(static_cast<int64_t>(firstRow) + j, rows) * columns]) tile->update();
    }
    return true;
}

void LayerBackground::render() {
    if (!canWrap()) return;
    for (int32_t i = firstColumn; i <= endColumn; ++i) {
        int32_t c = tilegrid::wrap(i, columns);
        for (int32_t j = firstRow; j <= endRow; ++j)
            if (Tile* tile = cells[c + tilegrid::wrap(j, rows) * columns])
                tile->draw(static_cast<float>(i) * tileWidth + drawOffsetX,
                           static_cast<float>(j) * tileHeight + drawOffsetY, tileWidth, tileHeight);
    }
}
