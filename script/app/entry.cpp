#include "script/app/entry.h"

#include "platform/files.h"
#include "platform/system.h"

int marvenneMain() {
    if (!platform::isReadableFile("Content/Data.mvx") && !platform::isReadableFile("Content/Data/Data.mv")) {
        platform::sys().messageBox("SHUTDOWN ERROR", "Can't find main game data file!", platform::MessageIcon::Information);
        platform::sys().exitProcess(1);
    }
    return 0;
}
