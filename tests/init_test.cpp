#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/init.h"
#include "core/linklist.h"
#include "core/pasfunc.h"
#include "platform/clock.h"
#include "support/drives.h"
#include "support/screen.h"

namespace {

// --- Configuration files -------------------------------------------------------

// PELMO.CFG and CDDEFS.CFG live in the scratch folder (the current one);
// C: is the scratch folder's "c" folder, and no lookup variable is set.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Values set on the host would otherwise lead the lookup to a real installation and change
        // the defaults.
        for (const char* variable : {"TELEGARD", "BBS", "TG"}) unsetenv(variable);
        drives.map('C', "c");
    }
    void TearDown() override {
        for (const char* variable : {"TELEGARD", "BBS", "TG"}) unsetenv(variable);
        DestroyList(&head);
    }
    int64_t Count() {
        int64_t count = 0;
        ListCount(&head, &count);
        return count;
    }

    ScratchDrives drives;
    genconfigstruct config{};
    node* head = nullptr;
};

TEST_F(ConfigTest, DefaultsWithoutFiles) {
    std::memset(&config, 0x55, sizeof config);
    LoadConfig(&config, &head);
    EXPECT_STREQ(config.tgconfig, "");
    EXPECT_STREQ(config.uploader, "PELMO");
    for (int16_t flag :
         {config.loggeneral, config.logerrors, config.logarea, config.logcd, config.logdebug, config.runindex})
        EXPECT_EQ(flag, -1);
    for (int16_t value : {config.noratio, config.visible, config.gifspec, config.freedl, config.notime,
                          config.primarysort, config.secondarysort, config.scantype})
        EXPECT_EQ(value, 0);
    for (const char* text : {config.logpath, config.descprefix, config.fileprefix, config.listheader, config.listacs,
                             config.namesacs, config.uploadacs, config.downloadacs, config.sysopacs, config.falocation})
        EXPECT_STREQ(text, "");
    EXPECT_EQ(head, nullptr);
    EXPECT_FALSE(std::filesystem::exists("PELMO.CFG")) << "nothing is written";
}

TEST_F(ConfigTest, TgconfigFromTheLookupUnlessTooLong) {
    drives.write("c/tg/config.tg", "");
    setenv("TELEGARD", "C:\\TG", 1);
    LoadConfig(&config, &head);
    EXPECT_STREQ(config.tgconfig, "C:\\TG\\CONFIG.TG");

    // Three characters for C:\, 45 for the folder and 10 for \CONFIG.TG make 58, while the field
    // holds 49 and a final zero. The path is dropped whole, and the one found by the load before
    // must not remain either.
    std::string deep = "C:\\" + std::string(45, 'D');  // "C:\DDD...\CONFIG.TG" is 58 characters
    drives.write("c/" + std::string(45, 'd') + "/config.tg", "");
    setenv("TELEGARD", deep.c_str(), 1);
    LoadConfig(&config, &head);
    EXPECT_STREQ(config.tgconfig, "") << "a cut path would name another file";

    // 3 + 36 + 10 gives 49, the longest path that is kept; its final zero is then the last byte of
    // the field.
    std::string fits = "C:\\" + std::string(36, 'F');  // exactly 49 characters with \CONFIG.TG
    drives.write("c/" + std::string(36, 'f') + "/config.tg", "");
    setenv("TELEGARD", fits.c_str(), 1);
    LoadConfig(&config, &head);
    EXPECT_EQ(std::string(config.tgconfig), fits + "\\CONFIG.TG");
    EXPECT_EQ(config.tgconfig[49], '\0');
}

