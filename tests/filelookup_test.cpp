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

// An import makes two files an area in the FA folder under their own DOS
// names, which the folder's cached listing does not hold: every way of
// asking for such a file must still find it, in either case, and a
// directory search must list it.
TEST(FileLookup, FilesTheProgramMadeAreFoundByEveryQuestion) {
    ScratchDrives scratch;
    scratch.map('C', "bbs");
    scratch.write("bbs/fa/old.fa", "old");
    ASSERT_TRUE(dos_file_readable("C:\\FA\\OLD.FA")) << "the folder listed before anything is made";
    auto append = [](const char* path, const std::string& bytes) {
        DosFile file;
        ASSERT_TRUE(file.open(path, "ab")) << path;
        ASSERT_TRUE(file.write(bytes.data(), bytes.size()));
        file.close();
    };
    append("C:\\FA\\NEW.FA", "12");
    append("C:\\FA\\MIXED.FAD", "1");
    append("c:\\fa\\new.fa", "345");
    append("C:\\FA\\Mixed.fad", "2");
    EXPECT_EQ(scratch.read("bbs/fa/NEW.FA"), "12345") << "appended to, not made again in another case";
    EXPECT_EQ(scratch.read("bbs/fa/MIXED.FAD"), "12");
    EXPECT_FALSE(fs::exists(scratch.host("bbs/fa/new.fa")));

    for (const char* path : {"C:\\FA\\NEW.FA", "c:\\fa\\new.fa", "C:\\FA\\New.Fa", "C:\\FA\\MIXED.FAD"}) {
        uint32_t size = 0;
        int32_t date = 0;
        EXPECT_TRUE(dos_file_readable(path)) << path;
        EXPECT_TRUE(dos_file_info(path, &size, &date)) << path;
        EXPECT_EQ(dos_host_path_for_create(path).substr(scratch.host("bbs/fa/").size()),
                  path[6] == 'M' ? "MIXED.FAD" : "NEW.FA")
            << path;
    }
    EXPECT_EQ(dos_reached_path("c:\\fa\\new.fa"), "c:\\fa\\new.fa");
    EXPECT_FALSE(dos_file_readable("C:\\FA\\NONE.FA"));

    std::vector<std::string> listed;
    dos_ffblk block;
    for (int more = dos_findfirst("C:\\FA\\*.*", &block, 0); more == 0; more = dos_findnext(&block))
        listed.push_back(block.name);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"MIXED.FAD", "NEW.FA", "OLD.FA"}));

    fs::remove(scratch.host("bbs/fa/NEW.FA"));
    EXPECT_FALSE(dos_file_readable("C:\\FA\\NEW.FA")) << "removed from outside";
    EXPECT_TRUE(dos_file_readable("C:\\FA\\MIXED.FAD"));
}

}  // namespace
