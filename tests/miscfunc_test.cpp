/*
 * Holds the import helpers to tables of input and expected output, on small files in scratch
 * folders that stand for DOS drives. Three functions each drain a text with one of the line
 * readers, so that a single table of bytes can be checked against all of them. The tests of area
 * names treat a name as taken when its .FA file exists where config.falocation points, so they
 * create such files between calls and the order of the calls matters. The volume label and date
 * tests need no fixture, but change process-wide state and put back the drive and the clock.
 */
#include "import/miscfunc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/pasfunc.h"
#include "platform/clock.h"
#include "support/discbuild.h"
#include "support/drives.h"

namespace {

// Drive E: holds the lists read, C:\FA\ the FA folder.
class MiscTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives.map('E', "cd");
        drives.map('C', "bbs");
        std::filesystem::create_directories(drives.host("bbs/fa"));
        // The closing backslash belongs to the setting, as the file name is joined straight on to
        // it.
        std::strcpy(config.falocation, "C:\\FA\\");
    }
    // Marks a name as taken; an empty file is enough, since only its existence counts.
    void TouchFA(const std::string& name) { drives.write("bbs/fa/" + name + ".FA", ""); }

    ScratchDrives drives;
    genconfigstruct config{};
};

// Asks eof() before each read instead of using what getline returns, so a text that ends in a line
// feed gives one more, empty line: "AB\n" gives "AB" and "". The end flags are appended, so the
// caller passes an empty vector.
std::vector<std::string> Lines(DosTextInput& in, std::vector<bool>* ended) {
    std::vector<std::string> lines;
    char buffer[80];
    while (!in.eof()) {
        getline(in, buffer);
        lines.push_back(buffer);
        ended->push_back(in.eof());
    }
    return lines;
}

TEST_F(MiscTest, GetlineTextModeExamples) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
        std::vector<bool> ended;
    };
    std::string longline(100, 'x');
    // In the third case the literal is split after \x1A, or the D and E would be read as more hex
    // digits. In the last one 79 characters and the closing NUL fill the buffer of 80; the other
    // 21 are dropped and do not turn up as a line of their own.
    std::vector<Case> cases = {
        {"AB\nCD", {"AB", "CD"}, {false, true}},
        {"AB\n", {"AB", ""}, {false, true}},
        {"AB\r\nC\x1A"
         "DE",
         {"AB", "C"},
         {false, true}},
        {longline + "\nY\n", {std::string(79, 'x'), "Y", ""}, {false, false, true}},
    };
    for (const Case& c : cases) {
        drives.write("cd/list.txt", c.bytes);
        DosTextInput in("E:\\LIST.TXT");
        std::vector<bool> ended;
        EXPECT_EQ(Lines(in, &ended), c.lines) << c.bytes;
        EXPECT_EQ(ended, c.ended) << c.bytes;
    }
    DosTextInput missing("E:\\MISSING.TXT");
    // Filled beforehand, so that an empty result shows that getline writes to the buffer even when
    // there is no file.
    char buffer[80] = "old";
    getline(missing, buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(missing.eof());
}

// The lines each reader gives until it says there is none left.
std::vector<std::string> GetlineLines(const char* path) {
    DosTextInput in(path);
    std::vector<std::string> lines;
    // The result is tested before the line is stored, so here "AB\n" gives "AB" alone, unlike in
    // Lines.
    for (char buffer[80]; getline(in, buffer);) lines.emplace_back(buffer);
    return lines;
}

std::vector<std::string> DyngetlineLines(const char* path) {
    DosTextInput in(path);
    std::vector<std::string> lines;
    // Starts as null and is handed back on each call, so the reader allocates it and uses it
    // again. Each line is therefore copied out before the next read, and one delete[] at the end
    // is enough.
    char* line = nullptr;
    while (dyngetline(in, &line)) lines.emplace_back(line);
    delete[] line;
    return lines;
}

