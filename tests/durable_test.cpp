// Replacing a file whole: a synced write, a second name for the old file,
// a rename over it.
#include "platform/dos/durable.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "support/drives.h"
#include "support/twocds.h"

namespace {

// Checks each step of replacing a data file on a host folder mapped as drive C:. The calls take
// DOS paths, while the results are checked through host paths, by bytes, mode bits and inode
// numbers. A failed stat in StatOf is recorded but does not end the test.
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
    // The mask drops the file type bits that st_mode also carries, leaving 0640 to compare.
    EXPECT_EQ(StatOf(drives.host("c/DATA/FAREAS.TMP")).st_mode & 07777, 0640u);
    // Written again, emptied first.
    ASSERT_TRUE(dos_write_synced("C:\\DATA\\FAREAS.TMP", "x", "C:\\DATA\\NONE.DAT"));
    // Written over without emptying, this would read "xew bytes". The missing NONE.DAT does not
    // fail the write.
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
    // Equal inode numbers prove a link rather than a copy, and that the older backup gave up its
    // name.
    EXPECT_EQ(StatOf(drives.host("c/DATA/FAREAS.BAK")).st_ino, StatOf(drives.host("c/DATA/fareas.dat")).st_ino);
    ASSERT_TRUE(dos_rename_over("C:\\DATA\\FAREAS.TMP", "C:\\DATA\\FAREAS.DAT"));
    EXPECT_EQ(drives.read("c/DATA/fareas.dat"), "new");
    // The rename moves only the name to the new file, so the backup still reaches the old bytes.
    EXPECT_EQ(drives.read("c/DATA/FAREAS.BAK"), "old");
    EXPECT_TRUE(dos_sync_folder("C:\\DATA\\"));
    EXPECT_FALSE(dos_rename_over("C:\\DATA\\FAREAS.TMP", "C:\\DATA\\FAREAS.DAT"));  // gone by now
    EXPECT_FALSE(dos_link_or_copy("C:\\DATA\\NONE.DAT", "C:\\DATA\\FAREAS.BAK"));
}

}  // namespace
