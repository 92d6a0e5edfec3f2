/*
 * Aims an arrow picture from a source object at a target, either turning in place or riding the
 * screen's edge. Each update fetches both objects afresh, then works out angle, viewOffset and, in
 * edge mode, the widget's own x and y; render only turns those into a transform. The edge margins
 * come from the widget's box at load, before edge mode starts overwriting its position.
 */
#include "ui/gui_direction_arrow.h"

#include <cmath>

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "services/core/file_stream.h"
#include "services/render/gui_view.h"
#include "services/render/window.h"
#include "world/camera.h"
#include "world/item.h"

namespace {
constexpr float kDegreesToRadians = 0.01745329238474369f;
constexpr float kRadiansToDegrees = 57.29578f;
}  // namespace

// With y down, up-right (1, -1) gives e = -45 and so 45; (1, 1) gives 135, (-1, 1) 225 and (-1,
// -1) 315. The axes are handled first, which also avoids dividing by zero; (0, 0) gives 0.
float angleOf(float dx, float dy) {
    if (dx == 0) return dy > 0 ? 180.0f : 0.0f;
    if (dy == 0) return dx > 0 ? 90.0f : 270.0f;
    float e = std::atan(dx / dy) * kRadiansToDegrees;
    if (dy > 0) return 180.0f - e;
    if (dx > 0) return -e;
    return 360.0f - e;
}

GuiDirection::GuiDirection() : GuiImage(kGuiDirection) {}

void GuiDirection::loadFromStream(FileStream& stream) {
    GuiImage::loadFromStream(stream);
    mode = stream.readI32();
    stream.readI32();  // not used
    turnRate = stream.readI32();
    offset = static_cast<float>(stream.readI32());
    radius = static_cast<float>(stream.readI32());
    closer = false;
    float designWidth = gWindow ? gWindow->designWidth : 1024.0f;
    float designHeight = gWindow ? gWindow->designHeight : 768.0f;
    float halfDesignWidth = gWindow ? gWindow->halfDesignWidth : 512.0f;
    float halfDesignHeight = gWindow ? gWindow->halfDesignHeight : 384.0f;
    // The box is placed from the centre of the design screen. On a width of 1024, a box 824 wide
    // at x 0 gives 512 + 0 - 412 = 100 on the left and 1024 - 824 - 100 = 100 on the right.
    leftMargin = halfDesignWidth + x - width / 2;
    rightMargin = designWidth - width - leftMargin;
    topMargin = halfDesignHeight + y - height / 2;
    bottomMargin = designHeight - height - topMargin;
}

void GuiDirection::cloneFrom(const GuiItem& source) {
    GuiImage::cloneFrom(source);
    const GuiDirection* arrow = dynamic_cast<const GuiDirection*>(&source);
    if (!arrow) return;
    // The margins are copied, not worked out again, as a clone reads no record. closer is left
    // alone, so a new clone reports its first approach itself.
    mode = arrow->mode;
    turnRate = arrow->turnRate;
    offset = arrow->offset;
    radius = arrow->radius;
    rightMargin = arrow->rightMargin;
    leftMargin = arrow->leftMargin;
    topMargin = arrow->topMargin;
    bottomMargin = arrow->bottomMargin;
    angle = arrow->angle;
    viewOffset = arrow->viewOffset;
}

bool GuiDirection::update() {
    if (!active) return false;
    GuiImage::update();
    Item* from = source.get();
    Item* to = target.get();
    // False when either object is missing; angle and place then keep their last values.
    if (!from || !to) return false;
    if (mode != 0 && mode != 1) return true;
    if (mode == 0)
        turnToward(*from, *to);
    else
        rideEdge(*from, *to);
    if (GuiView* view = currentViewPtr()) view->update();
    return true;
}

void GuiDirection::turnToward(const Item& from, const Item& to) {
    // From angle 10 to a goal of 350 the gap is 340, so the goal becomes -10 and the arrow turns
    // back 20 degrees instead of forward 340. rotation keeps that shifted goal.
    float goal = angleOf(to.x - from.x, to.y - from.y);
    // The short way round: the goal moves once by a full turn toward the
    // angle.
    if (std::fabs(goal - angle) > 180.0f) goal += goal > angle ? -360.0f : 360.0f;
    rotation = goal;
    if (angle != goal) {
        // At 180 degrees per second a frame of 0.02 seconds turns 3.6 degrees; the clamps below
        // stop the arrow at the goal instead of swinging past it.
        float step = static_cast<float>(turnRate) * gameFrameDelta();
        if (angle < goal) {
            angle += step;
            if (angle > goal) angle = goal;
        } else {
            angle -= step;
            if (angle < goal) angle = goal;
        }
    }
    // Kept within one turn so that the short way stays short however often
    // the target circles the source (the drawn direction is the same).
    if (angle >= 360.0f) angle -= 360.0f;
    if (angle < 0.0f) angle += 360.0f;
    GuiView* view = currentViewPtr();
    // Half the picture's height, negative, moves it forward along its axis, so it turns about its
    // tail and not its middle.
    viewOffset = view ? -view->h / 2 : 0.0f;
}

