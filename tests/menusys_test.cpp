#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/keyboard.h"
#include "support/screen.h"
#include "ui/menusys.h"
#include "ui/prtmenu.h"

namespace {

using keys = std::vector<unsigned char>;
const keys up{0, 72}, down{0, 80}, home{0, 71}, end{0, 79};

keys Join(std::initializer_list<keys> parts) {
    keys all;
    for (const keys& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

menustruct Item(const char* label, const char* help, int16_t x, int16_t y) {
    menustruct item{};
    std::strcpy(item.label, label);
    std::strcpy(item.help, help);
    item.x = x;
    item.y = y;
    return item;
}

// Item colours green on black (0x02), bar blue on light grey (0x71): apart
// from the cleared screen's 0x07, so every written cell shows.
constexpr unsigned char normal = 0x02, bar = 0x71;
constexpr int width = 18;  // "File Area Defaults"

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearWholeScreen();
        menu = {Item("General", "Edit the general settings", 31, 11),
                Item("File Area Defaults", "Defaults of created areas", 31, 12),
                Item("Quit", "Leave the program", 31, 15)};
    }
    int16_t Run(int16_t current, const keys& script) {
        kbd_script(script);
        int16_t result = menusys(menu.data(), static_cast<int16_t>(menu.size()), current, 2, 0, 1, 7);
        EXPECT_EQ(kbd_script_left(), 0);
        return result;
    }
    // Item i as a bar W + 2 cells wide in the given attribute.
    void ExpectBar(size_t i, unsigned char attrib) {
        const menustruct& item = menu[i];
        std::string text = " " + std::string(item.label);
        text.resize(width + 2, ' ');
        EXPECT_EQ(RowText(item.y, item.x, item.x + width + 1), text) << item.label;
        for (int column = item.x; column <= item.x + width + 1; ++column)
            EXPECT_EQ(AttrAt(column, item.y), attrib) << item.label << " column " << column;
    }
    // Item i drawn as a plain label: a space and the label, nothing after.
    void ExpectPlain(size_t i) {
        const menustruct& item = menu[i];
        int labelend = item.x + static_cast<int>(std::strlen(item.label));
        EXPECT_EQ(RowText(item.y, item.x, labelend), " " + std::string(item.label));
        EXPECT_EQ(AttrAt(labelend, item.y), normal);
        EXPECT_EQ(AttrAt(labelend + 1, item.y), 0x07) << item.label;
    }
    // Item i shows its label in the item colours and no cell of a bar.
    void ExpectNotHighlighted(size_t i) {
        const menustruct& item = menu[i];
        int labelend = item.x + static_cast<int>(std::strlen(item.label));
        EXPECT_EQ(RowText(item.y, item.x, labelend), " " + std::string(item.label));
        for (int column = item.x; column <= item.x + width + 1; ++column) {
            unsigned char attrib = AttrAt(column, item.y);
            EXPECT_TRUE(column <= labelend ? attrib == normal : attrib != bar) << item.label << " column " << column;
        }
    }
    void ExpectStatus(const std::string& help) {
        std::string line = help;
        line.resize(80, ' ');
        EXPECT_EQ(RowText(24), line);
        for (int column = 0; column < 80; ++column) EXPECT_EQ(AttrAt(column, 24), 0x07);
    }
    std::vector<menustruct> menu;
};

TEST_F(MenuTest, KeysMoveTheBarAndEnterReturnsItsItem) {
    struct Case {
        int16_t current;
        keys script;
        int16_t chosen;
    };
    const std::vector<Case> cases{
        {0, {13}, 0},
        {2, {13}, 2},                // a repeated call starts on the item last chosen
        {0, Join({up, {13}}), 2},    // wraps from the first to the last
        {2, Join({down, {13}}), 0},  // and from the last to the first
        {0, Join({down, down, {13}}), 2},
        {0, Join({down, up, up, {13}}), 2},
        {0, {'H', 13}, 2},  // a plain upper-case H or P is Up or Down
        {0, {'P', 13}, 1},
        {1, {'h', 'p', 'x', 13}, 1},                        // lower case and other letters do nothing
        {1, Join({home, end, {0, 73}, {0, 81}, {13}}), 1},  // nor Home, End, Page Up, Page Down
    };
    for (const Case& c : cases) {
        SetUp();
        int16_t chosen = Run(c.current, c.script);
        ASSERT_EQ(chosen, c.chosen) << "from " << c.current;
        // Enter leaves the bar and its help on the screen.
        for (size_t i = 0; i < menu.size(); ++i) {
            if (static_cast<int16_t>(i) == chosen)
                ExpectBar(i, bar);
            else
                ExpectNotHighlighted(i);
        }
        ExpectStatus(menu[static_cast<size_t>(chosen)].help);
    }
}

TEST_F(MenuTest, MovingFromTheLongestLabelWipesTheWholeOldBar) {
    ASSERT_EQ(Run(1, Join({down, {13}})), 2);
    ExpectBar(1, normal);
    ExpectBar(2, bar);
    ExpectPlain(0);
}

TEST_F(MenuTest, EscRemovesTheBarAndBlanksTheStatusLine) {
    ASSERT_EQ(Run(1, Join({up, up, {27}})), -1);
    ExpectBar(2, normal);
    ExpectBar(1, normal);
    ExpectBar(0, normal);
    ExpectStatus("");
}

TEST_F(MenuTest, EscAfterAnExtendedPrefixIsAScanCodeNotEsc) {
    // Scan code 27 is no key the menu knows.
    ASSERT_EQ(Run(0, {0, 27, 13}), 0);
}

TEST_F(MenuTest, OneItemMenuKeepsItsBar) {
    menu.resize(1);
    ASSERT_EQ(Run(0, Join({up, down, {13}})), 0);
    std::string text = " General";
    text.resize(9, ' ');
    EXPECT_EQ(RowText(11, 31, 39), text);
    EXPECT_EQ(AttrAt(39, 11), bar);
    EXPECT_EQ(AttrAt(40, 11), 0x07);
}

TEST_F(MenuTest, ChoicesAreTheLabelsAlone) {
    textcell* cursor = SetCursor(0, 24, Screen);
    sputstr(cursor, "kept", 0x4E);
    printmenuchoices(menu.data(), 2);
    EXPECT_EQ(RowText(11, 31, 39), " General ");
    EXPECT_EQ(AttrAt(32, 11), 0x07);
    EXPECT_EQ(RowText(12, 32, 49), "File Area Defaults");
    EXPECT_EQ(RowText(15, 31, 36), "      ");  // only the first count items
    EXPECT_EQ(RowText(24, 0, 3), "kept");
    EXPECT_EQ(AttrAt(0, 24), 0x4E);
}

}  // namespace
