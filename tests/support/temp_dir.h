// A fresh temporary working directory for one test: created and entered on
// construction, left and removed on destruction. XDG_DATA_HOME points into it,
// so the engine's user folder is private to the test as well.
#pragma once
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string dataHome() const { return path_ + "/xdg-data"; }

private:
    std::string path_;
    std::string previousCwd_;
};

// Reads a whole file into a string ("" when missing).
std::string readFileText(const std::string& path);
bool pathExists(const std::string& path);
