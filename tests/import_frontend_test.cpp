#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/counts.h"
#include "core/init.h"
#include "core/linklist.h"
#include "core/pasfunc.h"
#include "import/import.h"
#include "platform/terminal/keyboard.h"
#include "support/recorder.h"
#include "support/sample.h"
#include "support/screen.h"
#include "support/waiting.h"
#include "ui/border.h"

namespace fs = std::filesystem;

namespace {

using keys = std::vector<unsigned char>;
const keys up{0, 72}, down{0, 80}, enter{13}, esc{27};
// Any key clears the result line after an import, and does nothing else.
const keys clearresult{' '};

// Joins the parts in order, so longer scripts can be built from shorter ones: Keys({enter, down})
// gives the bytes 13, 0, 80.
keys Keys(std::initializer_list<keys> parts) {
    keys all;
    for (const keys& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The sample lists the drives C:, E:, F:, G:, H:, I: and J:, and six format
// definitions, "Sample E: DIRS.TXT, comma" first.
const keys chooseE = Keys({enter, down, enter});
// Counts on the bar standing on Select Drive, where the program opens and where chooseE leaves it.
// One step down reaches Select Format, the first Enter opens the list and the second takes its top
// entry.
const keys chooseFirstFormat = Keys({down, enter, enter});
const char firstformat[] = "Sample E: DIRS.TXT, comma";

// Cuts blanks at the right end only, so leading blanks still count in a comparison. On a blank row
// the search gives npos, and npos + 1 wraps to 0, which makes the result empty.
std::string Trimmed(int row, int from = 0, int to = screencolumns - 1) {
    std::string text = RowText(row, from, to);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Each row ends in a line feed, so that a search cannot match text running from the end of one row
// into the next.
std::string WholeScreenText() {
    std::string text;
    for (int row = 0; row < screenrows; ++row) text += RowText(row) + "\n";
    return text;
}

// gtest builds a new fixture for each test, so each one has its own sample set-up and its own
// record of indexer runs.
class ImportFrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWholeScreen();
        // The sixth sample CD, on J: as scripts/run-sample.sh maps it.
        MapDrive('J', (sample.root() / "cd" / "archives").string());
        record = (sample.root() / "indexer-runs.txt").string();
        RecordInto(record);
        // The front end takes its indexer from this variable, so an import here leaves a line in
        // the record for RecordedRuns to read.
        setenv("PELMO_INDEXER", RecorderProgram().c_str(), 1);
    }
    // The environment belongs to the whole process: without this the setting would reach the tests
    // that run later.
    void TearDown() override {
        StopRecording();
        unsetenv("PELMO_INDEXER");
    }
    // Runs the front end on `script` until it waits for one more key; the
    // screen of that moment is then this process's.
    void RunUntilWaiting(const keys& script) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run and may fail as well.
        ASSERT_TRUE(RunUntilKeysRunOut([&] {
            kbd_script(script);
            ImportProgram();
        }));
    }
    // The script must lead out of the program by itself. Keys left over mean that the program
    // ended sooner than the script expected.
    void RunToTheEnd(const keys& script) {
        kbd_script(script);
        ImportProgram();
        EXPECT_EQ(kbd_script_left(), 0);
    }
    // Changes PELMO.CFG on the disk, for the next run of the front end.
    void ChangeConfig(const std::function<void(genconfigstruct&)>& change) {
        genconfigstruct config{};
        {
            // The inner block closes the input before the same file is opened for writing, which
            // empties it.
            std::ifstream in(sample.pelmo() / "PELMO.CFG", std::ios::binary);
            in.read(reinterpret_cast<char*>(&config), sizeof config);
        }
        change(config);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and the next run reads the whole record.
        std::ofstream(sample.pelmo() / "PELMO.CFG", std::ios::binary)
            .write(reinterpret_cast<const char*>(&config), sizeof config);
    }
    // A missing file counts as 0 bytes, since file_size would throw for it. Tests can thus ask for
    // 0 whether or not the file was made.
    uintmax_t FareasSize() const {
        fs::path fareas = sample.tg() / "DATA" / "FAREAS.DAT";
        return fs::exists(fareas) ? fs::file_size(fareas) : 0;
    }

    SampleSetup sample;
    std::string record;
};

TEST_F(ImportFrontEnd, OpensOnTheBackgroundMenuAndEmptySelection) {
    RunUntilWaiting({});
    EXPECT_EQ(RowText(1, 2, 21), "PELMO - Version 1.00");
    EXPECT_EQ(Trimmed(2, 2, 60), std::string("Programmed by ") + pelmoauthor);
    // Mind the order of arguments: AttrAt and CharAt take the column first, RowText and Trimmed
    // the row first.
    EXPECT_EQ(AttrAt(2, 1), 0x71);
    EXPECT_EQ(CharAt(0, 4), 177);
    EXPECT_EQ(CharAt(79, 22), 177);
    EXPECT_EQ(CharAt(40, 23), 196);
    EXPECT_EQ(AttrAt(40, 23), 0x01);

    EXPECT_NE(RowText(10).find("CD Import"), std::string::npos);
    // The text starts with a blank because column 31 lies in front of the item's first letter, and
    // Trimmed keeps blanks on the left.
    EXPECT_EQ(Trimmed(11, 31, 45), " Select Drive");
    EXPECT_EQ(Trimmed(12, 31, 45), " Select Format");
    EXPECT_EQ(Trimmed(13, 31, 45), " Import!");
    EXPECT_EQ(Trimmed(14, 31, 45), " Quit");
    EXPECT_EQ(AttrAt(32, 11), 0x71);  // the bar on the first item
    EXPECT_EQ(Trimmed(24), "Select CD Drive Letter");

    EXPECT_EQ(RowText(18, 6, 19), "Current Drive:");
    EXPECT_EQ(RowText(19, 6, 20), "Current Format:");
    EXPECT_EQ(AttrAt(6, 18), 0x07);
    EXPECT_EQ(RowText(18, 22, 47), "No Current Drive Selection");
    EXPECT_EQ(RowText(19, 22, 48), "No Current Format Selection");
    EXPECT_EQ(AttrAt(22, 18), 0x03);
    EXPECT_EQ(CharAt(4, 17), 213);  // the selection window's frame
    EXPECT_FALSE(video_cursor_visible());
}

TEST_F(ImportFrontEnd, TheDriveListShowsTheDrivesThatExist) {
    RunUntilWaiting(enter);
    std::string screen = WholeScreenText();
    EXPECT_NE(screen.find("Select CD-Rom Drive"), std::string::npos);
    std::size_t last = 0;
    for (const char* drive : {" C: ", " E: ", " F: ", " G: ", " H: ", " I: ", " J: "}) {
        // Each search starts where the last drive was found, so the drives must also stand in this
        // order. The blanks around each name keep it from matching inside other text.
        std::size_t at = screen.find(drive, last);
        ASSERT_NE(at, std::string::npos) << drive;
        last = at;
    }
    for (const char* drive : {" A: ", " B: ", " D: ", " K: "}) EXPECT_EQ(screen.find(drive), std::string::npos);
}

TEST_F(ImportFrontEnd, AChosenDriveShowsAndEscInTheDriveListClearsIt) {
    RunUntilWaiting(chooseE);
    // "E:" and 24 blanks fill the 26 cells of "No Current Drive Selection", so nothing of that
    // text may remain.
    EXPECT_EQ(RowText(18, 22, 47), "E:" + std::string(24, ' '));
    EXPECT_EQ(AttrAt(22, 18), 0x03);

    // A new run, so the drive is chosen again first. The bar is still on Select Drive, and the
    // next Enter reopens the list for Esc to leave.
    RunUntilWaiting(Keys({chooseE, enter, esc}));
    EXPECT_EQ(RowText(18, 22, 47), "No Current Drive Selection");
}

TEST_F(ImportFrontEnd, AChosenFormatShowsAndEscInTheFormatListKeepsIt) {
    RunUntilWaiting(chooseFirstFormat);
    EXPECT_EQ(Trimmed(19, 22, 53), firstformat);
    // The name is 25 characters long and the text it replaces 27, so two cells after it must have
    // been wiped.
    EXPECT_EQ(RowText(19, 22 + static_cast<int>(std::strlen(firstformat)), 48), std::string(2, ' '));

    // The menu opens on Select Format again: Enter reopens the list.
    RunUntilWaiting(Keys({chooseFirstFormat, enter, esc}));
    EXPECT_EQ(Trimmed(19, 22, 53), firstformat);

    // Reopens the list after a choice: two steps down from the first definition reach the third.
    RunUntilWaiting(Keys({chooseFirstFormat, enter, down, down, enter}));
    EXPECT_EQ(Trimmed(19, 22, 53), "Sample G: Night Owl");
}

TEST_F(ImportFrontEnd, ImportWithoutADriveOrAFormatDoesNothing) {
    // Two steps lead from Select Drive to Import!, and choosing a drive leaves the bar where it
    // was. After choosing a format the bar is on Select Format, so the last script needs only one
    // step.
    const keys toImport = Keys({down, down, enter});
    for (const keys& script : {toImport, Keys({chooseE, toImport}), Keys({chooseFirstFormat, down, enter})}) {
        RunUntilWaiting(script);
        EXPECT_EQ(AttrAt(32, 13), 0x71);  // the bar stays on Import!
        EXPECT_EQ(FareasSize(), 0u);
    }
}

// The second import of the same CD asks once whether to import its areas
// again; Yes (one Up from No) imports them as /B /A does.
TEST_F(ImportFrontEnd, TwoImportsThenQuitRunTheIndexerOnce) {
    RunToTheEnd(
        Keys({chooseE, chooseFirstFormat, down, enter, clearresult, enter, up, enter, clearresult, down, enter}));
    constexpr uintmax_t areasOnTheCd = 3;
    EXPECT_EQ(FareasSize(), 2 * areasOnTheCd * sizeof(farearec));
    EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{"INDEX.EXE BUILD FILES|" + sample.tg().string()});

