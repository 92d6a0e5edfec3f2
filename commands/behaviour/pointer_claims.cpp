/*
 * Defines the single widget claim that the pointer behaviours share.
 */
#include "commands/behaviour/pointer_claims.h"

#include "ui/gui_item.h"

WeakRef<GuiItem> gHoverGuiItem;
