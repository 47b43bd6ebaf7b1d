/*
 * Checks the drawing layer by reading back the 80 by 25 screen memory after drawing to it. The
 * fixture blanks the screen first, so the tests can also assert that cells outside a drawing are
 * untouched. Cells are addressed by column first and row second, while RowText takes the row first
 * and then an inclusive range of columns. The last test reads the cursor state instead of the
 * cells.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/screen.h"
#include "ui/border.h"
#include "ui/clrstat.h"
#include "ui/display.h"
#include "ui/prtclrst.h"

namespace {

class DisplayTest : public ::testing::Test {
protected:
    // Blank cells carry attribute 0x07, which later tests expect wherever nothing was drawn.
    void SetUp() override { ClearWholeScreen(); }
};

// The text colour fills the low four bits and the background the high four: 1 * 16 + 15 is 0x1F.
TEST_F(DisplayTest, AttributesJoinColoursInOneByte) {
    EXPECT_EQ(SetAttrib(15, 1), 0x1F);
    EXPECT_EQ(SetAttrib(7, 0), 0x07);
    EXPECT_EQ(SetAttrib(0, 9), 0x90);
}

TEST_F(DisplayTest, CursorAddressesCellsRowByRow) {
    EXPECT_EQ(SetCursor(0, 0, Screen), Screen);
    EXPECT_EQ(SetCursor(79, 24, Screen), Screen + 1999);
}

// The write moves the caller's cursor on: cell 3 * 80 + 79 = 319 plus two characters is 321,
// column 1 of row 4.
TEST_F(DisplayTest, WritingPastColumn79WrapsToTheNextRow) {
    textcell* cursor = SetCursor(79, 3, Screen);
    sputstr(cursor, "AB", 0x1E);
    EXPECT_EQ(CharAt(79, 3), 'A');
    EXPECT_EQ(CharAt(0, 4), 'B');
    EXPECT_EQ(AttrAt(0, 4), 0x1E);
    EXPECT_EQ(cursor, SetCursor(1, 4, Screen));
}

TEST_F(DisplayTest, ControlCharactersAreStoredAsCharacters) {
    textcell* cursor = SetCursor(0, 0, Screen);
    sputstr(cursor, "\r\n", 7);
    EXPECT_EQ(CharAt(0, 0), 13);
    EXPECT_EQ(CharAt(1, 0), 10);
}

TEST_F(DisplayTest, IntegersAreWrittenInDecimal) {
    struct Case {
        int16_t value;
        const char* text;
    };
    for (Case c : std::vector<Case>{{0, "0"}, {-12, "-12"}, {32767, "32767"}, {-32768, "-32768"}}) {
        // Without this, digits of a longer number before could pass for output of a shorter one.
        ClearWholeScreen();
        textcell* cursor = SetCursor(5, 2, Screen);
        sputint(cursor, c.value, 7);
        std::string expected = c.text;
        // The range reaches one cell past the text, so the added space proves that nothing follows
        // the last digit.
        EXPECT_EQ(RowText(2, 5, 5 + static_cast<int>(expected.size())), expected + " ") << c.value;
    }
}

TEST_F(DisplayTest, ClearScreenLeavesTheStatusLine) {
    textcell* cursor = SetCursor(0, 24, Screen);
    sputstr(cursor, "prompt", 0x1F);
    cursor = SetCursor(0, 0, Screen);
    sputstr(cursor, "junk", 0x4E);
    t_clrscr();
    EXPECT_EQ(RowText(0, 0, 3), "    ");
    EXPECT_EQ(AttrAt(0, 0), 7);
    EXPECT_EQ(RowText(24, 0, 5), "prompt");
    clrstatusline(7, 0);
    t_clrscr();
    EXPECT_EQ(RowText(24), std::string(80, ' '));
}

// Width 5 from column 10 colours columns 10 to 14. Seven letters overrun it and colour up to
// column 16.
TEST_F(DisplayTest, FieldIsFilledButNeverCut) {
    prtclrstr("abc", 10, 5, 5, 3, 0);
    EXPECT_EQ(RowText(5, 10, 15), "abc   ");
    EXPECT_EQ(AttrAt(14, 5), 0x03);
    EXPECT_EQ(AttrAt(15, 5), 0x07);
    prtclrstr("abcdefg", 10, 6, 5, 3, 0);
    EXPECT_EQ(RowText(6, 10, 17), "abcdefg ");
    EXPECT_EQ(AttrAt(16, 6), 0x03);
    EXPECT_EQ(AttrAt(17, 6), 0x07);
}

// What a deferred drawing writes, and how often it ran.
int deferredruns = 0;
// The field is six wide, so "first" blanks the last letter of "second" when drawn over it.
void DrawFirst() {
    ++deferredruns;
    prtclrstr("first", 0, 0, 6, 7, 0);
}
void DrawSecond() {
    ++deferredruns;
    prtclrstr("second", 0, 0, 6, 7, 0);
}

// The screen shows a deferred drawing once it is brought up to date; the
// drawing runs once, and a later one takes the place of one still waiting.
TEST_F(DisplayTest, DeferredDrawingRunsOnceWhenTheScreenIsShown) {
    // The counter is global and would otherwise keep its count when the test is repeated in one
    // process.
    deferredruns = 0;
    video_defer(DrawFirst);
    EXPECT_EQ(RowText(0, 0, 5), "      ");
    video_defer(DrawSecond);
    video_present();
    EXPECT_EQ(RowText(0, 0, 5), "second");
    EXPECT_EQ(deferredruns, 1);
    video_present();
    video_draw_deferred();
    EXPECT_EQ(deferredruns, 1);
    video_defer(DrawFirst);
    video_draw_deferred();
    EXPECT_EQ(RowText(0, 0, 5), "first ");
    EXPECT_EQ(deferredruns, 2);
}

TEST_F(DisplayTest, BorderDrawsFrameTitleAndShadow) {
    // Something under the shadow, to see it dimmed but kept.
    textcell* cursor = SetCursor(47, 12, Screen);
    sputc(cursor, 'X', 0x4F);
    // Sizes 16 and 5 are distances between corners, so the frame covers columns 30 to 46 and rows
    // 10 to 15. The title with its two spaces takes 11 cells, ending beside the right corner.
    border(30, 10, 16, 5, "CD Import", -1, 11, 0, 14, 1);
    EXPECT_EQ(CharAt(30, 10), 213);
    EXPECT_EQ(CharAt(46, 10), 184);
    EXPECT_EQ(CharAt(30, 15), 212);
    EXPECT_EQ(CharAt(46, 15), 190);
    EXPECT_EQ(CharAt(31, 15), 205);
    EXPECT_EQ(CharAt(30, 12), 179);
    EXPECT_EQ(CharAt(46, 12), 179);
    EXPECT_EQ(RowText(12, 31, 45), std::string(15, ' '));
    EXPECT_EQ(AttrAt(31, 12), 0x0B);
    EXPECT_EQ(RowText(10, 35, 45), " CD Import ");
    EXPECT_EQ(AttrAt(35, 10), 0x1E);
    EXPECT_EQ(AttrAt(45, 10), 0x1E);
    EXPECT_EQ(CharAt(34, 10), 205);
    // The shadow is one column wide and one row high. It starts a row below the top and two
    // columns in from the left.
    for (int row = 11; row <= 16; ++row) EXPECT_EQ(AttrAt(47, row), 0x08) << row;
    for (int column = 32; column <= 46; ++column) EXPECT_EQ(AttrAt(column, 16), 0x08) << column;
    EXPECT_EQ(CharAt(47, 12), 'X');
    EXPECT_EQ(AttrAt(47, 10), 0x07);
    EXPECT_EQ(AttrAt(31, 16), 0x07);
    EXPECT_EQ(AttrAt(48, 12), 0x07);
}

TEST_F(DisplayTest, BorderWithoutTitleOrShadowStaysInsideItsFrame) {
    std::vector<unsigned char> before(4000);
    t_gettext(0, 0, 80, 25, before.data());
    border(5, 5, 10, 3, "", 0, 11, 0, 14, 1);
    EXPECT_EQ(RowText(5, 5, 15), "\xD5" + std::string(9, '\xCD') + "\xB8");
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            bool inside = x >= 5 && x <= 15 && y >= 5 && y <= 8;
            if (!inside) {
                // Each cell is saved as two bytes, character then attribute, hence the odd offset.
                EXPECT_EQ(AttrAt(x, y), before[(y * 80 + x) * 2 + 1]) << x << "," << y;
            }
        }
    }
}

TEST_F(DisplayTest, SavedRectangleRestoresEveryCell) {
    // The periods 251 and 256 share no factor, so no two of the 2000 cells are equal and a shifted
    // restore would show.
    for (int i = 0; i < 2000; ++i)
        Screen[i] = textcell{static_cast<unsigned char>(i % 251), static_cast<unsigned char>(i % 256)};
    std::vector<unsigned char> saved(73 * 7 * 2);
    std::vector<unsigned char> whole(4000);
    t_gettext(0, 0, 80, 25, whole.data());
    // The frame spans 72 by 6 cells, and its shadow adds one each way, giving 73 by 7.
    t_gettext(5, 10, 73, 7, saved.data());
    border(5, 10, 71, 5, "General Configuration", -1, 11, 0, 14, 1);
    t_puttext(5, 10, 73, 7, saved.data());
    std::vector<unsigned char> after(4000);
    t_gettext(0, 0, 80, 25, after.data());
    EXPECT_EQ(after, whole);
}

TEST_F(DisplayTest, CursorShapes) {
    t_nocursor();
    EXPECT_FALSE(video_cursor_visible());
    EXPECT_EQ(video_cursor_start(), 0x26);
    t_insertcursor();
    EXPECT_TRUE(video_cursor_visible());
    EXPECT_EQ(video_cursor_start(), 4);
    t_normalcursor();
    EXPECT_EQ(video_cursor_start(), 6);
    EXPECT_EQ(video_cursor_end(), 7);
    t_gotoxy(12, 20);
    EXPECT_EQ(video_cursor_x(), 12);
    EXPECT_EQ(video_cursor_y(), 20);
}

}  // namespace
