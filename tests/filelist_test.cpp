/*
 * Checks how a CD's file list becomes .FA and .FAD records, first through the helpers for names,
 * descriptions and the counter window, then through whole imports of one area. The import tests
 * share a fixture that sets up the area's folders, runs importfiles on them and gives back the two
 * output files, the log and the running totals. Lists and CD files have to be in place before
 * Import is called, as it works from what is on disk then. Expected records are built in list
 * order, because an .FA record holds the offset of its text in the .FAD file.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/init.h"
#include "core/pasfunc.h"
#include "import/descshape.h"
#include "import/imptdesc.h"
#include "import/miscfunc.h"
#include "import/stattotals.h"
#include "support/cdimport.h"
#include "support/screen.h"

using namespace std::string_literals;

namespace {

// VerifyLength rewrites the buffer in place to 12 characters, so 13 bytes hold them and the
// terminator. The name itself may have at most 12 characters, as strcpy copies without a limit.
std::string Verified(const std::string& name) {
    char buffer[13];
    std::strcpy(buffer, name.c_str());
    VerifyLength(buffer);
    return buffer;
}

// The text as ReformatDesc shapes it; the length ShapeDesc gives for it
// must be the shaped text's.
std::string Wrapped(const std::string& text) {
    // Starts as null; imptchecklength has to make room before the text is copied in. ShapeDesc is
    // given the pointer's address as well, so the result is read through buffer afterwards and
    // copied into a string before the array is deleted.
    char* buffer = nullptr;
    imptchecklength(&buffer, text.c_str());
    std::strcpy(buffer, text.c_str());
    std::size_t length = ShapeDesc(&buffer);
    std::string wrapped = buffer;
    EXPECT_EQ(length, wrapped.size()) << text;
    delete[] buffer;
    return wrapped;
}

std::string Word(std::size_t length, char letter) { return std::string(length, letter); }

TEST(VerifyLength, PadsTheNameBeforeItsExtensionAndUpperCases) {
    struct Case {
        std::string name, expected;
    };
    // The padding brings the whole name to 12 characters and goes before the last dot, not up to a
    // fixed column: "a.b.cd" keeps "A.B", gets six spaces and ends in ".CD". Without a dot the
    // spaces go at the end.
    std::vector<Case> cases = {
        {"foo.zip", "FOO     .ZIP"},      {"README", "README      "},      {"A.B", "A         .B"},
        {"filename.txt", "FILENAME.TXT"}, {"ABCDEFGHIJK", "ABCDEFGHIJK "}, {"a.b.cd", "A.B      .CD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Verified(c.name), c.expected) << c.name;
}

TEST(ReformatDesc, WrapsWordsAtFortyFiveColumns) {
    struct Case {
        std::string text, expected;
    };
    std::string a = Word(20, 'a'), b = Word(20, 'b');
    // The two 20-letter words and their space take 41 columns: a space and three letters more make
    // exactly 45 and stay, five letters make 47 and go to the next line. A word of 46 gets a line
    // of its own even when it comes first, which is why that result begins with a carriage return;
    // one of 45 does not.
    std::vector<Case> cases = {
        {a + " " + b + " " + Word(5, 'c'), a + " " + b + "\r" + Word(5, 'c')},
        {a + " " + b + " " + Word(3, 'c'), a + " " + b + " " + Word(3, 'c')},
        {Word(46, 'x') + " y", "\r" + Word(46, 'x') + "\ry"},
        {Word(45, 'x') + " y", Word(45, 'x') + "\ry"},
        {"x " + Word(50, 'L') + " y z", "x\r" + Word(50, 'L') + "\ry z"},
        {a + " " + b + "  " + Word(3, 'c') + " " + a, a + " " + b + " " + Word(3, 'c') + "\r" + a},
        // Tabs and other control characters separate words as spaces do.
        {"  one   two\tthree  ", "one two three"},
        {"a\t\tb \t c\x1B[1m\x07", "a b c [1m"},
        {"\t\x07", ""},
        {Word(15, 'p') + " " + Word(15, 'q') + "\t" + Word(16, 'r') + "\x7F" + Word(3, 's'),
         Word(15, 'p') + " " + Word(15, 'q') + "\r" + Word(16, 'r') + " " + Word(3, 's')},
        {"     ", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text), c.expected) << c.text;
}

// The test for text that is single-spaced already looks at sixteen bytes
// at a time: a tab or a second space anywhere, in a block or after the
// last one, still makes the text collapse.
TEST(ReformatDesc, FindsEverySeparatorToCollapseWhereverItStands) {
    // These are 44 characters, so even with one space doubled (45) nothing wraps and only the
    // collapsing is tested. They make two blocks of sixteen and twelve characters over, with
    // spaces from index 2 to 41 in steps of three, so that they fall at differing places in the
    // blocks.
    const std::string words = "ab cd ef gh ij kl mn op qr st uv wx yz 01 23";
    ASSERT_EQ(Wrapped(words), words);
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (words[at] != ' ') continue;
        std::string tabbed = words, doubled = words;
        tabbed[at] = '\t';
        doubled.insert(at, " ");
        EXPECT_EQ(Wrapped(tabbed), words) << at;
        EXPECT_EQ(Wrapped(doubled), words) << at;
    }
}

TEST(GetDesc, TakesThePartFromTheColumnAndJoinsWithASpace) {
    struct Step {
        std::string line;
        int16_t column;
        std::string description;
    };
    // The steps build on one description and depend on their order. Columns count from 1:
    // "FOO.ZIP" and six spaces fill 13, so column 14 starts at "First"; column 0 takes the whole
    // line. The last step shows two spaces because the empty part before it had already left one.
    std::vector<Step> steps = {
        {"FOO.ZIP      First part  ", 14, "First part"},
        {"                              more text", 31, "First part more text"},
        {"short", 14, "First part more text "},  // an empty part leaves a space that the wrapping drops
        {"whole line", 0, "First part more text  whole line"},
    };
    char* description = nullptr;
    for (const Step& step : steps) {
        // GetDesc takes a writable pointer, so it works on a copy and the step's own line stays
        // whole for the failure message.
        std::string line = step.line;
        GetDesc(line.data(), step.column, &description);
        EXPECT_EQ(std::string(description), step.description) << step.line;
    }
    delete[] description;
}

TEST(GetDesc, KeepsAtMostTheLongestDescriptionTelegardCanHold) {
    char* description = nullptr;
    std::string part(1000, 'w');
    // Forty parts of 1000 letters and the 39 spaces between them offer 40039 characters, so the
    // limit is reached on the way and the later calls must add nothing. The length has to stay
    // below the buffer's size, not equal it, to leave room for the terminator.
    for (int i = 0; i < 40; ++i) {
        std::string line = part;
        GetDesc(line.data(), 1, &description);
    }
    EXPECT_EQ(std::strlen(description), maxdesclength);
    EXPECT_LT(std::strlen(description), dyn_sizeof(&description));
    delete[] description;
}

TEST(PrintStatInfo, WritesTheFourCountersInCyan) {
    ClearWholeScreen();
    PrintStatInfo(1, 12345, 300, 2000000000);
    EXPECT_EQ(RowText(9, 29, 48), "1 files             ");
    EXPECT_EQ(RowText(10, 29, 48), "12345 bytes         ");
    EXPECT_EQ(RowText(12, 27, 46), "300 files           ");
    EXPECT_EQ(RowText(13, 27, 46), "2000000000 bytes    ");
    // AttrAt takes the column first, while RowText takes the row first. Column 46 is the last of
    // the 20 in its field, so the colour is checked on the padding too and not just on the digits.
    EXPECT_EQ(AttrAt(29, 9), 3);
    EXPECT_EQ(AttrAt(46, 13), 3);
}

// A DVD image holds more files and bytes than 16-bit counts and 32-bit
// totals can hold; the window must not show them wrapped round.
TEST(PrintStatInfo, CountsBeyondTheOldWidths) {
    ClearWholeScreen();
    // Each value is past a limit: 40000 and 100000 do not fit a signed 16-bit count, 3000000000 is
    // above the signed 32-bit maximum, and 5000000000 would show as 705032704 if cut to 32 bits.
    PrintStatInfo(40000, 3000000000LL, 100000, 5000000000LL);
    EXPECT_EQ(RowText(9, 29, 48), "40000 files         ");
    EXPECT_EQ(RowText(10, 29, 48), "3000000000 bytes    ");
    EXPECT_EQ(RowText(12, 27, 46), "100000 files        ");
    EXPECT_EQ(RowText(13, 27, 46), "5000000000 bytes    ");
}

// One area of the CD: E:\GAMES\ with its FILES.BBS, imported into C:\FA\GAMES.
class FileListImport : public ::testing::Test {
protected:
    FileListImport() {
        InitArea(&rig.config, &area);
        cstringtop(area.name, "Games");
        cstringtop(area.filename, "GAMES");
        cstringtop(area.dlpath, "E:\\GAMES\\");
        rig.cdfolder("games");
    }
    // Gives -1 when entries were written and 0 when the area gave nothing or was abandoned. The
    // totals in files and bytes are changed by the call, so a test that imports repeatedly keeps
    // adding to them.
    int16_t Import() { return importfiles(&rig.config, area, rig.definition, files, bytes, rig.log); }
    std::string Fa() const { return rig.bbs("FA/GAMES.FA"); }
    std::string Fad() const { return rig.bbs("FA/GAMES.FAD"); }

    CdImport rig;
    farearec area{};
    // The totals start above zero so that a test can tell adding to them from overwriting them.
    int64_t files = 10;
    int64_t bytes = 5000;
};

TEST_F(FileListImport, WritesEntriesWithSizesDatesAndWrappedDescriptions) {
    rig.definition.desclineskip = 2;
    rig.cd("games/foo.zip", std::string(100, 'f'));
    rig.cd("games/bar.arj", std::string(200, 'b'));
    // This text is 44 characters long, so "more" from the continuation line no longer fits in 45
    // columns and the join becomes a carriage return.
    std::string first = "A game of " + Word(30, 'x') + " and";
    rig.cd("games/files.bbs", "Heading one\r\nHeading two\r\n"
                              "FOO.ZIP      " +
                                  first + "\r\n" + std::string(30, ' ') +
                                  "more text\r\n"
                                  "\r\n"
                                  "bar.arj      Another\r\n");
    EXPECT_EQ(Import(), -1);
    std::string foo = "A game of " + Word(30, 'x') + " and\rmore text";
    // A .FAD record takes 13 bytes besides its text. The first text has 44 + 1 + 9 = 54
    // characters, so the second record starts at 67.
    EXPECT_EQ(Fa(), FaRecord("FOO     .ZIP", 0, static_cast<int16_t>(foo.size()), 100) +
                        FaRecord("BAR     .ARJ", static_cast<int32_t>(13 + foo.size()), 7, 200));
    EXPECT_EQ(Fad(), FadRecord("FOO     .ZIP", foo) + FadRecord("BAR     .ARJ", "Another"));
    EXPECT_EQ(files, 12);
    EXPECT_EQ(bytes, 5300);
    EXPECT_EQ(rig.loglines(), (std::vector<std::string>{"+ Area Description: Games", "+ Files Imported:   2",
                                                        "+ Bytes Imported:   300"}));
    // The upper rows show this area's own count, the lower ones the running total: 5000 + 100 +
    // 200 gives 5300.
    EXPECT_EQ(RowText(9, 29, 48), "2 files             ");
    EXPECT_EQ(RowText(13, 27, 46), "5300 bytes          ");
}

TEST_F(FileListImport, ListsWithoutFileLinesWriteNothing) {
    rig.definition.desclineskip = 2;
    struct Case {
        const char* name;
        std::string list;
    };
    // The two heading lines are skipped first, so a case is empty if nothing is left after them.
    // Lines end at a line feed: with carriage returns only, the whole list is one line and goes
    // with the heading.
    std::vector<Case> cases = {
        {"heading only", "Heading\r\nHeading\r\n"},
        {"missing list", ""},
        {"empty lines after the heading", "Heading\r\nHeading\r\n\r\n\n\r\n"},
        {"a last heading line without line feed", "Heading\r\nHeading"},
        {"Ctrl-Z after the heading", "Heading\r\nHeading\r\n\x1A"
                                     "FOO.ZIP      after the end\r\n"},
        {"carriage returns only", "Heading\rHeading\rFOO.ZIP      one\rBAR.ZIP      two\r"},
    };
    for (const Case& c : cases) {
        // Without this the list of the case before would still be there for "missing list", which
        // writes none.
        std::filesystem::remove(rig.cdpath("games/files.bbs"));
        if (!c.list.empty()) rig.cd("games/files.bbs", c.list);
        EXPECT_EQ(Import(), 0) << c.name;
        EXPECT_FALSE(std::filesystem::exists(rig.bbspath("FA/GAMES.FA"))) << c.name;
    }
    EXPECT_TRUE(rig.loglines().empty());
}

TEST_F(FileListImport, OddBytesInTheListNeverOverflowAField) {
    rig.cd("games/a.zip", "a");
    // A NUL ends the text of its line, a name longer than 12 keeps its
    // first 12 characters, files not on the CD are still entered, ^Z ends
    // the list.
    rig.cd("games/files.bbs", "A.ZIP        one\r\nB.ZIP        t\0wo\r\n"s + "VERYLONGNAME.ZIP tail\nC.ZIP\n\x1A" +
                                  "D.ZIP        unseen\n");
    EXPECT_EQ(Import(), -1);
    EXPECT_EQ(Fa(), FaRecord("A       .ZIP", 0, 3, 1) + FaRecord("B       .ZIP", 16, 1, 0, 0) +
                        FaRecord("VERYLONGNAME", 30, 8, 0, 0) + FaRecord("C       .ZIP", 51, 26, 0, 0));
    EXPECT_EQ(Fad(), FadRecord("A       .ZIP", "one") + FadRecord("B       .ZIP", "t") +
                         FadRecord("VERYLONGNAME", "ZIP tail") +
                         FadRecord("C       .ZIP", "<No Description Available>"));
    std::vector<std::string> log = rig.loglines();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "! Error: File Not Found: E:\\GAMES\\B.ZIP");
    EXPECT_EQ(log[1], "! Error: File Not Found: E:\\GAMES\\VERYLONGNAME");
    EXPECT_EQ(log[2], "! Error: File Not Found: E:\\GAMES\\C.ZIP");
    EXPECT_EQ(log[4], "+ Files Imported:   4");
}

// One file's entry as the list should give it.
struct Entry {
    std::string fbname, description;
    // The zeros are what a file that is not on the CD gets, so such entries can leave both out.
    int32_t size = 0, date = 0;
};

// The .FA and .FAD bytes of the entries, in order.
std::pair<std::string, std::string> Written(const std::vector<Entry>& entries) {
    std::string fa, fad;
    for (const Entry& e : entries) {
        // The offset is the .FAD length so far, so it must be taken before this entry's text is
        // appended.
        fa += FaRecord(e.fbname, static_cast<int32_t>(fad.size()), static_cast<int16_t>(e.description.size()), e.size,
                       e.date);
        fad += FadRecord(e.fbname, e.description);
    }
    return {fa, fad};
}

// FILES.BBS as real CDs have it, laid out with tabs: the columns of the
// definition (14 and 31 here) would cut such lines in the wrong places.
TEST_F(FileListImport, TabsLayOutAListWhateverItsColumnsSay) {
    rig.cd("games/foo.zip", std::string(10, 'f'));
    rig.cd("games/bar.zip", std::string(20, 'b'));
    const Entry foo{"FOO     .ZIP", "", 10, filetime}, bar{"BAR     .ZIP", "", 20, filetime};
    auto with = [](Entry entry, const std::string& description) {
        entry.description = description;
        return entry;
    };
    struct Case {
        const char* name;
        std::string list;
        std::vector<Entry> entries;
    };
    // A tab after the name or in a line's indent makes the text start behind it; with spaces alone
    // the column decides. So "12K" is dropped, as "A game" stands at column 14, and "cut" is
    // dropped, as "more" stands at column 31. Other control characters act like the tab: \x01 ends
    // the name at "BAR" and ".ZIP x" becomes its text.
    const std::vector<Case> cases = {
        {"a tab after the name", "FOO.ZIP\tA game\r\n", {with(foo, "A game")}},
        {"tabs and spaces after the name",
         "FOO.ZIP \t \tA game\r\nBAR.ZIP\t\tBar\r\n",
         {with(foo, "A game"), with(bar, "Bar")}},
        {"spaces only: the column", "FOO.ZIP  12K A game\r\n", {with(foo, "A game")}},
        {"tab-indented continuation lines",
         "FOO.ZIP\tA game\r\n\tof tabs\r\n\t\t  and more\r\n",
         {with(foo, "A game of tabs and more")}},
        {"spaces then a tab", "FOO.ZIP\tA game\r\n   \tmore\r\n", {with(foo, "A game more")}},
        {"space-indented continuation: the column",
         "FOO.ZIP\tA\r\n    cut" + std::string(23, ' ') + "more\r\n",
         {with(foo, "A more")}},
        {"tabs inside a description", "FOO.ZIP\tA\tgame\t\twith tabs\t\r\n", {with(foo, "A game with tabs")}},
        {"a tab ends a long name", "VERYLONGNAME.ZIP\tlong\r\n", {{"VERYLONGNAME", "long"}}},
        {"a line of tabs only", "FOO.ZIP\tA game\r\n\t\t\r\nBAR.ZIP\tBar\r\n", {with(foo, "A game"), with(bar, "Bar")}},
        {"other control characters",
         "FOO.ZIP\tRed \x1B[31mtext\x07\r\n\x0C\r\nBAR\x01.ZIP      x\r\n",
         {with(foo, "Red [31mtext"), {"BAR         ", ".ZIP x"}}},
    };
    for (const Case& c : cases) {
        // An import adds to a pair that is already there, so the records of the case before would
        // otherwise come first.
        std::filesystem::remove(rig.bbspath("FA/GAMES.FA"));
        std::filesystem::remove(rig.bbspath("FA/GAMES.FAD"));
        rig.cd("games/files.bbs", c.list);
        EXPECT_EQ(Import(), -1) << c.name;
        auto [fa, fad] = Written(c.entries);
        EXPECT_EQ(Fa(), fa) << c.name;
        EXPECT_EQ(Fad(), fad) << c.name;
    }
    std::string log = rig.bbs("pelmo.log");
    for (char c : log) EXPECT_TRUE(c == '\r' || c == '\n' || !iscontrol(c)) << static_cast<int>(c);
}

// DOS file sizes go up to 4 GB: one of 3 GB (sparse on the CD folder) is
// counted as such, and its record holds those 32 bits as they are.
TEST_F(FileListImport, AFileOfThreeGigabytesCountsWhole) {
    constexpr uint32_t big = 3000000000u;
    rig.cd("games/big.iso", "");
    std::filesystem::resize_file(rig.cdpath("games/big.iso"), big);
    // Resizing changes the file's time, so it is set back to the one the expected record holds.
    utimbuf times{filetime, filetime};
    utime(rig.cdpath("games/big.iso").c_str(), &times);
    rig.cd("games/files.bbs", "BIG.ISO      A disc\r\n");
    EXPECT_EQ(Import(), -1);
    // The cast keeps the 32 bits, which read as -1294967296 when signed; the total below must add
    // the unsigned value instead.
    EXPECT_EQ(Fa(), FaRecord("BIG     .ISO", 0, 6, static_cast<int32_t>(big)));
    EXPECT_EQ(bytes, 5000 + int64_t{big});
    EXPECT_EQ(rig.loglines().back(), "+ Bytes Imported:   3000000000");
}

TEST_F(FileListImport, AFailedWriteAbandonsTheArea) {
    for (const char* name : {"a", "b", "c"}) rig.cd(std::string("games/") + name + ".zip", "data");
    rig.cd("games/files.bbs", "A.ZIP        one\nB.ZIP        two\nC.ZIP        three\n");
    {
        // Room for two .FA records and the log, not for the third record.
        FileSizeLimit limit(200);
        EXPECT_EQ(Import(), 0);
    }
    // The records written before the failure must not be counted: the totals are as they were
    // before the call.
    EXPECT_EQ(files, 10);
    EXPECT_EQ(bytes, 5000);
    // Made by this area, so removed again: no orphans hold the name.
    EXPECT_FALSE(std::filesystem::exists(rig.bbspath("FA/GAMES.FA")));
    EXPECT_FALSE(std::filesystem::exists(rig.bbspath("FA/GAMES.FAD")));
    EXPECT_EQ(rig.loglines(),
              (std::vector<std::string>{"! Error: Unable To Write Telegard FA/FAD Files: File too large",
                                        "! Error: C:\\FA\\GAMES.FA", "! Error: C:\\FA\\GAMES.FAD"}));
}

// A pair that was there before the area (a base name used again) is cut
// back to what it held, not removed.
TEST_F(FileListImport, AFailedWriteCutsAnExistingPairBack) {
    for (const char* name : {"a", "b", "c"}) rig.cd(std::string("games/") + name + ".zip", "data");
    rig.cd("games/files.bbs", "A.ZIP        one\nB.ZIP        two\nC.ZIP        three\n");
    std::filesystem::create_directories(rig.bbspath("FA"));
    // With 93 bytes there already, the limit of 200 leaves 107 for new records, too few for all
    // three.
    std::ofstream(rig.bbspath("FA/GAMES.FA"), std::ios::binary) << std::string(93, 'o');
    std::ofstream(rig.bbspath("FA/GAMES.FAD"), std::ios::binary) << std::string(20, 'd');
    {
        FileSizeLimit limit(200);
        EXPECT_EQ(Import(), 0);
    }
    // The old bytes must come back exactly, so neither a part of a new record nor a shortened old
    // one may remain.
    EXPECT_EQ(Fa(), std::string(93, 'o'));
    EXPECT_EQ(Fad(), std::string(20, 'd'));
    EXPECT_EQ(rig.loglines().front(), "! Error: Unable To Write Telegard FA/FAD Files: File too large");
}

}  // namespace
