/*
 * Feeds ChooseOs made-up host answers and checks the system number it returns and the version it
 * leaves in id_os_ver, a global that later calls overwrite; the last test reads scripted keys.
 */
#include <gtest/gtest.h>

#include "platform/terminal/keyboard.h"
#include "ui/tslice.h"

namespace {

// The base that the cases start from: each one changes just the answers it is about.
hostanswers PlainDos(int major, int minor) {
    hostanswers answers{};
    answers.dosmajor = major;
    answers.dosminor = minor;
    answers.winversionresult = -1;
    answers.desqviewlow = 0xFF;
    return answers;
}

TEST(Tslice, ThisSystemCountsAsDos) { EXPECT_EQ(get_os(), 0); }

TEST(Tslice, HostDetectionTable) {
    hostanswers dos = PlainDos(6, 22);
    EXPECT_EQ(ChooseOs(dos), 0);
    EXPECT_EQ(id_os_ver[0][0], 6);
    EXPECT_EQ(id_os_ver[0][1], 22);

    // A major of 20 is kept as 2, so 20.30 becomes 2.30; with minor 0 the choice is 1 instead.
    EXPECT_EQ(ChooseOs(PlainDos(20, 30)), 6);
    EXPECT_EQ(id_os_ver[6][0], 2);
    EXPECT_EQ(id_os_ver[6][1], 30);
    EXPECT_EQ(ChooseOs(PlainDos(20, 0)), 1);

    hostanswers windows4 = PlainDos(7, 0);
    windows4.winenhancedlow = 4;
    EXPECT_EQ(ChooseOs(windows4), 5);
    EXPECT_EQ(id_os_ver[5][0], 4);
    hostanswers windows3 = PlainDos(6, 0);
    windows3.winenhancedlow = 3;
    windows3.winenhancedhigh = 10;
    EXPECT_EQ(ChooseOs(windows3), 3);
    EXPECT_EQ(id_os_ver[3][1], 10);
    hostanswers windows2 = PlainDos(6, 0);
    windows2.winenhancedlow = 0xFF;
    EXPECT_EQ(ChooseOs(windows2), 3);
    EXPECT_EQ(id_os_ver[3][0], 2);
    EXPECT_EQ(id_os_ver[3][1], 1);

    // Keeps the answers of windows3, yet 2 wins. id_os_type still has a bit for each of systems 0,
    // 2 and 3.
    hostanswers desqview = windows3;
    desqview.desqviewlow = 2;
    EXPECT_EQ(ChooseOs(desqview), 2);
    EXPECT_EQ(id_os_type, 1 | 4 | 8);
}

TEST(Tslice, ExtendedKeysComeAsZeroThenScanCode) {
    kbd_script({0, 72, 13});
    EXPECT_EQ(get_character(), 0);
    EXPECT_EQ(get_character(), 72);
    EXPECT_EQ(get_character(), 13);
    EXPECT_EQ(kbd_script_left(), 0);
}

}  // namespace
