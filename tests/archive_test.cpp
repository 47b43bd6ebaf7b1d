/*
 * Builds archives in memory, hands their bytes to read_archive_description and checks which of
 * four outcomes comes back: found, none, failed or unsupported. Text comes with found alone, and
 * an error message with failed and unsupported. Most archives come from the shared ZipArchive and
 * LzhArchive; Written uses libarchive's writer for gzipped tar and encrypted zip. One test reads
 * by DOS path instead, as the import does.
 */
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

#include "platform/archive.h"
#include "support/archives.h"
#include "support/cdimport.h"

namespace {

constexpr std::size_t textlimit = 32000;

// The size is passed along because archive bytes contain zeros and cannot be measured as a C
// string.
archive_description Read(const std::string& bytes, std::size_t limit = textlimit) {
    return read_archive_description(bytes.data(), bytes.size(), limit);
}

// The write callback of libarchive; data is the string given to archive_write_open. The return
// value is the number of bytes taken, so returning the full length tells the library that nothing
// is left to write again.
la_ssize_t Collect(archive*, void* data, const void* bytes, size_t length) {
    static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), length);
    return static_cast<la_ssize_t>(length);
}

// A tar archive through gzip, or a zip with every member encrypted: kinds
// the shared fixture does not write.
std::string Written(const std::vector<archivemember>& members, bool targz, const char* passphrase = nullptr) {
    std::string out;
    archive* writer = archive_write_new();
    if (targz) {
        archive_write_set_format_pax_restricted(writer);
        archive_write_add_filter_gzip(writer);
    } else {
        // Encryption needs a passphrase, so a caller that passes false for targz must give one;
        // the null default serves the tar case alone.
        archive_write_set_format_zip(writer);
        archive_write_set_options(writer, "zip:encryption=zipcrypt");
        archive_write_set_passphrase(writer, passphrase);
    }
    // Zero turns off blocking, so the output is not padded to a full block.
    archive_write_set_bytes_per_block(writer, 0);
    archive_write_open(writer, &out, nullptr, Collect, nullptr);
    for (const archivemember& member : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, member.name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // Must be set before the header is written: a tar header carries the size ahead of the
        // data.
        archive_entry_set_size(entry, static_cast<la_int64_t>(member.data.size()));
        archive_write_header(writer, entry);
        archive_write_data(writer, member.data.data(), member.data.size());
        archive_entry_free(entry);
    }
    // Closing writes what the library still holds and the end of the archive, such as the zip's
    // central directory, through Collect. The string is complete only after this, and must live
    // until then.
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

// The reader returns this unchanged, line breaks included; shaping is a separate step.
const std::string diz = "SUPER GAME v1.0\r\nThe best game.\r\n";

// Names match in any case and with "./" in front. A DESC.SDI is only a second choice: the search
// has to go on past it, since a FILE_ID.DIZ may still follow. Of two FILE_ID.DIZ members the first
// counts.
TEST(ArchiveDescription, FindsTheMemberInEveryKind) {
    struct {
        const char* what;
        std::string archive;
        std::string text;
    } cases[] = {
        {"deflated zip", ZipArchive({{"GAME.EXE", std::string(5000, 'x')}, {"FILE_ID.DIZ", diz}}), diz},
        {"stored zip, lower case", ZipArchive({{"file_id.diz", diz, false}, {"README", "r"}}), diz},
        {"lzh", LzhArchive({{"GAME.EXE", "MZ...."}, {"FILE_ID.DIZ", diz}}), diz},
        {"tar.gz, ./ in front", Written({{"./FILE_ID.DIZ", diz}}, true), diz},
        {"DESC.SDI alone", ZipArchive({{"DESC.SDI", "old style"}}), "old style"},
        {"FILE_ID.DIZ wins over a DESC.SDI before it",
         ZipArchive({{"DESC.SDI", "old style"}, {"x.txt", "x"}, {"File_Id.Diz", diz}}), diz},
        {"only the first FILE_ID.DIZ", ZipArchive({{"FILE_ID.DIZ", "first"}, {"FILE_ID.DIZ", "second"}}), "first"},
    };
    for (const auto& c : cases) {
        archive_description found = Read(c.archive);
        EXPECT_EQ(found.outcome, archive_description::found) << c.what << ": " << found.error;
        EXPECT_EQ(found.text, c.text) << c.what;
    }
}

// None is not a failure: the import logs an error for a broken archive, and ordinary files must
// not cause one. A member counts only at the top level and only as a file, so one inside DOCS and
// a folder named FILE_ID.DIZ are both passed over.
TEST(ArchiveDescription, NoArchiveOrNoMemberGivesNone) {
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"zip without one", ZipArchive({{"GAME.EXE", "MZ"}, {"READ.ME", "hello"}})},
        {"member in a folder", ZipArchive({{"DOCS/FILE_ID.DIZ", diz}})},
        {"a folder of that name", ZipArchive({{"FILE_ID.DIZ/", ""}})},
        {"gif", std::string("GIF89a\x40\x01\xC8\x00\xF7\x00\x00", 13) + std::string(100, '\0')},
        {"text", "FILE_ID.DIZ is named here, but this is only text.\r\n"},
        {"dos program", "MZ" + std::string(2000, '\x90')},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        archive_description found = Read(c.bytes);
        EXPECT_EQ(found.outcome, archive_description::none) << c.what << ": " << found.error;
        EXPECT_EQ(found.text, "") << c.what;
    }
}

