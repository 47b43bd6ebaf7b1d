/*
 * Labels start one column right of x, where menusys also puts them after its leading space.
 */
#include "ui/prtmenu.h"

#include "ui/colours.h"
#include "ui/display.h"

void printmenuchoices(menustruct* menu, int16_t count) {
    for (int16_t i = 0; i < count; ++i) {
        textcell* cursor = SetCursor(static_cast<int16_t>(menu[i].x + 1), menu[i].y, Screen);
        sputstr(cursor, menu[i].label, SetAttrib(lightgrey, black));
    }
}
