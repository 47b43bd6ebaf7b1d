/*
 * A Logfile writes into a scratch folder that stands for drive C, under a pinned clock, so the
 * tests can compare the log's text exactly. An import is played by its calls in order: open the
 * log, cdinfo for the CD, then errors and area summaries, cdsum for the totals, and close. Other
 * tests follow what does not depend on the file, namely the error counts, the echoed lines and the
 * outcome kept for the current CD, and also the removal of colour codes from names.
 */
#include "import/logfunc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/pasfunc.h"
#include "platform/clock.h"
#include "support/cdimport.h"
#include "support/drives.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With this mapping the DOS path C:\LOGS\PELMO.LOG leads to bbs/logs/PELMO.LOG on the
        // host, the file that Log() reads.
        drives.map('C', "bbs");
        std::filesystem::create_directories(drives.host("bbs/logs"));
        // The header shows local time. The zone must be fixed, and tzset called to take it up, or
        // the expected 14:05:09 would depend on the machine.
        setenv("TZ", "UTC", 1);
        tzset();
        clock_pin(819641109);  // Fri Dec 22 14:05:09 1995
        std::strcpy(config.logpath, "C:\\LOGS\\PELMO.LOG");
        // A flag of -1 is on and 0 is off; the tests switch off single ones from here.
        config.loggeneral = config.logerrors = config.logarea = config.logcd = config.logdebug = -1;
    }
    // Without this the pinned time would carry over into later tests in the same process.
    void TearDown() override { clock_unpin(); }
    // Reads the file from disk, so a test that calls this while the log is open sees just what has
    // been written out.
    std::string Log() const { return drives.read("bbs/logs/PELMO.LOG"); }

    ScratchDrives drives;
    genconfigstruct config{};
};

// The header begins with a line end, which gives the blank line between two runs in one file.
const std::string header = "\r\n* PELMO Version 1.00 Fri Dec 22 14:05:09 1995\r\n";

void ImportOneCd(Logfile& log) {
    // A name is a length byte followed by its characters, so 41 bytes hold up to 40 of them.
    // cstringtop turns a C string into this form.
    unsigned char name[41];
    log.cdinfo('E', 1);
    cstringtop(name, "|09Games|15 Tools");
    log.error("Unable To Open Telegard FA/FAD Files");
    log.areasum(name, 12, 34567L);
    cstringtop(name, "Utilities");
    log.areasum(name, 3, 1000L);
    // The totals are handed in by the caller and agree with the two areas: 12 + 3 files and 34567
    // + 1000 bytes.
    log.cdsum(2, 15, 35567L);
}

TEST_F(LogTest, OneCdOfTwoAreas) {
    // Built empty and opened afterwards; other tests open the log through the constructor instead.
    // Both ways must write the same header.
    Logfile log;
    log.open(&config);
    ImportOneCd(log);
    log.close();
    EXPECT_EQ(Log(), header + "* CD Drive: E:\r\n"
                              "* CD Format: Directory Name <spaces> Area Description\r\n"
                              "! Error: Unable To Open Telegard FA/FAD Files\r\n"
                              "+ Area Description: Games Tools\r\n"
                              "+ Files Imported:   12\r\n"
                              "+ Bytes Imported:   34567\r\n"
                              "+ Area Description: Utilities\r\n"
                              "+ Files Imported:   3\r\n"
                              "+ Bytes Imported:   1000\r\n"
                              "- Total Number of Areas Imported: 2\r\n"
                              "- Total Number of Files Imported: 15\r\n"
                              "- Total Number of Bytes Imported: 35567\r\n");
}

