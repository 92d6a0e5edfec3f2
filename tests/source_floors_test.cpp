// The engine's folders are floors built one on the other; an include that runs
// from a lower floor to a higher one ties the lower floor to what is built
// after it. The content manager's record kinds are the one such link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int> kFloors = {{"platform", 0}, {"services", 1}, {"script", 2},
                                            {"world", 3},    {"ui", 4},       {"commands", 5}};

int floorOf(const std::string& path) {
    auto found = kFloors.find(path.substr(0, path.find('/')));
    return found == kFloors.end() ? -1 : found->second;
}

TEST(SourceFloors, NoIncludeRunsUpButTheRecordKinds) {
    const fs::path root(MARVENNE_SOURCE_DIR);
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> upward;
    size_t files = 0;
    for (const auto& [name, floor] : kFloors) {
        for (const auto& entry : fs::recursive_directory_iterator(root / name)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++files;
            const std::string from = fs::relative(entry.path(), root).generic_string();
            if (from == "services/core/data_records.h") continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (std::regex_search(line, m, include) && floorOf(m[1]) > floor)
                    upward.push_back(from + ":" + std::to_string(number) + " includes " + m[1].str());
            }
        }
    }
    ASSERT_GT(files, 0u) << "no sources under " << root;
    EXPECT_TRUE(upward.empty()) << [&] {
        std::string all;
        for (const std::string& u : upward) all += u + "\n";
        return all;
    }();
}

}  // namespace