// dynline's lines, each checked for the length it gives and for holding
// no control character when it is said to be plain.
std::vector<std::string> DynlineLines(const char* path) {
    DosTextInput in(path);
    std::vector<std::string> lines;
    char* buffer = nullptr;
    std::size_t length = 0;
    bool plain = false;
    while (char* line = dynline(in, &buffer, &length, &plain)) {
        EXPECT_EQ(length, std::strlen(line));
        // Checks one direction only: a plain line has no control character. That a line without
        // any is also called plain is left to DynlineSaysWhichLinesArePlain.
        if (plain) {
            EXPECT_EQ(std::count_if(line, line + length, iscontrol), 0) << line;
        }
        lines.emplace_back(line);
    }
    delete[] buffer;
    return lines;
}

TEST_F(MiscTest, EveryLineReaderSaysWhetherThereWasALine) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A line longer than a line buffer grows, and lines beyond the stream's
    // 64 KB buffer, so that their end (a Ctrl-Z among them) is met in a
    // second fill.
    std::string beyond(20000, 'w');
    std::string hundred(99, 'l');
    std::string lines;
    for (int count = 0; count < 1000; ++count) lines += hundred + "\r\n";
    std::vector<std::string> many(1000, hundred);
    // Carriage returns vanish wherever they stand, so "A\rB" reads as "AB" and a lone one after
    // the last line feed is no line. A NUL cuts the line short, but reading goes on after the line
    // feed; that case gives its length of 7, or the string would end at the NUL.
    std::vector<Case> cases = {
        {"AB\nCD", {"AB", "CD"}},
        {"AB\r\nCD\r\n", {"AB", "CD"}},
        {"AB\n\n", {"AB", ""}},
        {"AB\n\r\n", {"AB", ""}},
        {"AB\n\r", {"AB"}},
        {"", {}},
        {"\x1A", {}},
        {"AB\r\n\x1A", {"AB"}},
        {"AB\r\nC\x1A"
         "DE\n",
         {"AB", "C"}},
        {"A\rB\r\nC\r\r\n", {"AB", "C"}},
        {std::string("A\0B\r\nC\n", 7), {"A", "C"}},
        {std::string(maxlinelength + 10, 'm') + "\r\nC\n", {std::string(maxlinelength, 'm'), "C"}},
        {beyond, {beyond}},
        {"\n" + beyond + "\x1A", {"", beyond}},
        {lines, many},
        {lines + "C\x1A"
                 "DE\n",
         [&] {
             // Works on a copy, as the case before needs the thousand lines alone. The "C" counts
             // as a line though Ctrl-Z ends it and not a line feed.
             auto cut = many;
             cut.push_back("C");
             return cut;
         }()},
    };
    for (const Case& c : cases) {
        drives.write("cd/list.txt", c.bytes);
        std::vector<std::string> cut;
        // getline reads into 80 bytes, so it is expected to give the first 79 characters where the
        // other two readers give the whole line.
        for (const std::string& line : c.lines) cut.push_back(line.substr(0, 79));
        EXPECT_EQ(GetlineLines("E:\\LIST.TXT"), cut) << c.bytes.substr(0, 20);
        EXPECT_EQ(DyngetlineLines("E:\\LIST.TXT"), c.lines) << c.bytes.substr(0, 20);
        EXPECT_EQ(DynlineLines("E:\\LIST.TXT"), c.lines) << c.bytes.substr(0, 20);
    }
    EXPECT_TRUE(GetlineLines("E:\\MISSING.TXT").empty());
    EXPECT_TRUE(DyngetlineLines("E:\\MISSING.TXT").empty());
    EXPECT_TRUE(DynlineLines("E:\\MISSING.TXT").empty());
}

// The NUL line is the subtle one: it reads as "N", yet is not plain, so the flag also covers bytes
// that the returned string no longer shows. The length of 26 keeps the text from ending at that
// NUL.
TEST_F(MiscTest, DynlineSaysWhichLinesArePlain) {
    // Every control character counts, wherever it stands; the line ends
    // do not.
    drives.write("cd/list.txt", std::string("plain\r\nA\tB\r\n\x7F\nA\x1B\r\nN\0\nlast\n", 26));
    DosTextInput in("E:\\LIST.TXT");
    in.starts_in_utf8();  // as the import asks first, which reads the text
    char* buffer = nullptr;
    std::size_t length = 0;
    std::vector<std::pair<std::string, bool>> lines;
    bool plain = false;
    while (char* line = dynline(in, &buffer, &length, &plain)) lines.emplace_back(line, plain);
    delete[] buffer;
    std::vector<std::pair<std::string, bool>> expected = {{"plain", true},  {"A\tB", false}, {"\x7F", false},
                                                          {"A\x1B", false}, {"N", false},    {"last", true}};
    EXPECT_EQ(lines, expected);
}

