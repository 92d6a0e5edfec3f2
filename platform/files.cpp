/*
 * Opens, creates, deletes and locks files by content path. Nearly all of these functions first
 * pass their path through resolvePath, which returns an existing path after the slash change alone
 * and searches directories only when that path is missing. Failures come back as false, a null
 * pointer or a FileLock value, so callers must check the result.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Only A to Z are folded; bytes of 0x80 and above, such as those in UTF-8 names, must match
// exactly.
bool equalsIgnoringCase(const char* a, const std::string& b) {
    size_t n = std::strlen(a);
    if (n != b.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Finds an entry of dir whose name matches name without regard to case.
bool findEntryIgnoringCase(const std::string& dir, const std::string& name, std::string& found) {
    // An empty dir means the current directory. When several entries differ only in case, the
    // first one readdir returns wins, so the choice depends on the file system's order. found is
    // left untouched when nothing matches.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        if (equalsIgnoringCase(e->d_name, name)) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

std::string resolvePath(const std::string& input) {
    std::string path = input;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || pathExists(path)) return path;

    // Walk the components, replacing each missing one by a case-insensitive match.
    std::string result;
    // result holds the part already resolved, ending in '/' before each new component, so it can
    // be opened as the directory to search. With Content/Data.mvx on disk, "content\DATA.MVX"
    // first becomes "Content", then "Content/Data.mvx".
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    bool matching = true;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        size_t end = slash == std::string::npos ? path.size() : slash;
        std::string part = path.substr(pos, end - pos);
        std::string candidate = result + part;
        if (matching && !part.empty() && part != "." && part != ".." && !pathExists(candidate)) {
            std::string found;
            std::string dir = result.empty() ? std::string(".") : result;
            if (findEntryIgnoringCase(dir, part, found))
                candidate = result + found;
            else
                matching = false;
        }
        result = candidate;
        if (slash == std::string::npos) break;
        result += '/';
        pos = slash + 1;
    }
    return result;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    std::string resolved = resolvePath(path);
    bool reading = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    // fopen can succeed on a directory in a reading mode, so the type is checked beforehand.
    if (reading) {
        struct stat st;
        if (::stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    }
    return std::fopen(resolved.c_str(), mode);
}

bool isReadableFile(const std::string& path) {
    std::FILE* f = openFile(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(resolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createDirectory(const std::string& path) {
    std::string resolved = resolvePath(path);
    if (::mkdir(resolved.c_str(), 0755) == 0) return true;
    // EEXIST is also reported when a plain file has the name, hence the second check.
    return errno == EEXIST && isDirectory(resolved);
}

bool deleteFile(const std::string& path) {
    return ::unlink(resolvePath(path).c_str()) == 0;
}

bool createDirectories(const std::string& path) {
    // The search starts at 1 so that a leading '/' yields no empty name. "a/b/c" creates "a", then
    // "a/b"; their results are ignored because the final call decides.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        createDirectory(path.substr(0, slash));
    return createDirectory(path);
}

FileLock lockFile(const std::string& path, int& handle) {
    int fd = ::open(resolvePath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return FileLock::Unavailable;
    // flock, not fcntl: a record lock would be dropped when any descriptor
    // of the file closes, and is not exclusive between runs in one process.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        handle = fd;
        return FileLock::Taken;
    }
    // errno is read before close, which may overwrite it.
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? FileLock::HeldElsewhere : FileLock::Unavailable;
}

void unlockFile(int handle) {
    if (handle >= 0) ::close(handle);  // closing the only descriptor drops the lock
}

void numberedFileName(const char* prefix, int32_t n, const char* suffix, char* out, size_t capacity) {
    // Pads to three digits: 7 gives "007", 42 gives "042" and 1234 stays "1234".
    std::snprintf(out, capacity, "%s%s%d%s", prefix, n < 10 ? "00" : n < 100 ? "0" : "", n, suffix);
}

bool firstFreeNumberedFile(const char* prefix, const char* suffix, char* out, size_t capacity) {
    for (int32_t n = 1; n < 1000000000; ++n) {
        numberedFileName(prefix, n, suffix, out, capacity);
        if (!isReadableFile(out)) return true;
    }
    return false;
}

}  // namespace platform