    // The indexer runs on the cleared screen: no banner.
    for (int row = 0; row < 24; ++row) EXPECT_EQ(Trimmed(row), "") << row;
    EXPECT_TRUE(video_cursor_visible());

    std::ifstream log(sample.pelmo() / "PELMO.LOG");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("* PELMO Version 1.00 "), 1u);
    EXPECT_EQ(count("* CD Drive: E:"), 2u);
    EXPECT_EQ(count("- Total Number of Areas Imported: 3"), 2u);
}

// Each sample CD imported with its own definition, one after the other in
// one run, as the README tells a newcomer to do.
TEST_F(ImportFrontEnd, EverySampleCdImportsWithItsDefinition) {
    keys script;
    for (int cd = 0; cd < 6; ++cd) {
        keys drive = enter, format = Keys({down, enter});
        for (int i = 0; i <= cd; ++i) drive.insert(drive.end(), down.begin(), down.end());
        for (int i = 0; i < cd; ++i) format.insert(format.end(), down.begin(), down.end());
        script = Keys({script, drive, enter, format, enter, down, enter, clearresult, up, up});
    }
    script.push_back(27);
    RunToTheEnd(script);

    std::ifstream fareas(sample.tg() / "DATA" / "FAREAS.DAT", std::ios::binary);
    std::vector<std::string> areas;
    for (farearec area{}; fareas.read(reinterpret_cast<char*>(&area), sizeof area);) {
        char name[41], dlpath[41];
        pstringtoc(name, area.name);
        pstringtoc(dlpath, area.dlpath);
        areas.push_back(std::string(name) + " " + dlpath);
    }
    // GAMES.FA is E:'s already when J: is imported.
    EXPECT_EQ(areas, (std::vector<std::string>{
                         "Games for DOS E:\\GAMES\\", "Archivers and packers E:\\UTIL\\ARCHIVE\\",
                         "Pictures, photos and drawings E:\\PICTURES\\", "Text files and documents F:\\DOCS\\",
                         "Windows tools F:\\WINDOWS\\TOOLS\\", "BBS door games G:\\BBSDOORS\\",
                         "Modem and terminal programs G:\\MODEMS\\", "Amateur radio H:\\HAMRADIO\\",
                         "Sound and music H:\\SOUND\\", "GRAPHICS I:\\GRAPHICS\\", "FRACTALS I:\\GRAPHICS\\FRACTALS\\",
                         "ROOT J:\\", "GAMES~1 J:\\GAMES\\", "UTILS J:\\UTILS\\"}));
    EXPECT_EQ(RecordedRuns(record), std::vector<std::string>{"INDEX.EXE BUILD FILES|" + sample.tg().string()});
}

