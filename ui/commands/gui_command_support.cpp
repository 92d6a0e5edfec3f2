#include "ui/commands/gui_command_support.h"

#include "script/app/game.h"
#include "ui/gui.h"
#include "ui/gui_base.h"

Gui* ownerScreenOf(Script* self) {
    auto* base = dynamic_cast<GuiBase*>(self);
    return base ? base->owner : nullptr;
}

