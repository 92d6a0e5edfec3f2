// The level object: an item with a type record, a box from integer extents,
// directions, speeds and per-frame motion bookkeeping, contact flags, views,
// facing, animation names, collision type, special movement mode and an
// optional GUI of its own.
//
// The box always equals (x - extentLeft, x + extentRight, y - extentUp,
// y + extentDown) after every operation here, except inside setFacing
// between the extent swap and the x shift, which keeps the box in place.
#pragma once
#include <cstdint>

#include "platform/matrix.h"
#include "services/core/ptr_list.h"
#include "world/item.h"

class FileStream;
class WorldScreen;
class Level;
class LayerItem;
class ObjectData;
class ObjectView;

constexpr int kAnimNameCount = 23;

// Indexes of the animation-name table.
enum AnimName : int32_t {
    kAnimStand = 0,
    kAnimMove,
    kAnimJumpUp,
    kAnimJumpDown,
    kAnimLadderUp,
    kAnimLadderDown,
    kAnimLadderStand,
    kAnimCreeper,
    kAnimCreeperStand,
    kAnimPush,
    kAnimPushStand,
    kAnimPull,
    kAnimPullStand,
    kAnimMoveUpRight,
    kAnimMoveUpLeft,
    kAnimMoveDownRight,
    kAnimMoveDownLeft,
    kAnimStandUpRight,
    kAnimStandUpLeft,
    kAnimStandDownRight,
    kAnimStandDownLeft,
};

extern Level* gLevel;

// The caller's transform of an item layer's walk and the rows 0 to 2 that
// every unturned object drawn under it shares.
struct UnturnedBase {
    UnturnedBase() = default;
    explicit UnturnedBase(const platform::Matrix& caller);
    platform::Matrix saved{};
    platform::Matrix rows{};
};

// Final: the motion steppers call the moves directly.
class Object final : public Item {
public:
    Object();
    // Leaves its group lists, deletes its views, its own GUI and its
    // animation names, clears the pointer claim when it is this object and
    // gives back the type's use; then the item part flags its children dead.
    ~Object() override;

    // A placed-object record of an item layer. False when the type index
    // names no object type: the record has been read to its end (the stream
    // stays in step) and the object is not built; the caller deletes it.
    bool loadFromStream(FileStream& stream, LayerItem* owner);
    // For objects made at run time: the type (loaded, one use counted), its
    // handler set shared, x = y = 0, extents from the type. The caller places
    // the object and calls finishInit. False when the index names no type.
    bool initFromData(int32_t typeIndex, LayerItem* owner);
    // Box from extents and position, the type's group joined, the main view
    // made, "onInit" fired now and "onCreate" queued.
    void finishInit();

    bool update() override;
    void render() override;
    void renderOn(platform::Video& device) override;
    // renderOn for a layer's walk, which restores its transform once after
    // all its items: an unturned object leaves its own transform on the
    // device (true); any other is drawn from base.saved, which it restores.
    bool renderUnder(platform::Video& device, const UnturnedBase& base);

    void placeX(float v) override;
    void placeY(float v) override;
    void moveToX(float v) override;
    void moveToY(float v) override;
    // Inline: the motion steppers call these for every moving object.
    void moveByX(float d) override {
        if (d == 0.0f) return;
        x += d;
        movedX = true;
        boxLeft += d;
        boxRight += d;
        frameDeltaX += d;
        moveChildrenX(d);
    }
    void moveByY(float d) override {
        if (d == 0.0f) return;
        y += d;
        movedY = true;
        boxTop += d;
        boxBottom += d;
        frameDeltaY += d;
        moveChildrenY(d);
    }
    // x and the box's left and right only (trial placements).
    void setXOnly(float v);

    void beginFrame();
    void resetMotion();
    void clearDeltas();
    void setExtents(int32_t left, int32_t right, int32_t up, int32_t down);
    void setMaxSpeed(float v);
    void setMaxSpeeds(float vx, float vy);
    void setHorizontalMotion(int32_t dir, float speed);
    void setVerticalMotion(int32_t dir, float speed);
    void setFacing(int32_t dir);

