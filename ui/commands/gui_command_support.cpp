/*
 * Finds a script's owning screen by runtime cast, and creates and deletes pictures that come from
 * files.
 */
#include "ui/commands/gui_command_support.h"

#include "script/app/game.h"
#include "services/core/data.h"
#include "services/core/text.h"
#include "services/render/image.h"
#include "ui/gui.h"
#include "ui/gui_base.h"

Gui* ownerScreenOf(Script* self) {
    auto* base = dynamic_cast<GuiBase*>(self);
    return base ? base->owner : nullptr;
}

Image* loadPictureFile(const char* path) {
    Image* picture = new Image(0);
    picture->loadExternal(strDup(path));
    return picture;
}

void deletePictureIfUnused(Image* picture) {
    if (!picture || picture->useCount > 0) return;
    // Without gData there is no list to consult, so the use count alone decides.
    if (gData) {
        if (!gData->externalImages.contains(picture)) return;
        gData->externalImages.remove(picture);
    }
    delete picture;
}