TEST_F(MiscTest, DyngetlineGrowsInStepsOfAHundred) {
    drives.write("cd/long.txt", std::string(250, 'a') + "\nshort\n");
    DosTextInput in("E:\\LONG.TXT");
    char* line = nullptr;
    dyngetline(in, &line);
    EXPECT_EQ(std::string(line), std::string(250, 'a'));
    EXPECT_EQ(dyn_sizeof(&line), 300u);
    dyngetline(in, &line);
    EXPECT_STREQ(line, "short");
    EXPECT_EQ(dyn_sizeof(&line), 300u) << "a buffer never shrinks";
    delete[] line;

    // Stored one character at a time, as dyngetline stores them.
    struct Step {
        std::size_t text;
        std::size_t size;
    };
    // The buffer grows once the text comes within five characters of its size: 94 characters still
    // fit in 100, the 95th makes it 200, and the 195th makes it 300.
    for (Step step : {Step{94, 100}, Step{95, 200}, Step{194, 200}, Step{195, 300}}) {
        char* buffer = nullptr;
        // The call on a null pointer makes the first block, so there is room before the first
        // character is stored.
        checklength(&buffer);
        for (std::size_t length = 0; length < step.text; ++length) {
            buffer[length] = 'b';
            // checklength gets nothing but the pointer, so the text must be terminated before each
            // call.
            buffer[length + 1] = '\0';
            checklength(&buffer);
        }
        EXPECT_EQ(dyn_sizeof(&buffer), step.size) << step.text;
        EXPECT_EQ(std::strlen(buffer), step.text);
        delete[] buffer;
    }
}

TEST_F(MiscTest, DyngetlineKeepsAtMostTheLongestLine) {
    drives.write("cd/huge.txt", std::string(maxlinelength + 5000, 'h') + "\nnext\n");
    DosTextInput in("E:\\HUGE.TXT");
    char* line = nullptr;
    dyngetline(in, &line);
    EXPECT_EQ(std::strlen(line), maxlinelength);
    // The 5000 characters over the limit must not enlarge the buffer either. They are skipped up
    // to the line feed, so the next read gives "next".
    EXPECT_LT(dyn_sizeof(&line), maxlinelength + 200);
    dyngetline(in, &line);
    EXPECT_STREQ(line, "next");
    delete[] line;
}

