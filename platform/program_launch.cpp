#include "platform/program_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

// The absolute form of a content path, or "" when it names no regular file.
std::string absolutePath(const std::string& path) {
    if (!platform::isReadableFile(path)) return "";
    std::string resolved = platform::resolvePath(path);
    char buffer[PATH_MAX];
    if (!::realpath(resolved.c_str(), buffer)) return "";
    return buffer;
}

// The first executable regular file called name in a folder of PATH.
std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            struct stat st;
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return "";
}

// Every descriptor from `from` up is closed in the new process.
void closeDescriptorsFrom(int from) {
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, from, ~0U, 0) == 0) return;
#endif
    long limit = ::sysconf(_SC_OPEN_MAX);
    if (limit < 0 || limit > 65536) limit = 65536;
    for (int fd = from; fd < limit; ++fd) ::close(fd);
}

// Runs program with argv in a detached grandchild. A pipe closed on exec
// tells whether the exec succeeded: it reads end-of-file then, and the
// child's errno otherwise. Only async-signal-safe calls run after fork.
bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle process ends at once, so the program is adopted by init
        // and never waited for by the engine.
        pid_t grandchild = ::fork();
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        ::close(report[0]);
        // The report pipe moves to descriptor 3 (still closed on exec); every
        // other descriptor beyond the standard three is closed.
        int writer = report[1];
        if (writer != 3) {
            if (::dup3(writer, 3, O_CLOEXEC) < 0) ::_exit(127);
            writer = 3;
        }
        closeDescriptorsFrom(4);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &standard, nullptr);
        ::execv(program.c_str(), argv.data());
        int error = errno;
        ssize_t written = ::write(writer, &error, sizeof error);
        (void)written;
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    bool middleEnded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return middleEnded && got == 0;
}

}  // namespace

bool startProgram(const std::string& path) {
    std::string program = absolutePath(path);
    if (program.empty()) return false;
    return spawnDetached(program, {program});
}

bool openDocument(const std::string& path) {
    std::string document = absolutePath(path);
    if (document.empty()) return false;
    std::string opener = findOnPath("xdg-open");
    if (opener.empty()) return false;
    // An absolute path begins with '/': the opener cannot take it for an
    // option or a URL.
    return spawnDetached(opener, {opener, document});
}

}  // namespace platform
