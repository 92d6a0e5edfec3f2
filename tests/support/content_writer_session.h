// A content manager loaded from the content in the working directory, as
// gData, for the length of a test; and the lines it logged.
#pragma once
#include <string>
#include <vector>

class Data;

class ContentSession {
public:
    // Creates gData and runs its start-up loading.
    ContentSession();
    // Deletes gData and forgets the console path.
    ~ContentSession();
    ContentSession(const ContentSession&) = delete;
    ContentSession& operator=(const ContentSession&) = delete;
    Data* operator->() const { return data; }

    Data* data = nullptr;
};

// Creates and loads a content manager that is never deleted (for death tests).
void loadContentOnly();
// Console.txt of the user folder split at CR LF (without the line ends).
std::vector<std::string> consoleLines(const std::string& userFolderPath);
