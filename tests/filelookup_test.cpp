// The size and date of a CD's files are asked for folder by folder from
// cached listings: what changes on disk between two questions must still
// be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dosfs.h"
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

// An import's area finds its folders once and the paths below them from
// there: a folder moved from outside between two areas is seen by the next.
TEST(FileLookup, AFolderFoundInOneAreaIsFoundAfreshInTheNext) {
    ScratchDrives scratch;
    scratch.map('E', "cd");
    scratch.write("cd/games/one.zip", "1");
    {
        DosStep area;
        EXPECT_TRUE(dos_is_folder("E:\\GAMES\\"));
        EXPECT_TRUE(dos_file_readable("E:\\GAMES\\ONE.ZIP"));
        fs::rename(scratch.host("cd/games"), scratch.host("cd/other"));
    }
    DosStep next;
    EXPECT_FALSE(dos_is_folder("E:\\GAMES\\")) << "a folder moved away";
    EXPECT_FALSE(dos_file_readable("E:\\GAMES\\ONE.ZIP"));
    EXPECT_TRUE(dos_is_folder("E:\\OTHER\\"));
    EXPECT_TRUE(dos_file_readable("E:\\OTHER\\ONE.ZIP"));
    scratch.write("cd/games/two.zip", "22");
    EXPECT_FALSE(dos_file_readable("E:\\GAMES\\TWO.ZIP")) << "the step looked at the CD's root once";
}

// Where two folders answer to one DOS name, a file is found in whichever
// holds it, also after the folder by that name was found in the same area.
TEST(FileLookup, AFileIsFoundInEitherFolderOfOneDosName) {
    for (const char* holder : {"games", "GAMES"}) {
        SCOPED_TRACE(holder);
        ScratchDrives scratch;
        scratch.map('E', "cd");
        fs::create_directories(scratch.host("cd/games"));
        fs::create_directories(scratch.host("cd/GAMES"));
        scratch.write(std::string("cd/") + holder + "/one.zip", "1");
        DosStep area;
        EXPECT_TRUE(dos_is_folder("E:\\GAMES\\"));
        EXPECT_TRUE(dos_file_readable("E:\\GAMES\\ONE.ZIP"));
        EXPECT_TRUE(dos_file_readable("E:\\games\\one.zip"));
        EXPECT_FALSE(dos_file_readable("E:\\GAMES\\TWO.ZIP"));
    }
}

// The walk of the recursive search asks for names and folders only: the
// same entries as a full search, without their sizes.
TEST(FileLookup, ANamesOnlySearchGivesTheSameEntries) {
    ScratchDrives scratch;
    scratch.map('E', "cd");
    scratch.write("cd/games/one.zip", "1");
    scratch.write("cd/util/readme.txt", "read me");
    scratch.write("cd/top.txt", "top");
    auto search = [](int attrib) {
        std::vector<std::string> found;
        dos_ffblk block;
        for (int more = dos_findfirst("E:\\*.*", &block, attrib); more == 0; more = dos_findnext(&block))
            found.push_back(std::string(block.name) +
                            ((block.attrib & FA_DIREC) != 0 ? "/" : " " + std::to_string(block.size)));
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(search(FA_DIREC), (std::vector<std::string>{"GAMES/", "TOP.TXT 3", "UTIL/"}));
    EXPECT_EQ(search(FA_DIREC | FA_NAMESONLY), (std::vector<std::string>{"GAMES/", "TOP.TXT 0", "UTIL/"}));
    EXPECT_EQ(search(FA_DIREC | FA_NAMESONLY | FA_FOLDERSONLY), (std::vector<std::string>{"GAMES/", "UTIL/"}));
}

// A folder that holds no folder is not read for folders (its link count
// says so where the file system keeps that count); links to folders are
// never given, as the walk follows none.
TEST(FileLookup, AFoldersOnlySearchGivesTheRealFoldersAlone) {
    ScratchDrives scratch;
    scratch.map('E', "cd");
    scratch.write("cd/leaf/one.zip", "1");
    scratch.write("cd/tree/branch/two.zip", "2");
    std::filesystem::create_directory_symlink("../leaf", scratch.host("cd/tree/jump"));
    auto folders = [](const char* pattern, int attrib) {
        std::vector<std::string> found;
        dos_ffblk block;
        for (int more = dos_findfirst(pattern, &block, attrib); more == 0; more = dos_findnext(&block))
            if ((block.attrib & FA_DIREC) != 0) found.push_back(block.name);
        std::sort(found.begin(), found.end());
        return found;
    };
    int walk = FA_DIREC | FA_NAMESONLY | FA_FOLDERSONLY;
    EXPECT_EQ(folders("E:\\LEAF\\*.*", walk), std::vector<std::string>{});
    EXPECT_EQ(folders("E:\\TREE\\*.*", walk), std::vector<std::string>{"BRANCH"});
    EXPECT_EQ(folders("E:\\TREE\\*.*", FA_DIREC), (std::vector<std::string>{"BRANCH", "JUMP"}));
    scratch.write("cd/leaf/grown/three.zip", "3");
    EXPECT_EQ(folders("E:\\LEAF\\*.*", walk), std::vector<std::string>{"GROWN"}) << "a folder made since";
}

}  // namespace
