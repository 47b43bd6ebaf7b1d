#include "import/fbrecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/pasfunc.h"
#include "platform/clock.h"
#include "support/drives.h"

namespace {

// C:\TG\FA\ holds the area files (a lower-case folder on the host).
class FileBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives.map('C', "c");
        std::filesystem::create_directories(drives.host("c/tg/fa"));
        std::strcpy(config.uploader, "SYSOP");
        config.freedl = -1;
        cstringtop(area.falocation, "C:\\TG\\FA\\");
        cstringtop(area.filename, "CDUTILS");
        cstringtop(area.dlpath, "D:\\UTILS\\");
        // Record copies the current time into two fields, so the clock has to be pinned before a
        // test builds a record whose bytes it compares.
        clock_pin(819641109);
    }
    void TearDown() override { clock_unpin(); }
    // The uploader, flags and times are taken from config and the clock at the moment of the call,
    // so a test must change config before calling this.
    fbrec Record(const char* name, int32_t size) {
        fbrec record{};
        InitFileRec(record, config);
        cstringtop(record.fbname, name);
        record.filesize = size;
        return record;
    }

    ScratchDrives drives;
    genconfigstruct config{};
    farearec area{};
    Logfile log;
};

// The explicit size keeps zero bytes in the result, where a plain C string conversion would stop
// at the first one.
std::string Bytes(const void* data, std::size_t size) { return std::string(static_cast<const char*>(data), size); }

TEST_F(FileBaseTest, FooZipRecordAndItsDescription) {
    DosFile fa, fad;
    ASSERT_EQ(OpenTGFiles(area, fa, fad, log), -1);
    fbrec first = Record("FOO     .ZIP", 12345);
    char text[] = "Ten chars!";
    ASSERT_TRUE(WriteDesc(first, text, fa, fad));
    fbrec second = Record("BAR     .ARJ", 1);
    char empty[] = "";
    ASSERT_TRUE(WriteDesc(second, empty, fa, fad));
    ASSERT_TRUE(fa.close());
    ASSERT_TRUE(fad.close());

    std::string expected(93, '\0');
    expected.replace(0, 13,
                     "\x0C"
                     "FOO     .ZIP");
    expected.replace(17, 2, "\x0A\0", 2);            // desclength 10, descoffset 0
    expected.replace(19, 4, "\x39\x30\0\0", 4);      // 12345
    expected.replace(23, 4, "\x15\xBB\xDA\x30", 4);  // importtime 819641109
    expected.replace(31, 4, "\x15\xBB\xDA\x30", 4);  // importtime2
    expected[35] = 0x0D;
    expected.replace(40, 6,
                     "\x05"
                     "SYSOP");
    std::string fafile = drives.read("c/tg/fa/CDUTILS.FA");
    ASSERT_EQ(fafile.size(), 2 * 93u);
    EXPECT_EQ(fafile.substr(0, 93), expected);

    std::string fadfile = drives.read("c/tg/fa/CDUTILS.FAD");
    EXPECT_EQ(fadfile.substr(0, 23), "\x0C"
                                     "FOO     .ZIP"
                                     "Ten chars!");
    EXPECT_EQ(fadfile.substr(23), "\x0C"
                                  "BAR     .ARJ"
                                  "<No Description Available>");
    EXPECT_EQ(+second.descoffset, 23) << "the first record's length";
    EXPECT_EQ(+second.desclength, 26);
    EXPECT_EQ(Bytes(fafile.data() + 93 + 13, 4), Bytes("\x17\0\0\0", 4));
}

TEST_F(FileBaseTest, FlagsAndUploader) {
    struct Case {
        int16_t freedl, notime;
        unsigned char flags;
    };
    for (Case c : {Case{-1, 0, 0x0D}, Case{0, 0, 0x0C}, Case{0, -1, 0x0E}, Case{-1, -1, 0x0F}}) {
        config.freedl = c.freedl;
        config.notime = c.notime;
        EXPECT_EQ(Record("X", 0).fileflags, c.flags) << c.freedl << c.notime;
    }
    std::strcpy(config.uploader, "PELMO");
    fbrec record = Record("X", 0);
    EXPECT_EQ(Bytes(record.uploader, 8), Bytes("\x05PELMO\0\0", 8));
    EXPECT_EQ(+record.importtime, 819641109);
    EXPECT_EQ(+record.importtime2, 819641109);
}

