/*
 * Checks how CONFIG.TG is found and how its data path and limit words are read, on drives mapped
 * to scratch folders. SetUp clears the three search variables, so settings of the machine running
 * the tests have no influence. WriteConfig builds files with chosen fields and length. A missing
 * file ends the process, so those cases run in a child through EXPECT_EXIT.
 */
#include "core/tgfunc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/dosfs.h"
#include "support/drives.h"
#include "ui/display.h"

namespace {

// C: is the scratch folder's "c" folder (the current directory lies in
// it), D: its "d" folder.
class TelegardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Unset();
        drives.map('C', "c");
        drives.map('D', "d");
    }
    void TearDown() override { Unset(); }
    static void Unset() {
        for (const char* variable : {"TELEGARD", "BBS", "TG"}) unsetenv(variable);
    }
    // A CONFIG.TG with the data path at 2 and the limit words at 1238.
    void WriteConfig(const std::string& relative, const std::string& datapath, uint16_t filelimit, uint16_t otherlimit,
                     std::size_t size = 1242) {
        // The fields are laid out at full length and then cut to the size asked for, so a short
        // file can end in the middle of a field.
        std::string bytes(size, '\0');
        std::string fields(1242, '\0');
        // A length byte with the text behind it, counted from offset 0.
        fields[2] = static_cast<char>(datapath.size());
        fields.replace(3, datapath.size(), datapath);
        // Low byte first: 0x2001 is stored as 0x01 at 1238 and 0x20 at 1239.
        fields[1238] = static_cast<char>(filelimit & 0xFF);
        fields[1239] = static_cast<char>(filelimit >> 8);
        fields[1240] = static_cast<char>(otherlimit & 0xFF);
        fields[1241] = static_cast<char>(otherlimit >> 8);
        bytes.replace(0, std::min(size, fields.size()), fields.substr(0, std::min(size, fields.size())));
        drives.write(relative, bytes);
    }

    ScratchDrives drives;
};

TEST_F(TelegardTest, FindTGConfigCandidates) {
    drives.write("c/tg/config.tg", "");
    drives.write("c/bbs/config.tg", "");
    drives.write("c/telegard/config.tg", "");
    drives.write("d/telegard/config.tg", "");
    std::filesystem::create_directories(drives.host("c/empty"));
    std::filesystem::create_directories(drives.host("c/dir/config.tg"));
    struct Case {
        const char* telegard;
        const char* bbs;
        const char* tg;
        const char* found;
    };
    // The search order is TELEGARD, BBS, TG, then \TELEGARD on the current drive; a folder without
    // the file passes the search on. A nullptr leaves the variable unset, while "" sets it to an
    // empty value, which must act the same.
    std::vector<Case> cases = {
        {"C:\\TG", nullptr, nullptr, "C:\\TG\\CONFIG.TG"},
        {"C:\\TG\\", nullptr, nullptr, "C:\\TG\\CONFIG.TG"},
        {"C:\\EMPTY", "C:\\BBS", nullptr, "C:\\BBS\\CONFIG.TG"},
        {"C:\\EMPTY", "C:\\EMPTY", "C:\\TG", "C:\\TG\\CONFIG.TG"},
        {"C:\\DIR", nullptr, nullptr, "C:\\TELEGARD\\CONFIG.TG"},  // a folder of that name does not count
        {nullptr, nullptr, nullptr, "C:\\TELEGARD\\CONFIG.TG"},
        {"", nullptr, nullptr, "C:\\TELEGARD\\CONFIG.TG"},
    };
    ASSERT_TRUE(dos_chdir("C:\\"));
    for (const Case& c : cases) {
        Unset();
        if (c.telegard != nullptr) setenv("TELEGARD", c.telegard, 1);
        if (c.bbs != nullptr) setenv("BBS", c.bbs, 1);
        if (c.tg != nullptr) setenv("TG", c.tg, 1);
        EXPECT_EQ(FindTGConfig(), c.found) << (c.telegard ? c.telegard : "-");
    }
    Unset();
    ASSERT_TRUE(dos_chdir("D:\\"));
    EXPECT_EQ(FindTGConfig(), "D:\\TELEGARD\\CONFIG.TG") << "the current drive";
    // C:\TELEGARD still has its file, so the empty answer shows that the search does not go on to
    // other drives.
    std::filesystem::remove_all(drives.host("d/telegard"));
    EXPECT_EQ(FindTGConfig(), "");
}