TEST_F(ConfigTest, ShortConfigKeepsDefaultsForTheFieldsPastItsEnd) {
    genconfigstruct stored{};
    std::strcpy(stored.tgconfig, "C:\\BBS\\CONFIG.TG");
    std::strcpy(stored.logpath, "C:\\PELMO.LOG");
    std::strcpy(stored.uploader, "SYSOP");
    // Unlike the default of -1, so the check below shows that the value came from the file. The
    // stored logerrors is 0, so its -1 afterwards shows that the default was kept.
    stored.loggeneral = 0;
    // The file ends one byte into logerrors: that field is not whole.
    drives.write("PELMO.CFG", std::string(reinterpret_cast<const char*>(&stored), 123));
    LoadConfig(&config, &head);
    EXPECT_STREQ(config.tgconfig, "C:\\BBS\\CONFIG.TG");
    EXPECT_STREQ(config.uploader, "SYSOP");
    EXPECT_EQ(+config.loggeneral, 0);
    EXPECT_EQ(+config.logerrors, -1);
    EXPECT_EQ(+config.runindex, -1);
}

TEST_F(ConfigTest, DefinitionsFileSizes) {
    struct Case {
        std::size_t bytes;
        int16_t count;
    };
    for (Case c : {Case{0, 0}, Case{122, 0}, Case{246, 2}, Case{250, 2}}) {
        std::string bytes(c.bytes, '\0');
        for (std::size_t i = 0; i + nodedatasize <= c.bytes; i += nodedatasize)
            bytes[i] = static_cast<char>('A' + i / nodedatasize);
        drives.write("CDDEFS.CFG", bytes);
        LoadConfig(&config, &head);
        EXPECT_EQ(Count(), c.count) << c.bytes;
        if (c.count == 2) {
            EXPECT_STREQ(head->formatname, "A");
            EXPECT_STREQ(head->next->formatname, "B") << "in the order of the file";
        }
        DestroyList(&head);
    }
}

TEST_F(ConfigTest, UnterminatedTextsAreEndedInsideTheirFields) {
    // No zero byte occurs in either file, so a text would run on into the fields after it unless
    // loading ended it. Each expected length is what its field holds besides the final zero.
    drives.write("PELMO.CFG", std::string(sizeof(genconfigstruct), 'X'));
    drives.write("CDDEFS.CFG", std::string(nodedatasize, 'Y'));
    LoadConfig(&config, &head);
    EXPECT_EQ(std::strlen(config.tgconfig), 49u);
    EXPECT_EQ(std::strlen(config.fileprefix), 3u);
    EXPECT_EQ(std::strlen(config.falocation), 40u);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(std::strlen(head->descfile), 12u);
}

TEST(InitNewNode, ClearsTheDataAndKeepsTheLinks) {
    node definition;
    std::memset(&definition, 0x7F, sizeof definition);
    node* marker = &definition;
    // The links are set after the fill, which would otherwise overwrite them. The node's own
    // address serves as a value that is easy to recognise.
    definition.next = definition.prev = marker;
    node* item = &definition;
    InitNewNode(&item);
    EXPECT_STREQ(definition.formatname, "");
    EXPECT_STREQ(definition.areafile, "");
    EXPECT_STREQ(definition.descfile, "");
    for (int16_t value : {definition.format, definition.arealineskip, definition.desclineskip, definition.descpos,
                          definition.extdescpos})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(static_cast<node*>(definition.next), marker);
    EXPECT_EQ(static_cast<node*>(definition.prev), marker);
}

// --- File area records ----------------------------------------------------------

genconfigstruct DefaultConfig() {
    genconfigstruct config{};
    std::strcpy(config.uploader, "PELMO");
    config.loggeneral = config.logerrors = config.logarea = config.logcd = config.logdebug = config.runindex = -1;
    return config;
}

// The configuration is taken by value because InitArea wants a pointer, and the address of a
// temporary such as DefaultConfig() cannot be passed directly.
farearec Area(genconfigstruct config) {
    farearec area{};
    InitArea(&config, &area);
    return area;
}

const unsigned char* Bytes(const farearec& area) { return reinterpret_cast<const unsigned char*>(&area); }

