// The vertical menu: a highlighted bar moved with Up and Down, the item's
// help on the status line.
#pragma once

#include <cstdint>

struct menustruct {
    char label[80];
    char help[80];
    int16_t x;
    int16_t y;
};

// Runs the menu from item `current`; the index chosen with Enter, or -1 for
// Esc.
int16_t menusys(menustruct* menu, int16_t count, int16_t current, int16_t fgcolor, int16_t bgcolor, int16_t hifgcolor,
                int16_t hibgcolor);
void printmenuitem(menustruct item, int16_t width, int16_t fgcolor, int16_t bgcolor);
