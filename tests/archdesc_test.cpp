/*
 * Puts files on a scratch CD, runs the import with format 5 and compares the area records, the .FA
 * and .FAD bytes and the log with what it builds itself. AreaFiles turns a list of expected files
 * into the two byte strings, so a wrong offset, length, size or order shows as a mismatch. Two
 * further steps are tested without an import: ShapeArchiveText, which turns a member's raw text
 * into a description, and AddArchiveDescription, which adds an archive's text to one already
 * collected.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "import/filedesc.h"
#include "import/miscfunc.h"
#include "support/archives.h"
#include "support/cdimport.h"

namespace {

struct expectedfile {
    // Eight columns padded with blanks, then the dot and extension: DOOM.ZIP is "DOOM    .ZIP".
    std::string fbname;
    std::string text;
    // The size of the file on the CD, not the length of its description.
    std::size_t size;
};

// The .FA and .FAD bytes of an area's files, in order.
std::pair<std::string, std::string> AreaFiles(const std::vector<expectedfile>& files) {
    std::string fa, fad;
    for (const expectedfile& file : files) {
        // The offset is the length of the .FAD text so far, so this must come before the append
        // below: the first file gets 0, the second the length of the first one's record. The text
        // length goes into 16 signed bits, which the limit of 32,000 characters fits.
        fa += FaRecord(file.fbname, static_cast<int32_t>(fad.size()), static_cast<int16_t>(file.text.size()),
                       static_cast<int32_t>(file.size));
        fad += FadRecord(file.fbname, file.text);
    }
    return {fa, fad};
}

// Expected where neither a list, nor the archive, nor a picture's dimensions give any text.
constexpr char nodescription[] = "<No Description Available>";

TEST(ArchiveSearch, EntersEveryFileOfEveryFolderWithTheDescriptionInside) {
    CdImport rig;
    const std::string readme = "Read me first.\r\n";
    // Cut off before the archive ends. The import still enters the file, without a description,
    // and logs the reader's error.
    const std::string broken = ZipArchive({{"FILE_ID.DIZ", std::string(3000, 'b')}}).substr(0, 60);
    // Leading blanks of a line stay and trailing ones go, the tab becomes a blank, the bell is
    // dropped, the UTF-8 letter becomes 0x82, and Ctrl-Z ends the text, so the blank lines before
    // it are trailing ones and go too.
    const std::string doom =
        ZipArchive({{"DOOM.EXE", std::string(4000, 'd')},
                    {"FILE_ID.DIZ", "\r\n  DOOM v1.9   \r\n\r\nBy\tid \x07Software, Caf\xC3\xA9\r\n\r\n\x1A\x1A\x1A"}});
    std::string hugetext;
    while (hugetext.size() < (64u << 20)) hugetext += "twenty characters ok\r\n";
    const std::string huge = ZipArchive({{"FILE_ID.DIZ", hugetext}});
    const std::string nodiz = ZipArchive({{"README.TXT", "no description here"}});
    // The member is stored, named in lower case and has bare line feeds. Its long line breaks
    // after "over the", which ends exactly at column 45.
    const std::string quake = ZipArchive(
        {{"file_id.diz", "Quake\nA very long line that certainly goes over the forty-five column limit of Telegard\n",
          false}});
    const std::string tetris = LzhArchive({{"TETRIS.EXE", "MZ"}, {"FILE_ID.DIZ", "Tetris for DOS\r\n"}});
    rig.cd("readme.txt", readme);
    rig.cd("files/broken.zip", broken);
    rig.cd("files/doom.zip", doom);
    rig.cd("files/huge.zip", huge);
    rig.cd("files/nodiz.zip", nodiz);
    rig.cd("files/quake.zip", quake);
    rig.cd("files/tetris.lzh", tetris);
    // This folder and the next two must leave no trace: an empty one, one holding just a list, and
    // one whose name starts with a dot. The FAREAS.DAT check below allows ROOT and FILES alone.
    rig.cdfolder("empty");
    rig.cd("onlylist/files.bbs", "GHOST.ZIP    a list alone is no area\r\n");
    rig.cd(".hidden/game.zip", ZipArchive({{"FILE_ID.DIZ", "hidden"}}));
    rig.run(5);

    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"),
              AreaRecord({"ROOT", "ROOT", "E:\\"}) + AreaRecord({"FILES", "FILES", "E:\\FILES\\"}));
    auto root = AreaFiles({{"README  .TXT", nodescription, readme.size()}});
    EXPECT_EQ(rig.bbs("FA/ROOT.FA"), root.first);
    EXPECT_EQ(rig.bbs("FA/ROOT.FAD"), root.second);

    // The first 32,000 bytes of the 64 MB member, line by line: 1454 lines
    // of 22 bytes and 12 bytes of the next.
    std::string hugeshaped;
    // The limit counts bytes read, before shaping. Each line of 22 bytes shrinks to 21 as its CR
    // LF becomes one CR, so the result has 1454 * 21 + 12 = 30,546 characters.
    for (int line = 0; line < 1454; ++line) hugeshaped += "twenty characters ok\r";
    hugeshaped += "twenty chara";
    auto files = AreaFiles({
        {"BROKEN  .ZIP", nodescription, broken.size()},
        {"DOOM    .ZIP", "  DOOM v1.9\r\rBy id Software, Caf\x82", doom.size()},
        {"HUGE    .ZIP", hugeshaped, huge.size()},
        {"NODIZ   .ZIP", nodescription, nodiz.size()},
        {"QUAKE   .ZIP", "Quake\rA very long line that certainly goes over the\rforty-five column limit of Telegard",
         quake.size()},
        {"TETRIS  .LZH", "Tetris for DOS", tetris.size()},
    });
    EXPECT_EQ(rig.bbs("FA/FILES.FA"), files.first);
    EXPECT_EQ(rig.bbs("FA/FILES.FAD"), files.second);

    std::size_t bytes = broken.size() + doom.size() + huge.size() + nodiz.size() + quake.size() + tetris.size();
    // An area's own lines follow the reading of its files, so the error for BROKEN.ZIP stands
    // before the line for FILES. The broken archive still counts among the six files and their
    // bytes.
    EXPECT_EQ(rig.loglines(),
              (std::vector<std::string>{
                  "* CD Drive: E:", "* CD Format: Archive Description Search", "+ Area Description: ROOT",
                  "+ Files Imported:   1", "+ Bytes Imported:   " + std::to_string(readme.size()),
                  "! Error: E:\\FILES\\BROKEN.ZIP: Truncated ZIP file header", "+ Area Description: FILES",
                  "+ Files Imported:   6", "+ Bytes Imported:   " + std::to_string(bytes),
                  "- Total Number of Areas Imported: 2", "- Total Number of Files Imported: 7",
                  "- Total Number of Bytes Imported: " + std::to_string(bytes + readme.size())}));
}

TEST(ArchiveSearch, TheFoldersDescriptionListWinsWhereItDescribesAFile) {
    CdImport rig;
    const std::string alpha = ZipArchive({{"FILE_ID.DIZ", "Alpha from inside"}});
    const std::string beta = ZipArchive({{"FILE_ID.DIZ", "Beta from inside"}});
    const std::string zeta = ZipArchive({{"FILE_ID.DIZ", "Zeta from inside"}});
    // The continuation line is joined to ZETA's text by one blank. The second ZETA line adds
    // neither a record nor text, and GHOST.ZIP, which is not on the CD, gets no record, so three
    // files are imported.
    rig.cd("listed/files.bbs", "ZETA.ZIP     Zeta from the list\r\n"
                               "                              and more of it\r\n"
                               "alpha.zip\r\n"
                               "GHOST.ZIP    not in the folder\r\n"
                               "ZETA.ZIP     listed twice\r\n");
    rig.cd("listed/alpha.zip", alpha);
    rig.cd("listed/beta.zip", beta);
    rig.cd("listed/zeta.zip", zeta);
    rig.run(5);

    EXPECT_EQ(rig.bbs("DATA/FAREAS.DAT"), AreaRecord({"LISTED", "LISTED", "E:\\LISTED\\"}));
    // The list's files in its order, a name without text described from
    // inside; then the files it does not name, in the folder's order.
    auto listed = AreaFiles({
        {"ZETA    .ZIP", "Zeta from the list and more of it", zeta.size()},
        {"ALPHA   .ZIP", "Alpha from inside", alpha.size()},
        {"BETA    .ZIP", "Beta from inside", beta.size()},
    });
    EXPECT_EQ(rig.bbs("FA/LISTED.FA"), listed.first);
    EXPECT_EQ(rig.bbs("FA/LISTED.FAD"), listed.second);
    EXPECT_EQ(rig.loglines()[2], "+ Area Description: LISTED");
    EXPECT_EQ(rig.loglines()[3], "+ Files Imported:   3");
}

TEST(ArchiveSearch, PicturesGetTheirDimensionsAndUtf8ListsTheirCp437) {
    CdImport rig;
    rig.config.gifspec = -1;
    // The length 13 is given because the header holds zero bytes; without it the string would end
    // at the first of them. Width and height are stored low byte first: 0x40 0x01 is 320.
    std::string gif = std::string("GIF89a\x40\x01\xC8\x00\xF7\x00\x00", 13) + std::string(20, '\0');
    rig.cd("pics/files.bbs", "LISTED.GIF   Caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve\r\n");
    rig.cd("pics/listed.gif", gif);
    rig.cd("pics/plain.gif", gif);
    rig.run(5);
    // The dimensions go in front of the list's text, and where there is no text they stand alone
    // instead of the "no description" line. The en dash of the list becomes a plain hyphen.
    auto pics = AreaFiles({
        {"LISTED  .GIF", "[320x200x256] Caf\x82 - na\x8Bve", gif.size()},
        {"PLAIN   .GIF", "[320x200x256]", gif.size()},
    });
    EXPECT_EQ(rig.bbs("FA/PICS.FA"), pics.first);
    EXPECT_EQ(rig.bbs("FA/PICS.FAD"), pics.second);
}

// Lines of up to 45 columns pass with their inner spacing. A longer one is rebuilt from its words
// with single blanks: 20 + 3 + 23 = 46 columns come back as one line of 44. A word over 45 columns
// is not split but gets a line of its own, which leaves an empty line in front when it comes
// first.
TEST(ArchiveSearch, ShapesTheLinesOfADescriptionMember) {
    struct {
        const char* what;
        std::string text;
        std::string shaped;
    } cases[] = {
        {"dos lines", "one\r\ntwo\r\n", "one\rtwo"},
        {"unix and old mac lines", "one\ntwo\rthree", "one\rtwo\rthree"},
        {"blank lines at both ends", "\r\n \r\n\tone\r\n\r\n  \r\n", " one"},
        {"a blank line inside stays", "one\r\n\r\ntwo", "one\r\rtwo"},
        {"controls out, tabs as spaces",
         "a\x01\x7F"
         "b\tc\x1B[1m",
         "ab c[1m"},
        {"ctrl-z ends it", "one\r\n\x1Agarbage", "one"},
        {"cp437 stays", "\xC9\xCD\xBB \x82", "\xC9\xCD\xBB \x82"},
        {"utf-8 becomes cp437", "\xE2\x95\x94\xE2\x95\x90 caf\xC3\xA9", "\xC9\xCD caf\x82"},
        {"exactly 45 columns keep their spacing", std::string(20, 'a') + "  " + std::string(23, 'b'),
         std::string(20, 'a') + "  " + std::string(23, 'b')},
        {"46 columns wrap", std::string(20, 'a') + "   " + std::string(23, 'b'),
         std::string(20, 'a') + " " + std::string(23, 'b')},
        {"a word longer than a line", std::string(50, 'w') + " end", "\r" + std::string(50, 'w') + "\rend"},
        {"only blanks", " \r\n\t\r\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShapeArchiveText(c.text), c.shaped) << c.what;
    // One unbroken word has no place to wrap, so the limit alone ends it.
    EXPECT_EQ(ShapeArchiveText(std::string(40000, 'x')).size(), 32000u);
}

// A text of words longer than a description takes: where the cut at 32,000
// characters falls depends on the first word. It may fall just after a
// blank or just after a line break; neither may end the last line.
TEST(ArchiveSearch, ADescriptionCutAtItsLimitEndsInAWord) {
    struct cutcase {
        std::size_t firstword;
        const char* lastline;
    };
    // Two words of 15 fill a line, 32 characters with its break. A first word of 46 takes 48 with
    // the breaks around it, and 32,000 - 48 = 998 * 32 + 16, so the cut follows a word and its
    // blank. With 15 the lines fit exactly 1000 times, and the cut follows a break. With 1 the
    // first line takes 34, which leaves 30 characters: a word, a blank and 14 letters.
    const cutcase cases[] = {
        {46, "hhhhhhhhhhhhhhh"},                  // the cut just after a blank
        {15, "hhhhhhhhhhhhhhh hhhhhhhhhhhhhhh"},  // just after a line break
        {1, "hhhhhhhhhhhhhhh hhhhhhhhhhhhhh"},    // inside a word
    };
    for (const cutcase& c : cases) {
        std::string text(c.firstword, 'a');
        while (text.size() < 40000) text += " hhhhhhhhhhhhhhh";
        const std::string shaped = ShapeArchiveText(text);
        // Not an equality: a blank or break at the cut is removed, which leaves the text shorter
        // than the limit.
        EXPECT_LE(shaped.size(), 32000u) << c.firstword;
        EXPECT_EQ(shaped.substr(shaped.rfind('\r') + 1), c.lastline) << c.firstword;
    }
}

// The description a list gave already is joined by a line break: when only
// that break would fit, nothing is added.
TEST(ArchiveSearch, AnArchiveAddsNoEmptyLineToAFullDescription) {
    CdImport rig;
    // The archive does hold a description, so an unchanged text below is due to the limit and not
    // to a lack of anything to add.
    rig.cd("files/game.zip", ZipArchive({{"FILE_ID.DIZ", "Inside"}}));
    // At 31,999 the break would bring the text to 32,000 with no room for a letter after it; at
    // 32,000 not even the break fits.
    for (std::size_t collected : {31999u, 32000u}) {
        char* description = dyn_alloc(collected + 10);
        std::memset(description, 'd', collected);
        AddArchiveDescription("E:\\FILES\\GAME.ZIP", &description, rig.log);
        // The list's text alone, printed short when it fails.
        EXPECT_EQ(std::strlen(description), collected);
        EXPECT_EQ(std::strchr(description, '\r'), nullptr) << collected;
        dyn_free(&description);
    }
}

}  // namespace

namespace {

// A long name is entered by the alias DOS shows for it, and its archive is
// read by that alias.
TEST(ArchiveSearch, ALongNamedArchiveIsEnteredByItsAlias) {
    CdImport rig;
    const std::string zip = ZipArchive({{"FILE_ID.DIZ", "Space Invaders Deluxe\r\n"}});
    rig.cd("games/space_invaders.zip", zip);
    rig.run(5);
    // The alias keeps six characters of the long name and adds ~1, which fills all eight columns,
    // so no padding follows.
    auto games = AreaFiles({{"SPACE_~1.ZIP", "Space Invaders Deluxe", zip.size()}});
    EXPECT_EQ(rig.bbs("FA/GAMES.FA"), games.first);
    EXPECT_EQ(rig.bbs("FA/GAMES.FAD"), games.second);
}

}  // namespace
