// Console.txt, Log.txt, the numbered error logs and the fatal-error path.
// Formats are always the engine's own constants; content texts are arguments.
#pragma once
#include "services/core/ptr_list.h"

class Font;

struct ConsoleVar {
    virtual ~ConsoleVar() = default;
    int x = 0;
    int y = 0;
    char text[256] = {};
};

struct ConsoleErrorLine {
    virtual ~ConsoleErrorLine();
    char* text = nullptr;
};

class Console {
public:
    Console();
    virtual ~Console();

    // log, logGlobal and fatal keep no state of their own, so they are static:
    // `gConsole->fatal(...)` works before the console exists and after it is
    // gone (a fatal error can come from anywhere).
    //
    // Console.txt: one line of at most 127 characters and CR LF; nothing while
    // its path is unknown.
    static void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Log.txt in the working directory: at most 63 characters, no line end.
    static void logGlobal(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // "Error: " + text in Console.txt, the "SHUTDOWN ERROR" box, exit status 1.
    // No teardown, no events.
    [[noreturn]] static void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A positioned debug line of at most 255 characters.
    void print(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Appends the waiting error lines to this run's LogError_NNN.txt and empties them.
    void writeErrorLog();
    void addErrorLine(const char* text);

    Font* debugFont = nullptr;
    PtrList<ConsoleVar> screenLines{};
    PtrList<ConsoleErrorLine> errorLines{};
    char* errorLogName = nullptr;               // 256 bytes once chosen
};

extern Console* gConsole;

// Console.txt's path: set by the content manager once the user folder is known
// (empty before, so nothing is written). UTF-8.
void setConsoleLogPath(const char* path);
const char* consoleLogPath();
