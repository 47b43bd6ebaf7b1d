/*
 * Checks the menu tables and the values printed beside them on the text screen. An Init function
 * fills an array of items with labels, help and positions; a Print function then takes that array
 * with a config or a CD definition and writes the current values. The tests read the result back
 * cell by cell, as text and colour. The screen is cleared before each test, so a field that should
 * show nothing can be told from one that was printed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/menuinit.h"
#include "support/screen.h"

namespace {

// The characters from `column` of a row up to the last non-blank one.
std::string ValueAt(int column, int row) {
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string. Trailing spaces of a value are lost too: "CD: " reads as "CD:".
    std::string text = RowText(row, column);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Everything not set here is zero, which the tests count on: an empty string, the first entry of a
// list of names, or a flag that is off. -1 is a flag that is on.
genconfigstruct DefaultConfig() {
    genconfigstruct config{};
    std::strcpy(config.uploader, "PELMO");
    config.loggeneral = config.logerrors = config.logarea = config.logcd = config.logdebug = config.runindex = -1;
    return config;
}

class MenuInitTest : public ::testing::Test {
protected:
    void SetUp() override { ClearWholeScreen(); }
    // One array serves all the menus and has the size of the file setup menu, which runs from row
    // 5 to row 21. A menu with more items than that would write past its end.
    menustruct menu[filesetupmenucount]{};
};

TEST_F(MenuInitTest, MenusPlaceTheirItemsInColumnsAndRows) {
    struct Case {
        void (*init)(menustruct*);
        int16_t count, x, firsty, lasty;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {InitMainMenu, mainmenucount, 31, 11, 16, "General", "Quit"},
        {InitImportMenu, importmenucount, 31, 11, 14, "Select Drive", "Quit"},
        {InitGeneralConfigMenu, generalmenucount, 6, 11, 14, "CONFIG.TG", "Run INDEX.EXE"},
        {InitLogMenu, logmenucount, 27, 11, 15, "* General Info", "% Debug"},
        {InitFileSetupMenu, filesetupmenucount, 1, 5, 21, "Description Prefix", "No Time"},
        {InitCDDefsMenu, cddefsmenucount, 1, 5, 14, "Format Name", "Ext Desc Position"},
    };
    for (const Case& c : cases) {
        c.init(menu);
        // Only the first count items are looked at, since those beyond may be left from the menu
        // before.
        for (int16_t i = 0; i < c.count; ++i) EXPECT_EQ(menu[i].x, c.x) << c.first << " item " << i;
        EXPECT_EQ(menu[0].y, c.firsty) << c.first;
        EXPECT_EQ(menu[c.count - 1].y, c.lasty) << c.first;
        EXPECT_STREQ(menu[0].label, c.first);
        EXPECT_STREQ(menu[c.count - 1].label, c.last);
    }
}

TEST_F(MenuInitTest, DefinitionFormLeavesRowsSixAndTenEmpty) {
    InitCDDefsMenu(menu);
    // The row of each item in order; the jumps from 5 to 7 and from 9 to 11 are the two empty
    // rows.
    const int16_t rows[cddefsmenucount] = {5, 7, 8, 9, 11, 12, 13, 14};
    for (int16_t i = 0; i < cddefsmenucount; ++i) EXPECT_EQ(menu[i].y, rows[i]) << menu[i].label;
    EXPECT_STREQ(menu[2].help, "Path+Filename of With Area Descriptions In It");
}

TEST_F(MenuInitTest, SortOrderNamesAreTwentyEightWideAfterNone) {
    EXPECT_STREQ(sortordernames[0], "None");
    // The equal width keeps the direction in brackets lined up at the right: "Uploader Name" is 13
    // characters, then 4 spaces and 11 for "(Decending)", 28 in all. "None" is the one exception,
    // so the loop starts at 1.
    for (int16_t i = 1; i < sortordercount; ++i) EXPECT_EQ(std::strlen(sortordernames[i]), 28u) << i;
    EXPECT_STREQ(sortordernames[18], "Uploader Name    (Decending)");
}

TEST_F(MenuInitTest, GeneralValuesInCyanFromColumn22) {
    genconfigstruct config = DefaultConfig();
    std::strcpy(config.tgconfig, "C:\\TG\\CONFIG.TG");
    InitGeneralConfigMenu(menu);
    PrintGeneralMenuSelection(menu, &config);
    EXPECT_EQ(ValueAt(22, 11), "C:\\TG\\CONFIG.TG");
    EXPECT_EQ(ValueAt(22, 12), "");
    EXPECT_EQ(ValueAt(22, 13), "PELMO");
    EXPECT_EQ(ValueAt(22, 14), "Yes");
    EXPECT_EQ(AttrAt(22, 11), SetAttrib(3, 0));
    // The column before the value must stay blank, or the value started too early.
    EXPECT_EQ(CharAt(21, 11), ' ');
}

// -1 prints Yes and 0 prints No. The two changed flags tie fields to rows: logerrors is row 12 and
// logcd row 14.
TEST_F(MenuInitTest, FlagsShowYesNoOrNothing) {
    genconfigstruct config = DefaultConfig();
    config.logerrors = 0;
    config.logcd = 5;  // neither yes nor no: shown as nothing
    InitLogMenu(menu);
    PrintLogMenuSelection(menu, &config);
    EXPECT_EQ(ValueAt(52, 11), "Yes");
    EXPECT_EQ(ValueAt(52, 12), "No");
    EXPECT_EQ(ValueAt(52, 13), "Yes");
    EXPECT_EQ(ValueAt(52, 14), "");
    EXPECT_EQ(ValueAt(52, 15), "Yes");
    EXPECT_EQ(AttrAt(52, 15), SetAttrib(3, 0));
}

// A zero is a valid choice in the lists, so scantype 0 shows "Default ON" and both sort orders
// show "None", while the text fields are blank.
TEST_F(MenuInitTest, FileSetupShowsDefaultsOfANewConfiguration) {
    genconfigstruct config = DefaultConfig();
    InitFileSetupMenu(menu);
    PrintFileSetupMenuSelection(menu, &config);
    for (int row = 5; row <= 12; ++row) EXPECT_EQ(ValueAt(22, row), "") << row;
    EXPECT_EQ(ValueAt(22, 13), "Default ON");
    EXPECT_EQ(ValueAt(22, 14), "");
    EXPECT_EQ(ValueAt(22, 15), "None");
    EXPECT_EQ(ValueAt(22, 16), "None");
    for (int row = 17; row <= 21; ++row) EXPECT_EQ(ValueAt(22, row), "No") << row;
}

// The values differ from field to field, so two rows that were swapped would show.
TEST_F(MenuInitTest, FileSetupShowsEachFieldOnItsOwnRow) {
    genconfigstruct config = DefaultConfig();
    std::strcpy(config.descprefix, "CD: ");
    std::strcpy(config.fileprefix, "CD");
    std::strcpy(config.sysopacs, "s255");
    std::strcpy(config.falocation, "D:\\FA\\");
    config.scantype = 2;
    config.primarysort = 18;
    config.secondarysort = 19;  // out of range: nothing
    config.gifspec = -1;
    InitFileSetupMenu(menu);
    PrintFileSetupMenuSelection(menu, &config);
    EXPECT_EQ(ValueAt(22, 5), "CD:");
    EXPECT_EQ(ValueAt(22, 6), "CD");
    EXPECT_EQ(ValueAt(22, 12), "s255");
    EXPECT_EQ(ValueAt(22, 13), "Always");
    EXPECT_EQ(ValueAt(22, 14), "D:\\FA\\");
    EXPECT_EQ(ValueAt(22, 15), "Uploader Name    (Decending)");
    EXPECT_EQ(ValueAt(22, 16), "");
    EXPECT_EQ(ValueAt(22, 17), "No");
    // gifspec is the only one of these flags set, and the No on the rows around it shows that it
    // lands on its own row.
    EXPECT_EQ(ValueAt(22, 19), "Yes");
    EXPECT_EQ(ValueAt(22, 20), "No");
    EXPECT_EQ(ValueAt(22, 21), "No");
}

TEST_F(MenuInitTest, DefinitionShowsAreaFieldsOnlyForListFormats) {
    node definition{};
    std::strcpy(definition.formatname, "Night Owl 12");
    std::strcpy(definition.areafile, "\\AREAS.TXT");
    std::strcpy(definition.descfile, "FILES.BBS");
    definition.arealineskip = 3;
    definition.desclineskip = -2;
    definition.descpos = 13;
    definition.extdescpos = 31;
    InitCDDefsMenu(menu);
    // The loop goes one past the last format on purpose: formatcount itself has no name and must
    // print as nothing, without reading beyond formatnames.
    for (int16_t format = 0; format <= formatcount; ++format) {
        // Fields that do not apply are expected blank, so without this the area file printed for
        // format 1 would still stand there when format 2 is checked.
        ClearWholeScreen();
        definition.format = format;
        PrintMenuSelection(menu, &definition);
        // Formats 0 and 1 take their areas from a list file; for the others the area file and its
        // line skip are not shown, though the definition still holds them.
        bool arealist = format <= 1;
        EXPECT_EQ(ValueAt(21, 5), "Night Owl 12");
        EXPECT_EQ(ValueAt(21, 7), format < formatcount ? formatnames[format] : "") << format;
        EXPECT_EQ(ValueAt(21, 8), arealist ? "\\AREAS.TXT" : "") << format;
        EXPECT_EQ(ValueAt(21, 9), arealist ? "3" : "") << format;
        EXPECT_EQ(ValueAt(21, 11), "FILES.BBS");
        EXPECT_EQ(ValueAt(21, 12), "-2");
        EXPECT_EQ(ValueAt(21, 13), "13");
        EXPECT_EQ(ValueAt(21, 14), "31");
        EXPECT_EQ(AttrAt(21, 14), SetAttrib(3, 0));
    }
}

}  // namespace
