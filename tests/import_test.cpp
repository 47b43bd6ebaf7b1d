#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/menuinit.h"
#include "core/init.h"
#include "import/import.h"
#include "import/recusiv.h"
#include "support/cdimport.h"
#include "support/screen.h"
#include "ui/border.h"

namespace {

// A CD of format 0 with one area of one file.
void OneAreaCd(CdImport& rig) {
    rig.cd("DIRS.TXT", "GAMES,Games\r\n");
    rig.cd("games/files.bbs", "DOOM.ZIP     Doom\r\n");
    rig.cd("games/doom.zip", "doom");
}

TEST(StatusWindow, LabelsAndDividers) {
    ClearWholeScreen();
    border(9, 5, 60, 9, "CD-Rom Import Status", -1, 11, 0, 14, 1);
    PrintStatusWindow();
    EXPECT_EQ(RowText(5, 47, 68), " CD-Rom Import Status ");
    EXPECT_EQ(AttrAt(47, 5), 0x1E);
    struct Label {
        int row, column;
        std::string text;
    };
    std::vector<Label> labels = {{6, 11, "Area Name:"},        {7, 11, "Area Path:"},
                                 {9, 11, "Area Total Files:"}, {10, 11, "Area Total Bytes:"},
                                 {12, 11, "CD Total Files:"},  {13, 11, "CD Total Bytes:"}};
    for (const Label& label : labels) {
        EXPECT_EQ(RowText(label.row, label.column, label.column + static_cast<int>(label.text.size()) - 1), label.text);
        EXPECT_EQ(AttrAt(label.column, label.row), 7);
    }
    for (int row : {8, 11}) {
        EXPECT_EQ(CharAt(9, row), 195);
        for (int column = 10; column <= 68; ++column) EXPECT_EQ(CharAt(column, row), 196) << column;
        EXPECT_EQ(CharAt(69, row), 180);
        EXPECT_EQ(AttrAt(9, row), 11);
        EXPECT_EQ(AttrAt(69, row), 11);
    }
}

TEST(Import, PutsBackEveryCellItDrewOver) {
    CdImport rig;
    OneAreaCd(rig);
    rig.run(0);  // once, so that the screen is in its state after a run
    std::vector<std::pair<unsigned char, unsigned char>> before;
    for (int i = 0; i < screencolumns * screenrows; ++i) {
        Screen[i].character = static_cast<unsigned char>('A' + i % 26);
        Screen[i].attrib = static_cast<unsigned char>(i % 128);
        before.emplace_back(Screen[i].character, Screen[i].attrib);
    }
    node* definition = &rig.definition;
    Import(definition, 'E', &rig.config, rig.log);
    for (int i = 0; i < screencolumns * screenrows; ++i)
        ASSERT_EQ(std::make_pair(Screen[i].character, Screen[i].attrib), before[i]) << i % 80 << "," << i / 80;
}

TEST(Import, AnUnknownFormatReadsNothing) {
    CdImport rig;
    OneAreaCd(rig);
    rig.run(7);
    // Nothing is read, and a run that finds no area is an error.
    EXPECT_EQ(rig.loglines(), (std::vector<std::string>{
                                  "* CD Drive: E:", "* CD Format: ",
                                  "! Error: No Area Found: the definition Test CD has no CD format PELMO knows"}));
    EXPECT_FALSE(std::filesystem::exists(rig.bbspath("DATA/FAREAS.DAT")));
}

// Nothing is written without FAREAS.DAT, and the run's log still ends
// with the CD summary of nothing imported, after the error, in every
// format.
TEST(Import, WithoutFareasNothingIsWrittenButTheSummary) {
    CdImport rig;
    OneAreaCd(rig);
    rig.cd("a/files.bbs", "A.ZIP        a\r\n");
    rig.cd("DIRNAME.TXT", "Games\r\n");
    rig.cd("DIRPATH.TXT", "\\GAMES\r\n");
    rig.cd("text/dir1", "Games\r\na b c GAMES\r\n");
    rig.cd("text/index", "");
    std::filesystem::remove_all(rig.bbspath("DATA"));
    std::vector<std::string> expected;
    for (int16_t format = 0; format <= 4; ++format) {
        rig.run(format);
        EXPECT_TRUE(std::filesystem::is_empty(rig.bbspath("FA"))) << format;
        expected.insert(expected.end(),
                        {"* CD Drive: E:", std::string("* CD Format: ") + formatnames[format],
                         "! Error: Unable To Open C:\\DATA\\FAREAS.DAT", "- Total Number of Areas Imported: 0",
                         "- Total Number of Files Imported: 0", "- Total Number of Bytes Imported: 0"});
    }
    EXPECT_EQ(rig.loglines(), expected);
}

// A file size limit makes the record's write stop part way, as a full
// disk would.
TEST(Import, FareasOnlyEverHoldsWholeRecords) {
    CdImport rig;
    OneAreaCd(rig);
    std::string earlier(3 * 411, 'r');
    std::filesystem::create_directories(rig.bbspath("DATA"));
    {
        std::FILE* file = std::fopen(rig.bbspath("DATA/FAREAS.DAT").c_str(), "wb");
        std::fwrite(earlier.data(), 1, earlier.size(), file);
        std::fclose(file);
    }
    {
        FileSizeLimit limit(earlier.size() + 200);
        rig.run(0);
    }

    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), earlier);
    std::vector<std::string> log = rig.loglines();
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[5], "! Error: Unable To Write C:\\DATA\\FAREAS.DAT: File too large");
    EXPECT_EQ(log[6], "- Total Number of Areas Imported: 0");
    EXPECT_EQ(log[7], "- Total Number of Files Imported: 0");
}