TEST_F(ImportFrontEnd, LeavingWithoutAnImportShowsTheBannerAndRunsNoIndexer) {
    // Two ways out: Esc at once, and Quit with both selections made but nothing imported.
    for (const keys& script : {esc, Keys({chooseE, chooseFirstFormat, down, down, enter})}) {
        // Without this the banner of the first pass would still be on the screen and could satisfy
        // the checks of the second.
        ClearWholeScreen();
        RunToTheEnd(script);
        EXPECT_EQ(Trimmed(0), "PELMO Version: 1.00");
        EXPECT_EQ(Trimmed(1), std::string("Programed By: ") + pelmoauthor);
        for (int row = 2; row < 24; ++row) EXPECT_EQ(Trimmed(row), "") << row;
        EXPECT_EQ(video_cursor_x(), 0);
        EXPECT_EQ(video_cursor_y(), 3);
        EXPECT_TRUE(video_cursor_visible());
    }
    EXPECT_TRUE(RecordedRuns(record).empty());
    EXPECT_EQ(FareasSize(), 0u);
}

TEST_F(ImportFrontEnd, NoIndexerWhenTheSettingIsOff) {
    ChangeConfig([](genconfigstruct& config) { config.runindex = 0; });
    RunToTheEnd(Keys({chooseE, chooseFirstFormat, down, enter, clearresult, down, enter}));
    EXPECT_GT(FareasSize(), 0u);
    EXPECT_TRUE(RecordedRuns(record).empty());
    EXPECT_EQ(Trimmed(0), "PELMO Version: 1.00");
}

