// One run per user folder: Console.txt is deleted at every start and the save
// file is written in place, so two runs sharing the folder would spoil each
// other's. A run holds a lock on "Run.lock" in the folder from before
// Data::load until its teardown; the system drops it if the run ends another
// way. Runs in different user folders never meet.
#pragma once
#include <string>

class Data;

class UserFolderLock {
public:
    UserFolderLock() = default;
    ~UserFolderLock() { release(); }
    UserFolderLock(const UserFolderLock&) = delete;
    UserFolderLock& operator=(const UserFolderLock&) = delete;

    // Creates the user folder that the main content file names and locks it;
    // false only when another process holds it. Content that names no folder
    // Data::load would accept is left for Data::load to report.
    bool claim(const Data& data);
    void release();
    // The folder claimed or refused (UTF-8, no trailing '/').
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    int handle_ = -1;
};
