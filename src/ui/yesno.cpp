/*
 * Flips a yes/no setting, kept as a number or as text, and draws the new state in the same call.
 */
#include "ui/yesno.h"

#include <cstring>

#include "ui/display.h"

namespace {

// Three cells, so that no letter of "Yes" is left behind "No".
void ShowYesNo(bool yes, int16_t x, int16_t y, int16_t fgcolor, int16_t bgcolor) {
    textcell* cursor = SetCursor(x, y, Screen);
    sputstr(cursor, yes ? "Yes" : "No ", SetAttrib(fgcolor, bgcolor));
}

}  // namespace

void numyesno(int16_t& value, int16_t x, int16_t y, int16_t fgcolor, int16_t bgcolor) {
    // Any nonzero value counts as yes and becomes 0; 0 becomes -1.
    value = static_cast<int16_t>(value != 0 ? 0 : -1);
    ShowYesNo(value != 0, x, y, fgcolor, bgcolor);
}

void yesno(char* string, int16_t x, int16_t y, int16_t fgcolor, int16_t bgcolor) {
    bool yes = std::strcmp(string, "Yes") != 0;
    // string needs room for four bytes.
    std::strcpy(string, yes ? "Yes" : "No");
    ShowYesNo(yes, x, y, fgcolor, bgcolor);
}
