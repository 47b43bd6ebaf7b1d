/*
 * Writes spaces over the whole of row 24, which t_clrscr leaves alone.
 */
#include "ui/clrstat.h"

#include "ui/display.h"

void clrstatusline(int16_t fgcolor, int16_t bgcolor) {
    textcell* cursor = SetCursor(0, 24, Screen);
    unsigned char attrib = SetAttrib(fgcolor, bgcolor);
    for (int i = 0; i < screencolumns; ++i) sputc(cursor, ' ', attrib);
}
