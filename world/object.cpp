/*
 * Builds level objects from a level record or a bare type index, then updates, draws and moves
 * them. Both loaders take the type from gData and fill in the extents and handler set; finishInit
 * then makes the box, the group links and the main view, and must run before the first update.
 * Each update opens with beginFrame, which closes the previous frame's motion, and then runs
 * handlers, views and GUI. The moves keep x, y, the box and the children together and add up the
 * frame's deltas. Drawing builds a world transform from the same x, y and rotation.
 */
#include "world/object.h"

#include <cmath>
#include <memory>

#include "platform/matrix.h"
#include "platform/system.h"
#include "platform/video.h"
#include "script/runtime/script_data.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/devices/input.h"
#include "services/render/object_view.h"
#include "world/camera.h"
#include "world/layer_item.h"
#include "world/level.h"
#include "world/object_data.h"
#include "world/world_screen.h"

Object* gHoverObject = nullptr;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Indexed by AnimName, so the order must match the enum. The last two slots have no text, and the
// two init loops stop before them.
const char* const kAnimNameTexts[kAnimNameCount] = {
    "Stand",        "Move",        "JumpUp",        "JumpDown",     "LadderUp",      "LadderDown",
    "LadderStand",  "Creeper",     "CreeperStand",  "Push",         "PushStand",     "Pull",
    "PullStand",    "MoveUpRight", "MoveUpLeft",    "MoveDownRight", "MoveDownLeft", "StandUpRight",
    "StandUpLeft",  "StandDownRight", "StandDownLeft", nullptr,     nullptr,
};

// (a - b) x 0.5 without overflowing for extreme extents.
float halfDifference(int32_t a, int32_t b) {
    // Widened before subtracting: 2147483647 - (-1) does not fit in 32 bits.
    return static_cast<float>(static_cast<int64_t>(a) - static_cast<int64_t>(b)) * 0.5f;
}

}  // namespace

Object::Object() { kind = kObject; }

Object::~Object() {
    // The lists belong to the level and hold plain pointers to this object, so they must still
    // exist here, and the object must leave them before its memory goes.
    for (PtrListNode<PtrList<Object>>* n = groups.first; n; n = n->next) n->value->remove(this);
    groups.clear();
    delete view;
    view = nullptr;
    extraViews.deleteAll();
    // The field is cleared before the delete, so code reached from the GUI's destructor no longer
    // finds it through this object.
    WorldScreen* ownGui = gui;
    gui = nullptr;
    delete ownGui;
    if (animNames) {
        // Slots that were never named are null, which delete[] accepts.
        for (int i = 0; i < kAnimNameCount; ++i) delete[] animNames[i];
        delete[] animNames;
        animNames = nullptr;
    }
    if (gHoverObject == this) gHoverObject = nullptr;
    // Gives back the use counted when the type was fetched; after a failed load data is null and
    // nothing is given back.
    if (data) --data->useCount;
    data = nullptr;
}

bool Object::loadFromStream(FileStream& stream, LayerItem* owner) {
    layer = owner;
    level = owner ? owner->level : gLevel;
    int32_t typeIndex = stream.readI32();
    data = gData ? gData->getObjectData(typeIndex) : nullptr;
    id = stream.readI32();
    // The record holds whole numbers; the four extents follow only when the flag byte is not 0.
    float px = static_cast<float>(stream.readI32());
    float py = static_cast<float>(stream.readI32());
    bool customExtents = stream.readU8() != 0;
    int32_t left = 0, right = 0, up = 0, down = 0;
    if (customExtents) {
        left = stream.readI32();
        right = stream.readI32();
        up = stream.readI32();
        down = stream.readI32();
    }
    if (!data) {
        // Read the overrides anyway, so the next record starts where it should.
        ScriptData discarded;
        discarded.merge(stream);
        Console::log("Object type [%d] not found: object [%d] skipped", typeIndex, id);
        return false;
    }
    x = px;
    y = py;
    if (customExtents) {
        extentLeft = left;
        extentRight = right;
        extentUp = up;
        extentDown = down;
    } else {
        extentLeft = data->extentLeft;
        extentRight = data->extentRight;
        extentUp = data->extentUp;
        extentDown = data->extentDown;
    }
    // The type's set itself unless the record overrides some of it.
    handlerSet = ScriptData::mergedOver(data->script, stream);
    // Comes last: it needs the position, extents and handler set, and it already fires a handler.
    finishInit();
    return true;
}

