// The size and date of a CD's files are asked for folder by folder from
// cached listings: what changes on disk between two questions must still
// be seen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dosfs.h"
#include "support/drives.h"

namespace fs = std::filesystem;

namespace {

TEST(FileLookup, SizesAndDatesFollowChangesMadeFromOutside) {
    ScratchDrives scratch;
    scratch.map('E', "cd");
    scratch.write("cd/games/one.zip", "1");
    scratch.write("cd/games/two.zip", "22");
    uint32_t size = 0;
    int32_t date = 0;
    ASSERT_TRUE(dos_file_info("E:\\GAMES\\ONE.ZIP", &size, &date));
    EXPECT_EQ(size, 1u);
    ASSERT_TRUE(dos_file_info("E:\\GAMES\\TWO.ZIP", &size, &date));
    EXPECT_EQ(size, 2u);

    scratch.write("cd/games/two.zip", "4444");
    fs::remove(scratch.host("cd/games/one.zip"));
    scratch.write("cd/games/three.zip", "333");
    EXPECT_FALSE(dos_file_info("E:\\GAMES\\ONE.ZIP", &size, &date)) << "a removed file";
    ASSERT_TRUE(dos_file_info("E:\\GAMES\\TWO.ZIP", &size, &date));
    EXPECT_EQ(size, 4u) << "a file written again";
    ASSERT_TRUE(dos_file_info("E:\\GAMES\\THREE.ZIP", &size, &date)) << "a new file";
    EXPECT_EQ(size, 3u);

    fs::rename(scratch.host("cd/games"), scratch.host("cd/other"));
    EXPECT_FALSE(dos_file_info("E:\\GAMES\\TWO.ZIP", &size, &date)) << "a folder moved away";
    EXPECT_TRUE(dos_file_info("E:\\OTHER\\TWO.ZIP", &size, &date));
    EXPECT_FALSE(dos_file_info("E:\\OTHER", &size, &date)) << "a folder is no file";
}

}  // namespace
