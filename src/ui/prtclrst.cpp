#include "ui/prtclrst.h"

#include <cstring>

#include "ui/display.h"

void prtclrstr(const char* string, int16_t x, int16_t y, int16_t width, int16_t fgcolor, int16_t bgcolor) {
    textcell* cursor = SetCursor(x, y, Screen);
    unsigned char attrib = SetAttrib(fgcolor, bgcolor);
    sputstr(cursor, string, attrib);
    for (int filled = static_cast<int>(std::strlen(string)); filled < width; ++filled) sputc(cursor, ' ', attrib);
    // The values of a running import's status window all come through here:
    // this is where the terminal catches up, at its capped rate.
    video_present_throttled();
}
