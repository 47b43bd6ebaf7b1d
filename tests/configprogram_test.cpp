/*
 * Drives the configuration screens with scripted keys and checks the drawn cells, the changed
 * settings and the bytes of PELMO.CFG and CDDEFS.CFG. ShowMidway stops a screen when its keys run
 * out, so that its look can be checked; RunWith runs it to its end, so that its results can be
 * checked. The two are often used one after the other on the same data, because changes made under
 * ShowMidway do not reach the test. Scripts are byte vectors joined with +, and they depend on
 * where the menu bar stands after each step. The fixture gives every test its own scratch folder
 * and a blank screen.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/cfgprog.h"
#include "config/menuinit.h"
#include "core/init.h"
#include "core/linklist.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/keyboard.h"
#include "support/drives.h"
#include "support/scratch.h"
#include "support/screen.h"
#include "support/waiting.h"

namespace {

using keys = std::vector<unsigned char>;

// Takes the left side by value and appends to that copy, so the shared key constants stay
// unchanged when scripts are built from them.
keys operator+(keys first, const keys& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
// A count of 0 gives an empty script.
keys Times(const keys& key, int count) {
    keys all;
    for (int i = 0; i < count; ++i) all = all + key;
    return all;
}
keys Text(const std::string& text) { return keys(text.begin(), text.end()); }

// Ordinary keys are one byte. Extended keys are two, a zero and then the scan code, so one
// extended key can be split between two readers.
const keys enter{13}, esc{27}, backspace{8};
const keys up{0, 72}, down{0, 80}, ins{0, 82}, del{0, 83}, f1{0, 59}, f2{0, 60}, f3{0, 61}, f4{0, 62}, f5{0, 63},
    home{0, 71}, end{0, 79}, left{0, 75}, right{0, 77};

// Text-mode attributes: the high digit is the background and the low digit the foreground. The
// bar's 0x71 is blue on light grey, and the edit field's 0x21 is blue on green.
constexpr unsigned char valueattr = 0x03, editattr = 0x21, itemattr = 0x07, barattr = 0x71, frameattr = 0x0B,
                        titleattr = 0x1E;

// The characters from `column` of a row up to the last non-blank one.
std::string ValueAt(int column, int row, int to = screencolumns - 1) {
    // `to` is inclusive. Blanks on the left are kept, which is why expected window titles start
    // with a space. An all-blank range gives "", because npos + 1 is 0.
    std::string text = RowText(row, column, to);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Copies the cells, so that drawing done later does not change a picture kept for comparison.
std::vector<textcell> WholeScreen() {
    textcell* first = SetCursor(0, 0, Screen);
    return std::vector<textcell>(first, first + screencolumns * screenrows);
}

// Compares characters and attributes alike. Passing rowsabovestatus leaves out the status line,
// which the windows do not restore.
bool SameScreen(const std::vector<textcell>& a, const std::vector<textcell>& b, int rows = screenrows) {
    return std::memcmp(a.data(), b.data(), rows * screencolumns * sizeof(textcell)) == 0;
}
// The status line is written by every menu; the windows restore rows 0 to 23.
constexpr int rowsabovestatus = 24;

// Every cell different, so that anything drawn or restored shows.
void FillPattern() {
    // Letters repeat after 26 cells and attributes after 7, so a pair comes back only after 182
    // cells. A window restored one column or one row off therefore shows as a difference.
    textcell* cell = SetCursor(0, 0, Screen);
    for (int i = 0; i < screencolumns * screenrows; ++i)
        sputc(cell, static_cast<unsigned char>('A' + i % 26), static_cast<unsigned char>(0x40 + i % 7));
}

// Runs a screen with the keys to the end: every key must be used.
void RunWith(const keys& script, const std::function<void()>& screen) {
    // The screen runs in this process, so the script must also contain the keys that leave it.
    // Changes to settings and lists are then visible to the caller.
    kbd_script(script);
    screen();
    EXPECT_EQ(kbd_script_left(), 0) << "keys left unread";
}

// The screen as it is when the keys have run out and the screen waits for
// one more (state changes stay in the child that ran it).
void ShowMidway(const keys& script, const std::function<void()>& screen) {
    // The assertion ends only this helper, so a test goes on with its own checks after a failure
    // here.
    kbd_script(script);
    ASSERT_TRUE(RunUntilKeysRunOut(screen)) << "the screen returned before the keys ran out";
}

// The braces zero every field first, which the byte comparisons with saved files rely on. A flag
// that is on is stored as -1 and one that is off as 0.
genconfigstruct DefaultConfig() {
    genconfigstruct config{};
    std::strcpy(config.uploader, "PELMO");
    config.loggeneral = config.logerrors = config.logarea = config.logcd = config.logdebug = config.runindex = -1;
    return config;
}

// Packed fields cannot be bound to the references that EXPECT_EQ takes.
int16_t Field(int16_t value) { return value; }

// The explicit size keeps zero bytes, at which a plain C string conversion would stop.
std::string Bytes(const void* data, std::size_t size) { return std::string(static_cast<const char*>(data), size); }

// A definition list that frees itself.
struct definitions {
    // Copying is deleted because two copies would hold the same head and both destroy the list.
    node* head = nullptr;
    definitions() { CreateList(&head); }
    ~definitions() { DestroyList(&head); }
    definitions(const definitions&) = delete;
    definitions& operator=(const definitions&) = delete;

    // A name too long for its field is cut by snprintf. Insert puts the node at the end, so
    // definitions keep the order in which they were added, and at(0) is the first one.
    void add(const char* name, int16_t format = 0) {
        node* item = NewNode();
        InitNewNode(&item);
        std::snprintf(item->formatname, sizeof item->formatname, "%s", name);
        item->format = format;
        Insert(&head, &item);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (node* item = head; item != nullptr; item = item->next) all.emplace_back(item->formatname);
        return all;
    }
    // The index must be below the number of definitions, as the walk does not check for the end of
    // the list.
    node* at(int index) const {
        node* item = head;
        for (int i = 0; i < index; ++i) item = item->next;
        return item;
    }
};

class CfgProgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared so that a Telegard setting in the environment of whoever runs the tests cannot
        // change the results.
        for (const char* variable : {"TELEGARD", "BBS", "TG"}) unsetenv(variable);
        dos_reset();
        ClearWholeScreen();
    }
    // Built before SetUp runs. The tests open PELMO.CFG and CDDEFS.CFG by bare name and expect
    // them in this folder.
    ScratchDir scratch;
};

// --- The main menu ---------------------------------------------------------

TEST_F(CfgProgTest, MainScreenAfterOpening) {
    ShowMidway({}, [] { ConfigProgram(); });
    EXPECT_EQ(ValueAt(2, 1, 78), "PELMO - Version 1.00");
    EXPECT_EQ(ValueAt(2, 2, 78), std::string("Programmed by ") + pelmoauthor);
    EXPECT_EQ(AttrAt(2, 1), 0x71);
    EXPECT_EQ(AttrAt(40, 2), 0x71);
    // The numbers are code page 437 characters: 213 and 190 are the top left and bottom right
    // frame corners, 177 is the shaded background and 196 a horizontal line. Checking two opposite
    // corners fixes a window's position and size.
    EXPECT_EQ(CharAt(0, 0), 213);
    EXPECT_EQ(CharAt(79, 3), 190);
    EXPECT_EQ(AttrAt(79, 3), 0x71);
    for (int row = 4; row <= 22; ++row) {
        EXPECT_EQ(CharAt(0, row), 177) << row;
        EXPECT_EQ(AttrAt(0, row), 0x07) << row;
    }
    EXPECT_EQ(RowText(23), std::string(80, static_cast<char>(196)));
    EXPECT_EQ(AttrAt(40, 23), 0x01);

    EXPECT_EQ(CharAt(30, 10), 213);
    EXPECT_EQ(CharAt(48, 17), 190);
    EXPECT_EQ(AttrAt(30, 10), frameattr);
    EXPECT_EQ(ValueAt(42, 10, 47), " Main");
    EXPECT_EQ(AttrAt(42, 10), titleattr);
    // The shadow falls one column to the right of the frame, which ends at column 48, and starts
    // one row below its top.
    EXPECT_EQ(AttrAt(49, 11), 0x08) << "shadow";
    const char* labels[] = {"General", "File Area Setup", "CD Type Setup", "Log Options", "Information", "Quit"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ValueAt(32, 11 + i, 47), labels[i]);
    // The bar fills the inside of the frame, columns 31 to 47, although the labels start at column
    // 32.
    EXPECT_EQ(AttrAt(31, 11), barattr);
    EXPECT_EQ(AttrAt(47, 11), barattr);
    EXPECT_EQ(AttrAt(32, 12), itemattr);
    EXPECT_EQ(ValueAt(0, 24), "Paths and Other Information");
    EXPECT_FALSE(video_cursor_visible());
}

TEST_F(CfgProgTest, QuitAndEscBothSaveTheLoadedConfiguration) {
    genconfigstruct stored = DefaultConfig();
    std::strcpy(stored.tgconfig, "C:\\TG\\CONFIG.TG");
    std::strcpy(stored.logpath, "C:\\PELMO.LOG");
    stored.gifspec = -1;
    definitions stored2;
    stored2.add("First CD", 1);
    stored2.add("Second CD", 4);
    // Only the first nodedatasize bytes of a node go into the file, one record after another with
    // nothing between them.
    std::string cddefs = Bytes(stored2.head, nodedatasize) + Bytes(stored2.at(1), nodedatasize);

    // Three ways out: Esc, five steps down to Quit, and one step up, which wraps from the first
    // item to the last.
    for (const keys& leave : {esc, Times(down, 5) + enter, up + enter}) {
        scratch.write("PELMO.CFG", Bytes(&stored, sizeof stored));
        scratch.write("CDDEFS.CFG", cddefs);
        // The file is dated back an hour, because saving unchanged settings writes the same bytes.
        // Without this, a rewrite could not be told from no write when the file system's time
        // steps are coarse.
        std::filesystem::last_write_time("PELMO.CFG",
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        auto before = std::filesystem::last_write_time("PELMO.CFG");
        std::vector<std::string> unsaved;
        RunWith(leave, [&] { unsaved = ConfigProgram(); });
        EXPECT_TRUE(unsaved.empty());
        EXPECT_GT(std::filesystem::last_write_time("PELMO.CFG"), before) << "written again";
        EXPECT_EQ(scratch.read("PELMO.CFG"), Bytes(&stored, sizeof stored));
        EXPECT_EQ(scratch.read("CDDEFS.CFG"), cddefs);
    }
}

TEST_F(CfgProgTest, LeavingWithNoFilesWritesTheDefaultsOnly) {
    RunWith(esc, [] { ConfigProgram(); });
    genconfigstruct expected = DefaultConfig();
    EXPECT_EQ(scratch.read("PELMO.CFG"), Bytes(&expected, sizeof expected));
    // With an empty definition list no CDDEFS.CFG is made, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists("CDDEFS.CFG"));

    // What is left on the screen is the banner, with the cursor below it.
    EXPECT_EQ(ValueAt(0, 0), "PELMO Version: 1.00");
    for (int row = 2; row <= 23; ++row) EXPECT_EQ(ValueAt(0, row), "") << row;
    EXPECT_TRUE(video_cursor_visible());
    EXPECT_EQ(video_cursor_x(), 0);
    EXPECT_EQ(video_cursor_y(), 3);
}

TEST_F(CfgProgTest, InformationBox) {
    // Four steps down from General reach Information, the fifth item.
    ShowMidway(Times(down, 4) + enter, [] { ConfigProgram(); });
    EXPECT_EQ(CharAt(3, 5), 213);
    EXPECT_EQ(CharAt(75, 20), 190);
    EXPECT_EQ(AttrAt(3, 5), 0x1B);
    EXPECT_EQ(AttrAt(40, 18), 0x1B) << "inside in light cyan on blue";
    EXPECT_EQ(ValueAt(62, 5, 74), " About PELMO");
    EXPECT_EQ(ValueAt(19, 7, 74), "A CD importer for the Telegard BBS System");
    EXPECT_EQ(AttrAt(19, 7), 0x1F);
    EXPECT_EQ(ValueAt(32, 8, 74), "Version: 1.00");
    EXPECT_EQ(AttrAt(32, 8), 0x1E);
    EXPECT_EQ(ValueAt(25, 9, 74), std::string("Programmed By ") + pelmoauthor);
    EXPECT_EQ(AttrAt(25, 9), 0x1B);
    // The dividing line joins both sides of the frame: 1 + 71 + 1 = 73 cells, columns 3 to 75.
    EXPECT_EQ(RowText(11, 3, 75),
              static_cast<char>(195) + std::string(71, static_cast<char>(196)) + static_cast<char>(180));
    EXPECT_EQ(ValueAt(25, 13, 74), "Credits and Acknowledgements");
    const char* contributions[] = {"OS/2 Drive Listing Code", "Alpha Testing (OS/2)", "Alpha Testing (Win95)"};
    for (int i = 0; i < 3; ++i) {
        // Only the presence of a name is checked here; the contribution beside it is compared in
        // full.
        EXPECT_NE(CharAt(5, 14 + i), ' ') << "a name starts each credit line";
        EXPECT_EQ(ValueAt(22, 14 + i, 74), contributions[i]);
        EXPECT_EQ(AttrAt(5, 14 + i), 0x1B);
    }
    EXPECT_EQ(AttrAt(76, 6), 0x08) << "shadow";
}

TEST_F(CfgProgTest, InformationLeavesAnExtendedKeysScanCodeForTheMenu) {
    ShowMidway(Times(down, 4), [] { ConfigProgram(); });
    std::vector<textcell> menuscreen = WholeScreen();

    struct Case {
        keys closing;
        int barrow;
    };
    // The box closes on the first byte it reads. For an extended key that is the zero, and the
    // menu then gets the scan code: 80 moves the bar from row 15 to 16, 72 moves it to 14, and
    // F1's 59 does nothing. A plain "x" is used up by the box.
    for (Case c : {Case{f1, 15}, Case{down, 16}, Case{up, 14}, Case{Text("x"), 15}}) {
        ShowMidway(Times(down, 4) + enter + c.closing, [] { ConfigProgram(); });
        EXPECT_EQ(AttrAt(31, c.barrow), barattr) << c.barrow;
        // If the bar stayed, the whole screen must match the earlier picture. If it moved, the row
        // it left must have its normal colour back.
        if (c.barrow == 15)
            EXPECT_TRUE(SameScreen(WholeScreen(), menuscreen)) << "box closed, menu as before";
        else
            EXPECT_EQ(AttrAt(31, 15), itemattr);
    }
}

TEST_F(CfgProgTest, SettingsScreenClosesBackToTheItemThatOpenedIt) {
    ShowMidway(Times(down, 3), [] { ConfigProgram(); });
    std::vector<textcell> menuscreen = WholeScreen();
    // The second script also switches a log flag before leaving, so that a changed value does not
    // leave traces on the menu either.
    for (const keys& open : {enter + esc, enter + Times(down, 2) + enter + esc}) {
        ShowMidway(Times(down, 3) + open, [] { ConfigProgram(); });
        EXPECT_TRUE(SameScreen(WholeScreen(), menuscreen));
    }
}

// A file that cannot be written must not be lost without a word: its name
// comes back, and the other file is still saved.
TEST_F(CfgProgTest, SaveFailureNamesTheFileAndKeepsTheOther) {
    definitions stored;
    stored.add("Kept CD", 2);
    std::string cddefs = Bytes(stored.head, nodedatasize);

    // A folder with the file's name makes writing the file fail, whatever rights the test runs
    // with.
    std::filesystem::create_directory("PELMO.CFG");
    scratch.write("CDDEFS.CFG", cddefs);
    std::vector<std::string> unsaved;
    RunWith(esc, [&] { unsaved = ConfigProgram(); });
    ASSERT_EQ(unsaved.size(), 1u);
    EXPECT_NE(unsaved[0].find("PELMO.CFG"), std::string::npos) << unsaved[0];
    EXPECT_EQ(scratch.read("CDDEFS.CFG"), cddefs);

    // The first obstacle is taken away and a new one put in place of the other file, so that the
    // two failures are tested one at a time.
    std::filesystem::remove("PELMO.CFG");
    std::filesystem::remove("CDDEFS.CFG");
    std::filesystem::create_directory("CDDEFS.CFG");
    std::filesystem::create_directory("CDDEFS.CFG/inside");  // cannot be removed as a file either
    genconfigstruct config = DefaultConfig();
    scratch.write("PELMO.CFG", Bytes(&config, sizeof config));
    // Add one definition so that CDDEFS.CFG must be written.
    RunWith(Times(down, 2) + enter + enter + Text("New") + enter + esc + esc + esc, [&] { unsaved = ConfigProgram(); });
    ASSERT_EQ(unsaved.size(), 1u);
    EXPECT_NE(unsaved[0].find("CDDEFS.CFG"), std::string::npos) << unsaved[0];
    EXPECT_EQ(scratch.read("PELMO.CFG"), Bytes(&config, sizeof config));
}

// Everything set through the screens, then the exact bytes of both files.
TEST_F(CfgProgTest, AWholeSessionWritesTheExactFiles) {
    // The first Enter opens General, where the bar starts. Five backspaces remove the default
    // "PELMO" before the new uploader is typed, and the last Enter turns Run INDEX.EXE off.
    keys general = enter + enter + Text("c:\\tg\\config.tg") + enter + down + enter + Text("c:\\pelmo.log") + enter +
                   down + enter + Times(backspace, 5) + Text("Sysop") + enter + down + enter + esc;
    // Starts from General on the main menu. In the form, counting from 0, the bar goes from item 1
    // down 6 to the sysop ACS (7), down 1 to the scan type (8), down 2 to the primary sort (10)
    // and down 3 to the visible flag (13). One Enter steps the scan type to 1, and three step the
    // sort to 3.
    keys filesetup = down + enter + enter + Text("CD ") + enter + down + enter + Text("cd") + enter + Times(down, 6) +
                     enter + Text("s255") + enter + down + enter + Times(down, 2) + Times(enter, 3) + Times(down, 3) +
                     enter + esc;
    // The list is empty, so opening the screen starts a new definition without Ins; the second one
    // needs Ins. In the first form the bar goes from the format (1) down 3 to the description file
    // (4) and down 2 to the description position (6). Two Enters on the format give 2. The final
    // two Esc leave the form and then the chooser.
    keys cdtypes = down + enter + enter + Text("Night Owl 12") + enter + down + Times(enter, 2) + Times(down, 3) +
                   enter + Text("files.bbs") + enter + Times(down, 2) + enter + Text("13") + enter + esc + ins + enter +
                   Text("Plain list") + enter + Times(down, 2) + enter + Text("\\areas.txt") + enter + down + enter +
                   Text("2") + enter + esc + esc;
    // Four steps down reach Debug, the last log item, which one Enter turns from -1 to 0.
    keys logs = down + enter + Times(down, 4) + enter + esc;
    // The order of the parts matters: each begins with the main bar on the item the previous part
    // opened. After Log Options, two steps down and Enter choose Quit, which saves.
    RunWith(general + filesetup + cdtypes + logs + Times(down, 2) + enter, [] { ConfigProgram(); });

    // The files are compared byte for byte, so the space after each string's end must be zero as
    // well, not just the visible text equal.
    genconfigstruct expected = DefaultConfig();
    std::strcpy(expected.tgconfig, "C:\\TG\\CONFIG.TG");
    std::strcpy(expected.logpath, "C:\\PELMO.LOG");
    std::strcpy(expected.uploader, "Sysop");
    expected.runindex = 0;
    std::strcpy(expected.descprefix, "CD ");
    std::strcpy(expected.fileprefix, "CD");
    std::strcpy(expected.sysopacs, "s255");
    expected.scantype = 1;
    expected.primarysort = 3;
    expected.visible = -1;
    expected.logdebug = 0;
    EXPECT_EQ(scratch.read("PELMO.CFG"), Bytes(&expected, sizeof expected));

    definitions defs;
    defs.add("Night Owl 12", 2);
    defs.add("Plain list", 0);
    std::strcpy(defs.at(0)->descfile, "FILES.BBS");
    defs.at(0)->descpos = 13;
    std::strcpy(defs.at(1)->areafile, "\\AREAS.TXT");
    defs.at(1)->arealineskip = 2;
    EXPECT_EQ(scratch.read("CDDEFS.CFG"), Bytes(defs.at(0), nodedatasize) + Bytes(defs.at(1), nodedatasize));
}

// --- General settings and log options ------------------------------------

TEST_F(CfgProgTest, GeneralScreenAfterOpening) {
    genconfigstruct config = DefaultConfig();
    std::strcpy(config.tgconfig, "C:\\TG\\CONFIG.TG");
    ShowMidway({}, [&] { GeneralConfig(&config); });
    EXPECT_EQ(CharAt(5, 10), 213);
    EXPECT_EQ(CharAt(76, 15), 190);
    EXPECT_EQ(AttrAt(5, 10), frameattr);
    EXPECT_EQ(ValueAt(53, 10, 75), " General Configuration");
    EXPECT_EQ(AttrAt(77, 11), 0x08) << "shadow";
    const char* labels[] = {"CONFIG.TG", "Log Path", "Uploader Name", "Run INDEX.EXE"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ValueAt(7, 11 + i, 20), labels[i]);
    EXPECT_EQ(AttrAt(6, 11), barattr);
    EXPECT_EQ(ValueAt(22, 11, 75), "C:\\TG\\CONFIG.TG");
    EXPECT_EQ(ValueAt(22, 13, 75), "PELMO");
    EXPECT_EQ(ValueAt(22, 14, 75), "Yes");
    EXPECT_EQ(AttrAt(22, 14), valueattr);
    EXPECT_EQ(ValueAt(0, 24), "Path and Filename To CONFIG.TG");

    // While a value is edited its help stays on the status line.
    ShowMidway(down + enter, [&] { GeneralConfig(&config); });
    EXPECT_EQ(ValueAt(0, 24), "Path and Filename of Log File To Be Created");
    EXPECT_EQ(CharAt(22, 12), 176);
    EXPECT_EQ(AttrAt(22, 12), editattr);
    // The field covers columns 22 to 70, which is 49 cells, the same number as the characters it
    // accepts.
    EXPECT_EQ(CharAt(70, 12), 176) << "49 cells of field";
    EXPECT_EQ(CharAt(71, 12), ' ');
}

TEST_F(CfgProgTest, GeneralFieldsKeepOrRaiseTheCaseAsTheyShould) {
    genconfigstruct config = DefaultConfig();
    FillPattern();
    std::vector<textcell> before = WholeScreen();
    // The paths are typed in small letters to show that they are raised, while the uploader's
    // mixed case must stay.
    RunWith(enter + Text("c:\\tg\\config.tg") + enter + down + enter + Text("log") + enter + down + enter +
                Times(backspace, 5) + Text("Sysop Joe") + enter + down + enter + esc,
            [&] { GeneralConfig(&config); });
    EXPECT_STREQ(config.tgconfig, "C:\\TG\\CONFIG.TG");
    EXPECT_STREQ(config.logpath, "LOG");
    EXPECT_STREQ(config.uploader, "Sysop Joe");
    EXPECT_EQ(Field(config.runindex), 0);
    EXPECT_TRUE(SameScreen(WholeScreen(), before, rowsabovestatus)) << "Esc restores what the window covered";
}

TEST_F(CfgProgTest, ConfigPathTakesFortyNineCharacters) {
    genconfigstruct config = DefaultConfig();
    std::string full(49, 'q');
    // The fiftieth character must be dropped and not replace the last one. The other two text
    // fields are checked because an overlong write could spill into them.
    RunWith(enter + Text(full + "z") + enter + esc, [&] { GeneralConfig(&config); });
    EXPECT_EQ(std::string(config.tgconfig), std::string(49, 'Q'));
    EXPECT_STREQ(config.logpath, "");
    EXPECT_STREQ(config.uploader, "PELMO");
}

TEST_F(CfgProgTest, RunIndexToggleShowsAtOnce) {
    genconfigstruct config = DefaultConfig();
    // One step up from the first item wraps to the last, Run INDEX.EXE.
    ShowMidway(Times(up, 1) + enter, [&] { GeneralConfig(&config); });
    // Three cells are read, so that the "s" of the old "Yes" must have been overwritten by a
    // blank.
    EXPECT_EQ(RowText(14, 22, 24), "No ");
    EXPECT_EQ(AttrAt(22, 14), valueattr);
}

TEST_F(CfgProgTest, LogScreenAfterOpening) {
    genconfigstruct config = DefaultConfig();
    config.logcd = 0;
    // A flag can hold a value that is neither -1 nor 0, for instance from a file. It is shown as
    // blank.
    config.logdebug = 3;
    ShowMidway({}, [&] { LogOption(&config); });
    EXPECT_EQ(CharAt(26, 10), 213);
    EXPECT_EQ(CharAt(56, 16), 190);
    EXPECT_EQ(ValueAt(43, 10, 55), " Log Options");
    EXPECT_EQ(AttrAt(57, 11), 0x08) << "shadow";
    EXPECT_EQ(ValueAt(28, 11, 50), "* General Info");
    EXPECT_EQ(ValueAt(28, 15, 50), "% Debug");
    EXPECT_EQ(AttrAt(27, 11), barattr);
    EXPECT_EQ(ValueAt(52, 11, 55), "Yes");
    EXPECT_EQ(ValueAt(52, 14, 55), "No");
    EXPECT_EQ(ValueAt(52, 15, 55), "") << "neither yes nor no";
    EXPECT_EQ(ValueAt(0, 24), "General Information");
}

TEST_F(CfgProgTest, LogTogglesTurnTheirFlagOver) {
    genconfigstruct config = DefaultConfig();
    // Any non-zero value turns to 0, and 0 turns to -1. A bitwise inversion would serve for -1 and
    // 0 but make -4 out of 3, which this case would catch. Errors is switched three times and so
    // also ends at 0.
    config.logdebug = 3;
    // Each item once, "! Errors" twice more, the odd flag once.
    RunWith(enter + down + enter + enter + enter + down + enter + down + enter + down + enter + esc,
            [&] { LogOption(&config); });
    EXPECT_EQ(Field(config.loggeneral), 0);
    EXPECT_EQ(Field(config.logerrors), 0);
    EXPECT_EQ(Field(config.logarea), 0);
    EXPECT_EQ(Field(config.logcd), 0);
    EXPECT_EQ(Field(config.logdebug), 0);

    // Off and on again must give exactly -1, the value stored for yes, and not merely something
    // non-zero.
    config = DefaultConfig();
    RunWith(down + enter + enter + esc, [&] { LogOption(&config); });
    EXPECT_EQ(Field(config.logerrors), -1);

    config.logdebug = 3;
    ShowMidway(up + enter, [&] { LogOption(&config); });
    EXPECT_EQ(RowText(15, 52, 54), "No ");
}

// --- File area defaults ------------------------------------------------------

TEST_F(CfgProgTest, FileSetupScreenAfterOpening) {
    genconfigstruct config = DefaultConfig();
    ShowMidway({}, [&] { FileSetup(&config); });
    EXPECT_EQ(CharAt(0, 4), 213);
    EXPECT_EQ(CharAt(79, 22), 190);
    EXPECT_EQ(ValueAt(59, 4, 78), " TG File Area Setup");
    EXPECT_EQ(AttrAt(60, 4), titleattr);
    EXPECT_EQ(ValueAt(2, 5, 20), "Description Prefix");
    EXPECT_EQ(ValueAt(2, 21, 20), "No Time");
    EXPECT_EQ(AttrAt(1, 5), barattr);
    EXPECT_EQ(AttrAt(20, 5), barattr) << "bar as wide as the longest label";
    EXPECT_EQ(ValueAt(22, 13, 78), "Default ON");
    EXPECT_EQ(ValueAt(22, 15, 78), "None");
    EXPECT_EQ(ValueAt(22, 21, 78), "No");
    EXPECT_EQ(ValueAt(0, 24), "File Area Description Prefix");
}

TEST_F(CfgProgTest, SpinListsStepThroughEveryValueBackToTheStart) {
    struct Case {
        int item;
        const char* const* names;
        int count;
        int width;
    };
    // The items are numbered from 0 and start on row 5, so item 8 is on row 13. The width is the
    // part of the row that must hold the name and its padding.
    for (Case c : {Case{8, scantypenames, scantypecount, 11}, Case{10, sortordernames, sortordercount, 28},
                   Case{11, sortordernames, sortordercount, 28}}) {
        for (int step = 1; step <= c.count; ++step) {
            genconfigstruct config = DefaultConfig();
            ShowMidway(Times(down, c.item) + Times(enter, step), [&] { FileSetup(&config); });
            // The list starts at index 0, so after `step` presses index step % count is shown; at
            // step == count this is the first name again.
            std::string name = c.names[step % c.count];
            // The padding is compared too, since a shorter name must wipe out the rest of a longer
            // one before it.
            EXPECT_EQ(RowText(5 + c.item, 22, 21 + c.width), name + std::string(c.width - name.size(), ' '))
                << "item " << c.item << " step " << step;
            EXPECT_EQ(AttrAt(22, 5 + c.item), valueattr);
        }
        genconfigstruct config = DefaultConfig();
        // One press more than there are names must store 1, which shows that the stored value
        // wraps and not just the text shown.
        RunWith(Times(down, c.item) + Times(enter, c.count + 1) + esc, [&] { FileSetup(&config); });
        int16_t stepped = c.item == 8 ? config.scantype : c.item == 10 ? config.primarysort : config.secondarysort;
        EXPECT_EQ(stepped, 1);
    }
}

TEST_F(CfgProgTest, FileSetupTextFields) {
    genconfigstruct config = DefaultConfig();
    // Forty characters fill the ACS field, and the "b" typed after them must be dropped. The empty
    // namesacs shows that nothing ran over.
    std::string acs(40, 'a');
    RunWith(enter + Text("Mixed Case") + enter + down + enter + Text("abcd") + enter + down + enter + Text("hdr") +
                enter + down + enter + Text(acs + "b") + enter + Times(down, 6) + enter + Text("d:\\fa") + enter + esc,
            [&] { FileSetup(&config); });
    // The description prefix and the ACS keep their case, while the file prefix, list header and
    // location are raised. The file prefix takes three characters. No drive D: is set up here, so
    // the location gets no backslash.
    EXPECT_STREQ(config.descprefix, "Mixed Case");
    EXPECT_STREQ(config.fileprefix, "ABC");
    EXPECT_STREQ(config.listheader, "HDR");
    EXPECT_EQ(std::string(config.listacs), acs);
    EXPECT_STREQ(config.namesacs, "");
    EXPECT_STREQ(config.falocation, "D:\\FA");
}

// An FA Location that names a folder gets its closing backslash, so that
// Telegard finds the areas' files inside it; a full field asks for room.
TEST_F(CfgProgTest, TheFaLocationOfAFolderEndsWithItsBackslash) {
    ScratchDrives drives;
    drives.map('D', "bbs");
    // The folder path has 4 * 9 + 1 = 37 characters, and with "D:\" in front 40. That fills the
    // field, so there is no room for the closing backslash.
    const std::string full = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/E";
    std::filesystem::create_directories(drives.host("bbs/FA"));
    std::filesystem::create_directories(drives.host("bbs/" + full));
    // Comes after the drive is mapped, so that the DOS layer starts afresh with the new drive.
    dos_reset();
    struct Case {
        std::string typed, stored, status;  // the status line holds the message till a key is pressed
    };
    // An existing folder gets a backslash, one already typed is not doubled, and a path that names
    // no folder stays as typed.
    const Case cases[] = {
        {"d:\\fa", "D:\\FA\\", ""},
        {"d:\\fa\\", "D:\\FA\\", ""},
        {"d:\\nofolder", "D:\\NOFOLDER", ""},
        {"d:\\aaaaaaaa\\bbbbbbbb\\cccccccc\\dddddddd\\e", "D:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\E",
         "The FA Location must end with a backslash: shorten it to make room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        genconfigstruct config = DefaultConfig();
        std::string status;
        // The first run is for the message on the status line; the value it stores is lost with
        // the child. The second run below repeats the keys to get the stored value.
        ShowMidway(Times(down, 9) + enter + Text(c.typed) + enter, [&] { FileSetup(&config); });
        status = RowText(24);
        status = status.substr(0, status.find_last_not_of(' ') + 1);
        EXPECT_EQ(status.find(c.status), 0u) << status;
        // In the full-field case the first Esc only answers the message, and a second one is
        // needed to leave the form.
        RunWith(Times(down, 9) + enter + Text(c.typed) + enter + (c.status.empty() ? esc : esc + esc),
                [&] { FileSetup(&config); });
        EXPECT_EQ(std::string(config.falocation), c.stored);
    }
}

TEST_F(CfgProgTest, FileSetupFlagsToggleOnTheirOwnRows) {
    genconfigstruct config = DefaultConfig();
    config.gifspec = -1;
    ShowMidway({}, [&] { FileSetup(&config); });
    EXPECT_EQ(ValueAt(22, 19, 78), "Yes");
    EXPECT_EQ(ValueAt(22, 20, 78), "No");
    EXPECT_EQ(ValueAt(22, 21, 78), "No");

    // Twelve steps down reach the no-ratio flag on row 17, and the other four flags follow. GIF
    // specs starts on and must end off, and No Time is switched twice and must end as it began.
    RunWith(Times(down, 12) + enter + down + enter + down + enter + down + enter + down + enter + enter + esc,
            [&] { FileSetup(&config); });
    EXPECT_EQ(Field(config.noratio), -1);
    EXPECT_EQ(Field(config.visible), -1);
    EXPECT_EQ(Field(config.gifspec), 0);
    EXPECT_EQ(Field(config.freedl), -1);
    EXPECT_EQ(Field(config.notime), 0);
}

// --- CD format definitions -----------------------------------------------

class CDDefChooserTest : public CfgProgTest {
protected:
    definitions defs;
    // Shows the chooser part way; the list in defs stays as it was, so several scripts can start
    // from the same list.
    void Midway(const keys& script) {
        ShowMidway(script, [&] { CDDefChooser(&defs.head); });
    }
    // Runs the chooser to its end and changes defs itself, so a test that loops over cases must
    // rebuild the list before the next one.
    void Run(const keys& script) {
        RunWith(script, [&] { CDDefChooser(&defs.head); });
    }
    // The counter stands in the top frame line, so the text is cut at the first 205, the double
    // line that follows it.
    std::string View() { return ValueAt(2, 4, 20).substr(0, ValueAt(2, 4, 20).find(static_cast<char>(205))); }
    std::string FormValue(int row) { return ValueAt(21, row, 78); }
    std::string ShownName() { return FormValue(5); }
};

TEST_F(CDDefChooserTest, ScreenAfterOpening) {
    defs.add("Alpha", 1);
    defs.add("Beta");
    defs.add("Gamma");
    std::strcpy(defs.head->areafile, "\\AREAS.TXT");
    Midway({});
    EXPECT_EQ(CharAt(0, 4), 213);
    EXPECT_EQ(CharAt(79, 22), 190);
    EXPECT_EQ(ValueAt(52, 4, 78), " CD-Rom Format Definitions");
    EXPECT_EQ(View(), "View 1/3");
    EXPECT_EQ(AttrAt(2, 4), titleattr);
    EXPECT_EQ(ValueAt(2, 5, 20), "Format Name");
    EXPECT_EQ(ValueAt(2, 14, 20), "Ext Desc Position");
    EXPECT_EQ(AttrAt(2, 5), itemattr);
    EXPECT_EQ(AttrAt(1, 5), 0x0B) << "no bar while no menu runs";
    EXPECT_EQ(ShownName(), "Alpha");
    EXPECT_EQ(FormValue(7), "Directory Name <spaces> Area Description");
    EXPECT_EQ(FormValue(8), "\\AREAS.TXT");
    EXPECT_EQ(AttrAt(21, 5), valueattr);

    EXPECT_EQ(ValueAt(0, 24), "Enter-Edit  Ins-Add  Del-Delete  F2-Global  F3-Copy  F4-Find  F5-Browse");
    // Seven key names in yellow and their hyphens in light grey: "Ins-Add" starts at column 12 and
    // has its hyphen at 15.
    for (int column : {0, 12, 21, 33, 44, 53, 62}) EXPECT_EQ(AttrAt(column, 24), 0x0E) << column;
    for (int column : {5, 15, 24, 35, 46, 55, 64}) EXPECT_EQ(AttrAt(column, 24), 0x07) << column;
}

TEST_F(CDDefChooserTest, EmptyListOpensANewDefinitionAtOnce) {
    Midway({});
    EXPECT_EQ(AttrAt(1, 5), barattr) << "the field menu runs";
    EXPECT_EQ(ValueAt(0, 24), "Name of CD-Rom Format");
    EXPECT_EQ(FormValue(7), "Directory Name, Area Description");
    EXPECT_EQ(FormValue(9), "0");
    EXPECT_EQ(FormValue(14), "0");

    // Esc closes the form but keeps the new definition, so the counter reads 1 of 1 and the key
    // help replaces the field help.
    Midway(esc);
    EXPECT_EQ(View(), "View 1/1");
    EXPECT_EQ(ValueAt(0, 24, 4), "Enter");

    // The first Esc leaves the form and the second the chooser. The blank definition stays in the
    // list with its data bytes zero.
    Run(esc + esc);
    ASSERT_EQ(defs.names(), std::vector<std::string>{""});
    node fresh{};
    EXPECT_EQ(Bytes(defs.head, nodedatasize), Bytes(&fresh, nodedatasize));
}

TEST_F(CDDefChooserTest, ChooserRestoresTheScreenItCovered) {
    defs.add("Alpha");
    FillPattern();
    std::vector<textcell> before = WholeScreen();
    Run(esc);
    EXPECT_TRUE(SameScreen(WholeScreen(), before, rowsabovestatus));
}

TEST_F(CDDefChooserTest, DeleteInEachShapeOfTheList) {
    struct Case {
        keys moves;
        std::string view;
        std::string shown;
        std::vector<std::string> left;
    };
    // After a deletion the definition before it is shown, unless the first was deleted; then the
    // one that follows takes its place.
    const Case cases[] = {
        {{}, "View 1/2", "Beta", {"Beta", "Gamma"}},
        {end, "View 2/2", "Beta", {"Alpha", "Beta"}},
        {right, "View 1/2", "Alpha", {"Alpha", "Gamma"}},
    };
    for (const Case& c : cases) {
        // The Run of the previous case has changed the list, so it is rebuilt. Midway leaves it
        // alone, so both scripts below begin with three definitions.
        DestroyList(&defs.head);
        defs.add("Alpha");
        defs.add("Beta");
        defs.add("Gamma");
        Midway(c.moves + del);
        EXPECT_EQ(View(), c.view);
        EXPECT_EQ(ShownName(), c.shown);
        EXPECT_EQ(FormValue(7), formatnames[0]);
        Run(c.moves + del + esc);
        EXPECT_EQ(defs.names(), c.left);
        // The names only prove the forward links, so the backward ones and the end of the list are
        // checked separately.
        EXPECT_TRUE(defs.head->prev == nullptr);
        EXPECT_TRUE(defs.at(1)->prev == defs.head);
        EXPECT_TRUE(defs.at(1)->next == nullptr);
    }
}

TEST_F(CDDefChooserTest, DeletingTheOnlyDefinitionClosesTheEditor) {
    defs.add("Alone");
    FillPattern();
    std::vector<textcell> before = WholeScreen();
    // The script has no Esc: the chooser must return by itself once the list is empty, unlike when
    // it is opened on an empty list.
    Run(del);
    EXPECT_TRUE(defs.head == nullptr);
    EXPECT_TRUE(SameScreen(WholeScreen(), before, rowsabovestatus));
}

TEST_F(CDDefChooserTest, MovingThroughTheList) {
    defs.add("Alpha");
    defs.add("Beta");
    defs.add("Gamma");
    struct Case {
        keys moves;
        std::string view;
        std::string shown;
    };
    // The moves stop at both ends instead of wrapping: Left on the first stays there, and three
    // Rights in a list of three end on the last.
    const Case cases[] = {
        {end, "View 3/3", "Gamma"},  {end + left, "View 2/3", "Beta"},       {end + home, "View 1/3", "Alpha"},
        {left, "View 1/3", "Alpha"}, {Times(right, 3), "View 3/3", "Gamma"}, {right, "View 2/3", "Beta"},
    };
    for (const Case& c : cases) {
        Midway(c.moves);
        EXPECT_EQ(View(), c.view);
        EXPECT_EQ(ShownName(), c.shown);
    }
}

TEST_F(CDDefChooserTest, KeysWithoutMeaningChangeNothing) {
    defs.add("Alpha");
    defs.add("Beta");
    Midway(right);
    std::vector<textcell> shown = WholeScreen();
    // "R" is byte 82, the same number as the scan code of Ins, so it must be told from Ins by the
    // missing zero. Codes 73 and 81 are Page Up and Page Down.
    Midway(right + f2 + up + down + Text("R") + keys{0, 73} + keys{0, 81});
    EXPECT_TRUE(SameScreen(WholeScreen(), shown));
}

TEST_F(CDDefChooserTest, InsAddsAtTheEnd) {
    defs.add("Alpha");
    defs.add("Beta");
    Midway(ins);
    EXPECT_EQ(AttrAt(1, 5), barattr) << "the new definition is edited at once";
    EXPECT_EQ(ShownName(), "");
    // The field menu hides the counter's state from view, so the form is left first and the
    // position then read from the title.
    Midway(ins + esc);
    EXPECT_EQ(View(), "View 3/3");
    Run(ins + enter + Text("Gamma") + enter + esc + esc);
    EXPECT_EQ(defs.names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST_F(CDDefChooserTest, CopyIsAppendedAndOpenedAtOnce) {
    for (const char* name : {"One", "Two", "Three", "Four", "Five"}) defs.add(name);
    // A value other than the name, to show that the copy takes over the remaining data too.
    defs.at(1)->descpos = 17;
    Midway(right + f3);
    EXPECT_EQ(View(), "View 6/6");
    EXPECT_EQ(ShownName(), "Two");
    EXPECT_EQ(AttrAt(1, 5), barattr);

    // The name field opens with the old name and typing continues at its end, so " copy" gives
    // "Two copy". The original must keep its own name, which shows that the two nodes do not share
    // it.
    Run(right + f3 + enter + Text(" copy") + enter + esc + esc);
    EXPECT_EQ(defs.names(), (std::vector<std::string>{"One", "Two", "Three", "Four", "Five", "Two copy"}));
    EXPECT_EQ(Field(defs.at(5)->descpos), 17);
    EXPECT_STREQ(defs.at(1)->formatname, "Two");
}

TEST_F(CDDefChooserTest, SearchFindsTheFirstNameHoldingThePatternInAnyCase) {
    for (const char* name : {"Plain", "The Night Owl 9", "owlish", "OWL tree"}) defs.add(name);
    Midway(f4);
    EXPECT_EQ(ValueAt(26, 12, 36), "Search For:");
    EXPECT_EQ(AttrAt(26, 12), itemattr);
    EXPECT_EQ(ValueAt(47, 12, 54), " Search");
    // The search field is 15 cells wide, columns 39 to 53, and column 54 lies just outside it.
    EXPECT_EQ(CharAt(39, 13), 176);
    EXPECT_EQ(CharAt(53, 13), 176);
    EXPECT_EQ(CharAt(54, 13), ' ');

    struct Case {
        keys script;
        std::string view;
        std::string shown;
    };
    // The search starts at the top wherever the chooser stands: from the last entry, "OwL" still
    // finds the second. An empty pattern or one that is not found leaves the current definition in
    // place.
    const Case cases[] = {
        {f4 + Text("owl") + enter, "View 2/4", "The Night Owl 9"},
        {end + f4 + Text("OwL") + enter, "View 2/4", "The Night Owl 9"},
        {f4 + Text("ish") + enter, "View 3/4", "owlish"},
        {end + f4 + enter, "View 4/4", "OWL tree"},
        {right + f4 + Text("none") + enter, "View 2/4", "The Night Owl 9"},
    };
    for (const Case& c : cases) {
        Midway(c.script);
        EXPECT_EQ(View(), c.view);
        EXPECT_EQ(ShownName(), c.shown);
        EXPECT_NE(ValueAt(26, 12, 36), "Search For:") << "search box closed";
    }
}

TEST_F(CDDefChooserTest, BrowseListHoldsEveryDefinition) {
    for (int i = 1; i <= 45; ++i) defs.add(("CD " + std::to_string(i)).c_str());
    Midway(end + f5);
    EXPECT_EQ(ValueAt(24, 1, 45), " Nodelist Definitions");
    EXPECT_EQ(ValueAt(22, 2, 45), "CD 1") << "the bar starts on the first definition";
    EXPECT_EQ(AttrAt(22, 2), barattr);

    // The bar starts on the first entry, so 44 steps down land on number 45.
    Midway(f5 + Times(down, 44) + enter);
    EXPECT_EQ(View(), "View 45/45");
    EXPECT_EQ(ShownName(), "CD 45");
    Midway(right + f5 + Times(down, 2) + enter);
    EXPECT_EQ(View(), "View 3/45");
    // Esc must return to the definition shown before, number 2, and not to the entry under the
    // bar.
    Midway(right + f5 + down + esc);
    EXPECT_EQ(View(), "View 2/45");
    EXPECT_EQ(ShownName(), "CD 2");
}

// More definitions than a 16-bit count can number, loaded from a
// CDDEFS.CFG: the view counter counts on past 32,767 and the browse list
// picks beyond it.
TEST_F(CDDefChooserTest, CountsPastSixteenBits) {
    // Three more than 32,767, the largest signed 16-bit number, so positions on both sides of that
    // limit can be reached with a few keys from the end.
    constexpr int many = 32770;
    {
        // The records are written as a file and loaded by LoadConfig, so that loading is tested
        // with this count too. The block frees the large string before the screens run.
        std::string file;
        for (int i = 1; i <= many; ++i) {
            // Zeroed, so that the fields not set here are blank in the file.
            nodedata item{};
            std::snprintf(item.formatname, sizeof item.formatname, "Definition %d", i);
            file.append(reinterpret_cast<const char*>(&item), nodedatasize);
        }
        scratch.write("CDDEFS.CFG", file);
    }
    genconfigstruct config{};
    LoadConfig(&config, &defs.head);
    ASSERT_EQ(defs.names().size(), static_cast<std::size_t>(many));

    struct Case {
        keys script;
        std::string view;
        std::string shown;
    };
    // End and three Lefts give 32770 - 3 = 32767, and two give 32768, the first number that would
    // turn negative in 16 bits. In the browse list 32768 steps down from the first entry reach
    // 32769.
    const Case cases[] = {
        {{}, "View 1/32770", "Definition 1"},
        {end, "View 32770/32770", "Definition 32770"},
        {end + Times(left, 3), "View 32767/32770", "Definition 32767"},
        {end + Times(left, 2), "View 32768/32770", "Definition 32768"},
        {f5 + Times(down, 2) + enter, "View 3/32770", "Definition 3"},
        {f5 + Times(down, 32768) + enter, "View 32769/32770", "Definition 32769"},
        {end + f5 + esc, "View 32770/32770", "Definition 32770"},
    };
    for (const Case& c : cases) {
        Midway(c.script);
        EXPECT_EQ(View(), c.view);
        EXPECT_EQ(ShownName(), c.shown);
    }
    Midway(f5 + Times(down, 32768));
    // The list shows rows 2 to 20, so by now it has scrolled and the bar stays at the bottom.
    EXPECT_EQ(ValueAt(22, 20, 45), "Definition 32769") << "the bar on the last row of the list";
    EXPECT_EQ(AttrAt(22, 20), barattr);
}

TEST_F(CDDefChooserTest, FieldEditorsOfADefinition) {
    defs.add("Alpha");
    std::string name(49, 'n');
    // Walks down the whole form in one go. "Alpha" is erased first, then 49 characters fill the
    // name and the "X" is dropped. Two steps down pass over the format, which must therefore still
    // be 0 at the end.
    Run(enter + enter + Times(backspace, 5) + Text(name + "X") + enter + Times(down, 2) + enter +
        Text("d:\\areas.lst") + enter + down + enter + Text("4") + enter + down + enter + Text("file_id.diz") + enter +
        down + enter + Text("2") + enter + down + enter + Text("14") + enter + down + enter + Text("40") + enter + esc +
        esc);
    node* item = defs.head;
    EXPECT_EQ(std::string(item->formatname), name);
    EXPECT_STREQ(item->areafile, "D:\\AREAS.LST");
    EXPECT_EQ(Field(item->arealineskip), 4);
    EXPECT_STREQ(item->descfile, "FILE_ID.DIZ");
    EXPECT_EQ(Field(item->desclineskip), 2);
    EXPECT_EQ(Field(item->descpos), 14);
    EXPECT_EQ(Field(item->extdescpos), 40);
    EXPECT_EQ(Field(item->format), 0);
}

TEST_F(CDDefChooserTest, DescriptionFileTakesTwelveCharacters) {
    defs.add("Alpha");
    // Thirteen characters are typed; an 8.3 name has 8 + 1 + 3 = 12, so the "z" is dropped.
    Run(enter + Times(down, 4) + enter + Text("abcdefgh.txtz") + enter + esc + esc);
    EXPECT_STREQ(defs.head->descfile, "ABCDEFGH.TXT");
}

TEST_F(CDDefChooserTest, FormatStepsThroughAllFiveNames) {
    defs.add("Alpha");
    for (int step = 1; step <= formatcount; ++step) {
        // The new definition has format 0, so `step` presses show name step % formatcount, and the
        // last step comes back to the first name.
        Midway(enter + down + Times(enter, step));
        std::string shown = formatnames[step % formatcount];
        // All 40 cells are compared, so that no part of a longer name stays behind a shorter one.
        EXPECT_EQ(RowText(7, 21, 60), shown + std::string(40 - shown.size(), ' ')) << step;
    }
    Run(enter + down + Times(enter, 3) + esc + esc);
    EXPECT_EQ(Field(defs.head->format), 3);
}

TEST_F(CDDefChooserTest, AreaFieldsOfFormatsWithoutAnAreaListAreLeftAlone) {
    // Formats 0 and 1 are left out because they use the area file and line skip; the others show
    // both as blank, where format 0 would show a "0" for the skip.
    for (int16_t format = 2; format < formatcount; ++format) {
        // The list is rebuilt for each format, so the screen is tried with a single definition of
        // that format.
        DestroyList(&defs.head);
        defs.add("Tree", format);
        Midway({});
        EXPECT_EQ(FormValue(8), "");
        EXPECT_EQ(FormValue(9), "");
        // Choosing the two items opens nothing: the typed text goes nowhere.
        Run(enter + Times(down, 2) + enter + Text("x") + enter + down + enter + Text("7") + enter + esc + esc);
        EXPECT_STREQ(defs.head->areafile, "");
        EXPECT_EQ(Field(defs.head->arealineskip), 0);
    }
}

}  // namespace
