// The scratch folder of one fuzz target process, for the files it writes.
// It is removed at exit; a crash ends the process without exit handlers, so
// the folder is named by the process id and every start removes the folders
// of processes that no longer run. tools/fuzz.sh sets MARVENNE_FUZZ_SCRATCH
// to a work folder it removes itself, so its runs leave nothing either way.
#pragma once
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::string& scratchFolder(const char* target) {
    static std::string folder, parentFolder;
    if (!folder.empty()) return folder;
    namespace fs = std::filesystem;
    std::error_code ec;
    const char* chosen = std::getenv("MARVENNE_FUZZ_SCRATCH");
    // Memory-backed when there is /dev/shm: the targets rewrite their files every run.
    fs::path parent = chosen && *chosen ? fs::path(chosen)
                      : fs::path(fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp") /
                            ("marvenne-fuzz-" + std::to_string(::getuid()));
    fs::create_directories(parent, ec);
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        std::string name = entry.path().filename().string();
        size_t dash = name.rfind('-');
        long pid = dash == std::string::npos ? 0 : std::strtol(name.c_str() + dash + 1, nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
    parentFolder = parent.string();
    folder = (parent / (std::string(target) + "-" + std::to_string(::getpid()))).string();
    fs::remove_all(folder, ec);  // left by an earlier process of this id
    if (!fs::create_directories(folder, ec)) std::abort();
    std::atexit([] {
        std::error_code e;
        std::filesystem::remove_all(folder, e);
        std::filesystem::remove(parentFolder, e);  // only when no other run uses it
    });
    return folder;
}

}  // namespace fuzz
