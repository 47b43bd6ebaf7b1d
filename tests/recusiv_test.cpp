/*
 * Tests the recursive search for description lists on a small CD built as drive E:. Some tests
 * call recsrch directly and look at the paths it lists and the rows it draws; the others run a
 * whole import with format 4 and compare FAREAS.DAT, an .FA file and the log byte for byte. Each
 * test builds its own CdImport, which must be filled before the walk or the import starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/linklist.h"
#include "import/recusiv.h"
#include "support/cdimport.h"
#include "support/screen.h"

namespace {

// CreateList has to come first, as it gives the list pointer its first value. The paths are copied
// into strings, so they outlast DestroyList.
std::vector<std::string> Walked(const char* root) {
    snode* list;
    CreateList(&list);
    recsrch(root, &list);
    std::vector<std::string> paths;
    for (snode* element = list; element != nullptr; element = element->next) paths.push_back(element->path);
    DestroyList(&list);
    return paths;
}

TEST(Recursive, MakesAnAreaOfEveryFolderWithADescriptionList) {
    CdImport rig;
    std::strcpy(rig.config.descprefix, "CD-ROM: ");
    rig.cd("FILES.BBS", "ROOT.TXT     the root is no area\r\n");
    rig.cd("games/files.bbs", "DOOM.ZIP     Doom\r\n");
    rig.cd("games/doom.zip", std::string(10, 'd'));
    rig.cd("games/arcade/files.bbs", "PAC.ZIP      Pacman\r\n");
    rig.cd("games/arcade/pac.zip", std::string(20, 'p'));
    rig.cdfolder("util");
    rig.cd(".hidden/files.bbs", "X.ZIP        hidden\r\n");
    rig.run(4);
    // Each area is named after its folder, with the prefix in front. The root, the folder without
    // a list and the one whose name starts with a dot give none.
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), AreaRecord({"CD-ROM: GAMES", "GAMES", "E:\\GAMES\\"}) +
                                              AreaRecord({"CD-ROM: ARCADE", "ARCADE", "E:\\GAMES\\ARCADE\\"}));
    EXPECT_EQ(rig.bbs("FA/ARCADE.FA"), FaRecord("PAC     .ZIP", 0, 6, 20));
    EXPECT_EQ(rig.loglines(),
              (std::vector<std::string>{
                  "* CD Drive: E:", "* CD Format: Recursive Description Search", "+ Area Description: CD-ROM: GAMES",
                  "+ Files Imported:   1", "+ Bytes Imported:   10", "+ Area Description: CD-ROM: ARCADE",
                  "+ Files Imported:   1", "+ Bytes Imported:   20", "- Total Number of Areas Imported: 2",
                  "- Total Number of Files Imported: 2", "- Total Number of Bytes Imported: 30"}));
}

TEST(Recursive, FoldersOfTheSameNameGetTheirOwnBaseNames) {
    CdImport rig;
    rig.cd("a/docs/files.bbs", "A.TXT        a\r\n");
    rig.cd("b/docs/files.bbs", "B.TXT        b\r\n");
    rig.run(4);
    // The search gives the folders in the order the disc holds them.
    std::string first = "E:\\A\\DOCS\\", second = "E:\\B\\DOCS\\";
    // The 41 bytes at offset 59 of the first record are its download path, a length byte and 40
    // characters. They tell which folder came first and so kept the plain name DOCS.
    if (rig.bbs("DATA/FAREAS.DAT").substr(59, 41) != Pascal(first, 40)) std::swap(first, second);
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"),
              AreaRecord({"DOCS", "DOCS", first}) + AreaRecord({"DOCS~1", "DOCS~1", second}));
}

TEST(Recursive, TheWalkGoesDepthFirstAndShowsEachFolder) {
    CdImport rig;
    rig.cdfolder("a/x/z");
    ClearWholeScreen();
    EXPECT_EQ(Walked("E:\\"), (std::vector<std::string>{"E:\\A\\", "E:\\A\\X\\", "E:\\A\\X\\Z\\"}));
    // Columns 22 to 68 are 47 places: 28 characters of text and 19 blanks. The row below keeps the
    // last folder walked.
    EXPECT_EQ(RowText(6, 22, 68), "Searching For Directories..." + std::string(19, ' '));
    EXPECT_EQ(RowText(7, 22, 68), "E:\\A\\X\\Z\\" + std::string(38, ' '));
}

TEST(Recursive, LinksAreNotFollowedAndTooDeepFoldersArePassedOver) {
    CdImport rig;
    rig.cdfolder("a");
    // The first link leads from inside A back to the root, an endless loop if followed; the second
    // would list A again as B.
    std::filesystem::create_directory_symlink("..", rig.cdpath("a/loop"));
    std::filesystem::create_directory_symlink("a", rig.cdpath("b"));
    // E:\ and twelve folders of six characters: 3 + 12 * 7 = 87 characters.
    std::string deep;
    for (int level = 0; level < 12; ++level) deep += "level" + std::to_string(level % 10) + "/";
    rig.cdfolder(deep);
    std::vector<std::string> walked = Walked("E:\\");
    EXPECT_NE(std::find(walked.begin(), walked.end(), "E:\\A\\"), walked.end());
    for (const std::string& path : walked) {
        EXPECT_LE(path.size(), 79u) << path;
        EXPECT_EQ(path.find("LOOP"), std::string::npos) << path;
        EXPECT_NE(path, "E:\\B\\");
    }
    // Ten levels make 3 + 10 * 7 = 73 characters, and an eleventh would make 80.
    EXPECT_EQ(walked.size(), 1u + 10u);  // A, and the levels that fit in 79 characters
}

TEST(Recursive, AFolderTooDeepForTheDownloadPathIsReported) {
    CdImport rig;
    std::string folder = "abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh";  // E:\ + 45 = 48 characters
    rig.cd(folder + "/files.bbs", "A.ZIP        a\r\n");
    // The walk accepts paths up to 79 characters, so it finds this folder, but the 48 don't fit
    // the 40 of a record's download path.
    rig.run(4);
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), "");
    std::vector<std::string> log = rig.loglines();
    // Checked with ASSERT because the next line indexes the log.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[2], "! Error: Download Path Too Long: E:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\");
}

}  // namespace
