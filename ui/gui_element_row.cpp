#include "ui/gui_element_row.h"

#include "services/core/file_stream.h"
#include "services/render/gui_view.h"

GuiElements::GuiElements() : GuiImage(kGuiElements) {}

GuiElements::~GuiElements() { elements.clear(); }

bool GuiElements::update() {
    // Scripts like every other kind, so the "onCreate" queued at load runs;
    // the current view is not advanced.
    if (!GuiItem::update()) return false;
    for (PtrListNode<GuiView>* node = elements.first; node; node = node->next)
        if (node->value) node->value->update();
    return true;
}

void GuiElements::render() {
    int64_t i = 0;
    for (PtrListNode<GuiView>* node = elements.first; node; node = node->next, ++i) {
        // In 64 bits: a long row at a wide spacing does not overflow.
        float offset = static_cast<float>(i * spacing);
        if (node->value) node->value->drawAtWithColor(x + offset, y, color);
    }
}

void GuiElements::loadFromStream(FileStream& stream) {
    GuiImage::loadFromStream(stream);
    spacing = stream.readI32();
    elements.clear();
}

void GuiElements::cloneFrom(const GuiItem& source) {
    elements.clear();
    GuiImage::cloneFrom(source);
    if (const GuiElements* row = dynamic_cast<const GuiElements*>(&source)) spacing = row->spacing;
}

void GuiElements::addElement(int32_t viewId) {
    if (GuiView* view = viewAt(findViewIndex(viewId))) elements.pushBack(view);
}

void GuiElements::removeElement(int32_t viewId) {
    if (GuiView* view = viewAt(findViewIndex(viewId))) elements.remove(view);
}
