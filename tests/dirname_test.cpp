/*
 * Runs the CD import in format 3, where line n of DIRNAME.TXT names the area whose folder stands
 * on line n of DIRPATH.TXT. Each case builds a small CD, runs the import and compares the area
 * records, and in the first case the log too, with exact expected values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/cdimport.h"

namespace {

TEST(DirName, PairsTheLinesOfBothFiles) {
    CdImport rig;
    // With the drive and the closing backslash this path has 2 + 38 + 1 = 41 characters, one more
    // than a download path holds.
    std::string deep = "\\" + std::string(37, 'D');
    rig.cd("DIRNAME.TXT", "Games for DOS\r\n  Spaced name.\r\nDeep\r\nNever used\r\n");
    rig.cd("DIRPATH.TXT", "\\GAMES\r\n\\util\\\r\n" + deep + "\r\n");
    rig.cd("games/files.bbs", "DOOM.ZIP     Doom\r\n");
    rig.cd("games/doom.zip", std::string(10, 'd'));
    rig.cd("util/files.bbs", "ARJ.EXE      Arj\r\n");
    rig.cd("util/arj.exe", std::string(20, 'a'));
    rig.run(3);
    // Names keep their leading spaces and final dot here, and paths keep their case. A backslash
    // is added even behind one already there, hence the doubled end of the second path.
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), AreaRecord({"Games for DOS", "GAMES", "E:\\GAMES\\"}) +
                                              AreaRecord({"  Spaced name.", "util", "E:\\util\\\\"}));
    EXPECT_EQ(rig.bbs("FA/util.FA"), FaRecord("ARJ     .EXE", 0, 3, 20));
    std::vector<std::string> log = rig.loglines();
    // Two opening lines, three for each of two areas, one error and three totals make 12.
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log[1], "* CD Format: DIRNAME.TXT / DIRPATH.TXT");
    EXPECT_EQ(log[8], "! Error: Download Path Too Long: E:" + deep + "\\");
    EXPECT_EQ(log[9], "- Total Number of Areas Imported: 2");
}

// The pairs stop at the shorter file; a last line without its line feed
// is a line of its pair.
TEST(DirName, ThePairsEndWithTheShorterFile) {
    CdImport rig;
    // The prefix takes 19 of the 40 characters of an area name, so 21 of the 30 letters of the
    // first name remain.
    std::strcpy(rig.config.descprefix, "1234567890123456789");
    rig.cd("DIRNAME.TXT", std::string(30, 'n') + "\r\nSecond\r\nThird\r\nFourth\r\n");
    rig.cd("DIRPATH.TXT", "\\A\r\n\\B\r\n\\C");
    for (const char* folder : {"a", "b", "c"}) rig.cd(std::string(folder) + "/files.bbs", "X.ZIP        x\r\n");
    rig.run(3);
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), AreaRecord({"1234567890123456789" + std::string(21, 'n'), "A", "E:\\A\\"}) +
                                              AreaRecord({"1234567890123456789Second", "B", "E:\\B\\"}) +
                                              AreaRecord({"1234567890123456789Third", "C", "E:\\C\\"}));
}

}  // namespace
