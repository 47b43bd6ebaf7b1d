#include "ui/spinlist.h"

#include <algorithm>
#include <cstring>

#include "ui/display.h"

void spinlist(int16_t x, int16_t y, listentry* choices, int16_t& value, int16_t count, int16_t fgcolor,
              int16_t bgcolor) {
    size_t longest = 0;
    for (int16_t i = 0; i < count; ++i) longest = std::max(longest, std::strlen(choices[i]));

    // A value out of range (a damaged record) starts the cycle again.
    int next = value + 1;
    value = static_cast<int16_t>(next >= count || next < 0 ? 0 : next);

    unsigned char attrib = SetAttrib(fgcolor, bgcolor);
    textcell* cursor = SetCursor(x, y, Screen);
    sputstr(cursor, choices[value], attrib);
    // Wipes what is left of a longer name.
    for (size_t i = std::strlen(choices[value]); i < longest; ++i) sputc(cursor, ' ', attrib);
}
