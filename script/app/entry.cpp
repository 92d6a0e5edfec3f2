#include "script/app/entry.h"

#include "platform/files.h"
#include "services/core/console.h"

int marvenneMain() {
    if (!platform::isReadableFile("Content/Data.mvx") && !platform::isReadableFile("Content/Data/Data.mv"))
        Console::fatal("Can't find main game data file!");
    return 0;
}
