/*
 * Ties a Data object to the global gData for a test's lifetime and reads back the console log as
 * lines.
 */
#include "support/content_writer_session.h"

#include "services/core/console.h"
#include "services/core/data.h"
#include "support/temp_dir.h"

ContentSession::ContentSession() {
    data = new Data();
    // The global is set before load runs, so code reached from loading can already use it.
    gData = data;
    data->load();
}

ContentSession::~ContentSession() {
    delete data;
    gData = nullptr;
    setConsoleLogPath("");
}

void loadContentOnly() {
    gData = new Data();
    gData->load();
}

std::vector<std::string> consoleLines(const std::string& userFolderPath) {
    std::string text = readFileText(userFolderPath + "/Console.txt");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    // Keeps a last line that has no line end. A text ending in CR LF adds no empty line here,
    // while blank lines in between are kept.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}