bool Object::initFromData(int32_t typeIndex, LayerItem* owner) {
    layer = owner;
    level = owner ? owner->level : gLevel;
    data = gData ? gData->getObjectData(typeIndex) : nullptr;
    if (!data) return false;
    // A type without handlers gives the object an empty set of its own, so handlerSet is not null
    // after a success.
    handlerSet = data->script ? data->script : std::make_shared<ScriptData>();
    x = y = 0.0f;
    extentLeft = data->extentLeft;
    extentRight = data->extentRight;
    extentUp = data->extentUp;
    extentDown = data->extentDown;
    return true;
}

void Object::finishInit() {
    setExtents(extentLeft, extentRight, extentUp, extentDown);
    // The link is kept on both sides: the level's list finds the object, and groups lets the
    // destructor leave that list.
    if (data && data->group >= 0 && level) {
        if (PtrList<Object>* list = level->groupList(data->group)) {
            list->pushBack(this);
            groups.pushBack(list);
        }
    }
    delete view;
    view = nullptr;
    if (data && data->viewCount > 0 && data->views[0]) view = data->views[0]->createView();
    // An empty view stands in when the type has none or could not make one. It is in place before
    // onInit fires, so that handler already finds a main view.
    if (!view) view = new ObjectViewEmpty();
    fireEvent("onInit");
    queueEvent("onCreate");
}

// Returns whether the object is on screen. An inactive object, or one retired by its own handlers,
// gives false and leaves onScreen at its last value.
bool Object::update() {
    if (!active) return false;
    beginFrame();
    // A handler that deletes the object retires it: it stays readable
    // through the step.
    stepRunningList();
    if (!isAlive()) return false;
    stepUpdateList();
    if (!isAlive()) return false;
    if (view) view->update();
    for (PtrListNode<ObjectView>* n = extraViews.first; n; n = n->next) n->value->update();
    if (gui) gui->updateRoot();
    // The camera as it is now, for each object in turn: a handler run by an
    // earlier object may have moved it or replaced the level.
    if (!view) {
        onScreen = false;
    } else if (const Camera* camera = gCamera) {
        const ViewRect rect{camera->viewLeft, camera->viewRight, camera->viewTop, camera->viewBottom};
        onScreen = view->onScreenIn(x, y, rect);
    } else {
        onScreen = true;
    }
    return onScreen;
}

namespace {

// turn x place x saved for an object without rotation. With finite x and y,
// rotationZ(-0 or +0) x translation(x, -y) works out to exactly
// translation(0 + x, 0 + -y): every other sum is of zeros and comes out +0,
// and the added 0 turns a -0 coordinate into +0 as the full product does.
// That times saved gives the same rows 0 to 2 for every object drawn under
// one saved transform (UnturnedBase::rows); row 3 is summed here in the
// product's own order.
void setUnturnedRow(float (&row)[4], float x, float y, const platform::Matrix& saved) {
    // Object y grows downward, hence the minus. Under an identity transform x = 3, y = 5 gives the
    // row (3, -5, 0, 1).
    const float tx = 0.0f + x;
    const float ty = 0.0f + -y;
    // The terms times 0 and 1 stay in so that rounding and non-finite entries of saved come out as
    // in the full product.
    for (int j = 0; j < 4; ++j)
        row[j] = tx * saved.m[0][j] + ty * saved.m[1][j] + 0.0f * saved.m[2][j] + 1.0f * saved.m[3][j];
}

}  // namespace

// The product with the identity is not idle: it sends the entries through the same sums as a full
// multiply, down to the sign of a zero. Only rows 0 to 2 are meant for use; row 3 differs for each
// object.
UnturnedBase::UnturnedBase(const platform::Matrix& caller)
    : saved(caller), rows(platform::multiply(platform::identityMatrix(), caller)) {}

namespace {
// A layer's walk keeps its UnturnedBase for all its objects; an object drawn
// on its own makes one.
platform::Matrix unturnedWorld(float x, float y, const platform::Matrix& saved) {
    platform::Matrix world = UnturnedBase(saved).rows;
    setUnturnedRow(world.m[3], x, y, saved);
    return world;
}
}  // namespace

inline void Object::drawViewsOn(platform::Video& video) {
    if (view) view->drawOn(video);
    for (PtrListNode<ObjectView>* n = extraViews.first; n; n = n->next) n->value->drawOn(video);
}

void Object::render() { renderOn(platform::video()); }

