#include "ui/gui_panel.h"

#include "platform/matrix.h"
#include "platform/video.h"
#include "services/core/console.h"
#include "services/core/file_stream.h"
#include "ui/gui.h"
#include "ui/gui_factory.h"

namespace {
// Type code, id, active, pointer mode, four integers, four floats and an
// empty handler set.
constexpr int32_t kMinimumChildBytes = 4 + 4 + 1 + 4 + 16 + 16 + 4;
}  // namespace

GuiPanel::GuiPanel(int32_t typeCode) : GuiItem(typeCode) { pointerMode = kPointerCheck; }

GuiPanel::~GuiPanel() {
    for (int32_t i = 0; i < childCount; ++i) {
        GuiItem* child = children[i];
        children[i] = nullptr;
        delete child;
    }
    delete[] children;
    children = nullptr;
    childCount = 0;
    renderList.count = 0;
    deleteParticles();
}

GuiItem* GuiPanel::childAt(int32_t index) const {
    return index >= 0 && index < childCount ? children[index] : nullptr;
}

bool GuiPanel::update() {
    if (!active) return false;
    if (!enabled) return true;
    renderList.count = 0;
    stepRunningList();
    stepUpdateList();
    for (int32_t i = 0; i < childCount; ++i) {
        GuiItem* child = children[i];
        if (child && child->update()) renderList.append(child);
        // A handler closed or reloaded the screen's process: the rest of the
        // tree waits for the screen to be freed after the step.
        if (owner && !owner->isAlive()) return active;
    }
    updateParticles();
    return active;
}

void GuiPanel::render() {
    // The field rule holds for every widget drawn here, the root included:
    // an inactive one is not drawn (a frozen panel's list may still hold a
    // child that was switched off since).
    if (!active || !visible) return;
    platform::Video& device = platform::video();
    platform::Matrix saved = device.world();
    device.setWorld(platform::multiply(
        platform::multiply(platform::scalingMatrix(scaleX, scaleY), platform::translationMatrix(x, -y)), saved));
    for (int32_t i = 0; i < renderList.count; ++i) {
        GuiItem* child = renderList.slots[i];
        if (child && child->active) child->render();
    }
    renderParticles();
    device.setWorld(saved);
}

void GuiPanel::loadFromStream(FileStream& stream) {
    GuiItem::loadFromStream(stream);
    int32_t count = stream.readI32();
    if (count <= 0) return;
    int32_t depth = 1;
    for (const GuiItem* up = parent; up; up = up->parent) ++depth;
    if (depth >= kMaxGuiNesting) Console::fatal("Gui nested too deeply in [%s]!", stream.pathAnsi().c_str());
    // Each child is at least its type code and the common part of its record.
    if (count > stream.remaining() / kMinimumChildBytes)
        Console::fatal("Unexpected end of file [%s]!", stream.pathAnsi().c_str());
    children = new GuiItem*[count]();
    childCount = count;
    for (int32_t i = 0; i < count; ++i) {
        GuiItem* child = createGuiItem(stream.readI32());
        child->owner = owner;
        child->parent = this;
        children[i] = child;
        child->loadFromStream(stream);
    }
}

void GuiPanel::cloneFrom(const GuiItem& source) {
    GuiItem::cloneFrom(source);
    const GuiPanel* panel = dynamic_cast<const GuiPanel*>(&source);
    if (!panel || panel->childCount <= 0) return;
    children = new GuiItem*[panel->childCount]();
    childCount = panel->childCount;
    for (int32_t i = 0; i < childCount; ++i) {
        const GuiItem* from = panel->children[i];
        if (!from) continue;
        GuiItem* child = createGuiItem(from->type);
        child->owner = owner;
        child->parent = this;
        children[i] = child;
        child->cloneFrom(*from);
    }
}

void GuiPanel::pointerAt(float px, float py) {
    if (!active || !visible || pointerMode == kPointerNone || locked) return;
    float localX = px - x;
    float localY = py - y;
    for (int32_t i = 0; i < childCount; ++i) {
        GuiItem* child = children[i];
        if (child && child->hitTest(localX, localY)) child->pointerAt(localX, localY);
    }
}
