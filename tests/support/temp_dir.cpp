#include "support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The oldest folder still alive in this process. Later folders are made inside
// it, so a death test's child, which ends without running destructors, leaves
// its folders where the parent's own removal takes them too.
const TempDir* gOutermost = nullptr;

}  // namespace

TempDir::TempDir() {
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) previousCwd_ = buf;
    std::string templ = (gOutermost ? gOutermost->path() : std::string("/tmp")) + "/marvenne-test-XXXXXX";
    char* made = ::mkdtemp(templ.data());
    path_ = made ? made : "/tmp";
    if (!gOutermost) gOutermost = this;
    if (::chdir(path_.c_str()) != 0) std::abort();
    ::mkdir(dataHome().c_str(), 0755);
    ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
}

TempDir::~TempDir() {
    if (gOutermost == this) gOutermost = nullptr;
    if (!previousCwd_.empty() && ::chdir(previousCwd_.c_str()) != 0) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}