TEST_F(LogTest, TotalsBeyondTheOldWidthsAreWrittenWhole) {
    Logfile log(&config);
    // 40000 is too big for a signed 16-bit number, 100000 for any 16-bit one and 5000000000 for 32
    // bits, so a narrower type on the way would change the text.
    log.cdsum(40000, 100000, 5000000000LL);
    log.close();
    EXPECT_EQ(Log(), header + "- Total Number of Areas Imported: 40000\r\n"
                              "- Total Number of Files Imported: 100000\r\n"
                              "- Total Number of Bytes Imported: 5000000000\r\n");
}

TEST_F(LogTest, GatesAndFormats) {
    config.loggeneral = 0;
    config.logcd = 0;
    Logfile log(&config);
    ImportOneCd(log);
    log.cdinfo('D', 7);  // gated off: nothing
    log.close();
    log.error("after close");
    std::string text = Log();
    // A search from the right that starts at position 0 can match only there, so this tests how
    // the text begins.
    EXPECT_EQ(text.rfind(header, 0), 0u) << "the header is written whatever the flags";
    EXPECT_EQ(text.find("* CD"), std::string::npos);
    EXPECT_EQ(text.find("- Total"), std::string::npos);
    EXPECT_NE(text.find("+ Files Imported:   12\r\n"), std::string::npos);
    EXPECT_EQ(text.find("after close"), std::string::npos);

    // Only this flag goes back on while logcd stays 0, and the CD lines appear again: they follow
    // loggeneral.
    config.loggeneral = -1;
    Logfile second(&config);
    second.cdinfo('D', 2);
    // Format 7 has no name, so its line ends after the colon and the space.
    second.cdinfo('D', 7);
    second.close();
    EXPECT_EQ(Log(), text + header +
                         "* CD Drive: D:\r\n* CD Format: Night Owl CD Format\r\n"
                         "* CD Drive: D:\r\n* CD Format: \r\n")
        << "a second run appends after a blank line";
}

TEST_F(LogTest, EveryLineIsFlushedAsWritten) {
    Logfile log(&config);
    log.error("first");
    // The log is still open here, so the line must already have reached the file without the help
    // of close.
    EXPECT_EQ(Log(), header + "! Error: first\r\n");
    // A summary's lines are written together, all of them before the
    // next area's work.
    unsigned char name[] = "\x04GAME";
    log.areasum(name, 2, 30);
    EXPECT_EQ(Log(), header + "! Error: first\r\n+ Area Description: GAME\r\n+ Files Imported:   2\r\n"
                              "+ Bytes Imported:   30\r\n");
}

TEST_F(LogTest, NoPathNoLogAndAnUnwritableLogIsSilent) {
    config.logpath[0] = '\0';
    Logfile none(&config);
    ImportOneCd(none);
    // An empty path leaves the log closed, and calls on it do nothing to the disk.
    EXPECT_EQ(none.isopen, 0);
    EXPECT_TRUE(std::filesystem::is_empty(drives.host("bbs/logs")));

    std::strcpy(config.logpath, "C:\\NOFOLDER\\PELMO.LOG");
    Logfile lost(&config);
    // The log counts as open although its file could not be created. Whether lines are being lost
    // is told by fail(), not by isopen.
    EXPECT_EQ(lost.isopen, -1);
    ImportOneCd(lost);  // lines are lost, nothing fails
    EXPECT_TRUE(lost.fail());
    // The log does not create a missing folder on its own.
    EXPECT_FALSE(std::filesystem::exists(drives.host("bbs/NOFOLDER")));
}

