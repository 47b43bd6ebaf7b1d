#include "import/drivelst.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/sample.h"
#include "support/scratch.h"

namespace {

// A drive mapped to a folder that is not there is offered too, as one that
// cannot be used.
TEST(DriveList, OffersTheMappedDrivesButNeverFloppies) {
    ScratchDir scratch;
    for (const char* folder : {"a", "b", "c", "e", "z"}) std::filesystem::create_directory(scratch.path() / folder);
    for (char letter = 'A'; letter <= 'Z'; ++letter) MapDrive(letter, "");
    MapDrive('A', (scratch.path() / "a").string());
    MapDrive('B', (scratch.path() / "b").string());
    MapDrive('C', (scratch.path() / "c").string());
    MapDrive('D', (scratch.path() / "missing").string());
    MapDrive('E', (scratch.path() / "e").string());
    MapDrive('Z', (scratch.path() / "z").string());

    int16_t table[26][2];
    for (auto& entry : table) entry[0] = entry[1] = 7;  // whatever was there before
    drivelist(table);

    for (int drive = 0; drive < 26; ++drive) {
        bool expected = drive == 2 || drive == 3 || drive == 4 || drive == 25;
        EXPECT_EQ(table[drive][0], expected ? -1 : 0) << static_cast<char>('A' + drive);
        EXPECT_EQ(DriveUnavailable(drive), drive == 3) << static_cast<char>('A' + drive);
        EXPECT_EQ(table[drive][1], 0) << static_cast<char>('A' + drive);  // scratch folders are local
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) MapDrive(letter, "");
}

}  // namespace
