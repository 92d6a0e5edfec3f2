/*
 * Builds the bytes of GUI screens from widget specs. The tail functions produce the type-specific
 * end of a widget, the spec functions combine it with the common fields, guiWidgetRecord writes a
 * widget and its children recursively, and guiScreen puts the screen's handlers and item count in
 * front of the root. Handler sets come from the command writer, which needs a FileStream, so they
 * take a detour through a scratch file. The remaining helpers supply a click binding, logging
 * handlers and a glyph sheet for tests.
 */
#include "support/gui_writer.h"

#include <cstdio>
#include <memory>

#include "services/core/file_stream.h"
#include "support/content_writer.h"
#include "support/image_writer.h"

namespace {

// The views are joined without sizes, and the current view comes after the last of them.
void viewsInto(ByteWriter& w, const std::vector<Bytes>& views, int32_t currentView) {
    w.i32(static_cast<int32_t>(views.size()));
    for (const Bytes& view : views) w.bytes(view);
    w.i32(currentView);
}

void intListInto(ByteWriter& w, const std::vector<int32_t>& values) {
    w.i32(static_cast<int32_t>(values.size()));
    for (int32_t v : values) w.i32(v);
}

}  // namespace

// A handler set with zero groups: four zero bytes, the shortest valid form.
Bytes noHandlers() { return ByteWriter().i32(0).data(); }

Bytes handlerSetBytes(const std::vector<GroupSpec>& groups) {
    // The name is fixed and relative to the working directory, so calls sharing that directory
    // must not overlap.
    const std::string scratch = "gui_writer_handlers.tmp";
    {
        // The inner block destroys the stream before the file is read back and removed.
        std::unique_ptr<FileStream> stream(openStream(scratch, "wb"));
        writeHandlerSet(*stream, groups);
    }
    Bytes bytes = readFileBytes(scratch);
    std::remove(scratch.c_str());
    return bytes;
}

Bytes guiWidgetRecord(const GuiWidgetSpec& widget) {
    ByteWriter w;
    w.i32(widget.id).flag(widget.active).i32(widget.pointerMode);
    w.i32(widget.x).i32(widget.y).i32(widget.width).i32(widget.height);
    w.f32(widget.r).f32(widget.g).f32(widget.b).f32(widget.a);
    // The handler set has no present byte, so a widget without handlers still needs the zero group
    // count; leaving it out would shift the fields behind it.
    w.bytes(widget.handlers.empty() ? noHandlers() : widget.handlers);
    // Only types 0 and 9 have a child list; children set on another type are not written. With no
    // handlers, children or tail, such a widget takes 41 bytes of common fields + 4 + 4 = 49.
    if (widget.type == 0 || widget.type == 9) {
        w.i32(static_cast<int32_t>(widget.children.size()));
        // A record does not contain its own type, so the parent writes it in front of the child.
        // guiScreen does the same for the root.
        for (const GuiWidgetSpec& child : widget.children) w.i32(child.type).bytes(guiWidgetRecord(child));
    }
    w.bytes(widget.tail);
    return w.data();
}

Bytes guiScreen(const Bytes& handlers, int32_t itemCount, const GuiWidgetSpec& root) {
    ByteWriter w;
    // The item count is written as passed, not counted from the widget tree.
    w.bytes(handlers.empty() ? noHandlers() : handlers).i32(itemCount).i32(root.type).bytes(guiWidgetRecord(root));
    return w.data();
}

GuiWidgetSpec guiPlainSpec(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t pointerMode) {
    GuiWidgetSpec s;
    s.id = id;
    s.x = x;
    s.y = y;
    s.width = width;
    s.height = height;
    s.pointerMode = pointerMode;
    return s;
}

GuiWidgetSpec guiPanelSpec(int32_t id, std::vector<GuiWidgetSpec> children, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t pointerMode) {
    GuiWidgetSpec s = guiPlainSpec(id, x, y, width, height, pointerMode);
    s.type = 0;
    s.children = std::move(children);
    return s;
}

Bytes guiImageTail(const std::vector<Bytes>& views, int32_t currentView) {
    ByteWriter w;
    viewsInto(w, views, currentView);
    return w.data();
}

Bytes guiButtonTail(const std::vector<Bytes>& views, int32_t currentView, const GuiButtonTail& button) {
    ByteWriter w;
    viewsInto(w, views, currentView);
    // The states go out without a count, unlike the four lists of extras that follow.
    for (int32_t state : button.states) w.i32(state);
    intListInto(w, button.normalExtras);
    intListInto(w, button.downExtras);
    intListInto(w, button.selectedExtras);
    intListInto(w, button.disabledExtras);
    w.flag(button.keepPressed);
    return w.data();
}

Bytes guiTextTail(int32_t font, int32_t alignH, int32_t alignV, int32_t templateString) {
    return ByteWriter().i32(font).i32(alignH).i32(alignV).i32(templateString).data();
}