// The screen learns what a CD came to from the log, whatever the log keeps
// or whether there is one: the totals of its summary, the errors since
// its first lines, and whether those errors can be read in the log file.
TEST_F(LogTest, TheOutcomeOfACdWhateverTheLogKeeps) {
    struct Case {
        const char* logpath;
        int16_t flags;
        bool keepserrors;
    };
    // The four cases are a working log, one with its flags off, no path, and a folder that does
    // not exist. Errors can be read afterwards in the first alone, yet the counts must be the same
    // in all four.
    for (const Case& c : {Case{"C:\\LOGS\\PELMO.LOG", -1, true}, Case{"C:\\LOGS\\PELMO.LOG", 0, false},
                          Case{"", -1, false}, Case{"C:\\NOFOLDER\\PELMO.LOG", -1, false}}) {
        std::strcpy(config.logpath, c.logpath);
        config.loggeneral = config.logerrors = config.logarea = config.logcd = c.flags;
        Logfile log(&config);
        // This error comes before cdinfo, so it belongs to the whole run and not to the CD:
        // log.errors ends at 3 and log.cd.errors at 2.
        log.error("before the CD");
        log.cdinfo('E', 0);
        EXPECT_EQ(log.cd.errors, 0) << c.logpath;
        log.error("one");
        log.error("two");
        log.cdsum(3, 40, 5000000000LL);
        EXPECT_EQ(log.cd.areas, 3) << c.logpath;
        EXPECT_EQ(log.cd.files, 40) << c.logpath;
        EXPECT_EQ(log.cd.bytes, 5000000000LL) << c.logpath;
        EXPECT_EQ(log.cd.errors, 2) << c.logpath;
        EXPECT_EQ(log.errors, 3) << c.logpath;
        EXPECT_EQ(log.keepserrors(), c.keepserrors) << c.logpath << " " << c.flags;

        log.cdinfo('F', 1);  // the next CD starts afresh
        EXPECT_EQ(log.cd.areas, 0) << c.logpath;
        EXPECT_EQ(log.cd.errors, 0) << c.logpath;
        log.close();
        EXPECT_FALSE(log.keepserrors()) << "a closed log keeps nothing";
    }
}

TEST(Strippipes, ColourCodes) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Each result follows from dropping a pipe with up to two characters after it. "50|50" keeps
    // its first 50, "Games|1" loses a code cut short, and six pipes vanish as two groups of three.
    std::vector<Case> cases = {
        {"|09Games|15 Tools", "Games Tools"},
        {"50|50", "50"},
        {"Games|", "Games"},
        {"Games|1", "Games"},
        {"||||||", ""},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // strippipes edits the text in place, so the literal is first copied into a writable
        // buffer.
        char text[48];
        std::strcpy(text, c.in);
        strippipes(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
    std::string longname(200, 'x');
    longname += "|01y";
    strippipes(longname.data());
    // The edit moves the terminator but not the string's own size, which stays 204. Comparing
    // through c_str() stops at the new end.
    EXPECT_STREQ(longname.c_str(), (std::string(200, 'x') + "y").c_str()) << "no fixed work buffer to overrun";
}

}  // namespace

namespace {
// Shared by the tests that use Echo, so each clears it before logging.
std::vector<std::string> echoed;
void Echo(const std::string& line) { echoed.push_back(line); }
}  // namespace

TEST_F(LogTest, ErrorsAreCountedAndEchoedWithOrWithoutALog) {
    for (bool withlog : {true, false}) {
        SCOPED_TRACE(withlog ? "with a log" : "without a log");
        // The pass without a log comes second because the path stays empty from here on.
        if (!withlog) config.logpath[0] = '\0';
        // In the second pass error logging is off as well, and the errors must still be counted
        // and echoed.
        config.logerrors = withlog ? -1 : 0;
        echoed.clear();
        Logfile log;
        // Set before open, so that a message from opening the log would be echoed too.
        log.echo = Echo;
        log.open(&config);
        log.error("Unable To Open E:\\GAMES\\FILES.BBS");
        log.note("Drive F: is not available: /media/missing: No such file or directory");
        log.error("File Not Found: E:\\GAMES\\X.ZIP");
        // Three lines are echoed but two are counted, since a note is not an error.
        EXPECT_EQ(log.errors, 2);
        EXPECT_EQ(echoed,
                  (std::vector<std::string>{"! Error: Unable To Open E:\\GAMES\\FILES.BBS",
                                            "* Drive F: is not available: /media/missing: No such file or directory",
                                            "! Error: File Not Found: E:\\GAMES\\X.ZIP"}));
        log.close();
    }
    // The file holds the lines of the first pass once; the second pass added nothing.
    EXPECT_EQ(Log(), header + "! Error: Unable To Open E:\\GAMES\\FILES.BBS\r\n"
                              "* Drive F: is not available: /media/missing: No such file or directory\r\n"
                              "! Error: File Not Found: E:\\GAMES\\X.ZIP\r\n");
}

