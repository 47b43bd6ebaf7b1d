// Replacing a file whole: a synced write, a second name for the old file,
// a rename over it, and plain text for the terminal.
#include "platform/durable.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "platform/outputtext.h"
#include "support/drives.h"
#include "support/twocds.h"

namespace {

struct stat StatOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

TEST(Durable, WritesWholeWithTheModeOfTheFileItReplaces) {
    ScratchDrives drives;
    drives.map('C', "c");
    drives.write("c/DATA/FAREAS.DAT", "old");
    ::chmod(drives.host("c/DATA/FAREAS.DAT").c_str(), 0640);
    ASSERT_TRUE(dos_write_synced("C:\\DATA\\FAREAS.TMP", "new bytes", "C:\\DATA\\FAREAS.DAT"));
    EXPECT_EQ(drives.read("c/DATA/FAREAS.TMP"), "new bytes");
    EXPECT_EQ(StatOf(drives.host("c/DATA/FAREAS.TMP")).st_mode & 07777, 0640u);
    // Written again, emptied first.
    ASSERT_TRUE(dos_write_synced("C:\\DATA\\FAREAS.TMP", "x", "C:\\DATA\\NONE.DAT"));
    EXPECT_EQ(drives.read("c/DATA/FAREAS.TMP"), "x");
    EXPECT_FALSE(dos_write_synced("C:\\NOFOLDER\\FAREAS.TMP", "x", "C:\\DATA\\FAREAS.DAT"));
}

TEST(Durable, KeepsTheOldFileUnderASecondNameAndRenamesOverIt) {
    ScratchDrives drives;
    drives.map('C', "c");
    drives.write("c/DATA/fareas.dat", "old");  // the host's own spelling is kept
    drives.write("c/DATA/FAREAS.BAK", "an older backup");
    drives.write("c/DATA/FAREAS.TMP", "new");
    ASSERT_TRUE(dos_link_or_copy("C:\\DATA\\FAREAS.DAT", "C:\\DATA\\FAREAS.BAK"));
    EXPECT_EQ(StatOf(drives.host("c/DATA/FAREAS.BAK")).st_ino, StatOf(drives.host("c/DATA/fareas.dat")).st_ino);
    ASSERT_TRUE(dos_rename_over("C:\\DATA\\FAREAS.TMP", "C:\\DATA\\FAREAS.DAT"));
    EXPECT_EQ(drives.read("c/DATA/fareas.dat"), "new");
    EXPECT_EQ(drives.read("c/DATA/FAREAS.BAK"), "old");
    EXPECT_TRUE(dos_sync_folder("C:\\DATA\\"));
    EXPECT_FALSE(dos_rename_over("C:\\DATA\\FAREAS.TMP", "C:\\DATA\\FAREAS.DAT"));  // gone by now
    EXPECT_FALSE(dos_link_or_copy("C:\\DATA\\NONE.DAT", "C:\\DATA\\FAREAS.BAK"));
}

// Each case in a process of its own: the locale is looked at once.
TEST(OutputText, GlyphsInUtf8AndPlainAsciiOtherwise) {
    const std::string text = std::string("Caf\x82 \x1B[2J|09") + '\0';
    for (auto [locale, shown] : {std::pair{"C.UTF-8", "Caf\u00E9 \u2190[2J|09 "}, std::pair{"C", "Caf? ?[2J|09?"}}) {
        SwitchRun run = RunDetached([&](std::FILE* out, std::FILE*) {
            setenv("LC_ALL", locale, 1);
            std::fputs(cp437_output_text(text).c_str(), out);
            return 0;
        });
        EXPECT_EQ(run.out, shown) << locale;
    }
}

}  // namespace
