/*
 * Holds the state common to the widget kinds and the two ways to fill it, from a record or from
 * another widget. Both end by announcing the widget, which is why owner must be set beforehand and
 * the common fields, colour and handler set come first. The update result tells the parent panel
 * whether to list the widget for drawing.
 */
#include "ui/gui_item.h"

#include "script/runtime/script_data.h"
#include "services/core/file_stream.h"
#include "services/render/color.h"
#include "ui/gui.h"

GuiItem::GuiItem(int32_t typeCode) : type(typeCode) {}

GuiItem::~GuiItem() { delete color; }

bool GuiItem::update() {
    if (!active) return false;
    stepRunningList();
    stepUpdateList();
    return true;
}

void GuiItem::loadFromStream(FileStream& stream) {
    id = stream.readI32();
    active = stream.readU8() != 0;
    pointerMode = stream.readI32();
    x = static_cast<float>(stream.readI32());
    y = static_cast<float>(stream.readI32());
    float w = static_cast<float>(stream.readI32());
    float h = static_cast<float>(stream.readI32());
    delete color;
    color = new Color();
    color->r = stream.readF32();
    color->g = stream.readF32();
    color->b = stream.readF32();
    color->a = stream.readF32();
    // Must precede announce(), which fires and queues events for these handlers.
    setHandlerSet(new ScriptData(stream));
    setSize(w, h);
    announce();
}

void GuiItem::cloneFrom(const GuiItem& source) {
    type = source.type;
    id = source.id;
    setHandlerSet(source.handlerSet ? new ScriptData(*source.handlerSet) : nullptr);
    active = source.active;
    visible = source.visible;
    enabled = source.enabled;
    locked = source.locked;
    pointerMode = source.pointerMode;
    x = source.x;
    y = source.y;
    width = source.width;
    height = source.height;
    halfWidth = source.halfWidth;
    halfHeight = source.halfHeight;
    scaleX = source.scaleX;
    scaleY = source.scaleY;
    rotation = source.rotation;
    delete color;
    color = source.color ? new Color(*source.color) : nullptr;
    announce();
}

// The box is centred on x and y: at x = 100 with width 40, px from 80 to 120 hits.
bool GuiItem::hitTest(float px, float py) {
    if (!active || !visible || pointerMode == kPointerNone || locked) return false;
    if (px < x - halfWidth || px > x + halfWidth || py < y - halfHeight || py > y + halfHeight) return false;
    // A panel tests its children in order without stopping at a hit, so where "Full" widgets
    // overlap the last one tested stays hovered.
    if (pointerMode == kPointerFull && owner) owner->hovered = this;
    return true;
}

void GuiItem::setSize(float w, float h) {
    width = w;
    height = h;
    halfWidth = w * 0.5f;
    halfHeight = h * 0.5f;
}

Color& GuiItem::tint() {
    if (!color) color = new Color();
    return *color;
}

void GuiItem::announce() {
    // Without an owner the widget enters no table, but both events are still raised.
    if (owner) owner->storeItem(id, this);
    fireEvent("onInit");
    queueEvent("onCreate");
}