// After an import the status line tells what it came to until the next
// key, which does nothing else: one Enter too many must not import the CD
// again.
TEST_F(ImportFrontEnd, TheResultStaysOnTheStatusLineUntilTheNextKey) {
    const keys toImport = Keys({chooseE, chooseFirstFormat, down, enter});
    uintmax_t bytes = 0;
    for (const char* file : {"games/tetrix.zip", "games/chess3.zip", "util/archive/pkunz.zip", "pictures/sunset.gif",
                             "pictures/harbour.bmp"})
        bytes += fs::file_size(sample.root() / "cd" / "comma" / file);
    RunUntilWaiting(toImport);
    EXPECT_EQ(Trimmed(24), "Imported 3 areas, 5 files, " + Grouped(static_cast<int64_t>(bytes)) + " bytes; 0 errors");
    EXPECT_EQ(AttrAt(0, 24), 0x07);
    EXPECT_EQ(AttrAt(79, 24), 0x07);
    EXPECT_EQ(Trimmed(19, 22, 53), firstformat);  // the selections are shown again

    fs::remove(sample.tg() / "DATA" / "FAREAS.DAT");  // each run a first import
    RunUntilWaiting(Keys({toImport, enter}));
    EXPECT_EQ(Trimmed(24), "Start Importing CD");  // the result cleared, the bar still on Import!
    EXPECT_EQ(AttrAt(32, 13), 0x71);
    EXPECT_EQ(FareasSize(), 3 * sizeof(farearec));  // imported once
    fs::remove(sample.tg() / "DATA" / "FAREAS.DAT");
    RunUntilWaiting(Keys({toImport, down, down}));
    EXPECT_EQ(Trimmed(24), "Quit this program");
    EXPECT_EQ(AttrAt(32, 14), 0x71);  // only the next key moved the bar
}

