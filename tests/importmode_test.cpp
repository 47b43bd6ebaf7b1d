#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/init.h"
#include "core/pasfunc.h"
#include "import/importmode.h"
#include "import/imptdesc.h"
#include "import/miscfunc.h"
#include "support/cdimport.h"

namespace {

using namespace std::string_literals;

fbnamefield Field(const std::string& name) {
    fbnamefield field{};
    field[0] = static_cast<unsigned char>(name.size());
    std::copy(name.begin(), name.end(), field.begin() + 1);
    return field;
}

// One area, E:\GAMES\, read both ways.
class ListFiles : public ::testing::Test {
protected:
    ListFiles() {
        InitArea(&rig.config, &area);
        cstringtop(area.name, "Games");
        cstringtop(area.filename, "GAMES");
        cstringtop(area.dlpath, "E:\\GAMES\\");
        rig.cdfolder("games");
    }

    CdImport rig;
    farearec area{};
};

// The dry pass gives the names the import enters, in its order, counts as
// it counts, and writes nothing, and so does the pass that takes the names
// alone; the lists are those of the import's own edge cases.
TEST_F(ListFiles, NamesWhatTheImportEntersAndWritesNothing) {
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> names;
        int16_t result;
    };
    const Case cases[] = {
        {"two files with a continuation line",
         "FOO.ZIP      A game\r\n                   and more\r\nbar.arj      Another\r\n",
         {"FOO     .ZIP", "BAR     .ARJ"},
         -1},
        {"a file the CD does not hold",
         "MISSING.ZIP  gone\r\nFOO.ZIP      here\r\n",
         {"MISSING .ZIP", "FOO     .ZIP"},
         -1},
        {"continuation lines only", "             nothing named\r\n", {}, -1},
        {"no lines at all", "", {}, 0},
    };
    rig.cd("games/foo.zip", std::string(100, 'f'));
    rig.cd("games/bar.arj", std::string(200, 'b'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(rig.bbspath("FA/GAMES.FA"));
        std::filesystem::remove(rig.bbspath("FA/GAMES.FAD"));
        rig.cd("games/files.bbs", c.list);

        FilePass dry{ImportPass::dryrun};
        int64_t listedfiles = 3;
        int64_t listedbytes = 30;
        Logfile quiet;
        EXPECT_EQ(importfiles(&rig.config, area, rig.definition, listedfiles, listedbytes, quiet, dry), c.result);
        const std::vector<fbnamefield>& names = dry.names;
        FilePass alone{ImportPass::namesonly};
        int64_t uncountedfiles = 0;
        int64_t uncountedbytes = 0;
        EXPECT_EQ(importfiles(&rig.config, area, rig.definition, uncountedfiles, uncountedbytes, quiet, alone),
                  c.result);
        const std::vector<fbnamefield>& namesalone = alone.names;
        EXPECT_FALSE(std::filesystem::exists(rig.bbspath("FA/GAMES.FA")));
        EXPECT_FALSE(std::filesystem::exists(rig.bbspath("FA/GAMES.FAD")));
        std::vector<fbnamefield> expected;
        for (const std::string& name : c.names) expected.push_back(Field(name));
        EXPECT_EQ(names, expected);
        EXPECT_EQ(namesalone, expected);

        int64_t files = 3;
        int64_t bytes = 30;
        EXPECT_EQ(importfiles(&rig.config, area, rig.definition, files, bytes, rig.log), c.result);
        EXPECT_EQ(AreaFileNames(area), expected);
        EXPECT_EQ(listedfiles, files);
        EXPECT_EQ(listedbytes, bytes);
    }
}

// A dry run makes no .FA files, yet each area it would import takes its
// base name: the next area of the same name is given another, as a real
// run would give it. Outside a dry run only the files on disk count.
TEST_F(ListFiles, ADryRunKeepsTheBaseNamesItGaveOut) {
    char first[9] = "GAMES", second[9] = "GAMES";
    {
        ImportMode run;
        ImportModeScope scope(run);
        ASSERT_TRUE(checkfilename(first, &rig.config));
        TakeAreaFileName(rig.config.falocation + "GAMES.FA"s);
        ASSERT_TRUE(checkfilename(second, &rig.config));
    }
    EXPECT_STREQ(first, "GAMES");
    EXPECT_STREQ(second, "GAMES~1");
    char after[9] = "GAMES";
    ASSERT_TRUE(checkfilename(after, &rig.config));
    EXPECT_STREQ(after, "GAMES");
    EXPECT_FALSE(std::filesystem::exists(rig.bbspath("FA/GAMES.FA")));
}

}  // namespace
