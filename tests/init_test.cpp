#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init.h"
#include "support/screen.h"

namespace {

int16_t Parse(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    SaveArguments(static_cast<int>(argv.size()), argv.data());
    return ParseCommandLine();
}

TEST(CommandLine, SwitchTable) {
    struct Case { std::vector<std::string> arguments; int16_t code; };
    std::vector<Case> cases = {
        {{"pelmo"}, commandhelp},          {{"pelmo", "/?"}, commandhelp},
        {{"pelmo", "/C"}, commandconfig},   {{"pelmo", "/c"}, commandconfig},
        {{"pelmo", "/I"}, commandimport},   {{"pelmo", "/i"}, commandimport},
        {{"pelmo", "/X"}, commandunknown},  {{"pelmo", "/CI"}, commandunknown},
        {{"pelmo", "C"}, commandunknown},   {{"pelmo", "-I"}, commandunknown},
        {{"pelmo", "/C2"}, commandunknown}, {{"pelmo", "/C "}, commandunknown},
        {{"pelmo", "/C", "/I"}, commandconfig},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.arguments), c.code) << c.arguments.back();
}

TEST(CommandLine, ArgumentIsUpperCasedInPlace) {
    std::string program = "pelmo", argument = "/i";
    char* argv[] = {program.data(), argument.data()};
    SaveArguments(2, argv);
    ParseCommandLine();
    EXPECT_EQ(argument, "/I");
}

TEST(CommandLine, BannerAndSyntaxHelp) {
    ClearWholeScreen();
    DisplayInfo();
    DisplayCommandLine();
    auto row = [](int y) {
        std::string text = RowText(y);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(0), "PELMO Version: 1.00");
    EXPECT_EQ(row(1), std::string("Programed By: ") + pelmoauthor);
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "Syntax:");
    EXPECT_EQ(RowText(3, 0, 7), "Syntax: ");
    EXPECT_EQ(row(4), "   /?     Syntax Help");
    EXPECT_EQ(row(5), "   /C     Run Configuration Program");
    EXPECT_EQ(row(6), "   /I     Import CDs");
    EXPECT_EQ(row(7), "");
    EXPECT_EQ(AttrAt(0, 0), 7);
    EXPECT_EQ(AttrAt(3, 4), 7);
    EXPECT_EQ(video_cursor_x(), 0);
    EXPECT_EQ(video_cursor_y(), 8);
}

}  // namespace