// Errors send the sysop to the log, or to /C to set one up.
TEST_F(ImportFrontEnd, TheResultNamesTheLogWhereTheErrorsAre) {
    fs::remove_all(sample.tg() / "DATA");  // FAREAS.DAT cannot be opened: one error
    std::string logpath;
    // Only reads the path. The settings are written back as they were.
    ChangeConfig([&](genconfigstruct& config) { logpath = config.logpath; });
    ASSERT_FALSE(logpath.empty());
    const keys toImport = Keys({chooseE, chooseFirstFormat, down, enter});
    RunUntilWaiting(toImport);
    EXPECT_EQ(Trimmed(24), "Imported 0 areas, 0 files, 0 bytes; 1 error, see " + logpath);

    // Switching off the error log alone is enough for the "no log" text, although the path is
    // still set.
    ChangeConfig([](genconfigstruct& config) { config.logerrors = 0; });
    RunUntilWaiting(toImport);
    EXPECT_EQ(Trimmed(24), "Imported 0 areas, 0 files, 0 bytes; 1 error; no log: set a Log Path in /C");

    ChangeConfig([](genconfigstruct& config) {
        // Changes pile up in the file from run to run, so logging is switched on again here. Now
        // the empty path alone must lead to the "no log" text.
        config.logerrors = -1;
        config.logpath[0] = '\0';
    });
    RunUntilWaiting(toImport);
    EXPECT_EQ(Trimmed(24), "Imported 0 areas, 0 files, 0 bytes; 1 error; no log: set a Log Path in /C");
}

TEST(ImportResult, CountsErrorsAndWhereToReadThem) {
    struct Case {
        CdOutcome outcome;
        const char* logpath;
        std::string text;
    };
    const char* longpath = "C:\\BBS\\TELEGARD\\LOGS\\CDROM\\IMPORTS\\2026\\PELMO.LOG";  // 49 characters
    const Case cases[] = {
        {{3, 5, 1234, 0}, "C:\\PELMO.LOG", "Imported 3 areas, 5 files, 1,234 bytes; 0 errors"},
        {{0, 0, 0, 0}, nullptr, "Imported 0 areas, 0 files, 0 bytes; 0 errors"},
        {{1, 1, 1, 1}, "C:\\PELMO.LOG", "Imported 1 area, 1 file, 1 byte; 1 error, see C:\\PELMO.LOG"},
        {{2, 1, 2, 0}, nullptr, "Imported 2 areas, 1 file, 2 bytes; 0 errors"},
        {{1, 2, 1, 2}, nullptr, "Imported 1 area, 2 files, 1 byte; 2 errors; no log: set a Log Path in /C"},
        // A path that just fits, whole; a longer one gives way in its middle.
        {{1, 1, 1, 1},
         "C:\\BBS\\TELEGARD\\LOGS\\CDS\\PELMO.LOG",
         "Imported 1 area, 1 file, 1 byte; 1 error, see C:\\BBS\\TELEGARD\\LOGS\\CDS\\PELMO.LOG"},
        {{1, 1, 1, 1},
         "C:\\BBS\\TELEGARD\\LOGS\\CDS1\\PELMO.LOG",
         "Imported 1 area, 1 file, 1 byte; 1 error, see C:\\BBS\\TEL...D\\LOGS\\CDS1\\PELMO.LOG"},
        {{12, 3456, 78901234, 12},
         longpath,
         "Imported 12 areas, 3,456 files, 78,901,234 bytes; 12 errors, see C:\\B...ELMO.LOG"},
        {{12, 3456, 7890123, 12},
         longpath,
         "Imported 12 areas, 3,456 files, 7,890,123 bytes; 12 errors, see C:\\B...PELMO.LOG"},
        // Area lines that came to nothing are counted, errors or not.
        {{3, 5, 1234, 0, 46},
         "C:\\PELMO.LOG",
         "Imported 3 areas, 5 files, 1,234 bytes; 0 errors, 46 lines passed over"},
        {{1, 1, 1, 1, 1},
         "C:\\PELMO.LOG",
         "Imported 1 area, 1 file, 1 byte; 1 error, 1 line passed over, see C:\\PELMO.LOG"},
        // Numbers that leave no room: the line is cut at the screen's edge.
        {{2147483647, 2147483647, 9223372036854775807, 2147483647},
         nullptr,
         "Imported 2,147,483,647 areas, 2,147,483,647 files, 9,223,372,036,854,775,807 byt"},
    };
    for (const Case& c : cases) {
        std::string text = ImportResult(c.outcome, c.logpath);
        EXPECT_EQ(text, c.text);
        EXPECT_LE(text.size(), 80u) << c.text;
    }
}

