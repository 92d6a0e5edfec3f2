#include "script/app/user_folder_lock.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "services/core/data.h"
#include "services/core/text.h"

namespace {

// A text with a one-byte length, as the header stores its names.
bool readShortText(std::FILE* f, std::string& text) {
    int length = std::fgetc(f);
    if (length == EOF) return false;
    text.resize(static_cast<size_t>(length));
    if (length > 0 && std::fread(&text[0], 1, text.size(), f) != text.size()) return false;
    text.resize(std::strlen(text.c_str()));  // the engine reads it as a C string
    return true;
}

// The user folder as Data::load will name it; "" when it would refuse the
// content: it then says why, with the run's records open, and no folder is
// made for it here.
std::string namedUserFolder(const Data& data) {
    std::FILE* f = platform::openFile(data.mainPath, "rb");
    if (!f) return "";
    char version[4];
    std::string folderName, saveName;
    const bool read = std::fread(version, 1, sizeof version, f) == sizeof version && readShortText(f, folderName) &&
                      readShortText(f, saveName);
    std::fclose(f);
    if (!read || !isPlainName(folderName.c_str()) || !isPlainName(saveName.c_str())) return "";
    const std::u16string folder = userFolderPath(data.savePath, folderName.c_str(), saveName.c_str());
    return folder.empty() ? "" : wideToUtf8(folder.c_str());
}

}  // namespace

bool UserFolderLock::claim(const Data& data) {
    release();
    folder_ = namedUserFolder(data);
    if (folder_.empty()) return true;
    platform::createDirectories(folder_);
    // A file system without locks does not stop the game; it only loses the guard.
    return platform::lockFile(folder_ + "/Run.lock", handle_) != platform::FileLock::HeldElsewhere;
}

void UserFolderLock::release() {
    platform::unlockFile(handle_);
    handle_ = -1;
}