void Object::renderOn(platform::Video& video) {
    if (!visible) return;
    const platform::Matrix saved = video.world();
    // The short form relies on products with 0 being 0, which fails for an infinite or NaN
    // coordinate; those take the full product.
    if (rotation == 0.0f && std::isfinite(x) && std::isfinite(y)) {
        video.setWorld(unturnedWorld(x, y, saved));
    } else {
        // Degrees to radians, negated because y is flipped: 90 becomes about -1.5708. Turning
        // comes before placing, so the object turns about its own origin.
        platform::Matrix turn = platform::rotationZMatrix(-rotation * kDegreesToRadians);
        platform::Matrix place = platform::translationMatrix(x, -y, 0.0f);
        video.setWorld(platform::multiply(platform::multiply(turn, place), saved));
    }
    drawViewsOn(video);
    if (gui) gui->renderRoot();
    video.setWorld(saved);
}

bool Object::renderUnder(platform::Video& video, const UnturnedBase& base) {
    // A GUI of the object's own may read the device's transform: it is drawn
    // the usual way, from the caller's transform.
    if (!visible || gui || rotation != 0.0f || !std::isfinite(x) || !std::isfinite(y)) {
        // The item drawn before may have left its own transform on the device, and renderOn starts
        // from whatever is set there. A hidden object draws nothing but still puts base.saved
        // back.
        video.setWorld(base.saved);
        renderOn(video);
        return false;
    }
    float row[4];
    setUnturnedRow(row, x, y, base.saved);
    video.setWorldRows(base.rows, row);
    drawViewsOn(video);
    return true;
}

// Motion

void Object::recomputeBoxX() {
    // With x = 100 and extents 10 and 20 the box runs from 90 to 120.
    boxLeft = x - static_cast<float>(extentLeft);
    boxRight = x + static_cast<float>(extentRight);
}

void Object::recomputeBoxY() {
    boxTop = y - static_cast<float>(extentUp);
    boxBottom = y + static_cast<float>(extentDown);
}

// A placement, not motion: children follow, but movedX, frameDeltaX and the previous box stay as
// they are. The children move first because the distance needs the old x.
void Object::placeX(float v) {
    moveChildrenX(v - x);
    x = v;
    recomputeBoxX();
}

void Object::placeY(float v) {
    moveChildrenY(v - y);
    y = v;
    recomputeBoxY();
}

// Counts as motion, unlike placeX: the distance adds to frameDeltaX, so several moves in a frame
// sum up. Moving to the present x leaves movedX alone.
void Object::moveToX(float v) {
    float d = v - x;
    if (d == 0.0f) return;
    x = v;
    movedX = true;
    recomputeBoxX();
    frameDeltaX += d;
    moveChildrenX(d);
}

void Object::moveToY(float v) {
    float d = v - y;
    if (d == 0.0f) return;
    y = v;
    movedY = true;
    recomputeBoxY();
    frameDeltaY += d;
    moveChildrenY(d);
}

// Children and motion records are left out, so a trial can be undone by restoring x and the box
// alone.
void Object::setXOnly(float v) {
    x = v;
    recomputeBoxX();
}

void Object::beginFrame() {
    movedX = movedY = false;
    // The previous box catches up only after a frame with net motion. A box left at 90 that moves
    // by 4 reads 94 against a previous 90 until the next beginFrame; moves of +4 and -4 leave both
    // at 90.
    if (frameDeltaX != 0.0f) {
        frameDeltaX = 0.0f;
        prevBoxLeft = boxLeft;
        prevBoxRight = boxRight;
    }
    if (frameDeltaY != 0.0f) {
        frameDeltaY = 0.0f;
        prevBoxTop = boxTop;
        prevBoxBottom = boxBottom;
    }
}

// Copies the box whatever the deltas are, so a jump made by placeX or placeY does not look like
// travel.
void Object::resetMotion() {
    movedX = movedY = false;
    prevBoxLeft = boxLeft;
    prevBoxRight = boxRight;
    prevBoxTop = boxTop;
    prevBoxBottom = boxBottom;
    frameDeltaX = frameDeltaY = 0.0f;
}

// The previous box stays behind: with the deltas at 0 the next beginFrame does not update it.
void Object::clearDeltas() { frameDeltaX = frameDeltaY = 0.0f; }

void Object::setExtents(int32_t left, int32_t right, int32_t up, int32_t down) {
    extentLeft = left;
    extentRight = right;
    extentUp = up;
    extentDown = down;
    // Distance from x to the middle of the box: extents 10 and 20 give 5.
    centreOffsetX = halfDifference(right, left);
    centreOffsetY = halfDifference(down, up);
    recomputeBoxX();
    recomputeBoxY();
    // The previous box follows at once, so a change of size is not taken for motion.
    prevBoxLeft = boxLeft;
    prevBoxRight = boxRight;
    prevBoxTop = boxTop;
    prevBoxBottom = boxBottom;
}

void Object::setMaxSpeed(float v) { maxSpeedX = maxSpeedY = v; }

