/*
 * Draws a nine-piece frame with the panel's children and particles on top, all under one
 * transform. Loading reads the borders, lets layoutFrame turn them into stored piece positions and
 * then applies the size overrides. render uses the stored geometry as it is, so a later change of
 * size or borders shows in the frame only after another layoutFrame.
 */
#include "ui/gui_window.h"

#include "platform/matrix.h"
#include "platform/video.h"
#include "services/core/data.h"
#include "services/core/file_stream.h"
#include "services/render/image.h"
#include "world/item.h"

namespace {
constexpr float kDegreesToRadians = 0.01745329238474369f;
}  // namespace

GuiWindow::GuiWindow() : GuiPanel(kGuiWindow) {}

GuiWindow::~GuiWindow() { setFrameImage(nullptr); }

void GuiWindow::setFrameImage(Image* image) { shareUse(frameImage, image); }

void GuiWindow::loadFromStream(FileStream& stream) {
    GuiPanel::loadFromStream(stream);
    int32_t imageIndex = stream.readI32();
    for (int32_t& frame : frames) frame = stream.readI32();
    left = static_cast<float>(stream.readI32());
    right = static_cast<float>(stream.readI32());
    top = static_cast<float>(stream.readI32());
    bottom = static_cast<float>(stream.readI32());
    // The getter counts the use this window holds.
    takeUse(frameImage, gData ? gData->getImage(imageIndex) : nullptr);
    // Needs the borders read above and must precede the overrides, or the frame would take the
    // overriding size.
    layoutFrame();
    int32_t widthOverride = stream.readI32();
    int32_t heightOverride = stream.readI32();
    if (widthOverride != 0) setSize(static_cast<float>(widthOverride), height);
    if (heightOverride != 0) setSize(width, static_cast<float>(heightOverride));
}

// Positions are piece centres, y up. For a 200 by 100 window with borders of 10, the middle is 180
// by 80, the rows lie at 45, 0 and -45 and the outer columns at -95 and 95. The borders have to
// fit inside the size, or the middle measures turn negative.
void GuiWindow::layoutFrame() {
    halfLeft = left / 2;
    halfRight = right / 2;
    halfTop = top / 2;
    halfBottom = bottom / 2;
    middleWidth = width - left - right;
    middleHeight = height - top - bottom;
    topRowY = halfHeight - halfTop;
    middleRowY = halfHeight - top - middleHeight / 2;
    bottomRowY = halfBottom - halfHeight;
    leftColumnX = halfLeft - halfWidth;
    rightColumnX = halfWidth - halfRight;
}

void GuiWindow::cloneFrom(const GuiItem& source) {
    GuiPanel::cloneFrom(source);
    const GuiWindow* window = dynamic_cast<const GuiWindow*>(&source);
    if (!window) return;
    setFrameImage(window->frameImage);
    for (int32_t i = 0; i < kFrameCount; ++i) frames[i] = window->frames[i];
    left = window->left;
    right = window->right;
    top = window->top;
    bottom = window->bottom;
    // Copied rather than laid out again: after an override the source's frame no longer matches
    // its size, and layoutFrame would give the clone a different frame.
    halfLeft = window->halfLeft;
    halfRight = window->halfRight;
    halfTop = window->halfTop;
    halfBottom = window->halfBottom;
    middleWidth = window->middleWidth;
    middleHeight = window->middleHeight;
    topRowY = window->topRowY;
    middleRowY = window->middleRowY;
    bottomRowY = window->bottomRowY;
    leftColumnX = window->leftColumnX;
    rightColumnX = window->rightColumnX;
}

void GuiWindow::render() {
    if (!active) return;
    platform::Video& device = platform::video();
    platform::Matrix saved = device.world();
    // Rotation and y change sign because widget coordinates have y down and drawing has y up. The
    // products apply scale, then turn, then move, then the parent's transform.
    platform::Matrix local = platform::multiply(platform::scalingMatrix(scaleX, scaleY),
                                                platform::rotationZMatrix(-rotation * kDegreesToRadians));
    device.setWorld(platform::multiply(platform::multiply(local, platform::translationMatrix(x, -y)), saved));
    if (frameImage) {
        // Corners keep their border sizes, edges stretch along one axis and the centre along both.
        struct Piece {
            int32_t frame;
            float x, y, w, h;
        } pieces[kFrameCount] = {
            {kFrameTopLeft, leftColumnX, topRowY, left, top},
            {kFrameTop, 0, topRowY, middleWidth, top},
            {kFrameTopRight, rightColumnX, topRowY, right, top},
            {kFrameLeft, leftColumnX, middleRowY, left, middleHeight},
            {kFrameCentre, 0, middleRowY, middleWidth, middleHeight},
            {kFrameRight, rightColumnX, middleRowY, right, middleHeight},
            {kFrameBottomLeft, leftColumnX, bottomRowY, left, bottom},
            {kFrameBottom, 0, bottomRowY, middleWidth, bottom},
            {kFrameBottomRight, rightColumnX, bottomRowY, right, bottom},
        };
        for (const Piece& piece : pieces)
            frameImage->drawFrameAt(frames[piece.frame], piece.x, piece.y, piece.w, piece.h, nullptr, 0);
    }
    for (int32_t i = 0; i < renderList.count; ++i) {
        GuiItem* child = renderList.slots[i];
        // Active is tested here because some children, such as text widgets, draw without a test
        // of their own. Empty slots are skipped.
        if (child && child->active) child->render();
    }
    // Particles come after the children and so appear over them, still in the window's transform.
    for (PtrListNode<Item>* node = particles.first; node; node = node->next)
        if (node->value) node->value->render();
    // Without this, whatever is drawn next would inherit the window's transform, so no path after
    // setWorld may return early.
    device.setWorld(saved);
}
