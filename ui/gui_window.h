// The window: a panel drawn on a frame of nine pictures (corners, edges and
// centre of one image), turned with its rotation as well as scaled and moved;
// the frame is drawn opaque white, untinted, before the children.
//
// Tail of its record: the panel tail (children first); int32 frame image;
// nine int32 frames (top-left, top, top-right, left, centre, right,
// bottom-left, bottom, bottom-right); int32 left, right, top and bottom
// borders; int32 width and height overrides. The frame is laid out from the
// record's size; a non-zero override then replaces the size (and so the box
// the pointer tests) without moving the frame.
#pragma once
#include <cstdint>

#include "ui/gui_panel.h"

class Image;

enum GuiWindowFrame : int32_t {
    kFrameTopLeft = 0,
    kFrameTop,
    kFrameTopRight,
    kFrameLeft,
    kFrameCentre,
    kFrameRight,
    kFrameBottomLeft,
    kFrameBottom,
    kFrameBottomRight,
    kFrameCount,
};

class GuiWindow : public GuiPanel {
public:
    GuiWindow();
    // Gives back the frame image's use.
    ~GuiWindow() override;

    void render() override;
    void loadFromStream(FileStream& stream) override;
    // The panel clone, the same frame image (one more use) and the frame.
    void cloneFrom(const GuiItem& source) override;

    // The frame geometry from the current size and borders.
    void layoutFrame();

    Image* frameImage = nullptr;  // one use counted
    int32_t frames[kFrameCount] = {};
    float left = 0, right = 0, top = 0, bottom = 0;
    float halfLeft = 0, halfRight = 0, halfTop = 0, halfBottom = 0;
    float middleWidth = 0, middleHeight = 0;
    // Drawing coordinates (y up) relative to the window's centre.
    float topRowY = 0, middleRowY = 0, bottomRowY = 0;
    float leftColumnX = 0, rightColumnX = 0;

private:
    void setFrameImage(Image* image);
};
