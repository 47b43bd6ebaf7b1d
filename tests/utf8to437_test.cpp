#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/dos/dostextinput.h"
#include "platform/text/utf8to437.h"
#include "support/cdimport.h"

namespace {

std::string Converted(std::string text) {
    utf8_to_cp437(text);
    return text;
}

// A text file as a sysop's CD holds it: the encoding is taken from the
// whole text, the conversion only when it is read as UTF-8.
std::string AsRead(const std::string& text) {
    return read_as_utf8(text.data(), text.size(), true) ? Converted(text) : text;
}

TEST(Utf8To437, LinesGiveTheirCp437Bytes) {
    struct {
        const char* what;
        std::string line;
        std::string bytes;
    } cases[] = {
        {"ascii", "Doom 2 v1.9 - the {best} shooter! ~100%", "Doom 2 v1.9 - the {best} shooter! ~100%"},
        {"letters cp437 has", "Caf\u00E9 \u00DCber M\u00E4dchen Espa\u00F1a \u00A3 \u00BD \u00C5",
         "Caf\x82 \x9A"
         "ber M\x84"
         "dchen Espa\xA4"
         "a \x9C \xAB \x8F"},
        {"box and block characters", "\u2554\u2550\u2557\u2591\u2592\u2593\u2588\u00A0",
         "\xC9\xCD\xBB\xB0\xB1\xB2\xDB\xFF"},
        {"greek and signs cp437 has", "\u03B1\u00DF\u03C0\u00B1\u2264\u221A", "\xE0\xE1\xE3\xF1\xF3\xFB"},
        {"marked letters it lacks", "\u010Cesk\u00FD \u0151r \u0141\u00F3d\u017A \u0218tefan \u0153uvre",
         "Cesky or L\xA2"
         "dz Stefan oeuvre"},
        {"punctuation", "\u201Cquoted\u201D \u2018it\u2019s\u2019 a\u2013b\u2014c wait\u2026 5\u20AC \u2122",
         "\"quoted\" 'it's' a-b-c wait... 5EUR TM"},
        {"a mark of its own after the letter", "Cafe\u0301", "Cafe"},
        {"byte order mark and zero width", "\uFEFFa\u200Bb", "ab"},
        {"nothing like it", "\u65E5\u672C \U0001F600 \u263A \u0416", "?? ? ? ?"},
        {"controls never come of it", "a\u0085b\u0080c\u009Fd", "a?b?c?d"},
    };
    for (const auto& c : cases) EXPECT_EQ(AsRead(c.line), c.bytes) << c.what;
}

TEST(Utf8To437, Cp437TextIsLeftAsItIs) {
    struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"box art", "\xC9\xCD\xCD\xBB\r\n\xBA Hi \xBA\r\n\xC8\xCD\xCD\xBC\r\n"},
        {"accents", "Caf\x82 \x9A"
                    "ber"},
        {"a pair that looks like UTF-8 among others that do not", "\xC3\xA9 and \x82"},
        {"a cut sequence", "abc\xE2\x80"},
        {"an overlong form", "\xC0\xAF"},
        {"a surrogate", "\xED\xA0\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(AsRead(c.text), c.text) << c.what;
}

TEST(Utf8To437, AFileMixingBothKeepsWhatIsNoUtf8) {
    // Valid UTF-8 in its first 64 KB: read as UTF-8; the CP437 shades and
    // letters further on are no UTF-8 and stay as their bytes. (A CP437
    // pair that happens to be a valid sequence, such as \xCD\xBB, would be
    // taken as the character it spells.)
    std::string text = "Caf\u00E9\r\n" + std::string(encodingsample, '-') + "\r\n\xB0\xB1\xB2 \xBA\x82 \u00FC\r\n";
    EXPECT_TRUE(read_as_utf8(text.data(), text.size(), true));
    EXPECT_EQ(Converted(text), "Caf\x82\r\n" + std::string(encodingsample, '-') + "\r\n\xB0\xB1\xB2 \xBA\x82 \x81\r\n");
    // Only the first 64 KB tell: a sample cut inside a sequence still is.
    std::string sample = std::string(encodingsample - 1, 'a') + "\u00E9";
    EXPECT_FALSE(read_as_utf8(sample.data(), sample.size(), true));
    std::string start = "\u00E9" + std::string(encodingsample - 3, 'a') + "\u00E9";
    EXPECT_TRUE(read_as_utf8(start.data(), start.size(), true));
}

TEST(Utf8To437, ASequenceIsFoundWhereverTheAsciiBeforeItEnds) {
    // ASCII is passed over 64 bytes and then a word at a time: a sequence
    // (or a byte that is none) is found at every place within and after
    // those blocks and words.
    for (std::size_t ascii = 0; ascii < 150; ++ascii) {
        std::string prefix(ascii, 'x');
        EXPECT_TRUE(read_as_utf8((prefix + "\u00E9").data(), ascii + 2, true)) << ascii;
        EXPECT_TRUE(read_as_utf8((prefix + "\u00E9" + prefix).data(), 2 * ascii + 2, true)) << ascii;
        EXPECT_FALSE(read_as_utf8((prefix + "\x82" + prefix).data(), 2 * ascii + 1, true)) << ascii;
        EXPECT_FALSE(read_as_utf8((prefix + "\u00E9" + prefix + "\x82").data(), 2 * ascii + 3, true)) << ascii;
    }
}

TEST(Utf8To437, TheSettingTurnsItOffOrForcesIt) {
    const std::string utf8 = "Caf\u00E9", cp437 = "Caf\x82", ascii = "Cafe";
    struct {
        const char* setting;
        bool utf8, cp437, ascii;
    } cases[] = {
        {"cp437", false, false, false}, {"utf-8", true, true, true},    {"UTF-8", true, true, true},
        {"", true, false, false},       {"latin1", true, false, false},
    };
    for (const auto& c : cases) {
        setenv("PELMO_LIST_ENCODING", c.setting, 1);
        EXPECT_EQ(read_as_utf8(utf8.data(), utf8.size(), true), c.utf8) << c.setting;
        EXPECT_EQ(read_as_utf8(cp437.data(), cp437.size(), true), c.cp437) << c.setting;
        EXPECT_EQ(read_as_utf8(ascii.data(), ascii.size(), true), c.ascii) << c.setting;
    }
    unsetenv("PELMO_LIST_ENCODING");
    // Forced, CP437 bytes that are no UTF-8 still stay as they are.
    EXPECT_EQ(Converted(cp437), cp437);
}

TEST(Utf8To437, ReadsAFilesStartFromTheDrive) {
    CdImport rig;
    rig.cd("utf8.txt", "Caf\u00E9\r\n");
    rig.cd("cp437.txt", "Caf\x82\r\n");
    rig.cd("ascii.txt", "Cafe\r\n");
    EXPECT_TRUE(DosTextInput("E:\\UTF8.TXT").starts_in_utf8());
    EXPECT_FALSE(DosTextInput("E:\\CP437.TXT").starts_in_utf8());
    EXPECT_FALSE(DosTextInput("E:\\ASCII.TXT").starts_in_utf8());
    EXPECT_FALSE(DosTextInput("E:\\MISSING.TXT").starts_in_utf8());
}

// Everything the stream gives, line feeds included.
std::string ReadAll(DosTextInput& in) {
    std::string text;
    char c;
    while (in.get(c)) text += c;
    return text;
}

// The list's own stream tells its encoding from the bytes it then goes on
// to give: none is lost or given twice, also past the first 64 KB.
TEST(Utf8To437, TheListsStreamTellsItsEncodingAndGivesAllItsBytes) {
    const std::string dashes(encodingsample, '-');
    struct {
        const char* what;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"utf-8", "Caf\u00E9\r\nnoir\r\n", true},
        {"cp437", "Caf\x82\r\n", false},
        {"ascii", "Cafe\r\n", false},
        {"empty", "", false},
        {"utf-8, then 64 KB more", "Caf\u00E9\r\n" + dashes + "\r\nend\r\n", true},
        {"utf-8 only past the first 64 KB", dashes + "Caf\u00E9\r\n", false},
        {"64 KB cut inside a sequence", "\u00E9" + std::string(encodingsample - 3, 'a') + "\u00E9", true},
        {"cp437 past the first 64 KB", "Caf\u00E9" + dashes + "\x82", true},
    };
    for (const auto& c : cases) {
        CdImport rig;
        rig.cd("list.txt", c.bytes);
        DosTextInput list("E:\\LIST.TXT");
        ASSERT_TRUE(list.is_open()) << c.what;
        EXPECT_EQ(list.starts_in_utf8(), c.utf8) << c.what;
        std::string text = c.bytes;
        std::erase(text, '\r');
        EXPECT_EQ(ReadAll(list), text) << c.what;
    }
    DosTextInput missing("E:\\MISSING.TXT");
    EXPECT_FALSE(missing.starts_in_utf8());
}

}  // namespace

