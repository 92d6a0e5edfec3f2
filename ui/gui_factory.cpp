#include "ui/gui_factory.h"

#include "services/core/console.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"
#include "ui/gui_stand_ins.h"

GuiItem* createGuiItem(int32_t type) {
    switch (type) {
    case kGuiPanel:
        return new GuiPanel();
    case kGuiImage:
    case kGuiButton:
    case kGuiText:
    case kGuiTextInput:
    case kGuiCounter:
    case kGuiProgress:
    case kGuiDirection:
    case kGuiElements:
        return new GuiStandIn(type);
    case kGuiWindow:
        return new GuiWindowStandIn();
    case kGuiPlain:
        return new GuiItem();
    default:
        Console::fatal("Can't create gui with type [%d]!", type);
    }
}