// Every list of every format and the description lists, ending in each
// way a CD's text files end: the last line without its line end is read
// like the others, and nothing after a Ctrl-Z is.
TEST(Import, TheLastLineOfEveryListCountsHoweverTheListEnds) {
    struct Ending {
        const char* name;
        std::string bytes;
    };
    const Ending endings[] = {
        {"CR LF", "\r\n"},
        {"no line end", ""},
        {"Ctrl-Z", "\x1A"},
        {"Ctrl-Z and more", "\x1A"
                            "JUNK.ZIP     never read\r\n"},
    };
    for (const Ending& ending : endings) {
        for (int16_t format = 0; format <= 4; ++format) {
            CdImport rig;
            const std::string& end = ending.bytes;
            rig.cd("games/files.bbs", "DOOM.ZIP     Doom\r\nQUAKE.ZIP    Quake" + end);
            rig.cd("util/files.bbs", "ARJ.EXE      Arj\r\n" + std::string(30, ' ') + "archiver" + end);
            rig.cd("games/doom.zip", std::string(10, 'd'));
            rig.cd("games/quake.zip", std::string(20, 'q'));
            rig.cd("util/arj.exe", std::string(30, 'a'));
            rig.cd("DIRS.TXT",
                   std::string(format == 0 ? "GAMES,Games\r\nUTIL,Utilities" : "GAMES Games\r\nUTIL Utilities") + end);
            rig.cd("text/dir1", "Games\r\na b c GAMES" + end);
            rig.cd("text/dir2", "Utilities\r\na b c UTIL" + end);
            rig.cd("text/index", "the one other file");
            rig.cd("DIRNAME.TXT", "Games\r\nUtilities" + end);
            rig.cd("DIRPATH.TXT", "\\GAMES\r\n\\UTIL" + end);
            rig.run(format);

            std::string why = std::string(ending.name) + ", format " + std::to_string(format);
            EXPECT_EQ(rig.bbs("FA/GAMES.FA"), FaRecord("DOOM    .ZIP", 0, 4, 10) + FaRecord("QUAKE   .ZIP", 17, 5, 20))
                << why;
            EXPECT_EQ(rig.bbs("FA/GAMES.FAD"), FadRecord("DOOM    .ZIP", "Doom") + FadRecord("QUAKE   .ZIP", "Quake"))
                << why;
            EXPECT_EQ(rig.bbs("FA/UTIL.FAD"), FadRecord("ARJ     .EXE", "Arj archiver")) << why;
            // The recursive search names its areas after their folders, in
            // the order it finds them.
            if (format != 4) {
                EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), AreaRecord({"Games", "GAMES", "E:\\GAMES\\"}) +
                                                          AreaRecord({"Utilities", "UTIL", "E:\\UTIL\\"}))
                    << why;
            }
            std::vector<std::string> log = rig.loglines();
            ASSERT_GE(log.size(), 3u) << why;
            EXPECT_EQ(
                std::vector<std::string>(log.end() - 3, log.end()),
                (std::vector<std::string>{"- Total Number of Areas Imported: 2", "- Total Number of Files Imported: 3",
                                          "- Total Number of Bytes Imported: 60"}))
                << why;
        }
    }
}

// Tabs and other control characters in the area lists: a tab separates
// like a space, and none of them reaches FAREAS.DAT, the .FA and .FAD or
// the log.
TEST(Import, NoControlCharacterOfAListReachesTheRecordsOrTheLog) {
    struct Case {
        int16_t format;
        std::vector<std::pair<std::string, std::string>> lists;
        std::string name;
    };
    const std::vector<Case> cases = {
        {0, {{"DIRS.TXT", "GAMES,\tGames\x07\r\n"}}, "Games"},
        {1, {{"DIRS.TXT", "GAMES\tGames\x1B\r\n"}}, "Games"},
        {2, {{"text/dir1", "\tGames\x0C\r\na\tb\tc\tGAMES\r\n"}, {"text/index", ""}}, "Games"},
        {3, {{"DIRNAME.TXT", "Games\x1B[1m\r\n"}, {"DIRPATH.TXT", "\\GAMES\r\n"}}, "Games [1m"},
    };
    for (const Case& c : cases) {
        CdImport rig;
        rig.cd("games/files.bbs", "DOOM.ZIP\tDoom\x1B[5m\r\n");
        rig.cd("games/doom.zip", "doom");
        for (const auto& [file, bytes] : c.lists) rig.cd(file, bytes);
        rig.run(c.format);
        EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), AreaRecord({c.name, "GAMES", "E:\\GAMES\\"})) << c.format;
        EXPECT_EQ(rig.bbs("FA/GAMES.FAD"), FadRecord("DOOM    .ZIP", "Doom [5m")) << c.format;
        EXPECT_EQ(rig.loglines()[2], "+ Area Description: " + c.name) << c.format;
    }
}

// A folder whose name holds a control character (a folder drive's host
// can hold one) cannot be opened by DOS: it gives no area, the log shows
// the character as a "?" and the screen as a space.
TEST(Import, AFolderNameWithAControlCharacterGivesNoArea) {
    CdImport rig;
    ClearWholeScreen();
    farearec area{};
    InitArea(&rig.config, &area);
    GetRecursiveInfo("E:\\BAD\x1B\\", area, &rig.config, rig.log);
    EXPECT_EQ(area.dlpath[0], 0);
    EXPECT_EQ(rig.loglines(), std::vector<std::string>{"! Error: Control Character In Download Path: E:\\BAD?\\"});
    EXPECT_EQ(RowText(7, 22, 30), "E:\\BAD \\ ");
}

}  // namespace
