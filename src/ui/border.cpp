/*
 * Draws a window straight into the screen cells, the title going over the finished top edge.
 * Nothing underneath is kept, so a caller that wants it back must save it first.
 */
#include "ui/border.h"

#include <cstring>

#include "ui/colours.h"
#include "ui/display.h"

namespace {

void FrameRow(int16_t x, int16_t y, int16_t width, unsigned char left, unsigned char fill, unsigned char right,
              unsigned char attrib) {
    textcell* cursor = SetCursor(x, y, Screen);
    sputc(cursor, left, attrib);
    // The fill runs width - 1 times between the two end cells, so a width of 10 covers 11 cells.
    for (int i = 0; i < width - 1; ++i) sputc(cursor, fill, attrib);
    sputc(cursor, right, attrib);
}

// Only the attribute changes, so the text under the shadow stays, in dark grey.
void Shade(int16_t x, int16_t y) { SetCursor(x, y, Screen)->attrib = SetAttrib(darkgrey, black); }

}  // namespace

void border(int16_t x, int16_t y, int16_t width, int16_t height, const char* title, int16_t shadow, int16_t fgcolor,
            int16_t bgcolor, int16_t titlefgcolor, int16_t titlebgcolor) {
    unsigned char attrib = SetAttrib(fgcolor, bgcolor);
    FrameRow(x, y, width, 213, 205, 184, attrib);
    for (int row = y + 1; row < y + height; ++row) FrameRow(x, static_cast<int16_t>(row), width, 179, ' ', 179, attrib);
    FrameRow(x, static_cast<int16_t>(y + height), width, 212, 205, 190, attrib);

    if (title[0] != '\0') {
        unsigned char titleattrib = SetAttrib(titlefgcolor, titlebgcolor);
        // The title has a space on each side and ends just left of the corner: 5 letters with x 0
        // and width 20 fill columns 13 to 19.
        textcell* cursor = SetCursor(static_cast<int16_t>(x + width - (std::strlen(title) + 2)), y, Screen);
        sputc(cursor, ' ', titleattrib);
        sputstr(cursor, title, titleattrib);
        sputc(cursor, ' ', titleattrib);
    }

    if (shadow == -1) {
        for (int row = y + 1; row <= y + height + 1; ++row)
            Shade(static_cast<int16_t>(x + width + 1), static_cast<int16_t>(row));
        for (int column = x + 2; column <= x + width; ++column)
            Shade(static_cast<int16_t>(column), static_cast<int16_t>(y + height + 1));
    }
}