Bytes guiTextInputTail(int32_t font, int32_t alignment, int32_t maxWidth, int32_t caretImage, int32_t caretFrame,
                       int32_t caretWidth) {
    return ByteWriter().i32(font).i32(alignment).i32(maxWidth).i32(caretImage).i32(caretFrame).i32(caretWidth).data();
}

Bytes guiCounterTail(int32_t font, int32_t alignH, int32_t alignV, int32_t templateString, int32_t stepMs, bool fast) {
    ByteWriter w;
    // A counter starts with the complete text tail, so a change to guiTextTail changes this layout
    // too: 16 bytes, then 4 + 1.
    w.bytes(guiTextTail(font, alignH, alignV, templateString)).i32(stepMs).flag(fast);
    return w.data();
}

Bytes guiProgressTail(const std::vector<Bytes>& views, int32_t currentView, const GuiProgressTail& bar) {
    ByteWriter w;
    viewsInto(w, views, currentView);
    w.i32(bar.fillMode).i32(bar.reversed).i32(bar.segments).i32(bar.maximum);
    w.f32(bar.fullAlpha).f32(bar.emptyAlpha).flag(bar.inverted).f32(bar.speedUp).f32(bar.speedDown);
    return w.data();
}

Bytes guiDirectionTail(const std::vector<Bytes>& views, int32_t currentView, int32_t mode, int32_t turnRate,
                       int32_t offset, int32_t radius) {
    ByteWriter w;
    viewsInto(w, views, currentView);
    // The slot between mode and turnRate is fixed at zero; callers cannot set it.
    w.i32(mode).i32(0).i32(turnRate).i32(offset).i32(radius);
    return w.data();
}

Bytes guiElementsTail(const std::vector<Bytes>& views, int32_t currentView, int32_t spacing) {
    ByteWriter w;
    viewsInto(w, views, currentView);
    w.i32(spacing);
    return w.data();
}

Bytes guiWindowTail(int32_t frameImage, const std::vector<int32_t>& nineFrames, int32_t left, int32_t right,
                    int32_t top, int32_t bottom, int32_t widthOverride, int32_t heightOverride) {
    ByteWriter w;
    w.i32(frameImage);
    // Exactly nine frames are written, with no count. A shorter list is padded with zeros and a
    // longer one is cut: {5, 6} gives 5, 6 and seven zeros.
    for (size_t i = 0; i < 9; ++i) w.i32(i < nineFrames.size() ? nineFrames[i] : 0);
    w.i32(left).i32(right).i32(top).i32(bottom).i32(widthOverride).i32(heightOverride);
    return w.data();
}

GuiWidgetSpec guiWidgetSpec(int32_t type, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, Bytes tail,
                            int32_t pointerMode) {
    GuiWidgetSpec s = guiPlainSpec(id, x, y, width, height, pointerMode);
    s.type = type;
    s.tail = std::move(tail);
    return s;
}

Bytes clickBinding() {
    ByteWriter w;
    // The same layout as inputBindingBlock: one binding, its name, one pair, then device 1 and
    // code 0.
    w.i32(1).string("click").i32(1).i32(1).i32(0);  // mouse button 0
    return w.data();
}

Bytes guiLoggingHandlers(const std::string& who, const std::vector<std::string>& events) {
    std::vector<GroupSpec> groups;
    for (const std::string& event : events) {
        CommandSpec log;
        log.opcode = 56;  // LogGlobal
        log.operands.resize(2);
        // A leading "on" is dropped from the logged text, so who "ok" and event "onClick" log
        // "ok:Click ". The trailing space keeps successive entries apart.
        log.operands[0].text = who + ":" + (event.compare(0, 2, "on") == 0 ? event.substr(2) : event) + " ";
        log.operands[1].text = "none";
        // The group keeps the full event name, with the prefix the log text drops.
        groups.push_back({event, 0, {log}});
    }
    return handlerSetBytes(groups);
}

Bytes guiGlyphPackEntry(const std::u16string& units, int32_t width, const std::vector<GlyphWidth>& widths) {
    std::vector<imagew::FrameRect> rects;
    for (char16_t unit : units) {
        // The sheet has 16 columns and 8 rows of 16-pixel cells, which is room for units 0 to 127.
        // Others are skipped, as their cell would lie below the image.
        if (unit >= 128) continue;
        int32_t w = width;
        // The search does not stop at a match, so the last entry for a unit wins.
        for (const GlyphWidth& g : widths)
            if (g.unit == unit) w = g.width;
        // Unit 65 falls in column 1, row 4: left 16, top 64. With a width of 10 its rectangle ends
        // at 26 and 80.
        int32_t left = (unit % 16) * 16;
        int32_t top = (unit / 16) * 16;
        rects.push_back({unit, left, left + w, top, top + 16});
    }
    return imagew::packEntry(imagew::Rgba(256, 128), imagew::frameTable(128, rects));
}
