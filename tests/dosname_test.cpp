// The DOS name rules, and the names a folder with long names shows, checked
// against the real DOSBox.
#include "platform/text/dosname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dosfs.h"
#include "platform/volume/folderlisting.h"
#include "support/dosboxrun.h"
#include "support/scratch.h"

namespace {

// Eight bytes at a step, the last word overlapping the one before: every
// length upper-cases a to z and only them, and nothing past the length.
TEST(DosName, UpperCasesOnlyTheLettersAToZ) {
    const std::string mixed = "az`{AZ@[\xe1"
                              "\x7f"
                              "09m.~q";
    for (std::size_t length = 0; length <= mixed.size(); ++length) {
        std::string text = mixed;
        dos_upcase(text.data(), length);
        std::string expected = mixed;
        for (std::size_t at = 0; at < length; ++at) expected[at] = dos_upcase(expected[at]);
        EXPECT_EQ(text, expected) << length;
    }
    EXPECT_EQ(dos_upper("readme.txt`{"), "README.TXT`{");
}

TEST(DosName, WhichNamesNeedAnAliasAndWhichDosOpens) {
    struct Case {
        const char* name;
        bool alias, opens;
    };
    const std::vector<Case> cases = {
        {"README.TXT", false, true},
        {"readme.txt", false, true},
        {"UTILITIES", true, false},
        {"WIN95_UT", false, true},
        {"readme_first.txt", true, false},
        {"my file.txt", true, false},
        {"a.longext", true, false},
        {"ABCDEFGH.TXT", false, true},
        {"ABCDEFGHI.TXT", true, false},
        {"C++", false, true},
        {"UTILIT~1", false, true},
        {".hidden", true, false},
        {".git", false, false},
        {"x.y.z", false, false},
        {"A,B", false, false},
        {"A[B]", false, false},
        {"A;B", false, false},
        {"A\xE9"
         "B",
         false, false},
        {"A.TXT.", true, false},
        {"", false, false},
        {"A.", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos_name_needs_alias(c.name), c.alias) << c.name;
        EXPECT_EQ(dos_name_opens(c.name), c.opens) << c.name;
    }
}

TEST(DosName, TellsDeviceNamesAndTheNamesPelmoWrites) {
    struct Case {
        const char* name;
        bool device, written;
    };
    const Case cases[] = {
        {"CON", true, false},          {"prn", true, false},
        {"Aux.Zip", true, false},      {"NUL.ZIP", true, false},
        {"CLOCK$", true, false},       {"com1", true, false},
        {"COM9.TXT", true, false},     {"LPT1.TXT", true, false},
        {"COM0", false, true},         {"COM10", false, true},
        {"LPT", false, true},          {"CONFIG.SYS", false, true},
        {"AUXFILE.ZIP", false, true},  {"README~1.TXT", false, true},
        {"PATTERNS/", false, false},   {"\"_CONFIG.YML", false, false},
        {"READ ME.TXT", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos_device_name(c.name), c.device) << c.name;
        EXPECT_EQ(dos_name_written(c.name), c.written) << c.name;
    }
}

TEST(DosName, CutsAsDosDoesBeforeItLooks) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"WIN95_UTILITIES", "WIN95_UT"},
        {"readme_first.text", "readme_f.tex"},
        {"README.TXT", "README.TXT"},
        {"GAMES", "GAMES"},
        {"A.", "A"},
        {"ABCDEFGHIJ.", "ABCDEFGH"},
    };
    for (const auto& [name, cut] : cases) EXPECT_EQ(dos_cut_name(name), cut) << name;
}

// What the real DOSBox showed for these names in this order of readdir: the
// number counts per prefix, a name that an alias given before holds gets
// one of its own, and a name given as it is may repeat a later alias.
TEST(DosName, NumbersAliasesAsDosboxDoes) {
    const std::vector<std::pair<const char*, const char*>> shown = {
        {".hidden", "HIDDEN~1"},
        {"README~1.TXT", "README~1.TXT"},
        {"C++", "C++"},
        {"UTILITIES", "UTILIT~1"},
        {"UTILIT~1", "UTILIT~2"},
        {"readme_first.txt", "README~1.TXT"},
        {"WIN95 UTILS", "WIN95U~1"},
        {"deep", "DEEP"},
        {"x.y.z", "X.Y.Z"},
        {"utilities_more", "UTILIT~3"},
        {"abc.defg", "ABC~1.DEF"},
        {"my file.txt", "MYFILE~1.TXT"},
        {"WIN95_UTILITIES", "WIN95_~1"},
        {"readme_second.txt", "README~2.TXT"},
        {"a.longext", "A~1.LON"},
        {"ab.", "AB"},
    };
    dos_alias_numbering numbering;
    for (const auto& [name, alias] : shown) EXPECT_EQ(numbering.shown(name), alias) << name;
    EXPECT_EQ(numbering.shown("readme.txt", true), "README~3.TXT") << "taken by an earlier entry";
}

