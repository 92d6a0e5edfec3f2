/*
 * Appends formatted text to log files, queues screen and error lines, and ends the process on a
 * fatal error. The logging functions format into a fixed stack buffer that cuts longer text, then
 * pass it to one helper that writes the file. The main log's path is shared state: while it is
 * empty, log writes nothing and fatal shows only its box. Error lines wait in a list until
 * writeErrorLog empties it.
 */
#include "services/core/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/system.h"
#include "services/core/text.h"

Console* gConsole = nullptr;

namespace {

constexpr int kLineSize = 128;          // Console.txt lines and fatal messages
constexpr int kGlobalLogSize = 64;      // Log.txt texts
constexpr int kNameSize = 256;

// Never destroyed: a fatal error may be reported while statics are being torn down.
std::string& logPath() {
    // Built on the first call, so it can also be used from another static's constructor.
    static std::string* path = new std::string();
    return *path;
}

// Each log opens and closes its file, so nothing is lost when the process dies.
void appendToFile(const char* path, const char* text, bool lineEnd) {
    std::FILE* f = platform::openFile(path, "ab");
    if (!f) return;
    std::fputs(text, f);
    // Binary mode translates no line ends, so CR LF is spelled out.
    if (lineEnd) std::fputs("\r\n", f);
    std::fclose(f);
}

}  // namespace

void setConsoleLogPath(const char* path) { logPath() = path ? path : ""; }

// The pointer is good only until the next setConsoleLogPath.
const char* consoleLogPath() { return logPath().c_str(); }

ConsoleErrorLine::~ConsoleErrorLine() { delete[] text; }

Console::Console() = default;

Console::~Console() {
    screenLines.deleteAll();
    errorLines.deleteAll();
    delete[] errorLogName;
}

void Console::log(const char* format, ...) {
    if (logPath().empty()) return;
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    appendToFile(logPath().c_str(), text, true);
}

void Console::logGlobal(const char* format, ...) {
    char text[kGlobalLogSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    appendToFile("Log.txt", text, false);
}

void Console::fatal(const char* format, ...) {
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!logPath().empty()) {
        // "Error: " adds 7 characters: a full text of 127 gives 134, and with the terminator 135
        // of the 136 bytes.
        char line[kLineSize + 8];
        std::snprintf(line, sizeof line, "Error: %s", text);
        appendToFile(logPath().c_str(), line, true);
    }
    platform::sys().messageBox("SHUTDOWN ERROR", ansiToUtf8(text), platform::MessageIcon::Information);
    platform::sys().exitProcess(1);
    std::_Exit(1);  // not reached: the backend's exit never returns
}

void Console::print(int x, int y, const char* format, ...) {
    ConsoleVar* line = new ConsoleVar;
    line->x = x;
    line->y = y;
    va_list args;
    va_start(args, format);
    std::vsnprintf(line->text, sizeof line->text, format, args);
    va_end(args);
    screenLines.pushBack(line);
}

void Console::addErrorLine(const char* text) {
    ConsoleErrorLine* line = new ConsoleErrorLine;
    // Null is stored as an empty text, so writeErrorLog can pass every line to fputs unchecked.
    line->text = strDup(text ? text : "");
    errorLines.pushBack(line);
}

void Console::writeErrorLog() {
    if (!errorLogName) {
        errorLogName = new char[kNameSize];
        // The first free number of this run; later requests append to the same file.
        platform::firstFreeNumberedFile("LogError_", ".txt", errorLogName, kNameSize);
    }
    if (std::FILE* f = platform::openFile(errorLogName, "ab")) {
        for (auto* n = errorLines.first; n; n = n->next) {
            std::fputs(n->value->text, f);
            std::fputs("\r\n", f);
        }
        std::fclose(f);
    }
    // Emptied whether or not the file opened, so no line is written twice.
    errorLines.deleteAll();
}
