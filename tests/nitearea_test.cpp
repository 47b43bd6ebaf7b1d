/*
 * Runs the Night Owl import against small CDs built in place, and compares the area base, the file
 * records and the log it leaves. An area comes from a text file DIR1, DIR2 and so on: its first
 * line gives the description, the fourth word of its second line the folder. Two tests run the
 * whole import through the rig; the other two call CreateFileName and GetAreaInfo directly, the
 * latter also checked by what it draws on the screen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/init.h"
#include "core/pasfunc.h"
#include "import/nitearea.h"
#include "support/cdimport.h"
#include "support/screen.h"

namespace {

TEST(NightOwl, ImportsTheAreasOfTheTextFolderAndDropsBrokenOnes) {
    CdImport rig;
    std::strcpy(rig.config.fileprefix, "CD");
    rig.cd("text/dir1", "  Windows utilities  \r\na b c WINUTL\r\n");
    rig.cd("text/dir2", "Games\r\nx   y   z   games   more\r\n");
    rig.cd("text/dir3", "Three words\r\na b c\r\n");
    // DIR4 is missing.
    rig.cd("text/dir5", "Climbs out\r\na b c ..\\X\r\n");
    // With the prefix CD, WINUTL makes a name of exactly eight characters, LONGNAME one of ten.
    rig.cd("text/dir6", "Too long a name\r\na b c LONGNAME\r\n");
    // The number of areas tried is the number of files in the folder less one. Six DIR files and
    // index.txt make seven, so DIR1 to DIR6 are tried: the missing DIR4 costs an error line, and
    // DIR7 is not reached although its contents are valid.
    rig.cd("text/dir7", "Beyond the count\r\na b c WINUTL\r\n");
    rig.cd("text/index.txt", "the one other file\r\n");
    rig.cd("winutl/files.bbs", "ZIP.EXE      Zipper\r\n");
    rig.cd("winutl/zip.exe", std::string(50, 'z'));
    rig.cd("games/files.bbs", "PAC.ZIP      Pacman\r\n");
    rig.cd("games/pac.zip", std::string(70, 'p'));
    rig.run(2);
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), AreaRecord({"Windows utilities", "CDWINUTL", "E:\\WINUTL\\"}) +
                                              AreaRecord({"Games", "CDgames", "E:\\games\\"}));
    EXPECT_EQ(rig.bbs("FA/CDWINUTL.FA"), FaRecord("ZIP     .EXE", 0, 6, 50));
    EXPECT_EQ(rig.bbs("FA/CDgames.FAD"), FadRecord("PAC     .ZIP", "Pacman"));
    EXPECT_EQ(
        rig.loglines(),
        (std::vector<std::string>{
            "* CD Drive: E:", "* CD Format: Night Owl CD Format", "+ Area Description: Windows utilities",
            "+ Files Imported:   1", "+ Bytes Imported:   50", "+ Area Description: Games", "+ Files Imported:   1",
            "+ Bytes Imported:   70", "! Error: No Valid Area Directory In E:\\TEXT\\DIR3",
            "! Error: Unable To Open E:\\TEXT\\DIR4", "! Error: No Valid Area Directory In E:\\TEXT\\DIR5",
            "! Error: No Valid Area Directory In E:\\TEXT\\DIR6", "- Total Number of Areas Imported: 2",
            "- Total Number of Files Imported: 2", "- Total Number of Bytes Imported: 120"}));
}

TEST(NightOwl, ATextFolderWithOneFileHasNoAreas) {
    CdImport rig;
    rig.cd("text/dir1", "Only\r\na b c ONLY\r\n");
    rig.run(2);
    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), "");
    std::vector<std::string> log = rig.loglines();
    // Stops here on a short log, since the next line indexes the last line but one.
    ASSERT_GE(log.size(), 2u);
    // The error follows the totals, so it is the last line of the log.
    EXPECT_EQ(log[log.size() - 2], "- Total Number of Bytes Imported: 0");
    EXPECT_EQ(log.back(), "! Error: No Area Found: no area file in E:\\TEXT\\ that could be imported");
}

TEST(NightOwl, TextFileNamesCountOnPastThreeDigits) {
    struct Case {
        int16_t index;
        const char* expected;
    };
    std::vector<Case> cases = {{0, "E:\\TEXT\\DIR1"}, {9, "E:\\TEXT\\DIR10"}, {999, "E:\\TEXT\\DIR1000"}};
    for (const Case& c : cases) {
        char result[80];
        // The index counts from 0 and the file names from 1: index 9 gives DIR10.
        CreateFileName("E:\\TEXT\\", result, c.index);
        EXPECT_STREQ(result, c.expected);
    }
}

// Row 6 shows the area's whole line, as far as its field of 47 cells
// goes, however much of it the name keeps behind the prefix.
TEST(NightOwl, ShowsTheWholeLineAndCutsANameThatDoesNotFit) {
    CdImport rig;
    std::string longline(60, 'n');
    std::string line45 = std::string(20, 'a') + std::string(25, 'b');
    rig.cd("text/dir1", "  Windows utilities  \r\na   b   c   WINUTIL\r\n");
    rig.cd("text/dir2", longline + "\r\na b c X\r\n");
    rig.cd("text/dir3", line45 + "\r\na\tb\tc\tY");
    rig.cd("text/dir4", line45 + "\r\na b c\r\n");
    struct Case {
        const char* file;
        std::string prefix, name, shown, path;
    };
    // The name holds 40 characters, prefix included: the 8 of "CD-ROM: " leave 32 for the line.
    // DIR3 separates its words by tabs and lacks a final line end; DIR4 has no fourth word, so its
    // path stays empty while its name is still set.
    std::vector<Case> cases = {
        {"E:\\TEXT\\DIR1", "", "Windows utilities", "Windows utilities", "E:\\WINUTIL\\"},
        {"E:\\TEXT\\DIR2", "", std::string(40, 'n'), std::string(47, 'n'), "E:\\X\\"},
        {"E:\\TEXT\\DIR3", "CD-ROM: ", "CD-ROM: " + line45.substr(0, 32), line45, "E:\\Y\\"},
        {"E:\\TEXT\\DIR4", "CD-ROM: ", "CD-ROM: " + line45.substr(0, 32), line45, ""},
    };
    for (const Case& c : cases) {
        ClearWholeScreen();
        std::strcpy(rig.config.descprefix, c.prefix.c_str());
        farearec area{};
        InitArea(&rig.config, &area);
        GetAreaInfo(c.file, 'E', area, rig.log);
        char text[42];
        pstringtoc(text, area.name);
        EXPECT_EQ(text, c.name);
        pstringtoc(text, area.dlpath);
        EXPECT_EQ(text, c.path);
        // Columns 22 to 68 are the 47 cells of the field; the padding proves that the rest of it
        // is blank.
        EXPECT_EQ(RowText(6, 22, 68), c.shown + std::string(47 - c.shown.size(), ' ')) << c.file;
        EXPECT_EQ(RowText(7, 22, 68), c.path + std::string(47 - c.path.size(), ' ')) << c.file;
        EXPECT_EQ(CharAt(69, 6), ' ') << "nothing past the field";
    }
}

}  // namespace
