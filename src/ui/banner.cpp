/*
 * Sets up the screen, blanks it above the status line and writes two light grey rows, each a
 * caption directly followed by its value.
 */
#include "ui/banner.h"

#include "core/init.h"
#include "ui/colours.h"
#include "ui/display.h"

namespace {

void WriteBannerRow(int16_t y, const char* text, const char* after) {
    textcell* cursor = SetCursor(0, y, Screen);
    sputstr(cursor, text, SetAttrib(lightgrey, black));
    sputstr(cursor, after, SetAttrib(lightgrey, black));
}

}  // namespace

void DisplayInfo() {
    Screen = ScreenInit();
    t_clrscr();
    WriteBannerRow(0, "PELMO Version: ", pelmoversion);
    WriteBannerRow(1, "Programed By: ", pelmoauthor);
}