TEST(DosName, NumbersPastNineCutTheNameFurther) {
    dos_alias_numbering numbering;
    std::vector<std::string> aliases;
    for (int n = 1; n <= 12; ++n) aliases.push_back(numbering.shown("longname_" + std::to_string(n) + ".txt"));
    EXPECT_EQ(aliases, (std::vector<std::string>{"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~3.TXT", "LONGNA~4.TXT",
                                                 "LONGNA~5.TXT", "LONGNA~6.TXT", "LONGNA~7.TXT", "LONGNA~8.TXT",
                                                 "LONGNA~9.TXT", "LONGN~10.TXT", "LONGN~11.TXT", "LONGN~12.TXT"}));
}

// Host names against the name each emulator shows, one folder's entries
// in this order: the DOSBox-X column as its drive code names them.
TEST(DosName, EachEmulatorShowsItsOwnNames) {
    struct row {
        const char* host;
        const char* dosbox;
        const char* dosboxx;
    };
    const std::vector<row> rows = {
        {".ab", ".AB", "AB~1"},
        {"C++ Sources", "C++SOU~1", "C__SOU~1"},
        {"win+dos", "WIN+DOS", "WIN_DO~1"},
        {"a+b.txt", "A+B.TXT", "A_B~1.TXT"},
        {"c++.zip", "C++.ZIP", "C__~1.ZIP"},
        {"a.b.c", "A.B.C", "A~1.C"},
        {"a,b.txt", "A,B.TXT", "A_B~2.TXT"},
        {"x=y.txt", "X=Y.TXT", "X_Y~1.TXT"},
        {"[old] list.txt", "[OLD]L~1.TXT", "_OLD_L~1.TXT"},
        {"plus+one.zip", "PLUS+ONE.ZIP", "PLUS_O~1.ZIP"},
        {"lower.txt", "LOWER.TXT", "LOWER.TXT"},
        {"semi;c.txt", "SEMI;C.TXT", "SEMI_C~1.TXT"},
    };
    dos_alias_numbering dosbox(dos_naming::dosbox);
    dos_alias_numbering dosboxx(dos_naming::dosbox_x);
    for (const row& name : rows) {
        EXPECT_EQ(dosbox.shown(name.host), name.dosbox) << name.host;
        EXPECT_EQ(dosboxx.shown(name.host), name.dosboxx) << name.host;
    }
}

TEST(DosName, DosboxXNumbersPastNineAsDosboxDoes) {
    dos_alias_numbering numbering(dos_naming::dosbox_x);
    std::vector<std::string> aliases;
    for (int n = 1; n <= 11; ++n) aliases.push_back(numbering.shown("win+dos" + std::to_string(n)));
    EXPECT_EQ(aliases, (std::vector<std::string>{"WIN_DO~1", "WIN_DO~2", "WIN_DO~3", "WIN_DO~4", "WIN_DO~5", "WIN_DO~6",
                                                 "WIN_DO~7", "WIN_DO~8", "WIN_DO~9", "WIN_D~10", "WIN_D~11"}));
}

// What DOS opens, and how a UTF-8 host name reaches DOSBox-X.
TEST(DosName, EachEmulatorOpensItsOwnNames) {
    EXPECT_TRUE(dos_name_opens("A+B.TXT", dos_naming::dosbox));
    EXPECT_FALSE(dos_name_opens("A+B.TXT", dos_naming::dosbox_x));
    EXPECT_FALSE(dos_name_opens("\x9A"
                                "BER.TXT",
                                dos_naming::dosbox));
    EXPECT_TRUE(dos_name_opens("\x9A"
                               "BER.TXT",
                               dos_naming::dosbox_x));
    for (dos_naming rule : {dos_naming::dosbox, dos_naming::dosbox_x})
        for (const char* refused : {"A.B.C", "A,B.TXT", "X=Y", "[OLD]", "A B", "NINECHARS", "A.TEXT"})
            EXPECT_FALSE(dos_name_opens(refused, rule)) << refused;
    std::string read;
    ASSERT_TRUE(dos_host_name_read("\xC3\x9C"
                                   "ber.txt",
                                   dos_naming::dosbox_x, read));
    EXPECT_EQ(read, "\x9A"
                    "ber.txt");
    EXPECT_FALSE(dos_name_needs_alias(read, dos_naming::dosbox_x));
    EXPECT_FALSE(dos_host_name_read("\xE2\x82\xAC.txt", dos_naming::dosbox_x, read)) << "the euro sign: hidden";
    EXPECT_FALSE(dos_host_name_read("\xDC"
                                    "ber.txt",
                                    dos_naming::dosbox_x, read))
        << "no UTF-8: hidden";
    ASSERT_TRUE(dos_host_name_read("\xDC"
                                   "ber.txt",
                                   dos_naming::dosbox, read));
    EXPECT_EQ(read, "\xDC"
                    "ber.txt");
}

