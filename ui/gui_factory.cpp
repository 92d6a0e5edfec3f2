#include "ui/gui_factory.h"

#include "services/core/console.h"
#include "ui/gui_button.h"
#include "ui/gui_element_row.h"
#include "ui/gui_image.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"
#include "ui/gui_stand_ins.h"

GuiItem* createGuiItem(int32_t type) {
    switch (type) {
    case kGuiPanel:
        return new GuiPanel();
    case kGuiImage:
        return new GuiImage();
    case kGuiButton:
        return new GuiButton();
    case kGuiElements:
        return new GuiElements();
    case kGuiText:
    case kGuiTextInput:
    case kGuiCounter:
    case kGuiProgress:
    case kGuiDirection:
        return new GuiStandIn(type);
    case kGuiWindow:
        return new GuiWindowStandIn();
    case kGuiPlain:
        return new GuiItem();
    default:
        Console::fatal("Can't create gui with type [%d]!", type);
    }
}
