/*
 * Covers the import from a single DIRS.TXT, with directory and description on one line, parted by
 * a comma (format 0) or by spaces (format 1). Most cases run the whole import on a small CD and
 * compare the area file, the FA and FAD files and the log byte for byte. The last two call
 * GetDirsTxtAreaInfo directly, after InitArea, to look at the parsed fields and the status window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/init.h"
#include "core/pasfunc.h"
#include "import/dirstxt.h"
#include "support/cdimport.h"
#include "support/screen.h"

namespace {

// GAMES with two files, UTIL\ARCHIVE with one, DOCS without a list.
void ThreeAreaCd(CdImport& rig, const std::string& arealist) {
    rig.definition.arealineskip = 1;
    rig.cd("DIRS.TXT", "Directories of this CD\r\n" + arealist);
    // The indented second line continues the description of DOOM.ZIP and is joined to it by one
    // space.
    rig.cd("games/files.bbs",
           "DOOM.ZIP     Doom shareware\r\n" + std::string(30, ' ') + "episode one\r\nQUAKE.ZIP    Quake test\r\n");
    rig.cd("games/doom.zip", std::string(1000, 'd'));
    rig.cd("games/quake.zip", std::string(2000, 'q'));
    rig.cd("util/archive/files.bbs", "PKZ204G.EXE  PKZIP 2.04g\r\n");
    rig.cd("util/archive/pkz204g.exe", std::string(300, 'p'));
    // The folder exists but has no FILES.BBS, which the log tells apart from a folder that is not
    // on the CD.
    rig.cdfolder("docs");
}

// The third argument is the length of the description: "Doom shareware episode one" has 26
// characters, "Quake test" 10. The 39 before the latter is those 26 plus 13.
const std::string gamesfa = FaRecord("DOOM    .ZIP", 0, 26, 1000) + FaRecord("QUAKE   .ZIP", 39, 10, 2000);
const std::string gamesfad =
    FadRecord("DOOM    .ZIP", "Doom shareware episode one") + FadRecord("QUAKE   .ZIP", "Quake test");
const std::string gamesarea = AreaRecord({"Games for DOS", "GAMES", "E:\\GAMES\\"});
const std::string archivearea = AreaRecord({"Archivers and packers", "ARCHIVE", "E:\\UTIL\\ARCHIVE\\"});

// The log of a run that imports just the GAMES and ARCHIVE areas. Only the format name varies; the
// sums follow from the file sizes in ThreeAreaCd, 1000 + 2000 and then + 300.
std::vector<std::string> Summary(const char* format) {
    return {"* CD Drive: E:",
            std::string("* CD Format: ") + format,
            "+ Area Description: Games for DOS",
            "+ Files Imported:   2",
            "+ Bytes Imported:   3000",
            "+ Area Description: Archivers and packers",
            "+ Files Imported:   1",
            "+ Bytes Imported:   300",
            "- Total Number of Areas Imported: 2",
            "- Total Number of Files Imported: 3",
            "- Total Number of Bytes Imported: 3300"};
}

// Both lists describe the same areas with different separators, so everything but the format line
// of the log must come out equal. Lower case, a leading backslash and a final dot in the list
// leave no trace in the records.
TEST(DirsTxt, ImportsEveryListedAreaInBothFormats) {
    struct Case {
        int16_t format;
        std::string list;
        const char* name;
    };
    std::vector<Case> cases = {
        {0, "games,Games for DOS.\r\n\\UTIL\\ARCHIVE,Archivers and packers\r\nDOCS,Documents\r\n",
         "Directory Name, Area Description"},
        {1, "games Games for DOS.\r\n\\UTIL\\ARCHIVE     Archivers and packers\r\nDOCS Documents\r\n",
         "Directory Name <spaces> Area Description"},
    };
    for (const Case& c : cases) {
        CdImport rig;
        ThreeAreaCd(rig, c.list);
        rig.run(c.format);
        EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), gamesarea + archivearea) << c.format;
        EXPECT_EQ(rig.bbs("FA/GAMES.FA"), gamesfa);
        EXPECT_EQ(rig.bbs("FA/GAMES.FAD"), gamesfad);
        EXPECT_EQ(rig.bbs("FA/ARCHIVE.FA"), FaRecord("PKZ204G .EXE", 0, 11, 300));
        EXPECT_EQ(rig.bbs("FA/ARCHIVE.FAD"), FadRecord("PKZ204G .EXE", "PKZIP 2.04g"));
        EXPECT_FALSE(std::filesystem::exists(rig.bbspath("FA/DOCS.FA")));
        // DOCS has no list: its line comes to nothing, and the log says so.
        std::vector<std::string> expected = Summary(c.name);
        // Index 8 is the place between the second area's last line and the first total, as DOCS
        // comes last in the list.
        expected.insert(expected.begin() + 8,
                        "* Area Line Passed Over: DIRS.TXT line 4, E:\\DOCS\\: no FILES.BBS there");
        EXPECT_EQ(rig.loglines(), expected);
    }
}

// The first run's files keep their names and its area records stay in front of the new ones. A
// taken base name gets ~1 and is cut to stay within eight characters: ARCHIVE becomes ARCHIV~1.
TEST(DirsTxt, ASecondRunGetsNewBaseNames) {
    CdImport rig;
    ThreeAreaCd(rig, "GAMES,Games for DOS\r\nUTIL\\ARCHIVE,Archivers and packers\r\n");
    rig.run(0);
    rig.run(0);
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), gamesarea + archivearea +
                                              AreaRecord({"Games for DOS", "GAMES~1", "E:\\GAMES\\"}) +
                                              AreaRecord({"Archivers and packers", "ARCHIV~1", "E:\\UTIL\\ARCHIVE\\"}));
    EXPECT_EQ(rig.bbs("FA/GAMES~1.FA"), gamesfa);
    EXPECT_EQ(rig.bbs("FA/ARCHIV~1.FAD"), FadRecord("PKZ204G .EXE", "PKZIP 2.04g"));
}

TEST(DirsTxt, AnAreaWhoseFilesCannotBeCreatedIsLeftOut) {
    CdImport rig;
    ThreeAreaCd(rig, "GAMES,Games for DOS\r\nDOCS,Documents\r\nUTIL\\ARCHIVE,Archivers and packers\r\n");
    rig.cd("docs/files.bbs", "README.TXT   Read me\r\n");
    // A directory under the name of the FAD file makes creating that file fail, whatever rights
    // the user running the test has.
    std::filesystem::create_directories(rig.bbspath("FA/DOCS.FAD"));
    rig.run(0);
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), gamesarea + archivearea);
    std::vector<std::string> log = rig.loglines();
    // The failed area leaves two error lines in place of its three summary lines: 2 + 3 + 2 + 3 +
    // 3 = 13.
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log[5], "! Error: Unable To Open Telegard FA/FAD Files");
    EXPECT_EQ(log[6], "! Error: C:\\FA\\DOCS.FA");
    EXPECT_EQ(log[10], "- Total Number of Areas Imported: 2");
}

TEST(DirsTxt, LinesThatGiveNoUsableAreaAreDropped) {
    CdImport rig;
    // 36 characters of 8.3 names: a long name would be reached by a
    // shorter alias.
    std::string fits = "FFFFFFFF.FFF\\FFFFFFFF.FFF\\FFFFFFFF.F", toolong(37, 'L');
    std::string fitsfolder = "FFFFFFFF.FFF/FFFFFFFF.FFF/FFFFFFFF.F";
    // No heading is skipped here, so the log counts from the first entry. The line of bare commas
    // is dropped without a log entry.
    rig.cd("DIRS.TXT", ",,,\r\n" + std::string(39, 'T') + ",Too long a token\r\n" + toolong +
                           ",Path of 41\r\nA/../../X,Climbs out\r\n" + fits + ",Fits\r\nLAST,No line feed");
    rig.cd(fitsfolder + "/files.bbs", "A.ZIP        a\r\n");
    rig.run(0);
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), AreaRecord({"Fits", "FFFFFFFF", "E:\\" + fits + "\\"}));
    std::vector<std::string> log = rig.loglines();
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log[2], "* Area Line Passed Over: DIRS.TXT line 2, " + std::string(39, 'T') +
                          ": directory too long for a download path");
    EXPECT_EQ(log[3], "! Error: Download Path Too Long: E:\\" + toolong + "\\");
    EXPECT_EQ(log[4], "* Area Line Passed Over: DIRS.TXT line 4, E:\\A/../../X\\: folder not on the CD");
    // A listed file missing from the CD is an error of its own, yet its area is still recorded.
    EXPECT_EQ(log[5], "! Error: File Not Found: E:\\" + fits + "\\A.ZIP");
    EXPECT_EQ(log[9], "* Area Line Passed Over: DIRS.TXT line 6, E:\\LAST\\: folder not on the CD");
    // The line that climbs out with .. must not leave a file outside the FA folder.
    EXPECT_FALSE(std::filesystem::exists(rig.bbspath("X.FA")));
    EXPECT_TRUE(std::filesystem::exists(rig.bbspath("FA/FFFFFFFF.FA")));
    // Just the FA and FAD pair of the one accepted area; a dropped line that created files would
    // raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.bbspath("FA")), {}), 2);
}

TEST(DirsTxt, ShowsTheLineOnTheStatusWindow) {
    CdImport rig;
    struct Case {
        std::string line;
        char separator;
        std::string name, path, dlpath, filename;
    };
    // Only the first comma separates, and only one final dot goes. A space before the comma stays
    // in the path and becomes an underscore in the base name. Backslashes around a directory are
    // removed before the drive and a closing one are added: 3 + 36 + 1 = 40 characters still fit.
    std::vector<Case> cases = {
        {"games,Games for DOS.", ',', "Games for DOS", "E:\\GAMES\\", "E:\\GAMES\\", "GAMES"},
        {"GAMES , Games", ',', "Games", "E:\\GAMES \\", "E:\\GAMES \\", "GAMES_"},
        {"GAMES,Games, puzzles, cards..", ',', "Games, puzzles, cards.", "E:\\GAMES\\", "E:\\GAMES\\", "GAMES"},
        {"\\UTIL\\ARCHIVE     Archivers and packers", ' ', "Archivers and packers", "E:\\UTIL\\ARCHIVE\\",
         "E:\\UTIL\\ARCHIVE\\", "ARCHIVE"},
        // The list reader turns a tab into a space; a control character
        // that still reaches a path leaves the area out.
        {"DIR\tTab", ' ', "", "E:\\DIR TAB\\", "", ""},
        {std::string(39, 'T') + ",Dropped", ',', "Dropped", "", "", ""},
        {"\\" + std::string(36, 'S') + "\\,Thirty-eight", ',', "Thirty-eight", "E:\\" + std::string(36, 'S') + "\\",
         "E:\\" + std::string(36, 'S') + "\\", "SSSSSSSS"},
    };
    // The parser takes a writable buffer, so the cases are bound by non-const reference.
    for (Case& c : cases) {
        ClearWholeScreen();
        farearec area{};
        // A fresh area for each case, so that a field the parser leaves unset shows as empty and
        // not as the previous case's value.
        InitArea(&rig.config, &area);
        GetDirsTxtAreaInfo(c.line.data(), 'E', c.separator, area, &rig.config, rig.log);
        // Room for the 40 characters an area name can hold and the closing NUL.
        char text[42];
        pstringtoc(text, area.name);
        EXPECT_EQ(text, c.name) << c.line;
        pstringtoc(text, area.dlpath);
        EXPECT_EQ(text, c.dlpath) << c.line;
        pstringtoc(text, area.filename);
        EXPECT_EQ(text, c.filename) << c.line;
        // Columns 22 to 68 are 47 cells, so the text is padded to 47 and leftovers behind it would
        // show.
        EXPECT_EQ(RowText(6, 22, 68), c.name + std::string(47 - c.name.size(), ' ')) << c.line;
        EXPECT_EQ(RowText(7, 22, 68), c.path + std::string(47 - c.path.size(), ' ')) << c.line;
        // AttrAt takes the column first, RowText the row first.
        EXPECT_EQ(AttrAt(22, 6), 3);
        EXPECT_EQ(AttrAt(68, 7), 3);
    }
}

TEST(DirsTxt, TheNameFitsBehindTheConfiguredPrefix) {
    CdImport rig;
    std::strcpy(rig.config.descprefix, "CD-ROM 1: ");
    std::string line = "GAMES," + std::string(45, 'd');
    farearec area{};
    InitArea(&rig.config, &area);
    GetDirsTxtAreaInfo(line.data(), 'E', ',', area, &rig.config, rig.log);
    // Compares all 41 bytes, the length byte included. The prefix takes 10 characters, so 30 of
    // the 45 letters remain.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area.name), 41), Pascal("CD-ROM 1: " + std::string(30, 'd'), 40));
}

}  // namespace