void GuiDirection::rideEdge(const Item& from, const Item& to) {
    Camera* camera = gCamera;
    if (camera) {
        // Half the offset widens the target on each side: with the left limit at 100 and an offset
        // of 40, a target at x 85 still counts as on screen.
        float half = offset / 2;
        bool onScreen = to.x + half >= camera->viewLeft + leftMargin &&
                        to.x - half <= camera->viewRight - rightMargin &&
                        to.y + half >= camera->viewTop + topMargin && to.y - half <= camera->viewBottom - bottomMargin;
        if (onScreen) {
            angle = angleOf(to.x - from.x, to.y - from.y);
            x = to.x - camera->x;
            y = to.y - camera->y;
            // A positive offset moves the picture back along its axis, so it stands behind the
            // target and points at it.
            viewOffset = offset;
        } else {
            // Off screen the direction is taken from the camera's centre, not from the source, so
            // the arrow lies on the line from the middle of the view to the target.
            float vx = to.x - camera->x;
            float vy = to.y - camera->y;
            angle = angleOf(vx, vy);
            viewOffset = 0;
            GuiView* view = currentViewPtr();
            float hw = view ? view->w / 2 : 0.0f;
            float hh = view ? view->h / 2 : 0.0f;
            // Half the picture's size is taken off each side so that the whole unrotated picture
            // fits inside the margins.
            float left = camera->viewLeft + hw + leftMargin;
            float right = camera->viewRight - hw - rightMargin;
            float top = camera->viewTop + hh + topMargin;
            float bottom = camera->viewBottom - hh - bottomMargin;
            bool rightHalf = angle < 180.0f;
            float px = 0, py = 0;
            bool placed = false;
            if (vy != 0) {
                // First the top or bottom edge...
                float edgeY = angle < 90.0f || angle > 270.0f ? top : bottom;
                // With the camera at (0, 0), top -300 and right 400, a target at (300, -600) cuts
                // the top at x 150 and is placed there. One at (900, -300) would cut it at 900,
                // beyond the right limit, so it goes to the side at x 400, y about -133.
                float cutX = camera->x + vx * (edgeY - camera->y) / vy;
                if (rightHalf ? cutX < right : cutX > left) {
                    px = cutX;
                    py = edgeY;
                    placed = true;
                }
            }
            if (!placed) {
                // ...else the side the line leaves by.
                float edgeX = rightHalf ? right : left;
                px = edgeX;
                // A target straight above or below has vx 0; the camera's y then avoids a division
                // by zero.
                py = vx != 0 ? camera->y + vy * (edgeX - camera->x) / vx : camera->y;
            }
            x = px - camera->x;
            y = py - camera->y;
        }
    }
    if (radius > 0) {
        float dx = to.x - from.x;
        float dy = to.y - from.y;
        float d = std::sqrt(dx * dx + dy * dy);
        // closer remembers the side, so each crossing fires once and not every step. With radius
        // 100 a distance of exactly 100 is inside, and a pair that starts inside fires on the
        // first step. This runs without a camera too.
        if (!closer && d <= radius) {
            closer = true;
            fireEvent("onMoveCloser");
        } else if (closer && d > radius) {
            closer = false;
            fireEvent("onMoveAway");
        }
    }
}

void GuiDirection::render() {
    GuiView* view = currentViewPtr();
    if (!view) return;
    platform::Video& device = platform::video();
    platform::Matrix saved = device.world();
    // The offset comes before the turn, so it follows the arrow's own axis. The angle is negated
    // because it counts clockwise, while a positive z rotation turns the other way with world y
    // up.
    platform::Matrix local = platform::multiply(platform::translationMatrix(0, -viewOffset),
                                                platform::rotationZMatrix(-angle * kDegreesToRadians));
    device.setWorld(platform::multiply(platform::multiply(local, platform::translationMatrix(x, -y)), saved));
    view->drawTinted(color);
    device.setWorld(saved);
}