TEST_F(TelegardTest, DataPathAndLimits) {
    WriteConfig("c/tg/config.tg", "C:\\TG\\DATA\\", 5, 25);
    EXPECT_EQ(GetTGDataPath("C:\\TG\\CONFIG.TG"), "C:\\TG\\DATA\\");
    int16_t otherlimit = 0, filelimit = 0;
    // The limits come out in the reverse of WriteConfig's order, each word times 8: 25 gives 200
    // and 5 gives 40.
    GetTGAreaLimits("C:\\TG\\CONFIG.TG", &otherlimit, &filelimit);
    EXPECT_EQ(otherlimit, 200);
    EXPECT_EQ(filelimit, 40);

    // 0x2001 * 8 is 0x10008, of which 16 bits keep 8; 0xFFFF * 8 is 0x7FFF8, which leaves 0xFFF8,
    // or -8 as a signed word.
    WriteConfig("c/tg/config.tg", "", 0x2001, 0xFFFF);
    GetTGAreaLimits("C:\\TG\\CONFIG.TG", &otherlimit, &filelimit);
    EXPECT_EQ(filelimit, 8) << "the product stays within 16 bits";
    EXPECT_EQ(otherlimit, -8);
}

TEST_F(TelegardTest, ShortConfigAndLongDataPath) {
    // Ten bytes hold the length 11 at offset 2 but only seven characters, at 3 to 9; the path ends
    // at the first zero after them.
    WriteConfig("c/short.tg", "C:\\TG\\DATA\\", 5, 25, 10);
    EXPECT_EQ(GetTGDataPath("C:\\SHORT.TG"), "C:\\TG\\D") << "the missing bytes read as zeros";
    // Started at 1, so that the zeros below prove both were written.
    int16_t otherlimit = 1, filelimit = 1;
    GetTGAreaLimits("C:\\SHORT.TG", &otherlimit, &filelimit);
    EXPECT_EQ(otherlimit, 0);
    EXPECT_EQ(filelimit, 0);

    std::string bytes(300, 'P');
    // The length byte claims 200 characters, yet only 79 are to come back.
    bytes[2] = static_cast<char>(200);
    drives.write("c/long.tg", bytes);
    EXPECT_EQ(GetTGDataPath("C:\\LONG.TG"), std::string(79, 'P'));
}

TEST_F(TelegardTest, MissingConfigEndsTheProgramAfterItsMessage) {
    std::string output = drives.host("stdout.txt");
    // The child's screen shows a line: given back to the terminal, it is
    // printed before the message.
    auto quietly = [&output] {
        // Standard output goes to a file because EXPECT_EXIT looks only at standard error. Status
        // 99 keeps a failed redirection apart from the expected 1.
        if (std::freopen(output.c_str(), "w", stdout) == nullptr) std::_Exit(99);
        Screen = ScreenInit();
        textcell* cursor = SetCursor(0, 0, Screen);
        sputstr(cursor, "ON SCREEN", 7);
        t_gotoxy(0, 1);
    };
    // The comma expression runs wholly in the child, so the parent's own output and Screen stay
    // untouched.
    EXPECT_EXIT((quietly(), GetTGDataPath("C:\\NOWHERE\\CONFIG.TG")), ::testing::ExitedWithCode(1), "");
    std::ifstream in(output);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string message = "\nFile Not Found: C:\\NOWHERE\\CONFIG.TG\n";
    ASSERT_GE(text.size(), message.size());
    EXPECT_EQ(text, "ON SCREEN\n" + message) << "the terminal is restored before the message";
    int16_t limit;
    EXPECT_EXIT((quietly(), GetTGAreaLimits("C:\\NOWHERE\\CONFIG.TG", &limit, &limit)), ::testing::ExitedWithCode(1),
                "");
}

}  // namespace
