// GUI screens, widget records and widget tails as content bytes, for tests
// and for the content writer (a screen's bytes go into ContentWriter::guis).
//
//     GuiWidgetSpec root = guiPanelSpec(0, {guiPlainSpec(1, 0, 0, 40, 20, kPointerFull)});
//     w.guis.push_back({"Menu.mv", guiScreen(noHandlers(), 2, root)});
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/command_writer.h"
#include "support/content_writer_bytes.h"

struct GuiWidgetSpec {
    int32_t type = 10;  // plain widget
    int32_t id = 0;
    bool active = true;
    int32_t pointerMode = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    float r = 1, g = 1, b = 1, a = 1;
    Bytes handlers;                       // empty: a handler set with no groups
    std::vector<GuiWidgetSpec> children;  // panels and windows
    Bytes tail;                           // the kind's tail; after the children of a panel or window
};

// A handler set with no groups (int32 0).
Bytes noHandlers();
// A handler set in stream form (written through a scratch file in the
// working directory).
Bytes handlerSetBytes(const std::vector<GroupSpec>& groups);

// The widget record (common part, children, tail), without its type code.
Bytes guiWidgetRecord(const GuiWidgetSpec& widget);
// Handler set, int32 widget count, int32 root type code, the root's record.
Bytes guiScreen(const Bytes& handlers, int32_t itemCount, const GuiWidgetSpec& root);

GuiWidgetSpec guiPlainSpec(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t pointerMode);
GuiWidgetSpec guiPanelSpec(int32_t id, std::vector<GuiWidgetSpec> children, int32_t x = 0, int32_t y = 0,
                           int32_t width = 0, int32_t height = 0, int32_t pointerMode = 1);

// Tails of the other kinds. View records carry their int32 type code first
// (imagew::guiStaticView and the like).
Bytes guiImageTail(const std::vector<Bytes>& views, int32_t currentView);
struct GuiButtonTail {
    int32_t states[5] = {0, 0, 0, 0, 0};  // normal, over, down, selected, disabled
    std::vector<int32_t> normalExtras, downExtras, selectedExtras, disabledExtras;
    bool keepPressed = false;
};
Bytes guiButtonTail(const std::vector<Bytes>& views, int32_t currentView, const GuiButtonTail& button);
Bytes guiTextTail(int32_t font, int32_t alignH, int32_t alignV, int32_t templateString);
Bytes guiTextInputTail(int32_t font, int32_t alignment, int32_t maxWidth, int32_t caretImage, int32_t caretFrame,
                       int32_t caretWidth);
Bytes guiCounterTail(int32_t font, int32_t alignH, int32_t alignV, int32_t templateString, int32_t stepMs, bool fast);
struct GuiProgressTail {
    int32_t fillMode = 0, reversed = 0, segments = 1, maximum = 100;
    float fullAlpha = 1, emptyAlpha = 0;
    bool inverted = false;
    float speedUp = 100, speedDown = 100;
};
Bytes guiProgressTail(const std::vector<Bytes>& views, int32_t currentView, const GuiProgressTail& bar);
Bytes guiDirectionTail(const std::vector<Bytes>& views, int32_t currentView, int32_t mode, int32_t turnRate,
                       int32_t offset, int32_t radius);
Bytes guiElementsTail(const std::vector<Bytes>& views, int32_t currentView, int32_t spacing);
// After the window's children: frame image, nine frames, four borders, size overrides.
Bytes guiWindowTail(int32_t frameImage, const std::vector<int32_t>& nineFrames, int32_t left, int32_t right,
                    int32_t top, int32_t bottom, int32_t widthOverride, int32_t heightOverride);

// A widget of any kind with its tail.
GuiWidgetSpec guiWidgetSpec(int32_t type, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, Bytes tail,
                            int32_t pointerMode = 0);
// An input-binding block binding "click" to mouse button 0.
Bytes clickBinding();
// Handlers that append "<who>:<event without its "on"> " to Log.txt (through
// LogGlobal), one group per event.
Bytes guiLoggingHandlers(const std::string& who, const std::vector<std::string>& events);

// A graphics-pack entry for a bitmap font, whose frame i is the glyph of
// UTF-16 unit i (units below 128): a 256 x 128 picture of 16 x 16 cells in
// which each unit of `units` has a glyph 16 high and `width` wide, or the
// width given for it in `widths`.
struct GlyphWidth {
    char16_t unit;
    int32_t width;
};
Bytes guiGlyphPackEntry(const std::u16string& units, int32_t width = 8, const std::vector<GlyphWidth>& widths = {});