TEST(InitArea, DefaultConfiguration) {
    farearec area = Area(DefaultConfig());
    for (std::size_t offset : {0, 41, 50, 59, 106, 147, 188, 229, 270, 312, 328})
        EXPECT_EQ(Bytes(area)[offset], 0) << offset;
    char fixedtag[8];
    pstringtoc(fixedtag, area.fixedtag);
    EXPECT_STREQ(fixedtag, "None");
    EXPECT_EQ(area.flags, 0x08);
    EXPECT_EQ(area.scantype, 0);
    EXPECT_EQ(area.primarysort, 0);
    EXPECT_EQ(area.secondarysort, 0);
    for (std::size_t offset = 371; offset < 411; ++offset) EXPECT_EQ(Bytes(area)[offset], 0);
}

TEST(InitArea, Flags) {
    struct Case {
        int16_t noratio, visible, gifspec;
        unsigned char flags;
    };
    for (Case c : {Case{0, 0, 0, 0x08}, Case{-1, -1, -1, 0x1B}, Case{0, 0, -1, 0x18}, Case{-1, 0, 0, 0x09},
                   Case{0, -1, 0, 0x0A}}) {
        genconfigstruct config = DefaultConfig();
        config.noratio = c.noratio;
        config.visible = c.visible;
        config.gifspec = c.gifspec;
        EXPECT_EQ(Area(config).flags, c.flags) << c.noratio << c.visible << c.gifspec;
    }
}

TEST(InitArea, SortCodesAndScanType) {
    // After 0 the codes go in pairs, a number and its negative as a byte: odd index n gives (n +
    // 1) / 2 and even index n gives 256 - n / 2. Index 17 is 9 and index 18 is 247.
    const unsigned char codes[19] = {0, 1, 255, 2, 254, 3, 253, 4, 252, 5, 251, 6, 250, 7, 249, 8, 248, 9, 247};
    for (int16_t index = 0; index < 19; ++index) {
        genconfigstruct config = DefaultConfig();
        config.primarysort = index;
        // The second index runs backwards, so the two sort fields differ except at index 9, and
        // swapping them would be noticed.
        config.secondarysort = static_cast<int16_t>(18 - index);
        farearec area = Area(config);
        EXPECT_EQ(area.primarysort, codes[index]) << index;
        EXPECT_EQ(area.secondarysort, codes[18 - index]) << index;
    }
    genconfigstruct config = DefaultConfig();
    // 19 is the first index past the list and -1 lies below it; both give code 0.
    config.primarysort = 19;
    config.secondarysort = -1;
    config.scantype = 2;
    farearec area = Area(config);
    EXPECT_EQ(area.primarysort, 0) << "outside the list";
    EXPECT_EQ(area.secondarysort, 0);
    EXPECT_EQ(Bytes(area)[311], 2);
}

TEST(InitArea, StringsAndCreated) {
    genconfigstruct config = DefaultConfig();
    std::strcpy(config.descprefix, "CD: ");
    std::strcpy(config.fileprefix, "CD");
    std::strcpy(config.sysopacs, "s255");
    std::strcpy(config.downloadacs, "d");
    std::strcpy(config.falocation, "C:\\TG\\FA\\");
    setenv("TZ", "UTC", 1);
    tzset();
    clock_pin(100);  // 00:01:40 on 1 January 1970
    farearec area = Area(config);
    EXPECT_EQ(+area.created, 100);
    EXPECT_EQ(std::memcmp(Bytes(area) + 324, "\x64\0\0\0", 4), 0);
    setenv("TZ", "EST5EDT", 1);
    tzset();
    EXPECT_EQ(+Area(config).created, 100) << "the same moment in any time zone";
    setenv("TZ", "UTC", 1);
    tzset();
    clock_unpin();
    EXPECT_EQ(std::memcmp(area.name,
                          "\x04"
                          "CD: ",
                          5),
              0);
    EXPECT_EQ(std::memcmp(area.filename,
                          "\x02"
                          "CD",
                          3),
              0);
    EXPECT_EQ(std::memcmp(Bytes(area) + 106,
                          "\x04"
                          "s255",
                          5),
              0);
    EXPECT_EQ(std::memcmp(Bytes(area) + 270,
                          "\x01"
                          "d",
                          2),
              0);
    EXPECT_EQ(std::memcmp(Bytes(area) + 328,
                          "\x09"
                          "C:\\TG\\FA\\",
                          10),
              0);
}

}  // namespace