namespace {

// Every description a CD gives comes in CP437 when its file is UTF-8: the
// area descriptions of an area list, DIRNAME.TXT and a Night Owl text,
// and the file descriptions of a list. Names stay the bytes they are; the
// columns of a UTF-8 list count characters.
TEST(Utf8To437, DescriptionsFromEveryListArriveInCp437) {
    struct {
        int16_t format;
        const char* arealistname;
        std::string arealist;
    } cases[] = {
        {0, "DIRS.TXT", "GAMES,Spi\xC3\xA9le \xE2\x80\x93 f\xC3\xBCr DOS\r\n"},
        {3, "DIRNAME.TXT", "Spi\xC3\xA9le \xE2\x80\x93 f\xC3\xBCr DOS\r\n"},
        {2, "TEXT/DIR1", "Spi\xC3\xA9le \xE2\x80\x93 f\xC3\xBCr DOS\r\nGames in folder GAMES\r\n"},
    };
    for (const auto& c : cases) {
        CdImport rig;
        rig.cd(c.arealistname, c.arealist);
        rig.cd("DIRPATH.TXT", "\\GAMES\r\n");
        rig.cd("TEXT/DIR2", "");
        // Laid out in characters, as an editor of UTF-8 shows it: the
        // description at column 14 after a name of 10 characters.
        rig.cd("games/files.bbs", "R\xC3\xA9SUM\xC3\xA9.TXT   Caf\xC3\xA9 \xE2\x80\x9Cnoir\xE2\x80\x9D\r\n");
        rig.cd("games/r\xC3\xA9sum\xC3\xA9.txt", "12345");
        rig.run(c.format);
        std::string fareas = rig.bbs("DATA/FAREAS.DAT");
        ASSERT_EQ(fareas.size(), 411u) << c.format;
        EXPECT_EQ(fareas.substr(0, 41), Pascal("Spi\x82le - f\x81r DOS", 40)) << c.format;
        EXPECT_EQ(rig.bbs("FA/GAMES.FAD"), FadRecord("R\xC3\xA9SUM\xC3\xA9.TXT", "Caf\x82 \"noir\"")) << c.format;
        EXPECT_EQ(rig.bbs("FA/GAMES.FA").substr(19, 4), std::string("\x05\0\0\0", 4)) << c.format;
    }
}

}  // namespace
