#include "script/app/single_instance.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/video.h"
#include "services/render/window.h"

namespace {

// The file name of the executable behind a /proc/PID/exe link; "" when the
// link cannot be read. A running program whose file was replaced on disk
// reads as "name (deleted)": it is still that program.
std::string executableNameOf(const std::string& exeLink) {
    char target[4096];
    ssize_t n = ::readlink(exeLink.c_str(), target, sizeof target - 1);
    if (n <= 0) return "";
    target[n] = '\0';
    std::string path(target);
    static const std::string kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        path.resize(path.size() - kDeleted.size());
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isProcessId(const char* name, long& pid) {
    if (!name[0]) return false;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    pid = std::strtol(name, &end, 10);
    return end && *end == '\0' && pid > 0;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Tells the running copy to show itself. Nothing waits: a copy that is not
// listening (or a full queue) is simply not asked.
void requestActivation(const std::string& executableName) {
    sockaddr_un address;
    if (!fillAddress(activationSocketPath(executableName), address)) return;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const char request = 'A';
        (void)::send(fd, &request, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    ::close(fd);
}

int gListener = -1;
std::string gListenerPath;

}  // namespace

std::string ownExecutableName() { return executableNameOf("/proc/self/exe"); }

std::string activationSocketPath(const std::string& executableName) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/' || executableName.empty()) return "";
    std::string path = std::string(runtime) + "/" + Window::kClassName + "-" + executableName + ".sock";
    if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return "";
    return path;
}

bool isAnotherInstanceRunning() {
    std::string own = ownExecutableName();
    if (own.empty()) return false;
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    const long self = static_cast<long>(::getpid());
    bool found = false;
    while (dirent* entry = ::readdir(proc)) {
        long pid = 0;
        if (!isProcessId(entry->d_name, pid) || pid == self) continue;
        if (executableNameOf(std::string("/proc/") + entry->d_name + "/exe") == own) {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    if (found) requestActivation(own);
    return found;
}

void listenForActivation() {
    if (gListener >= 0) return;
    std::string path = activationSocketPath(ownExecutableName());
    sockaddr_un address;
    if (!fillAddress(path, address)) return;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // No other copy runs (we would have ended), so a socket left at that path
    // belongs to a copy that did not end cleanly.
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    gListener = fd;
    gListenerPath = path;
}

bool answerActivationRequests() {
    if (gListener < 0) return false;
    bool asked = false;
    for (;;) {
        int client = ::accept4(gListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) break;
        ::close(client);
        asked = true;
    }
    if (asked && gWindow && platform::video().hasWindow()) {
        // Shown, raised above the others and given the focus.
        platform::video().showWindow();
        platform::video().focusWindow();
    }
    return asked;
}

void stopListeningForActivation() {
    if (gListener < 0) return;
    ::close(gListener);
    ::unlink(gListenerPath.c_str());
    gListener = -1;
    gListenerPath.clear();
}
