/*
 * Checks which command code a program's arguments select, and what the banner and syntax help put
 * on the screen. The parsing tests hand an argument vector to SaveArguments and then call
 * ParseCommandLine, which reads the saved arguments, so that order matters. The screen test draws
 * on the text screen in memory and reads rows, attributes and the cursor back from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmdline.h"
#include "core/init.h"
#include "support/screen.h"
#include "ui/banner.h"

namespace {

// The strings are taken by value because parsing upper-cases an argument in place. argv points
// into these copies, which must stay alive until ParseCommandLine has returned.
int16_t Parse(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    SaveArguments(static_cast<int>(argv.size()), argv.data());
    return ParseCommandLine();
}

TEST(CommandLine, SwitchTable) {
    struct Case {
        std::vector<std::string> arguments;
        int16_t code;
    };
    // With no argument the result is help. Switch letters match in either case, but the switch
    // must be exactly one letter long: "/C2" and even "/C " are unknown. An unrecognised argument
    // that starts with two dashes gives commandbadword instead, so "-h" is help and "--h" is not.
    // The first argument decides, as "/C" followed by "/I" shows.
    std::vector<Case> cases = {
        {{"pelmo"}, commandhelp},
        {{"pelmo", "/?"}, commandhelp},
        {{"pelmo", "-h"}, commandhelp},
        {{"pelmo", "-H"}, commandhelp},
        {{"pelmo", "-?"}, commandhelp},
        {{"pelmo", "--h"}, commandbadword},
        {{"pelmo", "/w", "drives"}, commandwords},
        {{"pelmo", "/C"}, commandconfig},
        {{"pelmo", "/c"}, commandconfig},
        {{"pelmo", "/I"}, commandimport},
        {{"pelmo", "/i"}, commandimport},
        {{"pelmo", "/X"}, commandindexer},
        {{"pelmo", "-x"}, commandindexer},
        {{"pelmo", "/Q"}, commandunknown},
        {{"pelmo", "/CI"}, commandunknown},
        {{"pelmo", "C"}, commandunknown},
        // "-" stands for "/", as DOS programs commonly took both.
        {{"pelmo", "-I"}, commandimport},
        {{"pelmo", "-b", "E:", "1"}, commandbatch},
        {{"pelmo", "-Q"}, commandunknown},
        {{"pelmo", "-"}, commandunknown},
        {{"pelmo", "--help"}, commandhelp},
        {{"pelmo", "--HELP"}, commandhelp},
        {{"pelmo", "--version"}, commandversion},
        {{"pelmo", "--verbose"}, commandbadword},
        {{"pelmo", "--"}, commandbadword},
        {{"pelmo", "/C2"}, commandunknown},
        {{"pelmo", "/C "}, commandunknown},
        {{"pelmo", "/C", "/I"}, commandconfig},
        {{"pelmo", "/B"}, commandbatch},
        {{"pelmo", "/b", "E:", "1"}, commandbatch},
        {{"pelmo", "/BA"}, commandunknown},
        {{"pelmo", "/L"}, commandlist},
        {{"pelmo", "/v"}, commandverify},
        {{"pelmo", "/r", "E:\\"}, commandremove},
        {{"pelmo", "/LV"}, commandunknown},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.arguments), c.code) << c.arguments.back();
}

TEST(CommandLine, ArgumentIsUpperCasedInPlace) {
    std::string program = "pelmo", argument = "/i";
    // argv points straight at the string's own storage, so the change made by the parser can be
    // read from the string afterwards.
    char* argv[] = {program.data(), argument.data()};
    SaveArguments(2, argv);
    ParseCommandLine();
    EXPECT_EQ(argument, "/I");
}

TEST(CommandLine, BannerAndSyntaxHelp) {
    // DisplayInfo must come before DisplayCommandLine: the expected rows have the banner on top
    // and the syntax list starting on row 3.
    ClearWholeScreen();
    DisplayInfo();
    DisplayCommandLine();
    // Trims the blanks on the right. On a blank row find_last_not_of gives npos, and npos + 1 is
    // 0, so the result is the empty string.
    auto row = [](int y) {
        std::string text = RowText(y);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(0), "PELMO Version: 1.00");
    EXPECT_EQ(row(1), std::string("Programed By: ") + pelmoauthor);
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "Syntax:");
    // The trimmed row cannot show the blank after the colon, so columns 0 to 7 are read untrimmed.
    EXPECT_EQ(RowText(3, 0, 7), "Syntax: ");
    EXPECT_EQ(row(4), "   /?     Syntax Help");
    EXPECT_EQ(row(5), "   /C     Run Configuration Program");
    EXPECT_EQ(row(6), "   /I     Import CDs");
    // The batch switch below the rows of old, then the exit statuses.
    EXPECT_EQ(row(7), "   /B     Import A CD Without A Screen: /B DRIVE FORMAT [/A] [/N]");
    // The file-base switches below it.
    EXPECT_EQ(row(9), "   /L     List The File Areas");
    EXPECT_EQ(row(10), "   /V     Check The File Base: /V [/F [/Y]], /F deletes files no area names");
    EXPECT_EQ(row(11), "   /R     Remove The Areas Of A CD: /R LABEL-OR-PATH [/Y]");
    EXPECT_EQ(row(12), "   /W     Words For Shell Completion: /W DRIVES|FORMATS|TARGETS");
    EXPECT_EQ(row(13), "   /X     Run Telegard's Indexer Alone");
    EXPECT_EQ(row(14), "   -h     Syntax Help (also -?, --help); - may stand for / anywhere; --version");
    EXPECT_EQ(row(15), "");
    EXPECT_EQ(row(16), "Exit status:");
    // The rows are joined with line breaks, so a phrase is found only if it stands whole on one
    // row. The phrases may move between rows 17 and 22 without breaking the test.
    std::string statuses;
    for (int y = 17; y <= 22; ++y) statuses += row(y) + "\n";
    for (const char* status :
         {"0 done", "1 CONFIG.TG", "2 needs a terminal", "3 /C could not save", "4 bad arguments", "a --word",
          "a missing file it needs", "an unreadable DOSBox configuration", "no FA folder",
          "5 the import, /R, /V /F or /X had", "errors, or the import found no area", "6 /R matched nothing",
          "7 /V found errors", "8 the current folder cannot be used"})
        EXPECT_NE(statuses.find(status), std::string::npos) << status;
    EXPECT_EQ(row(23), "");
    // row() has removed the padding, so this measures the text itself.
    for (int y = 0; y < screenrows; ++y) EXPECT_LE(row(y).size(), 80u) << y;
    EXPECT_EQ(AttrAt(0, 0), 7);
    EXPECT_EQ(AttrAt(3, 4), 7);
    EXPECT_EQ(video_cursor_x(), 0);
    // The cursor ends on the row below the blank row 23. One more line of help would move this and
    // the rows checked above.
    EXPECT_EQ(video_cursor_y(), 24);
}

}  // namespace
