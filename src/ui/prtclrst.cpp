#include "ui/prtclrst.h"

#include <cstring>
#include <string>

#include "ui/display.h"

void prtclrstr(const char* string, int16_t x, int16_t y, int16_t width, int16_t fgcolor, int16_t bgcolor) {
    textcell* cursor = SetCursor(x, y, Screen);
    unsigned char attrib = SetAttrib(fgcolor, bgcolor);
    sputfield(cursor, string, std::strlen(string), width > 0 ? static_cast<std::size_t>(width) : 0, attrib);
    // The values of a running import's status window all come through here:
    // this is where the terminal catches up, at its capped rate.
    video_present_throttled();
}

void prtclrfield(const char* string, int16_t x, int16_t y, int16_t width, int16_t fgcolor, int16_t bgcolor) {
    std::string shown(string, strnlen(string, width > 0 ? static_cast<std::size_t>(width) : 0));
    prtclrstr(shown.c_str(), x, y, width, fgcolor, bgcolor);
}