    // The largest step of the object's own level; the usual 49 without one.
    float maxStep() const;
    // One frame's motion under the speeds (object_motion.cpp), through
    // moveByX / moveByY, each step capped by the level's maxStep.
    // Decelerating horizontal step by decelX; the distance moved (unsigned).
    float stepHorizontal();
    // Its vertical twin, decelerating by gravity.
    void stepVertical();
    // Vertical step under gravity (nothing while on the ground and falling);
    // the signed distance moved.
    float stepGravity();
    // stepHorizontal, then stepGravity.
    void stepMove();

    // Trial moves (object_probes.cpp); position and box are restored exactly.
    // Would the object, moved by (dx, dy), have a collision cell at a corner
    // of its box (any shape, one-way included) or overlap a live, active,
    // solid (collision type 3) object of its type's collide groups?
    bool probeBlocked(float dx, float dy);
    // Would the object, moved by dx, have no collision cell under the probed
    // column (a LayerCollision column probe) in the row of its box bottom?
    // False in a level without a collision grid.
    bool probeGap(float dx, int32_t probe);

    // Strict box overlap; false when this object is dead or inactive.
    bool overlaps(const Object& other) const;
    // The first solid (collision type 3) object of the type's collide groups,
    // in group then list order, that overlaps this one; never itself.
    Object* firstSolidOverlap(const Level& world) const;
    // The main view's hit polygon when it has one, else strictly inside the box.
    bool containsPoint(float px, float py) const;

    // The first extra view whose description carries that name, or none.
    ObjectView* findNamedView(const char* name) const;
    void addNamedView(const char* name);
    void removeNamedView(const char* name);
    // The main view switched to the type's description of that name; a name
    // the type lacks keeps the current view.
    void switchView(const char* name);

    void initPlatformAnimNames();
    void initEightWayAnimNames();

    void moveChildrenX(float d) {
        if (children.first) moveEachChildX(d);
    }
    void moveChildrenY(float d) {
        if (children.first) moveEachChildY(d);
    }
    void mirrorChildren(float s);

    // The level whose tables this object lives in: its layer's level, kept
    // so that an older level's objects never touch a newer level's tables.
    Level* ownLevel() const { return level; }
    // Its own level, else the current one (an object not placed in a layer).
    Level* worldLevel() const { return level ? level : gLevel; }

    ObjectData* data = nullptr;  // one counted use
    LayerItem* layer = nullptr;  // owns the object
    Level* level = nullptr;      // the layer's level
    WorldScreen* gui = nullptr;  // owned
    PtrList<PtrList<Object>> groups{};  // the level group lists holding it (not owning)
    bool controllable = false;
    int32_t specialMode = 0;  // 0 none, 1 ladder, 2 creeper, 3 push

    int32_t extentLeft = 0, extentRight = 0, extentUp = 0, extentDown = 0;
    float centreOffsetX = 0.0f, centreOffsetY = 0.0f;
    float boxLeft = 0.0f, boxRight = 0.0f, boxTop = 0.0f, boxBottom = 0.0f;
    float prevBoxLeft = 0.0f, prevBoxRight = 0.0f, prevBoxTop = 0.0f, prevBoxBottom = 0.0f;
    int32_t dirX = -1, dirY = 1;
    float maxSpeedX = 0.0f, maxSpeedY = 0.0f;
    float speedX = 0.0f, speedY = 0.0f;
    bool movedX = false, movedY = false;
    float frameDeltaX = 0.0f, frameDeltaY = 0.0f;
    float decelX = 1000.0f;
    float gravity = 2700.0f;
    float rotation = 0.0f;
    ObjectView* view = nullptr;          // owned
    PtrList<ObjectView> extraViews{};    // owned
    int32_t facing = -1;
    int32_t animIndex = 0;
    char** animNames = nullptr;          // kAnimNameCount owned strings (null: empty), or none
    int32_t collisionType = 0;
    bool worldCollision = false;
    bool blockedLeft = false, blockedRight = false, blockedUp = false;
    bool onGround = false;
    bool onWorldGround = false;
    bool onSlope = false;
    bool onObject = false;
    bool blockedByObjectLeft = false, blockedByObjectRight = false;
    int32_t groundValue = 0;

private:
    void drawViewsOn(platform::Video& device);
    float horizontalStep(float dt, float cap);
    float gravityStep(float dt, float cap);
    void moveEachChildX(float d);
    void moveEachChildY(float d);
    void recomputeBoxX();
    void recomputeBoxY();
    void createAnimNames();
};

// The object that claimed the pointer this frame (the pointer behaviour sets
// it); cleared when that object is deleted.
extern Object* gHoverObject;