void Object::setMaxSpeeds(float vx, float vy) {
    maxSpeedX = vx;
    maxSpeedY = vy;
}

// The steppers multiply the step by dir, so a dir of 0 holds the object still while its speed
// still runs down.
void Object::setHorizontalMotion(int32_t dir, float speed) {
    dirX = dir;
    speedX = speed;
}

void Object::setVerticalMotion(int32_t dir, float speed) {
    dirY = dir;
    speedY = speed;
}

void Object::setFacing(int32_t dir) {
    // Any change of value mirrors the object, so the extents stay matched to the side only while
    // callers use one value for each side.
    if (dir == facing) return;
    facing = dir;
    if (view) view->flip = dir < 0 ? 0 : 1;
    int32_t swap = extentLeft;
    extentLeft = extentRight;
    extentRight = swap;
    mirrorChildren(dir < 0 ? 1.0f : -1.0f);
    // Must follow the swap. With x = 100 and extents 10 and 20 the box is 90 to 120; swapped, the
    // offset is (10 - 20) x 0.5 = -5, x becomes 110, and 110 - 20 to 110 + 10 is 90 to 120 again.
    centreOffsetX = halfDifference(extentRight, extentLeft);
    // With the swapped extents and the shifted x the box covers the same area.
    x = x - 2.0f * centreOffsetX;
}

// Boxes that only touch do not overlap. Only this object's state is tested, not other's, so
// firstSolidOverlap makes the call on the candidate.
bool Object::overlaps(const Object& other) const {
    if (dead || !active) return false;
    return other.boxRight > boxLeft && other.boxLeft < boxRight && other.boxBottom > boxTop &&
           other.boxTop < boxBottom;
}

bool Object::containsPoint(float px, float py) const {
    if (dead || !active) return false;
    const ObjectViewData* description = view ? view->data : nullptr;
    // The polygon replaces the box test altogether. The point is moved into the view's
    // coordinates: x = 100, px = 103 and offsetX = 8 test at 11.
    if (description && description->area)
        return description->area->contains(px - x + description->offsetX, py - y + description->offsetY);
    return boxLeft < px && px < boxRight && boxTop < py && py < boxBottom;
}

// Views

ObjectView* Object::findNamedView(const char* name) const {
    if (!name) return nullptr;
    for (PtrListNode<ObjectView>* n = extraViews.first; n; n = n->next)
        if (n->value->data && n->value->data->name && strEquals(n->value->data->name, name)) return n->value;
    return nullptr;
}

void Object::addNamedView(const char* name) {
    // A name already present is not added twice, and one the type lacks adds nothing.
    if (!name || !data || findNamedView(name)) return;
    if (ObjectView* added = data->createView(name)) extraViews.pushBack(added);
}

void Object::removeNamedView(const char* name) {
    // The local hides the member of the same name: only extra views can be removed here, not the
    // main one.
    if (ObjectView* view = findNamedView(name)) extraViews.removeAndDelete(view);
}

void Object::switchView(const char* name) {
    // The result must be stored, as the old view may have been deleted in the call.
    if (data) view = data->switchView(name, view);
}

// Animation names

void Object::createAnimNames() {
    // The trailing () sets every slot to null, which the destructor relies on.
    animNames = new char*[kAnimNameCount]();
}

void Object::initPlatformAnimNames() {
    if (animNames) return;
    createAnimNames();
    for (int i = kAnimStand; i <= kAnimPullStand; ++i) animNames[i] = strDup(kAnimNameTexts[i]);
}

void Object::initEightWayAnimNames() {
    // The first set made stays: an object that has the platform names does not gain these. Here
    // slots 13 to 20 are filled and the rest stay null.
    if (animNames) return;
    createAnimNames();
    for (int i = kAnimMoveUpRight; i <= kAnimStandDownLeft; ++i) animNames[i] = strDup(kAnimNameTexts[i]);
}

// Children

void Object::moveEachChildX(float d) {
    // The next link is read after the move, so a move must not take the child off this list.
    for (PtrListNode<Item>* n = children.first; n; n = n->next) n->value->moveByX(d);
}

void Object::moveEachChildY(float d) {
    for (PtrListNode<Item>* n = children.first; n; n = n->next) n->value->moveByY(d);
}

void Object::mirrorChildren(float s) {
    // A child with offsetX 5 moves by -10 when s is -1 and by +10 when s is 1, so turning there
    // and back cancels out while offsetX keeps its value.
    for (PtrListNode<Item>* n = children.first; n; n = n->next) n->value->moveByX(n->value->offsetX * s * 2.0f);
}

