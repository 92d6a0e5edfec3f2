/*
 * Carries out the two log commands that have an effect and creates the actions for all six log
 * records. LogGlobal resolves its argument, formats the text and sends it to the console; LogSet
 * resolves a font index and hands the font to the console. Both finish in one call.
 */
#include "script/commands/values/diagnostic_commands.h"

#include <string>

#include "script/commands/values/log_format.h"
#include "script/runtime/values.h"
#include "services/core/console.h"
#include "services/core/data.h"
#include "services/core/text.h"

ActionRunCode ActionLogGlobal::execute(Script* self) {
    const char* format = record->format();
    const char* argument = record->argument();
    if (!format) format = "";
    // The format comes from content: it is never a printf format.
    if (argument && strEquals(argument, "none")) {
        // The format is written untouched here, so "50%%" keeps both percent signs; formatLogText
        // would reduce them to one.
        Console::logGlobal("%s", format);
    } else {
        std::string text = formatLogText(format, resolveValue(argument, self, other.get()));
        Console::logGlobal("%s", text.c_str());
    }
    return kRunDone;
}

ActionRunCode ActionLogSet::execute(Script* self) {
    const TokenList& arguments = record->arguments();
    if (record->setting() != 0 || arguments.empty()) return kRunDone;
    // This action holds no second script, so the running script stands in for both.
    int32_t index = resolveInt(arguments.first(), self, self);
    Font* font = gData ? gData->getFont(index) : nullptr;
    if (gConsole) gConsole->debugFont = font;
    return kRunDone;
}

// The action gets the record as a plain pointer and does not own it.
Action* ActionDataLogGlobal::makeAction(Script* other) const { return new ActionLogGlobal(this, other); }
Action* ActionDataLogSet::makeAction(Script* other) const { return new ActionLogSet(this); }
Action* ActionDataLog::makeAction(Script* other) const { return new ActionLog(this); }
Action* ActionDataLogObject::makeAction(Script* other) const { return new ActionLogObject(this); }
Action* ActionDataLogVar::makeAction(Script* other) const { return new ActionLogVar(this); }
Action* ActionDataLogInfo::makeAction(Script* other) const { return new ActionLogInfo(this); }
