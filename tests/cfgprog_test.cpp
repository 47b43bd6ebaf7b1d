/*
 * Round-trip tests of LoadConfig and SaveConfig on real files in a scratch folder. The fixture
 * holds what both calls share, the settings struct and the head of the definitions list. A test
 * fills them from files or through Insert, saves, then compares bytes, sizes or list order.
 * SaveConfig returns the names of the files it could not write, so an empty vector means success.
 */
#include "config/cfgprog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/init.h"
#include "core/linklist.h"
#include "support/drives.h"

namespace {

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override { drives.map('C', "c"); }
    // Also runs after tests that destroyed the list themselves, so DestroyList has to leave head
    // as an empty list that can be destroyed again.
    void TearDown() override { DestroyList(&head); }

    // Bytes of every value, so that a field written from the wrong place
    // shows up.
    static std::string Pattern(std::size_t size, int seed) {
        std::string bytes(size, '\0');
        // 251 is prime, so the values repeat only after 251 bytes and a smaller shift changes
        // them; seed 1 starts 1, 8, 15.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 251);
        return bytes;
    }

    ScratchDrives drives;
    genconfigstruct config{};
    node* head = nullptr;
};

TEST_F(SaveTest, LoadThenSaveReproducesBothFiles) {
    std::string cfg = Pattern(sizeof(genconfigstruct), 1);
    // Text fields end inside their widths in any file PELMO writes.
    for (std::size_t end : {49, 99, 119, 151, 155, 164, 205, 246, 287, 328, 369, 412}) cfg[end] = '\0';
    std::string defs;
    for (int i = 0; i < 3; ++i) {
        std::string record = Pattern(nodedatasize, 10 + i);
        for (std::size_t end : {49, 99, 116}) record[end] = '\0';
        defs += record;
    }
    drives.write("PELMO.CFG", cfg);
    // Four bytes are less than one record, so loading skips them and they are gone after the save.
    drives.write("CDDEFS.CFG", defs + "tail");
    LoadConfig(&config, &head);
    EXPECT_EQ(SaveConfig(&config, &head), std::vector<std::string>{});
    EXPECT_EQ(drives.read("PELMO.CFG"), cfg);
    EXPECT_EQ(drives.read("CDDEFS.CFG"), defs) << "up to the dropped tail";
}

TEST_F(SaveTest, EmptyListLeavesNoDefinitionsFile) {
    drives.write("CDDEFS.CFG", std::string(nodedatasize, 'x'));
    LoadConfig(&config, &head);
    DestroyList(&head);
    EXPECT_TRUE(SaveConfig(&config, &head).empty());
    EXPECT_FALSE(std::filesystem::exists("CDDEFS.CFG"));
    EXPECT_EQ(drives.read("PELMO.CFG").size(), sizeof(genconfigstruct));
    EXPECT_TRUE(SaveConfig(&config, &head).empty()) << "also when none existed";
}

TEST_F(SaveTest, DefinitionsComeBackInTheirOrder) {
    for (const char* name : {"First", "Second", "Third"}) {
        node* item = NewNode();
        InitNewNode(&item);
        std::strcpy(item->formatname, name);
        Insert(&head, &item);
    }
    ASSERT_TRUE(SaveConfig(&config, &head).empty());
    EXPECT_EQ(drives.read("CDDEFS.CFG").size(), 3 * nodedatasize);
    // Emptied first, so that the names compared below can only come from the file.
    DestroyList(&head);
    LoadConfig(&config, &head);
    std::vector<std::string> names;
    for (node* item = head; item != nullptr; item = item->next) names.push_back(item->formatname);
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(SaveTest, FilesThatCannotBeWrittenAreNamed) {
    std::filesystem::create_directory("PELMO.CFG");  // a folder stands in the way
    node* item = NewNode();
    Insert(&head, &item);
    EXPECT_EQ(SaveConfig(&config, &head), std::vector<std::string>{"PELMO.CFG"});
    // Failing on the first file must not keep the second from being written.
    EXPECT_EQ(drives.read("CDDEFS.CFG").size(), nodedatasize);
    std::filesystem::create_directory("CDDEFS.CFG.d");
    // The file has to go first, because a directory cannot be renamed onto a regular file.
    std::filesystem::remove("CDDEFS.CFG");
    std::filesystem::rename("CDDEFS.CFG.d", "CDDEFS.CFG");
    EXPECT_EQ(SaveConfig(&config, &head), (std::vector<std::string>{"PELMO.CFG", "CDDEFS.CFG"}));
}

}  // namespace