// DOSBox-X numbers two aliases alike here (its own DIR of a folder listed
// in this order shows _~1, A_~1, __~2, __~2, A_~2): each entry knows the
// other, so that neither is entered.
TEST(DosName, AliasesNumberedAlikeKnowEachOther) {
    set_dos_naming_rule(dos_naming::dosbox_x);
    folder_listing listing;
    listing.show_aliases();
    for (const char* name : {"+", "a+", "++", "=+", "a="}) listing.add({name});
    std::vector<std::string> shown;
    for (std::size_t index = 0; index < listing.size(); ++index) shown.push_back(listing.dos_name(listing.at(index)));
    EXPECT_EQ(shown, (std::vector<std::string>{"_~1", "A_~1", "__~2", "__~2", "A_~2"}));
    std::vector<const folder_entry*> others = listing.sharing_dos_name(listing.at(2));
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others.front()->name, "=+");
    EXPECT_TRUE(listing.sharing_dos_name(listing.at(0)).empty());
    set_dos_naming_rule(dos_naming::dosbox);
}

// The DOS name of one entry, asked of a listing that has named nothing yet,
// is the name it has once the whole folder is named: a plain name is shown
// without naming the others, and any other is named with them.
TEST(DosName, OneEntryIsNamedAsTheWholeFolderNamesIt) {
    const std::vector<std::string> names = {"readme.txt", "README.TXT", "Games", "utilities.txt", "utili~1.txt",
                                            "long name.txt", "trail.", "x+y", "UTILITY"};
    for (dos_naming rule : {dos_naming::dosbox, dos_naming::dosbox_x}) {
        set_dos_naming_rule(rule);
        auto fresh = [&names] {
            auto listing = std::make_unique<folder_listing>();
            listing->show_aliases();
            for (const std::string& name : names) listing->add({name});
            return listing;
        };
        std::unique_ptr<folder_listing> whole = fresh();
        whole->listed(0);
        for (std::size_t index = 0; index < names.size(); ++index) {
            std::unique_ptr<folder_listing> alone = fresh();
            EXPECT_EQ(alone->dos_name(alone->at(index)), whole->dos_name(whole->at(index)))
                << names[index] << " under " << dos_emulator_name(rule);
        }
    }
    set_dos_naming_rule(dos_naming::dosbox);
}

// A folder of long names (and folders of them), each file holding its own
// host name: the names PELMO's directory search shows, opened in DOSBox,
// give back exactly those files, so PELMO numbers them as DOSBox does in
// whatever order this host lists them.
TEST(DosName, AliasesOpenTheSameFilesInDosbox) {
    ScratchDir scratch;
    std::vector<std::string> names = {"UTILITIES.TXT",
                                      "Utilities Extra.txt",
                                      "readme first.txt",
                                      "a.longext",
                                      "my file name.doc",
                                      "plain.txt",
                                      "C++",
                                      "x"};
    for (int n = 1; n <= 11; ++n) names.push_back("longname_" + std::to_string(n) + ".txt");
    for (const std::string& name : names) scratch.write("cd/" + name, name);
    for (const char* folder : {"Long Folder One", "long_folder_two", "LONGFOLDER"})
        scratch.write("cd/" + std::string(folder) + "/NAME.TXT", folder);
    setenv("PELMO_DRIVE_E", (scratch.path() / "cd").c_str(), 1);
    dos_reset();

    std::vector<std::string> batch, expected;
    dos_ffblk block;
    for (int found = dos_findfirst("E:\\*.*", &block, FA_DIREC); found == 0; found = dos_findnext(&block)) {
        std::string shown = std::string("E:\\") + block.name + ((block.attrib & FA_DIREC) != 0 ? "\\NAME.TXT" : "");
        batch.push_back("TYPE " + shown + " >> C:\\OUT.TXT");
        batch.push_back("ECHO. >> C:\\OUT.TXT");
        bool folder = (block.attrib & FA_DIREC) != 0;
        expected.push_back(dos_real_name((folder ? shown.substr(0, shown.rfind('\\')) : shown).c_str()));
    }
    ASSERT_EQ(expected.size(), names.size() + 3);
    std::string out = RunInDosbox("mount e \"" + (scratch.path() / "cd").string() + "\" -t cdrom", batch);
    std::vector<std::string> typed;
    for (std::size_t start = 0; start < out.size();) {
        std::size_t end = out.find("\r\n", start);
        if (end == std::string::npos) end = out.size();
        typed.push_back(out.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(typed, expected);
    unsetenv("PELMO_DRIVE_E");
    dos_reset();
}

}  // namespace