TEST_F(FileBaseTest, FaLocationWithAndWithoutBackslash) {
    struct Case {
        const char* falocation;
        const char* fa;
        const char* fad;
    };
    for (Case c : {Case{"C:\\TG\\FA\\", "c/tg/fa/CDUTILS.FA", "c/tg/fa/CDUTILS.FAD"},
                   Case{"C:\\TG\\FA", "c/tg/FACDUTILS.FA", "c/tg/FACDUTILS.FAD"}}) {
        cstringtop(area.falocation, c.falocation);
        DosFile fa, fad;
        ASSERT_EQ(OpenTGFiles(area, fa, fad, log), -1) << c.falocation;
        EXPECT_EQ(fa.name(), std::string(c.falocation) + "CDUTILS.FA");
        fa.close();
        fad.close();
        EXPECT_TRUE(std::filesystem::exists(drives.host(c.fa))) << c.fa;
        EXPECT_TRUE(std::filesystem::exists(drives.host(c.fad))) << c.fad;
    }
}

// A record of a damaged FAREAS.DAT: no field is read past its capacity.
TEST(AreaFilePath, DamagedLengthBytesStopAtTheFields) {
    farearec area{};
    cstringtop(area.filename, "CDUTILS");
    cstringtop(area.falocation, "C:\\FA\\");
    area.filename[0] = 255;
    area.falocation[0] = 255;
    EXPECT_EQ(AreaFilePath(area, ".FA"),
              std::string("C:\\FA\\") + std::string(34, '\0') + "CDUTILS" + std::string(1, '\0') + ".FA");
}

TEST_F(FileBaseTest, OnlyTheFaOpens) {
    std::filesystem::create_directories(drives.host("c/tg/fa/CDUTILS.FAD"));  // a folder in the way
    std::strcpy(config.logpath, "C:\\PELMO.LOG");
    config.logerrors = -1;
    log.open(&config);
    DosFile fa, fad;
    EXPECT_EQ(OpenTGFiles(area, fa, fad, log), 0);
    EXPECT_FALSE(fa.is_open());
    EXPECT_FALSE(fad.is_open());
    log.close();
    std::string text = drives.read("c/PELMO.LOG");
    std::string lines = "! Error: Unable To Open Telegard FA/FAD Files\r\n! Error: C:\\TG\\FA\\CDUTILS.FA\r\n";
    // Only the tail is compared, since other text comes before these lines in the log.
    EXPECT_EQ(text.substr(text.size() - lines.size()), lines);
    EXPECT_EQ(drives.read("c/tg/fa/CDUTILS.FA"), "") << "created empty";
}

TEST_F(FileBaseTest, AFailedWriteLeavesBothFilesAsTheyWere) {
    DosFile fa, fad;
    ASSERT_EQ(OpenTGFiles(area, fa, fad, log), -1);
    fbrec record = Record("FOO     .ZIP", 1);
    char text[] = "kept";
    ASSERT_TRUE(WriteDesc(record, text, fa, fad));
    fad.close();
    ASSERT_TRUE(fad.open("C:\\TG\\FA\\CDUTILS.FAD", "rb"));  // cannot take a write
    EXPECT_FALSE(WriteDesc(record, text, fa, fad));
    fa.close();
    EXPECT_EQ(drives.read("c/tg/fa/CDUTILS.FA").size(), 93u) << "the record without a description is taken back";
    // The one entry left is the 13-byte name field plus the 4 characters of "kept".
    EXPECT_EQ(drives.read("c/tg/fa/CDUTILS.FAD").size(), 17u);
}

TEST(ConstructFilename, DlpathAndDescfile) {
    farearec area{};
    node definition{};
    cstringtop(area.dlpath, "D:\\UTILS\\");
    std::strcpy(definition.descfile, "FILES.BBS");
    char path[80];
    ConstructFilename(area, definition, path);
    EXPECT_STREQ(path, "D:\\UTILS\\FILES.BBS");
}

}  // namespace
