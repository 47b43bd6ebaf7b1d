#include "ui/menusys.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/keyboard.h"
#include "ui/clrstat.h"
#include "ui/colours.h"
#include "ui/display.h"
#include "ui/tslice.h"

namespace {

int16_t LongestLabel(const menustruct* menu, int16_t count) {
    size_t longest = 0;
    for (int16_t i = 0; i < count; ++i) longest = std::max(longest, std::strlen(menu[i].label));
    return static_cast<int16_t>(longest);
}

// A space and the label, nothing after it.
textcell* DrawLabel(const menustruct& item, unsigned char attrib) {
    textcell* cursor = SetCursor(item.x, item.y, Screen);
    sputc(cursor, ' ', attrib);
    sputstr(cursor, item.label, attrib);
    return cursor;
}

}  // namespace

int16_t menusys(menustruct* menu, int16_t count, int16_t current, int16_t fgcolor, int16_t bgcolor, int16_t hifgcolor,
                int16_t hibgcolor) {
    int16_t width = LongestLabel(menu, count);
    for (int16_t i = 0; i < count; ++i) DrawLabel(menu[i], SetAttrib(fgcolor, bgcolor));
    printmenuitem(menu[current], width, hifgcolor, hibgcolor);

    for (;;) {
        unsigned char key = get_character();
        if (key == keyesc) {
            printmenuitem(menu[current], width, fgcolor, bgcolor);
            clrstatusline(lightgrey, black);
            return -1;
        }
        // The scan code replaces the prefix, so a plain H or P moves the bar
        // just as the arrows do.
        if (key == 0) key = get_character();
        if (key == keyenter) return current;
        if (key != keyup && key != keydown) continue;

        printmenuitem(menu[current], width, fgcolor, bgcolor);
        if (key == keyup)
            current = static_cast<int16_t>(current == 0 ? count - 1 : current - 1);
        else
            current = static_cast<int16_t>(current == count - 1 ? 0 : current + 1);
        printmenuitem(menu[current], width, hifgcolor, hibgcolor);
    }
}

void printmenuitem(menustruct item, int16_t width, int16_t fgcolor, int16_t bgcolor) {
    unsigned char attrib = SetAttrib(fgcolor, bgcolor);
    textcell* cursor = DrawLabel(item, attrib);
    // The bar is width + 2 cells whatever the label, so that moving it never
    // leaves the end of a longer bar behind.
    for (int i = static_cast<int>(std::strlen(item.label)); i <= width; ++i) sputc(cursor, ' ', attrib);

    clrstatusline(lightgrey, black);
    cursor = SetCursor(0, 24, Screen);
    sputstr(cursor, item.help, SetAttrib(lightgrey, black));
}