TEST(ArchiveDescription, BrokenArchivesFailWithTheLibrarysWords) {
    std::string zip = ZipArchive({{"FILE_ID.DIZ", std::string(3000, 'a') + "end"}});
    std::string cut = zip.substr(0, 60);
    std::string damaged = zip;
    // A zip's local header has 30 fixed bytes and the name 11 more, so byte 45 lies behind both.
    // The member is still found by name, and it is the unpacking that fails.
    for (std::size_t at = 45; at < 70; ++at) damaged[at] = '\xFF';  // the deflated data
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", cut},
        {"damaged data", damaged},
    };
    for (const auto& c : cases) {
        archive_description found = Read(c.bytes);
        EXPECT_EQ(found.outcome, archive_description::failed) << c.what;
        EXPECT_FALSE(found.error.empty()) << c.what;
        // Whatever was unpacked before the error is not handed out as a description.
        EXPECT_EQ(found.text, "") << c.what;
    }
}

TEST(ArchiveDescription, ReadsNoMoreThanTheLimits) {
    // A member that inflates to 64 MB gives the first bytes asked for.
    std::string huge(64 << 20, ' ');
    // The letters make the text differ by position; blanks alone would hide a result that starts
    // at the wrong byte.
    for (std::size_t at = 0; at < huge.size(); at += 100) huge[at] = 'w';
    archive_description found = Read(ZipArchive({{"FILE_ID.DIZ", huge}}));
    ASSERT_EQ(found.outcome, archive_description::found);
    EXPECT_EQ(found.text, huge.substr(0, textlimit));

    // In a compressed stream the bytes before the member are unpacked to
    // pass over them: past the read limit the search gives up.
    std::string filler(archivereadlimit + 4096, 'f');
    EXPECT_EQ(Read(Written({{"FILLER", filler}, {"FILE_ID.DIZ", diz}}, true)).outcome, archive_description::none);
    std::string small(archivereadlimit / 2, 'f');
    EXPECT_EQ(Read(Written({{"FILLER", small}, {"FILE_ID.DIZ", diz}}, true)).text, diz);

    // A stored zip member is sought past, not read: a large one before the
    // description does not use up the limit.
    std::string stored = ZipArchive({{"BIG.DAT", std::string(3 * archivereadlimit, 's'), false}, {"FILE_ID.DIZ", diz}});
    EXPECT_EQ(Read(stored).text, diz);
}

TEST(ArchiveDescription, ReadsAFileOnADrive) {
    CdImport rig;
    rig.cd("files/game.zip", ZipArchive({{"FILE_ID.DIZ", diz}}));
    archive_description found = read_archive_description("E:\\FILES\\GAME.ZIP", textlimit);
    EXPECT_EQ(found.outcome, archive_description::found);
    EXPECT_EQ(found.text, diz);
    // A file that cannot be opened is failed, unlike one that opens and holds no description.
    EXPECT_EQ(read_archive_description("E:\\FILES\\NONE.ZIP", textlimit).outcome, archive_description::failed);
}

}  // namespace

// A sound archive whose member cannot be unpacked (an old method, a
// password) is no broken archive: the library's words come with it.
TEST(ArchiveDescription, AMemberOutOfReachInASoundArchiveIsUnsupported) {
    archivemember old{"FILE_ID.DIZ", "Old game"};
    old.lzhmethod = "-lh1-";
    // A second member follows so that the reader has to go on past the one it cannot unpack. It
    // answers unsupported only if the rest of the archive is sound, as the broken header at the
    // end of this test shows.
    archivemember after{"README.TXT", "read me"};
    after.lzhmethod = "-lh1-";
    struct {
        const char* what;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"LHarc's -lh1-", LzhArchive({{"GAME.EXE", "MZ...."}, old, after}), "Unsupported lzh compression method -lh1-"},
        {"encrypted", Written({{"FILE_ID.DIZ", diz}}, false, "secret"), ""},
    };
    for (const auto& c : cases) {
        archive_description found = Read(c.bytes);
        EXPECT_EQ(found.outcome, archive_description::unsupported) << c.what << ": " << found.error;
        EXPECT_EQ(found.text, "") << c.what;
        EXPECT_FALSE(found.error.empty()) << c.what;
        // An empty string here means that the wording is not compared; the message must still not
        // be empty.
        if (*c.said != 0) {
            EXPECT_EQ(found.error, c.said);
        }
    }
    // An old member behind a broken header is a broken archive.
    std::string broken = LzhArchive({old, {"B.TXT", "b"}});
    // The first member takes its name, its data and 24 bytes more: 11 + 8 + 24 = 43, where the
    // second header starts, and the checksum is the byte after. XOR with a nonzero value changes
    // it whatever it was.
    broken[old.name.size() + old.data.size() + 24 + 1] ^= 0x55;  // the second header's checksum
    EXPECT_EQ(Read(broken).outcome, archive_description::failed);
}
