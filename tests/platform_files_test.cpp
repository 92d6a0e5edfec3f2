/*
 * Checks that paths with backslashes or different letter case resolve to the names on disk, and
 * that missing files and directories do not count as readable.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "platform/files.h"
#include "support/temp_dir.h"

TEST(ContentPaths, BackslashesAndCaseFolding) {
    TempDir dir;
    ::mkdir("Content", 0755);
    ::mkdir("Content/Data", 0755);
    std::ofstream("Content/Data/Level1.MV") << "x";
    EXPECT_EQ(platform::resolvePath("Content\\Data\\Level1.MV"), "Content/Data/Level1.MV");
    // The result carries the spelling found on disk, not the caller's.
    EXPECT_EQ(platform::resolvePath("content/DATA/level1.mv"), "Content/Data/Level1.MV");
    EXPECT_TRUE(platform::isReadableFile("CONTENT\\data\\LEVEL1.mv"));
    EXPECT_FALSE(platform::isReadableFile("Content/Data/missing.mv"));
    // A directory opens with fopen on Linux, but it is not a file.
    EXPECT_FALSE(platform::isReadableFile("Content/Data"));
}
