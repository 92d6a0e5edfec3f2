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

    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void logGlobal(const char* format, ...) __attribute__((format(printf, 2, 3)));
    [[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void print(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void writeErrorLog();
    void addErrorLine(const char* text);

    Font* debugFont = nullptr;
    PtrList<ConsoleVar> screenLines{};
    PtrList<ConsoleErrorLine> errorLines{};
    char* errorLogName = nullptr;
};

extern Console* gConsole;

// Console.txt's path: set by the content manager once the user folder is known
// (empty before, so nothing is written). UTF-8.
void setConsoleLogPath(const char* path);
const char* consoleLogPath();
