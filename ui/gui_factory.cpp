/*
 * Turns a type code, read from a record or taken from a template widget, into a new widget of the
 * matching class with only its constructor defaults. The panel then sets owner and parent before
 * it loads or clones the child, because both of those steps store the widget in its owner's table.
 */
#include "ui/gui_factory.h"

#include "services/core/console.h"
#include "ui/gui_button.h"
#include "ui/gui_direction_arrow.h"
#include "ui/gui_element_row.h"
#include "ui/gui_image.h"
#include "ui/gui_item.h"
#include "ui/gui_panel.h"
#include "ui/gui_progress_bar.h"
#include "ui/gui_text.h"
#include "ui/gui_text_input.h"
#include "ui/gui_window.h"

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
        return new GuiText();
    case kGuiTextInput:
        return new GuiTextInput();
    case kGuiCounter:
        return new GuiCounter();
    case kGuiProgress:
        return new GuiProgress();
    case kGuiDirection:
        return new GuiDirection();
    case kGuiWindow:
        return new GuiWindow();
    case kGuiPlain:
        return new GuiItem();
    default:
        Console::fatal("Can't create gui with type [%d]!", type);
    }
}
