#include "ui/spinlist.h"

#include "ui/prtclrst.h"

void spinlist(int16_t x, int16_t y, listentry* choices, int16_t& value, int16_t count, int16_t fgcolor,
              int16_t bgcolor) {
    // A value out of range (a damaged record) starts the cycle again.
    int next = value + 1;
    value = static_cast<int16_t>(next >= count || next < 0 ? 0 : next);
    // Filled to the longest name, so that what is left of a longer one goes.
    prtclrstr(choices[value], x, y, static_cast<int16_t>(LongestEntry(choices, count)), fgcolor, bgcolor);
}
