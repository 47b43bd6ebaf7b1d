/*
 * Drives the pick list and the spin list with scripted keys and reads the result back from the
 * text screen. Pick loads a script and runs picklist to its end, for tests of the returned value
 * and of the restored screen. ShowMidway stops the same call where it would wait for a further
 * key, so that the window can be examined while it is still open. Both kinds of test first fill
 * the screen with a pattern, which makes stray or unrestored cells visible. The spin list needs no
 * keys: each call steps a value once and redraws it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/keyboard.h"
#include "support/screen.h"
#include "support/waiting.h"
#include "ui/picklist.h"
#include "ui/spinlist.h"

namespace {

using keys = std::vector<unsigned char>;

// Puts key into the script the given number of times and then appends the rest; calls nest, so
// Repeat(down, 19, Repeat(up, 18)) is 19 Downs followed by 18 Ups.
keys Repeat(const keys& key, int times, const keys& then = {}) {
    keys all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), key.begin(), key.end());
    all.insert(all.end(), then.begin(), then.end());
    return all;
}
// A cursor key arrives as two bytes, a zero prefix and the scan code. 72 and 80 are also the codes
// of the letters H and P, which is why those letters move the bar too.
const keys up{0, 72}, down{0, 80};

// The colours every pick list of the program uses.
constexpr unsigned char entryattr = 0x07, barattr = 0x71, titleattr = 0x1E, frameattr = 0x0B;
// Dark grey on black, written over the attribute of a covered cell without touching its character.
constexpr unsigned char shadowattr = 0x08;

// Owns the array that picklist and spinlist get as a bare pointer, so it must outlive the call.
struct entrylist {
    std::unique_ptr<listentry[]> entries;
    int16_t count;
};

entrylist Entries(const std::vector<std::string>& texts) {
    entrylist list{std::make_unique<listentry[]>(texts.size()), static_cast<int16_t>(texts.size())};
    // A text longer than an entry is cut, not written past its end.
    for (size_t i = 0; i < texts.size(); ++i) std::snprintf(list.entries[i], sizeof(listentry), "%s", texts[i].c_str());
    return list;
}

entrylist Numbered(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back("Entry " + std::to_string(i));
    return Entries(texts);
}

// Every cell different from its neighbours, and no attribute that a pick
// list writes, so that each written or restored cell shows.
void FillPattern() {
    for (int y = 0; y < screenrows; ++y)
        for (int x = 0; x < screencolumns; ++x) {
            textcell* cell = SetCursor(static_cast<int16_t>(x), static_cast<int16_t>(y), Screen);
            cell->character = static_cast<unsigned char>('a' + (x * 3 + y) % 26);
            cell->attrib = static_cast<unsigned char>(0x40 + (x + y) % 8);
        }
}

// A copy, so later drawing does not change it.
std::vector<textcell> WholeScreen() { return std::vector<textcell>(Screen, Screen + screenrows * screencolumns); }

bool SameScreen(const std::vector<textcell>& a, const std::vector<textcell>& b) {
    // Compares as many cells as a has; b must be at least as long, which holds for two copies from
    // WholeScreen.
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(textcell)) == 0;
}

int64_t Pick(const char* title, entrylist& list, const keys& script, int16_t x = 20) {
    kbd_script(script);
    // The colours go in as pairs of foreground and background: 7, 0 for the entries (0x07), 14, 1
    // for the title (0x1E), 1, 7 for the bar (0x71) and 11, 0 for the frame (0x0B).
    return picklist(x, title, list.entries.get(), list.count, 7, 0, 14, 1, 1, 7, 11, 0);
}

// The screen of a pick list that waits for its next key after the script.
void ShowMidway(const char* title, entrylist& list, const keys& script) {
    FillPattern();
    // A failed assertion here leaves only this function; the calling test goes on with its own
    // checks.
    ASSERT_TRUE(RunUntilKeysRunOut([&] { Pick(title, list, script); }));
}

// An entry as it stands between the frame's sides: one blank before it, then padded to width + 2
// cells.
std::string Line(const std::string& entry, int width) {
    std::string line = " " + entry;
    line.resize(static_cast<size_t>(width) + 2, ' ');
    return line;
}

TEST(PickList, WindowGeometry) {
    struct Case {
        std::vector<std::string> texts;
        const char* title;
        int width, top, rows;
    };
    std::vector<std::string> nineteen, thirty;
    // Entries 0 to 18 go to the first list and 19 to 29 to the second; putting the first in front
    // of the second then makes it the full thirty.
    for (int i = 0; i < 30; ++i) (i < 19 ? nineteen : thirty).push_back("Entry " + std::to_string(i));
    thirty.insert(thirty.begin(), nineteen.begin(), nineteen.end());
    const std::vector<Case> cases{
        {{"A"}, "T", 1, 10, 2},
        {{"a", "bb", "ccc"}, "X", 3, 9, 4},
        {nineteen, "Drives", 8, 1, 20},                                  // shown whole, no empty row
        {thirty, "Drives", 8, 1, 21},                                    // 19 shown, one empty row
        {{"Short", "Twelve chars"}, "Nodelist Definitions", 23, 10, 3},  // the title decides the width
    };
    for (const Case& c : cases) {
        entrylist list = Entries(c.texts);
        ShowMidway(c.title, list, {});
        // The frame's sides lie outside the width + 2 cells of a line, hence the 3. rows is the
        // distance from the top border to the bottom one: a single entry has its top at 10 and its
        // bottom at 12.
        const int x = 20, right = x + c.width + 3, bottom = c.top + c.rows;
        SCOPED_TRACE(std::to_string(c.texts.size()) + " entries");
        // The codes are the box characters of code page 437, double lines across and single lines
        // down.
        EXPECT_EQ(CharAt(x, c.top), 213);
        EXPECT_EQ(CharAt(right, c.top), 184);
        EXPECT_EQ(CharAt(x, bottom), 212);
        EXPECT_EQ(CharAt(right, bottom), 190);
        EXPECT_EQ(AttrAt(right, bottom), frameattr);

        std::string title = std::string(" ") + c.title + " ";
        // The title, with a blank on either side, ends just before the right corner. "Nodelist
        // Definitions" takes 22 cells: with width 23 the corner is at column 46 and the title
        // fills 24 to 45.
        int titlestart = right - static_cast<int>(title.size());
        EXPECT_EQ(RowText(c.top, titlestart, right - 1), title);
        EXPECT_EQ(AttrAt(titlestart, c.top), titleattr);

        int shown = std::min<int>(static_cast<int>(c.texts.size()), 19);
        for (int row = c.top + 1; row < bottom; ++row) {
            // The bar starts on entry 0, so the first row has its colours and the others the plain
            // ones.
            int entry = row - c.top - 1;
            EXPECT_EQ(CharAt(x, row), 179);
            EXPECT_EQ(CharAt(right, row), 179);
            if (entry < shown) {
                EXPECT_EQ(RowText(row, x + 1, right - 1), Line(c.texts[static_cast<size_t>(entry)], c.width));
                EXPECT_EQ(AttrAt(x + 1, row), entry == 0 ? barattr : entryattr);
                EXPECT_EQ(AttrAt(right - 1, row), entry == 0 ? barattr : entryattr);
            } else {
                // The row left empty under a long list is blank and has the frame's colour, not
                // that of the entries.
                EXPECT_EQ(RowText(row, x + 1, right - 1), std::string(static_cast<size_t>(c.width) + 2, ' '));
                EXPECT_EQ(AttrAt(x + 1, row), frameattr);
            }
        }

        // The shadow dims the cells beneath and keeps their characters; the
        // cells around the saved rectangle are untouched.
        for (int row = c.top + 1; row <= bottom + 1; ++row) EXPECT_EQ(AttrAt(right + 1, row), shadowattr) << row;
        // The shadow is one column wide on the right and one row high below. It starts one row
        // under the top border and two columns in from the left side, which the checks of its
        // unshaded neighbours below pin down.
        for (int column = x + 2; column <= right; ++column) EXPECT_EQ(AttrAt(column, bottom + 1), shadowattr);
        EXPECT_EQ(CharAt(right + 1, c.top + 1), 'a' + ((right + 1) * 3 + c.top + 1) % 26);
        EXPECT_NE(AttrAt(right + 1, c.top), shadowattr);
        EXPECT_NE(AttrAt(x + 1, bottom + 1), shadowattr);
        EXPECT_NE(AttrAt(right + 2, c.top + 1), shadowattr);
        // These expected characters repeat FillPattern's formula for the cell. In the tallest
        // case, top 1 and bottom 22, the rows read are 0 and 24.
        EXPECT_EQ(CharAt(x, c.top - 1), 'a' + (x * 3 + c.top - 1) % 26);
        EXPECT_EQ(CharAt(x, bottom + 2), 'a' + (x * 3 + bottom + 2) % 26);
        EXPECT_EQ(CharAt(x - 1, c.top), 'a' + ((x - 1) * 3 + c.top) % 26);
    }
}

// Which entries a list of 30 shows after the keys, and which is highlighted.
TEST(PickList, LongListScrollsOneLineAtATime) {
    struct Case {
        keys script;
        int first, current;
    };
    // Rows 2 to 20 show 19 entries, so the bar can go down 18 times before the list scrolls. With
    // the bar on the last entry, 29, the first one shown is 29 - 18 = 11. On the way back the
    // window stays where it is until the bar would leave its top row.
    const std::vector<Case> cases{
        {Repeat(down, 18), 0, 18},                 // the last row reached, nothing scrolled yet
        {Repeat(down, 19), 1, 19},                 // one further: the window scrolls by one
        {Repeat(down, 19, Repeat(up, 18)), 1, 1},  // back up to the top row
        {Repeat(down, 19, Repeat(up, 19)), 0, 0},  // and one more scrolls back
        {Repeat(down, 30), 11, 29},                // Down on the last entry does nothing
        {Repeat(up, 2), 0, 0},                     // nor Up on the first
        {{'P', 'P', 'H'}, 0, 1},                   // upper-case P and H are Down and Up
        {{'p', 'h', 'x', 0, 81, 0, 79}, 0, 0},     // nothing else moves the bar
    };
    entrylist list = Numbered(30);
    for (const Case& c : cases) {
        ShowMidway("Drives", list, c.script);
        SCOPED_TRACE("first " + std::to_string(c.first) + " current " + std::to_string(c.current));
        for (int row = 2; row <= 20; ++row) {
            int entry = c.first + row - 2;
            EXPECT_EQ(RowText(row, 21, 30), Line(list.entries[entry], 8));
            EXPECT_EQ(AttrAt(21, row), entry == c.current ? barattr : entryattr) << row;
        }
        // Row 21 stays blank however far the list has scrolled.
        EXPECT_EQ(RowText(21, 21, 30), std::string(10, ' '));
    }
}

TEST(PickList, EnterReturnsTheHighlightedEntryAndEscMinusOne) {
    struct Case {
        int count;
        keys script;
        int16_t result;
    };
    // Keys beyond either end are taken and ignored: 35 Downs in a list of 30 still return 29, and
    // two Downs in a list of one return 0.
    const std::vector<Case> cases{
        {1, {13}, 0},
        {1, {27}, -1},
        {1, Repeat(down, 2, Repeat(up, 1, {13})), 0},
        {3, Repeat(down, 3, {13}), 2},
        {3, Repeat(down, 1, {27}), -1},
        {30, Repeat(down, 25, {13}), 25},
        {30, Repeat(down, 35, {13}), 29},
        {30, {'P', 'P', 'P', 'H', 13}, 2},
        {30, {0, 13}, 0},  // Enter as a scan code after the prefix is Enter too
    };
    for (const Case& c : cases) {
        FillPattern();
        std::vector<textcell> before = WholeScreen();
        entrylist list = Numbered(c.count);
        EXPECT_EQ(Pick("Formats", list, c.script), c.result) << c.count;
        // The key that closes the list is the last one of each script, and nothing before it may
        // end the list early.
        EXPECT_EQ(kbd_script_left(), 0);
        // Everything the window covered, shadow included, is back.
        EXPECT_TRUE(SameScreen(WholeScreen(), before)) << c.count << " entries, result " << c.result;
    }
}

TEST(PickList, WindowThatDoesNotFitIsNotDrawn) {
    struct Case {
        int16_t x;
        const char* entry;
        int16_t result;
    };
    // The shadow lies at x + W + 4. With a width of 3, x = 72 puts it on column 79, the last one,
    // and x = 73 on column 80, which does not exist.
    const std::vector<Case> cases{
        {70, "Eight ch", -1},  // 80 - 70 is less than W + 3
        {73, "abc", -1},       // its shadow would run past column 79
        {72, "abc", 0},        // frame to column 78, shadow on 79
    };
    for (const Case& c : cases) {
        FillPattern();
        std::vector<textcell> before = WholeScreen();
        entrylist list = Entries({c.entry});
        EXPECT_EQ(Pick("T", list, {13}, c.x), c.result) << c.x;
        // Esc returns -1 as well; the Enter still waiting in the script shows that the list gave
        // up before reading a key.
        EXPECT_EQ(kbd_script_left(), c.result == -1 ? 1 : 0) << c.x;
        EXPECT_TRUE(SameScreen(WholeScreen(), before)) << c.x;
    }
}

TEST(PickList, WindowAtTheRightEdge) {
    entrylist list = Entries({"abc"});
    FillPattern();
    ASSERT_TRUE(RunUntilKeysRunOut([&] { Pick("T", list, {}, 72); }));
    EXPECT_EQ(CharAt(72, 10), 213);
    EXPECT_EQ(CharAt(78, 10), 184);
    EXPECT_EQ(AttrAt(79, 11), shadowattr);
    EXPECT_EQ(AttrAt(79, 13), shadowattr);
    // The screen is one run of cells, so writing past column 79 of row 11 would land on column 0
    // of row 12.
    EXPECT_NE(AttrAt(0, 12), shadowattr);  // nothing wrapped onto the next row
    EXPECT_EQ(CharAt(0, 12), 'a' + 12 % 26);
}

TEST(PickList, ListItemFillsTheWidthPlusTwo) {
    ClearWholeScreen();
    printlistitem("ab", 5, 10, 3, 1, 7);
    EXPECT_EQ(RowText(3, 10, 17), " ab     ");
    // The blank in column 17 could belong to the item or to the cleared screen; only the
    // attributes show that the item ends at column 16, after 5 + 2 cells.
    EXPECT_EQ(AttrAt(16, 3), 0x71);
    EXPECT_EQ(AttrAt(17, 3), 0x07);
}

class SpinListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWholeScreen();
        textcell* cursor = SetCursor(40, 7, Screen);
        // Sixteen marks in a colour of their own show how far a step writes.
        sputstr(cursor, "################", 0x4E);
    }
    // Steps value and gives the cells from (40, 7) to (40 + cells - 1, 7).
    std::string Step(entrylist& choices, int16_t& value, int cells) {
        // spinlist moves value itself to the next choice and draws that one, so the caller's
        // variable carries over to the next step.
        spinlist(40, 7, choices.entries.get(), value, choices.count, 3, 0);
        return RowText(7, 40, 40 + cells - 1);
    }
};

TEST_F(SpinListTest, ThreeChoicesCycleAndWipeLongerNames) {
    entrylist choices = Entries({"Default ON", "Default OFF", "Always"});
    int16_t value = 0;
    struct Case {
        int16_t value;
        const char* cells;
    };
    // The field is as wide as the longest choice, the 11 cells of "Default OFF". "Always" is
    // padded to that width, which wipes the longer name before it, and the mark in the twelfth
    // cell stays.
    for (Case c :
         std::vector<Case>{{1, "Default OFF#"}, {2, "Always     #"}, {0, "Default ON #"}, {1, "Default OFF#"}}) {
        EXPECT_EQ(Step(choices, value, 12), c.cells);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(AttrAt(40, 7), 0x03);
        EXPECT_EQ(AttrAt(50, 7), 0x03);
        EXPECT_EQ(AttrAt(51, 7), 0x4E);
    }
}

TEST_F(SpinListTest, NineteenChoices) {
    std::vector<std::string> names;
    for (int i = 1; i <= 19; ++i) names.push_back("Choice " + std::to_string(i));
    entrylist choices = Entries(names);
    struct Case {
        int16_t from, to;
        const char* cells;
    };
    // The names count from 1 and the values from 0: value 9 shows "Choice 10". From 18, the last,
    // the next step goes back to 0.
    for (Case c :
         std::vector<Case>{{0, 1, "Choice 2 #"}, {8, 9, "Choice 10#"}, {17, 18, "Choice 19#"}, {18, 0, "Choice 1 #"}}) {
        int16_t value = c.from;
        EXPECT_EQ(Step(choices, value, 10), c.cells) << c.from;
        EXPECT_EQ(value, c.to);
    }
}

TEST_F(SpinListTest, OutOfRangeValuesStartAgainAtTheFirst) {
    entrylist choices = Entries({"Default ON", "Default OFF", "Always"});
    // 2 is the last valid value and wraps in the ordinary way; the others lie outside the list.
    // 32767 is the largest int16_t, so its successor does not fit the type, and -2 would still be
    // negative after one step.
    for (int16_t from : {int16_t{7}, int16_t{3}, int16_t{2}, int16_t{-4}, int16_t{-2}, int16_t{32767}}) {
        int16_t value = from;
        EXPECT_EQ(Step(choices, value, 12), "Default ON #") << from;
        EXPECT_EQ(value, 0) << from;
    }
}

}  // namespace
