// SetGame: the game's own settings and requests.
#include <string>

#include "commands/engine/engine_commands.h"
#include "platform/files.h"
#include "platform/program_launch.h"
#include "script/app/game.h"
#include "script/runtime/values.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/localization.h"
#include "services/core/text.h"
#include "ui/commands/process.h"

namespace engine_values {

std::string resolved(const TokenList& values, int32_t i, Script* self) {
    const char* token = values.at(i);
    if (!token) return "";
    return resolveValue(token, self, self);
}

}  // namespace engine_values

namespace {

// A content file name (narrow, Windows-1252) as a path of this system.
std::string contentPath(const char* name) { return ansiToUtf8(name); }

bool fileOpensForReading(const char* name) { return platform::isReadableFile(contentPath(name)); }

// The digit-group separators := the first character of the localized string.
void takeSeparatorFrom(int32_t index) {
    if (!gData) return;
    Localization* string = gData->getString(index);
    if (!string || !string->text || !string->text[0]) return;
    // The first byte of the narrow conversion is the first unit's.
    gData->groupSeparator() = static_cast<char>(wideCharToAnsi(string->text[0]));
    gData->groupSeparatorW() = string->text[0];
}

}  // namespace

ActionRunCode ActionSetGame::execute(Script* self) {
    using engine_values::raw;
    const TokenList& values = record->values();
    Script* o = other.get();
    switch (record->operation()) {
    case 0:
        if (gData) gData->deleteUserFile();
        break;
    case 1:
        if (gGame) gGame->running = false;
        break;
    case 3:
        if (gGame) gGame->developerFlagsAllowed = true;
        break;
    case 4:
        if (gConsole) gConsole->writeErrorLog();
        break;
    case 5:
        // The program is the named file itself, run without a shell.
        if (const char* name = raw(values, 0); name && fileOpensForReading(name))
            platform::startProgram(contentPath(name));
        break;
    case 6:
        if (const char* name = raw(values, 0); name && fileOpensForReading(name))
            platform::openDocument(contentPath(name));
        break;
    case 7: {
        const char* target = raw(values, 0);
        const char* name = raw(values, 1);
        if (target && name) assignValue(target, fileOpensForReading(name) ? "1" : "0", self, o);
        break;
    }
    case 8: {
        const char* target = raw(values, 0);
        ActionProcess* process = findTopActiveProcess();
        if (target && process && process->name) {
            // The name is copied: assigning resolves it through the registers.
            std::string name = process->name;
            assignValue(target, name.c_str(), self, o);
        }
        break;
    }
    case 9:
        if (gGame && raw(values, 0)) gGame->closePolicy = resolveInt(raw(values, 0), self, self);
        break;
    case 10:
        if (raw(values, 0)) takeSeparatorFrom(resolveInt(raw(values, 0), self, self));
        break;
    default:
        break;
    }
    return kRunDone;
}

Action* ActionDataSetGame::makeAction(Script* other) const { return new ActionSetGame(this, other); }
