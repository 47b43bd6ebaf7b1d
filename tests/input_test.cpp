/*
 * Scripted keys drive the text field editor, the number editor and the yes/no toggles, and the
 * tests then compare the stored value with the characters, colours and cursor left on the screen.
 * A script that ends in Enter lets the edit return, so its result can be read. A script without
 * Enter runs under RunUntilKeysRunOut, which stops the edit at its wait for another key and leaves
 * the field as it looks in mid-edit. The key script and the screen are shared state: a script has
 * to be loaded before the edit starts, and the fixtures prepare the screen before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/keyboard.h"
#include "platform/terminal/video.h"
#include "support/screen.h"
#include "support/waiting.h"
#include "ui/input.h"
#include "ui/yesno.h"

namespace {

using keys = std::vector<unsigned char>;

// Appends the parts in order, so that two-code keys and typed characters mix in one script: home
// followed by {'X'} gives 0, 71, 'X'.
keys Join(std::initializer_list<keys> parts) {
    keys all;
    for (const keys& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
// An extended key is two codes, a 0 and then its scan code. Both must stay together and in this
// order in a script.
const keys home{0, 71}, end{0, 79}, left{0, 75}, right{0, 77}, ins{0, 82}, del{0, 83};
const keys enter{13}, backspace{8}, esc{27};

// Value colours cyan on black, edit colours blue on green: what every
// settings screen passes.
constexpr unsigned char valueattr = 0x03, editattr = 0x21;
// The shade character that covers the unused cells of a field during an edit. After Enter those
// cells hold spaces instead.
constexpr unsigned char fill = 176;

// Builds the expected look of a field in mid-edit: "ABCD" with length 6 becomes ABCD and two fill
// characters. The size test matters because the subtraction is unsigned and would wrap for a text
// longer than the field; such a text comes back unchanged.
std::string Filled(const std::string& text, int length) {
    std::string field = text;
    if (static_cast<int>(field.size()) < length)
        field.append(static_cast<size_t>(length) - field.size(), static_cast<char>(fill));
    return field;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests also read cells beside the field and expect them blank, so nothing may remain
        // from an earlier test.
        ClearWholeScreen();
        t_nocursor();
    }
    // Edits text in a field of `length` at (10, 5) with the keys.
    void Edit(char* text, int16_t length, const keys& script, int16_t upcase = 0) {
        kbd_script(script);
        // The last four arguments are two pairs of colour and background. 3 and 0 give the value
        // attribute 0x03, 1 and 2 give the edit attribute 0x21.
        inputfunction(text, 10, 5, length, upcase, 3, 0, 1, 2);
        // Codes left over would mean that the edit returned before the script's final Enter.
        EXPECT_EQ(kbd_script_left(), 0);
    }
    std::string Edited(const char* start, int16_t length, const keys& script) {
        // Far wider than the fields of 4 and 12 used with it, so a starting text may be longer
        // than its field and still fit here.
        char text[80];
        std::strcpy(text, start);
        Edit(text, length, script);
        return text;
    }
    // The field while the edit waits for the key after the script.
    void ShowMidway(const char* start, int16_t length, const keys& script, int16_t upcase = 0) {
        // A failed ASSERT leaves just this helper, so the caller's own checks still run
        // afterwards. It also requires the helper to return void.
        ASSERT_TRUE(RunUntilKeysRunOut([&] {
            char text[80];
            std::strcpy(text, start);
            kbd_script(script);
            inputfunction(text, 10, 5, length, upcase, 3, 0, 1, 2);
        }));
    }
    // Both end columns are included, and the row is the one that Edit and ShowMidway use.
    void ExpectFieldAttr(int from, int to, unsigned char attrib) {
        for (int column = from; column <= to; ++column) EXPECT_EQ(AttrAt(column, 5), attrib) << column;
    }
};

TEST_F(InputTest, EmptyFieldTypedInUpperCase) {
    // The spirit of the address field: 12 wide at (21, 11).
    ASSERT_TRUE(RunUntilKeysRunOut([] {
        // Twelve characters and the terminator. With no script loaded, the edit stops at its first
        // wait, which shows the field as first drawn.
        char text[13] = "";
        inputfunction(text, 21, 11, 12, -1, 3, 0, 1, 2);
    }));
    // Thirteen cells are read for a field of twelve; the last one proves that the fill stops at
    // column 32.
    EXPECT_EQ(RowText(11, 21, 33), Filled("", 12) + " ");
    EXPECT_EQ(AttrAt(32, 11), editattr);
    EXPECT_EQ(AttrAt(33, 11), 0x07);
    EXPECT_EQ(video_cursor_x(), 21);
    EXPECT_EQ(video_cursor_y(), 11);
    EXPECT_TRUE(video_cursor_visible());
    EXPECT_EQ(video_cursor_start(), 6);

    ASSERT_TRUE(RunUntilKeysRunOut([] {
        char text[13] = "";
        kbd_script({'a', 'b', 'c'});
        inputfunction(text, 21, 11, 12, -1, 3, 0, 1, 2);
    }));
    EXPECT_EQ(RowText(11, 21, 32), Filled("ABC", 12));
    // Three characters typed from column 21 put the cursor on column 24.
    EXPECT_EQ(video_cursor_x(), 24);

    ClearWholeScreen();
    char text[13] = "";
    kbd_script({'a', 'b', 'c', 13});
    inputfunction(text, 21, 11, 12, -1, 3, 0, 1, 2);
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_STREQ(text, "ABC");
    EXPECT_EQ(RowText(11, 21, 32), "ABC         ");
    // Leaving the field repaints its whole width in the value colours, including the cells that
    // held no text.
    for (int column = 21; column <= 32; ++column) EXPECT_EQ(AttrAt(column, 11), valueattr) << column;
    EXPECT_EQ(AttrAt(33, 11), 0x07);
    EXPECT_FALSE(video_cursor_visible());
}

TEST_F(InputTest, EditingKeys) {
    struct Case {
        const char* start;
        keys script;
        const char* result;
    };
    // An edit starts with the cursor after the last character. That is why {ins, 'X'} appends, and
    // why two lefts from the end of ABCD put X between B and C.
    const std::vector<Case> cases{
        {"ABCD", Join({home, right, {'X'}, enter}), "AXBCD"},            // insert before the cursor
        {"ABCD", Join({home, right, ins, {'X'}, enter}), "AXCD"},        // overwrite the character under it
        {"ABCD", Join({home, right, backspace, enter}), "BCD"},          // the character left of it
        {"ABCD", Join({home, right, del, enter}), "ACD"},                // the character under it
        {"ABCD", Join({home, right, del, {'Y'}, enter}), "AYCD"},        // Del leaves the cursor in place
        {"ABCD", Join({home, right, backspace, {'Y'}, enter}), "YBCD"},  // Backspace moves it left
        {"ABCD", Join({ins, {'X'}, enter}), "ABCDX"},                    // overwrite after the end appends
        {"ABCD", Join({ins, ins, home, {'X'}, enter}), "XABCD"},         // Ins twice is insert again
        {"ABCD", Join({left, left, {'X'}, enter}), "ABXCD"},
        {"ABCD", Join({home, left, backspace, {'X'}, enter}), "XABCD"},  // nothing left of position 1
        {"ABCD", Join({right, del, {'X'}, enter}), "ABCDX"},             // nothing right of the end
        {"ABCD", Join({home, end, {'X'}, enter}), "ABCDX"},
        {"ABCD", Join({esc, {'E'}, esc, enter}), "ABCDE"},               // Esc neither cancels nor ends
        {"ABCD", Join({{'a', 'z'}, enter}), "ABCDaz"},                   // no upper-casing asked for
        {"ABCD", Join({{0, 59}, {0, 73}, enter}), "ABCD"},               // unknown extended keys do nothing
        {"ABCD", Join({{1, 0xE1, 'H', 'P'}, enter}), "ABCD\x01\xE1HP"},  // every other code is typed
        {"ABCD", Join({backspace, backspace, backspace, backspace, backspace, enter}), ""},
        {"", Join({del, backspace, {'q'}, enter}), "q"},
    };
    for (const Case& c : cases) {
        ClearWholeScreen();
        std::string result = Edited(c.start, 12, c.script);
        EXPECT_EQ(result, c.result) << c.start;
        // Shown as stored: the bytes themselves, then spaces over the field.
        std::string shown = result;
        // The padding is spaces and not the fill character, because the edit has ended by the time
        // the row is read.
        shown.resize(12, ' ');
        EXPECT_EQ(RowText(5, 10, 21), shown) << c.result;
        ExpectFieldAttr(10, 21, valueattr);
    }
}

TEST_F(InputTest, FullFieldRefusesCharactersInBothModes) {
    // X, Y and W are refused in insert mode, and Z is refused too although overwriting would not
    // lengthen the text. A full field takes no character in either mode.
    EXPECT_EQ(Edited("ABCD", 4, Join({{'X'}, home, {'Y'}, ins, {'Z'}, end, {'W'}, enter})), "ABCD");
    // Once a character is gone there is room for one again.
    EXPECT_EQ(Edited("ABCD", 4, Join({{'X'}, backspace, {'X', 'Y'}, enter})), "ABCX");
}

TEST_F(InputTest, FieldRedrawnAndCursorMovedAfterEveryKey) {
    struct Case {
        keys script;
        std::string field;
        int cursor;
    };
    // The cursor column is 10 plus the number of characters left of the cursor. After left and
    // Backspace, ABCD has lost its C and the cursor stands on D, at 10 + 2 = 12. A full field of
    // six puts it at 16, one cell past the field.
    const std::vector<Case> cases{
        {{}, Filled("ABCD", 6), 14},
        {home, Filled("ABCD", 6), 10},
        {Join({home, end}), Filled("ABCD", 6), 14},
        {Join({home, del}), Filled("BCD", 6), 10},
        {Join({home, right, {'X'}}), Filled("AXBCD", 6), 12},
        {Join({left, backspace}), Filled("ABD", 6), 12},
        {{'X', 'Y', 'Z'}, "ABCDXY", 16},  // the refused Z moves nothing
        {esc, Filled("ABCD", 6), 14},
    };
    for (const Case& c : cases) {
        ClearWholeScreen();
        ShowMidway("ABCD", 6, c.script);
        EXPECT_EQ(RowText(5, 10, 15), c.field);
        ExpectFieldAttr(10, 15, editattr);
        // The cell after the field keeps the screen's own attribute, even when the cursor stands
        // on it.
        EXPECT_EQ(AttrAt(16, 5), 0x07);
        EXPECT_EQ(video_cursor_x(), c.cursor);
        EXPECT_EQ(video_cursor_y(), 5);
    }
}

TEST_F(InputTest, InsTogglesTheCursorShape) {
    struct Case {
        keys script;
        int start;
    };
    for (const Case& c :
         std::vector<Case>{{{}, 6}, {ins, 4}, {Join({ins, ins}), 6}, {Join({ins, {'x'}, ins, ins}), 4}}) {
        ShowMidway("ABCD", 12, c.script);
        EXPECT_TRUE(video_cursor_visible());
        EXPECT_EQ(video_cursor_start(), c.start);
        EXPECT_EQ(video_cursor_end(), 7);
    }
}

TEST_F(InputTest, EveryEditStartsInInsertMode) {
    // The order of these two edits matters. The first ends in overwrite mode; had that carried
    // over, X would replace A in the second and give XB.
    EXPECT_EQ(Edited("AB", 12, Join({ins, enter})), "AB");
    EXPECT_EQ(Edited("AB", 12, Join({home, {'X'}, enter})), "XAB");
}

TEST_F(InputTest, TextLongerThanTheFieldIsShownWholeAndCannotGrow) {
    // All six characters are drawn from column 10 although the field is four wide, so the cursor
    // waits at column 16.
    ShowMidway("ABCDEF", 4, {});
    EXPECT_EQ(RowText(5, 10, 16), "ABCDEF ");
    EXPECT_EQ(video_cursor_x(), 16);
    // Deleting A leaves five characters, still more than the field's four, so Y is refused just as
    // X was.
    EXPECT_EQ(Edited("ABCDEF", 4, Join({{'X'}, home, del, {'Y'}, enter})), "BCDEF");
}

TEST_F(InputTest, EditNeverWritesPastTheCallersFieldOrItsWorkingCopy) {
    // Both members are char arrays, so guard begins right after field and a single byte written
    // too far would change it.
    struct guarded {
        char field[13];
        char guard[8];
    };
    guarded small{};
    std::strcpy(small.guard, "GUARD");
    // The parentheses make twenty copies of 'x'. With braces this would be a script of two codes,
    // 20 and 'x'.
    Edit(small.field, 12, Join({keys(20, 'x'), enter}));
    EXPECT_STREQ(small.field, "xxxxxxxxxxxx");
    EXPECT_STREQ(small.guard, "GUARD");

    // A length beyond the working copy is held to its 79 characters.
    struct {
        char field[100];
        char guard[8];
    } big{};
    std::strcpy(big.guard, "GUARD");
    Edit(big.field, 150, Join({keys(90, 'y'), enter}));
    EXPECT_EQ(std::string(big.field), std::string(79, 'y'));
    EXPECT_STREQ(big.guard, "GUARD");
    // So is a starting text longer than the working copy.
    std::memset(big.field, 'z', 90);
    // The terminator stands after 90 characters, so Enter alone has to bring the text down to 79.
    big.field[90] = '\0';
    Edit(big.field, 150, enter);
    EXPECT_EQ(std::string(big.field), std::string(79, 'z'));
}

TEST(InputSteps, DeleteAndInsertCharacter) {
    // Positions count from 1. The last argument chooses the mode: 0 inserts, -1 overwrites.
    char text[16] = "ABCD";
    deletecharacter(text, 1);
    EXPECT_STREQ(text, "BCD");
    deletecharacter(text, 3);
    EXPECT_STREQ(text, "BC");
    insertcharacter(text, 'X', 1, 0);
    EXPECT_STREQ(text, "XBC");
    // Position 4 is one past the end of XBC, where an insert appends. Overwriting at position 5 of
    // XZCY below appends in the same way.
    insertcharacter(text, 'Y', 4, 0);
    EXPECT_STREQ(text, "XBCY");
    insertcharacter(text, 'Z', 2, -1);
    EXPECT_STREQ(text, "XZCY");
    insertcharacter(text, 'W', 5, -1);
    EXPECT_STREQ(text, "XZCYW");
}

class NumInputTest : public InputTest {
protected:
    int16_t Run(int16_t value, const keys& script) {
        kbd_script(script);
        // The number is changed in place, so the local value holds the result when the edit
        // returns.
        numinput(value, 10, 5, 3, 0, 1, 2);
        EXPECT_EQ(kbd_script_left(), 0);
        return value;
    }
};

TEST_F(NumInputTest, StoresTheTextAsALowSixteenBitNumber) {
    struct Case {
        int16_t value;
        keys script;
        int16_t stored;
        const char* shown;
    };
    const keys clear2 = Join({backspace, backspace});
    // Numbers beyond 16 bits wrap: 40000 - 65536 is -25536. Of the six nines the field of five
    // takes five, and 99999 - 2 * 65536 is -31073.
    const std::vector<Case> cases{
        {12, enter, 12, "12    "},
        {12, Join({clear2, {'7', 'x'}, enter}), 7, "7     "},  // digits up to the first non-digit
        {12, Join({clear2, enter}), 0, "0     "},              // an empty text is 0
        {12, Join({clear2, {'a', 'b'}, enter}), 0, "0     "},
        {12, Join({clear2, {' ', '-', '4', '2'}, enter}), -42, "-42   "},  // leading blanks, a sign
        {12, Join({clear2, {'+', '5'}, enter}), 5, "5     "},
        {12, Join({clear2, {'4', '0', '0', '0', '0'}, enter}), -25536, "-25536"},       // 40000
        {12, Join({clear2, {'9', '9', '9', '9', '9', '9'}, enter}), -31073, "-31073"},  // 99999
        {-12345, enter, -12345, "-12345"},
        // Six characters: nothing can be typed until two are gone.
        {-12345, Join({{'9'}, backspace, {'9'}, backspace, {'8'}, enter}), -1238, "-1238 "},
        {-32768, Join({home, del, enter}), -32768, "-32768"},  // 32768 keeps its low 16 bits
    };
    for (const Case& c : cases) {
        ClearWholeScreen();
        EXPECT_EQ(Run(c.value, c.script), c.stored) << c.value << " -> " << c.shown;
        // Six columns are read because a number such as -12345 needs one cell more than the field
        // of five.
        EXPECT_EQ(RowText(5, 10, 15), c.shown) << c.value;
        ExpectFieldAttr(10, 14, valueattr);
        EXPECT_FALSE(video_cursor_visible());
    }
}

TEST_F(NumInputTest, ShorteningASixCharacterNumberLeavesNoOldDigit) {
    ASSERT_TRUE(RunUntilKeysRunOut([] {
        int16_t value = -12345;
        kbd_script({8});
        numinput(value, 10, 5, 3, 0, 1, 2);
    }));
    // One Backspace leaves five characters. The sixth cell must be blanked as well, or the old 5
    // would still show beside -1234; it is blanked in the value colours, as it lies outside the
    // field.
    EXPECT_EQ(RowText(5, 10, 15), "-1234 ");
    ExpectFieldAttr(10, 14, editattr);
    EXPECT_EQ(AttrAt(15, 5), valueattr);

    ClearWholeScreen();
    EXPECT_EQ(Run(-12345, {8, 8, 13}), -123);
    EXPECT_EQ(RowText(5, 10, 15), "-123  ");
    ExpectFieldAttr(10, 15, valueattr);
}

TEST_F(NumInputTest, EditsAFieldOfFive) {
    ASSERT_TRUE(RunUntilKeysRunOut([] {
        int16_t value = 12;
        numinput(value, 10, 5, 3, 0, 1, 2);
    }));
    // For a short number the fill ends at column 14 and the sixth cell stays blank.
    EXPECT_EQ(RowText(5, 10, 15), Filled("12", 5) + " ");
    ExpectFieldAttr(10, 14, editattr);
    EXPECT_EQ(video_cursor_x(), 12);
}

class YesNoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWholeScreen();
        textcell* cursor = SetCursor(30, 8, Screen);
        // The # in its own colour marks the cell after the three that a toggle writes. It must
        // survive, and "No" needs a trailing space to cover the s of "Yes".
        sputstr(cursor, "Yes#", 0x4E);
    }
};

TEST_F(YesNoTest, NumberFlagToggles) {
    struct Case {
        int16_t from, to;
        const char* shown;
    };
    // A value other than 0 counts as yes, so 5 turns into 0 just as -1 does. Turning on stores -1.
    for (Case c : std::vector<Case>{{-1, 0, "No #"}, {0, -1, "Yes#"}, {5, 0, "No #"}}) {
        // The framework runs SetUp once per test, not per case, so the loop calls it to restore
        // the text and colours that the last case changed.
        SetUp();
        int16_t value = c.from;
        numyesno(value, 30, 8, 3, 0);
        EXPECT_EQ(value, c.to) << c.from;
        EXPECT_EQ(RowText(8, 30, 33), c.shown);
        EXPECT_EQ(AttrAt(32, 8), valueattr);
        EXPECT_EQ(AttrAt(33, 8), 0x4E);
    }
}

TEST_F(YesNoTest, TextFlagToggles) {
    struct Case {
        const char* from;
        const char* to;
        const char* shown;
    };
    // The comparison is exact: "Yes" becomes "No", while the empty text and the lower-case "yes"
    // both become "Yes".
    for (Case c :
         std::vector<Case>{{"Yes", "No", "No #"}, {"No", "Yes", "Yes#"}, {"", "Yes", "Yes#"}, {"yes", "Yes", "Yes#"}}) {
        SetUp();
        char text[8];
        std::strcpy(text, c.from);
        yesno(text, 30, 8, 3, 0);
        EXPECT_STREQ(text, c.to) << c.from;
        EXPECT_EQ(RowText(8, 30, 33), c.shown);
        EXPECT_EQ(AttrAt(32, 8), valueattr);
    }
}

}  // namespace