TEST(ImportFrontEndStart, MissingSettingsFilesAreNamedAndNothingElseHappens) {
    struct Case {
        bool config;
        bool definitions;
        std::string row4;
        std::string row5;
    };
    const std::string pelmocfg = "- PELMO.CFG  Not Found: Run Configuration Program";
    const std::string cddefs = "- CDDEFS.CFG Not Found: Run Configuration Program";
    for (const Case& c :
         {Case{false, true, pelmocfg, ""}, Case{true, false, cddefs, ""}, Case{false, false, pelmocfg, cddefs}}) {
        SampleSetup fresh;
        if (!c.config) fs::remove(fresh.pelmo() / "PELMO.CFG");
        if (!c.definitions) fs::remove(fresh.pelmo() / "CDDEFS.CFG");
        ClearWholeScreen();
        kbd_script({});
        ImportProgram();
        EXPECT_EQ(Trimmed(0), "PELMO Version: 1.00");
        EXPECT_EQ(Trimmed(4), "  " + c.row4);
        EXPECT_EQ(Trimmed(5), c.row5.empty() ? "" : "  " + c.row5);
        EXPECT_EQ(AttrAt(2, 4), 0x07);
        EXPECT_EQ(video_cursor_x(), 0);
        EXPECT_EQ(video_cursor_y(), 7);
        EXPECT_TRUE(video_cursor_visible());
        // The log was opened before the files were looked for.
        EXPECT_EQ(fs::exists(fresh.pelmo() / "PELMO.LOG"), c.config);
    }
}

// However many definitions there are, each can be chosen: more than a
// 16-bit count can number too.
TEST_F(ImportFrontEnd, TheFormatListHoldsEveryDefinition) {
    // 32767 is the largest signed 16-bit number, so 32770 definitions pass it by three, while 45
    // are more than the 25 rows of a text screen.
    for (int definitions : {45, 32770}) {
        {
            std::ofstream out(sample.pelmo() / "CDDEFS.CFG", std::ios::binary);
            for (int i = 1; i <= definitions; ++i) {
                // Cleared first, so that the bytes after the name are zeros. Only the first
                // nodedatasize bytes of the node go into the file, not the whole struct.
                node item{};
                std::snprintf(item.formatname, sizeof item.formatname, "Definition %d", i);
                out.write(reinterpret_cast<const char*>(&item), nodedatasize);
            }
        }
        keys script = Keys({down, enter});
        // The list opens on the first definition, so the last is one step fewer away than there
        // are definitions: 44 steps for 45.
        for (int i = 1; i < definitions; ++i) script.insert(script.end(), down.begin(), down.end());
        script.push_back(13);
        RunUntilWaiting(script);
        EXPECT_EQ(Trimmed(19, 22, 53), "Definition " + std::to_string(definitions));
    }
}

// A drive mapped to a folder that is not there is listed as unavailable;
// the log has the reason as a note from the start, and as an error when
// that drive is imported.
TEST_F(ImportFrontEnd, AnUnusableDriveIsListedAndItsReasonLogged) {
    std::string missing = (sample.root() / "gone").string();
    MapDrive('D', missing);
    RunUntilWaiting(enter);
    EXPECT_NE(WholeScreenText().find(" D: (Unavailable) "), std::string::npos);

    RunToTheEnd(Keys({enter, down, enter, chooseFirstFormat, down, enter, clearresult, down, enter}));
    MapDrive('D', "");
    std::ifstream log(sample.pelmo() / "PELMO.LOG", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line.substr(0, line.find('\r')));
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("* Drive D: (PELMO_DRIVE_D=" + missing + ") cannot be used: " + missing + " does not exist"));
    EXPECT_TRUE(has("* CD Drive: D:"));
    EXPECT_TRUE(has("! Error: D: cannot be used: " + missing + " does not exist"));
}

