// The desktop program on a machine without a display: it says so and ends,
// instead of playing in a window nobody sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/headless_runner.h"
#include "support/temp_dir.h"

namespace {

// Unsets environment variables for its lifetime.
class WithoutEnvironment {
public:
    explicit WithoutEnvironment(std::vector<std::string> names) {
        for (std::string& name : names) {
            const char* value = std::getenv(name.c_str());
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            unsetenv(name.c_str());
        }
    }
    ~WithoutEnvironment() {
        for (auto& [name, value] : saved_)
            if (value) setenv(name.c_str(), value->c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DesktopWithoutDisplay, SaysSoOnStandardErrorAndExitsWithStatusOne) {
    if (pathExists("/dev/dri")) GTEST_SKIP() << "a console graphics device could show the window";
    TempDir dir;
    writeGame({cmd::logGroup("onInit", "init;")});
    WithoutEnvironment unset({"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
    HeadlessBinary desktop("", MARVENNE_DESKTOP_BIN);
    HeadlessResult r = runHeadless(desktop, HeadlessOptionsSpec{});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no display to show the game's window on (SDL: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not available"), std::string::npos) << r.err;  // SDL's own words
    EXPECT_NE(r.err.find("Window creation error!"), std::string::npos) << r.err;
    EXPECT_EQ(scriptLog(), "init;");  // the content was read: it is the window that failed
}

}  // namespace