TEST(StringUtilities, TrimTruncateRemovedot) {
    struct Trim {
        const char* in;
        const char* out;
    };
    // Only spaces at the two ends go; those inside the text and a tab stay.
    for (Trim c : {Trim{"  A B  ", "A B"}, Trim{"   ", ""}, Trim{"", ""}, Trim{"\tA ", "\tA"}}) {
        char text[16];
        std::strcpy(text, c.in);
        trimstr(text);
        EXPECT_STREQ(text, c.out) << '"' << c.in << '"';
    }
    struct Cut {
        int16_t length;
        const char* out;
    };
    // A length beyond the text leaves it as it is, and a negative one empties it just as 0 does.
    for (Cut c : {Cut{4, "ABCD"}, Cut{10, "ABCDEFGHIJ"}, Cut{12, "ABCDEFGHIJ"}, Cut{0, ""}, Cut{-3, ""}}) {
        char text[16] = "ABCDEFGHIJ";
        truncate(text, c.length);
        EXPECT_STREQ(text, c.out) << c.length;
    }
    for (Trim c : {Trim{"SHAREWAR.E95", "SHAREWARE95"}, Trim{"MYDISK", "MYDISK"}, Trim{"CD.1", "CD1"}}) {
        char text[16];
        std::strcpy(text, c.in);
        removedot(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST_F(MiscTest, FileCountAndFileexist) {
    drives.write("cd/games/a.zip", "");
    drives.write("cd/games/b.zip", "");
    drives.write("cd/games/files.bbs", "");
    drives.write("cd/games/.hidden", "");
    drives.write("cd/games/sub/c.zip", "");
    // Counts a.zip, b.zip and files.bbs, but neither the dot file nor the folder sub.
    EXPECT_EQ(FileCount("E:\\GAMES\\"), 3);
    EXPECT_EQ(FileCount("E:\\NONE\\"), 0);
    EXPECT_EQ(fileexist("E:\\GAMES\\A.ZIP"), 1);
    EXPECT_EQ(fileexist("E:\\GAMES\\SUB"), 0) << "a folder is no file";
    EXPECT_EQ(fileexist("E:\\GAMES\\NONE.ZIP"), 0);
    EXPECT_EQ(GetVolumeLabel('E'), "") << "a plain folder has no label";
    EXPECT_EQ(GetVolumeLabel('Q'), "");
}

// The label goes into every area record: a control character that an
// image's volume identifier holds stands as a space.
TEST(VolumeLabel, AControlCharacterOfAnImagesLabelIsASpace) {
    ScratchDir scratch;
    scratch.write("tree/README.TXT", "read me");
    std::filesystem::path iso = scratch.path() / "cd.iso";
    ASSERT_TRUE(MakeIso(scratch.path() / "tree", iso, "ABCXDEF"));
    std::string bytes = ReadBytes(iso);
    // An ISO 9660 image has its primary volume descriptor in sector 16, with the volume identifier
    // 40 bytes in: 16 * 2048 + 40 = 32808. The check below makes sure of the place before a byte
    // there is overwritten.
    constexpr std::size_t volumeid = 16 * 2048 + 40;
    ASSERT_EQ(bytes.substr(volumeid, 7), "ABCXDEF");
    bytes[volumeid + 3] = '\x1B';
    WriteBytes(iso, bytes);
    setenv("PELMO_DRIVE_E", iso.c_str(), 1);
    dos_reset();
    EXPECT_EQ(GetVolumeLabel('E'), "ABC DEF");
    // The variable would outlive this test and leave the image on E: for later ones.
    unsetenv("PELMO_DRIVE_E");
    dos_reset();
}

TEST_F(MiscTest, CheckfilenameNameTable) {
    std::vector<std::vector<std::string>> table = {
        {"ABCDEFGH", "ABCDEF~1", "ABCDEF~2", "ABCDEF~3"}, {"ABCDEFG", "ABCDEF~1", "ABCDEF~2", "ABCDEF~3"},
        {"ABCDEF", "ABCDEF~1", "ABCDEF~2", "ABCDEF~3"},   {"ABCDE", "ABCDE~1", "ABCDE~~1", "ABCDE~~2"},
        {"ABCD", "ABCD~1", "ABCD~1~1", "ABCD~1~2"},       {"ABC", "ABC~1", "ABC~1~1", "ABC~1~~1"},
    };
    // Each row holds the name asked for, then what successive calls give. A taken name is cut to
    // six characters and gets ~1; if that is still shorter than eight and taken, it is treated the
    // same way again: ABC, ABC~1, ABC~1~1, then ABC~1~ and ~1. At eight characters only the last
    // one counts on.
    for (const std::vector<std::string>& row : table) {
        for (const std::string& expected : row) {
            char name[9];
            std::strcpy(name, row.front().c_str());
            EXPECT_TRUE(checkfilename(name, &config));
            EXPECT_EQ(std::string(name), expected) << row.front();
            TouchFA(expected);  // the name is now taken: the next call goes on
        }
        // The first three rows share ABCDEF~1 to ABCDEF~3, so without an empty folder the second
        // would start at ABCDEF~4.
        std::filesystem::remove_all(drives.host("bbs/fa"));
        std::filesystem::create_directories(drives.host("bbs/fa"));
    }
}

TEST_F(MiscTest, CheckfilenamePastNineAndExhausted) {
    TouchFA("GAMESXYZ");
    for (char c = '1'; c <= '9'; ++c) TouchFA(std::string("GAMESX~") + c);
    char name[9] = "GAMESXYZ";
    EXPECT_TRUE(checkfilename(name, &config));
    EXPECT_STREQ(name, "GAMESX~A");
    // After the nine digits come 26 letters, so 35 variants and the name itself can be taken
    // before checkfilename gives up.
    for (char c = 'A'; c <= 'Z'; ++c) TouchFA(std::string("GAMESX~") + c);
    std::strcpy(name, "GAMESXYZ");
    EXPECT_FALSE(checkfilename(name, &config)) << "every name it can make is taken";
}

TEST_F(MiscTest, CheckfilenameTestsWhereTheFaFileIsMade) {
    drives.write("bbs/FACDUTILS.FA", "");
    std::strcpy(config.falocation, "C:\\FA");  // no closing backslash: the files are C:\FACDUTILS.FA
    char name[9] = "CDUTILS";
    EXPECT_TRUE(checkfilename(name, &config));
    EXPECT_STREQ(name, "CDUTIL~1");
    std::strcpy(config.falocation, "C:\\FA\\");
    std::strcpy(name, "CDUTILS");
    EXPECT_TRUE(checkfilename(name, &config));
    EXPECT_STREQ(name, "CDUTILS");
    // name still holds CDUTILS, which the last call found free and left unchanged.
    config.falocation[0] = '\0';  // the files are made in the current folder
    drives.write("CDUTILS.FA", "");
    EXPECT_TRUE(checkfilename(name, &config));
    EXPECT_STREQ(name, "CDUTIL~1");
}

TEST_F(MiscTest, CheckfilenameSeesTheFaFileJustCreated) {
    char name[9] = "DOCS";
    EXPECT_TRUE(checkfilename(name, &config));  // the FA folder is cached now
    // Created after the folder was first looked at: a stale listing would give DOCS again.
    DosFile fa;
    ASSERT_TRUE(fa.open("C:\\FA\\DOCS.FA", "ab"));
    fa.close();
    EXPECT_TRUE(checkfilename(name, &config));
    EXPECT_STREQ(name, "DOCS~1");
}

TEST_F(MiscTest, MakeFileName) {
    struct Case {
        const char* prefix;
        const char* path;
        const char* existing;
        const char* name;
    };
    std::vector<Case> cases = {
        {"", "D:\\GAMES\\", "", "GAMES"},
        {"", "D:\\UTILITIES", "", "UTILITIE"},
        {"CD", "D:\\GAMES\\ARCADE\\", "", "CDARCADE"},
        {"CD", "D:\\GAMES\\ARCADE\\", "CDARCADE", "CDARCA~1"},
        {"", "E:\\", "", "ROOT"},
        {"CD", "E:\\", "", "CDROOT"},
        {"", "E:GAMES", "", "GAMES"},
        {"", "E:", "", "ROOT"},
        {"", "E:\\WIN3.1\\", "", "WIN3_1"},
        {"", "E:\\MY GAMES\\", "", "MY_GAMES"},
        {"", "E:\\games\\", "", "games"},
    };
    // The .FA files stay from row to row, so the row that expects CDARCADE must come before the
    // one that creates it. The prefix goes in through area.filename and counts towards the eight
    // characters.
    for (const Case& c : cases) {
        if (*c.existing != '\0') TouchFA(c.existing);
        farearec area{};
        cstringtop(area.filename, c.prefix);
        char result[9];
        EXPECT_TRUE(MakeFileName(c.path, result, &area, &config));
        EXPECT_STREQ(result, c.name) << c.path;
    }
    // CDARCADE is still taken from the table, so with CDARCA~1 gone too the next name is CDARCA~2.
    TouchFA("CDARCA~1");
    farearec area{};
    cstringtop(area.filename, "CD");
    char result[9];
    EXPECT_TRUE(MakeFileName("D:\\GAMES\\ARCADE\\", result, &area, &config));
    EXPECT_STREQ(result, "CDARCA~2");
}

TEST(CurrentDate, CtimeTextWithoutLineFeed) {
    // The expected texts are in UTC, so the zone is set before the first date is made: 100 seconds
    // after the epoch is 00:01:40.
    setenv("TZ", "UTC", 1);
    tzset();
    clock_pin(100);
    EXPECT_STREQ(currentdate(), "Thu Jan  1 00:01:40 1970");
    clock_pin(819641109);
    EXPECT_STREQ(currentdate(), "Fri Dec 22 14:05:09 1995");
    // A pinned clock would otherwise stay pinned for the tests that follow.
    clock_unpin();
}

}  // namespace