// Import! imports a CD once, as /B does: at the first area already there it
// asks once, in a window of its own; No, the default, passes over them
// with a "= " line each in the log.
TEST_F(ImportFrontEnd, ACdImportedBeforeIsAskedAboutOnceAndPassedOverByDefault) {
    constexpr uintmax_t areasOnTheCd = 3;
    RunToTheEnd(Keys({chooseE, chooseFirstFormat, down, enter, clearresult, enter, enter, clearresult, down, enter}));
    EXPECT_EQ(FareasSize(), areasOnTheCd * sizeof(farearec));  // the first import only
    std::ifstream log(sample.pelmo() / "PELMO.LOG", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("= Games for DOS E:\\GAMES\\ already imported\r\n"), std::string::npos) << text;
    std::size_t asked = 0;
    for (std::size_t at = 0; (at = text.find("already imported", at)) != std::string::npos; ++at) ++asked;
    EXPECT_EQ(asked, areasOnTheCd);  // by the second import

    RunUntilWaiting(Keys({chooseE, chooseFirstFormat, down, enter}));
    EXPECT_NE(WholeScreenText().find("Some areas of this CD are already imported. Import them again?"),
              std::string::npos);
}

// The log stays open through the indexer's run: its failure is logged.
TEST_F(ImportFrontEnd, TheIndexersFailureReachesTheLog) {
    fs::path script = sample.root() / "failing-indexer";
    std::ofstream(script) << "#!/bin/sh\nexit 2\n";
    fs::permissions(script, fs::perms::owner_all);
    setenv("PELMO_INDEXER", script.c_str(), 1);
    RunToTheEnd(Keys({chooseE, chooseFirstFormat, down, enter, clearresult, down, enter}));
    std::ifstream log(sample.pelmo() / "PELMO.LOG", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("! Error: " + script.string() + " BUILD FILES ended with status 2\r\n"), std::string::npos)
        << text;
}

TEST(ImportSelection, PrintConfigWipesTheEarlierText) {
    ClearWholeScreen();
    node definition{};
    std::strcpy(definition.formatname, "Short");
    node* none = nullptr;
    node* format = &definition;
    // A blank drive letter and a null node draw the two longer "No Current" texts, which the
    // second call must cover completely.
    PrintConfig(' ', &none);
    PrintConfig('D', &format);
    EXPECT_EQ(RowText(18, 22, 47), "D:" + std::string(24, ' '));
    EXPECT_EQ(RowText(19, 22, 48), "Short" + std::string(22, ' '));
    // Column 40 lies well behind the five letters of "Short", so the blanks there must have been
    // written in the value's colour.
    EXPECT_EQ(AttrAt(40, 19), 0x03);
}

// The selection window's frame stands at column 54: a format name longer
// than its field of 27 cells is cut in front of it.
TEST(ImportSelection, PrintConfigCutsALongFormatNameToItsField) {
    ClearWholeScreen();
    border(4, 17, 50, 3, "", -1, 11, 0, 14, 1);
    node definition{};
    // 49 characters: the 27 that fit are F and the 22 too many are x, so an x on the screen would
    // show where the cut failed.
    std::string name = std::string(27, 'F') + std::string(22, 'x');
    std::strcpy(definition.formatname, name.c_str());
    node* format = &definition;
    PrintConfig('E', &format);
    // Columns 22 to 48 hold the 27 cells of the field, and 49 to 53 are the five blanks up to the
    // frame.
    EXPECT_EQ(RowText(19, 22, 53), std::string(27, 'F') + std::string(5, ' '));
    EXPECT_EQ(AttrAt(48, 19), 0x03);
    EXPECT_EQ(AttrAt(49, 19), 0x0B) << "the window's own blank, not the value's";
    EXPECT_EQ(CharAt(54, 19), 179) << "the frame";
}

TEST(ImportSelection, DriveTexts) {
    struct Case {
        int drive;
        int network;
        const char* text;
    };
    for (const Case& c :
         {Case{3, 0, "D:"}, Case{3, -1, "D: (Network)"}, Case{2, 0, "C:"}, Case{25, -1, "Z: (Network)"}})
        EXPECT_EQ(CreateDrvStr(c.drive, c.network), c.text);
}

}  // namespace