// A name from a CD may hold control characters; on the sysop's terminal
// they would act. In the log and its echo each stands as a "?".
TEST_F(LogTest, ControlCharactersStandAsQuestionMarks) {
    echoed.clear();
    Logfile log;
    log.echo = Echo;
    log.open(&config);
    // The Esc byte and the tab each become one "?". The characters after the Esc, [2J, stay as
    // plain text.
    log.error("File Not Found: E:\\\x1B[2J\\A\tB.ZIP");
    log.note("Drive F: is not available: /media/cd\x07");
    unsigned char name[41];
    cstringtop(name, "Games\x1B[31m");
    log.areasum(name, 1, 2);
    log.close();
    // The area summary is missing here because it goes to the log file and is not echoed.
    EXPECT_EQ(echoed, (std::vector<std::string>{"! Error: File Not Found: E:\\?[2J\\A?B.ZIP",
                                                "* Drive F: is not available: /media/cd?"}));
    EXPECT_EQ(Log(), header + "! Error: File Not Found: E:\\?[2J\\A?B.ZIP\r\n"
                              "* Drive F: is not available: /media/cd?\r\n"
                              "+ Area Description: Games?[31m\r\n"
                              "+ Files Imported:   1\r\n"
                              "+ Bytes Imported:   2\r\n");
}

namespace {

// A log that cannot be written is said once, with the reason, where the
// run's lines are echoed (stderr for /B); the errors still count.
struct lostcase {
    const char* what;
    const char* logpath;
    std::size_t limit;  // a file size limit, 0 for none
    const char* notice;
};

const lostcase lostcases[] = {
    {"a folder that does not exist", "C:\\NOSUCH\\PELMO.LOG", 0,
     "* The log C:\\NOSUCH\\PELMO.LOG cannot be written: its folder does not exist"},
    {"a file that cannot grow", "C:\\LOGS\\PELMO.LOG", 200,
     "* The log C:\\LOGS\\PELMO.LOG cannot be written: File too large"},
};

TEST_F(LogTest, ALogThatCannotBeWrittenIsSaidOnce) {
    for (const lostcase& test : lostcases) {
        SCOPED_TRACE(test.what);
        // The limit applies to the whole file, so the log must start empty for each case. Removing
        // a file that is not there is no error.
        std::filesystem::remove(drives.host("bbs/logs/PELMO.LOG"));
        std::strcpy(config.logpath, test.logpath);
        std::vector<std::string> shown;
        {
            // Declared before the log and so destroyed after it: the limit still holds while the
            // log is closed, and is lifted before the checks below.
            std::optional<FileSizeLimit> limit;
            if (test.limit > 0) limit.emplace(test.limit);
            Logfile log;
            // The lambda keeps a reference to shown, which is declared outside this block and so
            // outlives the log.
            log.echo = [&shown](const std::string& line) { shown.push_back(line); };
            log.open(&config);
            for (int i = 0; i < 20; ++i) log.error("Unable To Open E:\\GAMES\\FILES.BBS");
            EXPECT_EQ(log.errors, 20);
            EXPECT_NE(log.lost, "");
        }
        // Twenty errors meet the same failure, yet the notice must appear exactly once.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(test.notice)), 1);
        // Notes begin with * and errors with !, so this makes sure that no second notice in other
        // words slipped in.
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& line) { return line[0] == '*'; }), 1);
    }
}

}  // namespace
