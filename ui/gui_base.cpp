/*
 * Converts the stored owner to its Script base, which needs Gui's full definition.
 */
#include "ui/gui_base.h"

#include "ui/gui.h"

Script* GuiBase::ownerScreen() { return owner; }
