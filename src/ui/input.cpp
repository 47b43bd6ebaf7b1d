#include "ui/input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dosfs.h"
#include "platform/terminal/keyboard.h"
#include "platform/text/dosname.h"
#include "ui/display.h"
#include "ui/tslice.h"

namespace {

// The text is edited in a working copy of this many bytes, terminator
// included.
constexpr int16_t workingsize = 80;
constexpr unsigned char fillcharacter = 176;

// The text in the edit colours, then the fill character in every position
// of the field beyond its end. A text that started out longer than the field
// (a six-character number in a field of five) covered `drawn` cells: what it
// leaves of them is blanked in the value colours, so no old character stays.
void DrawEditField(const char* text, int16_t x, int16_t y, int16_t length, int16_t drawn, unsigned char attrib,
                   unsigned char valueattrib) {
    textcell* cursor = SetCursor(x, y, Screen);
    sputstr(cursor, text, attrib);
    int i = static_cast<int>(std::strlen(text));
    for (; i < length; ++i) sputc(cursor, fillcharacter, attrib);
    for (; i < drawn; ++i) sputc(cursor, ' ', valueattrib);
}

int16_t TextLength(const char* text) { return static_cast<int16_t>(std::strlen(text)); }

// One extended key: cursor movement, the mode, Del.
void EditExtended(char* text, unsigned char scancode, int16_t& position, bool& overwrite) {
    switch (scancode) {
    case keyhome:
        position = 1;
        break;
    case keyleft:
        if (position > 1) --position;
        break;
    case keyright:
        if (position < TextLength(text) + 1) ++position;
        break;
    case keyend:
        position = static_cast<int16_t>(TextLength(text) + 1);
        break;
    case keyins:
        overwrite = !overwrite;
        if (overwrite)
            t_insertcursor();
        else
            t_normalcursor();
        break;
    case keydel:
        if (position <= TextLength(text)) deletecharacter(text, position);
        break;
    default:
        break;
    }
}

// One plain key other than Enter: Backspace, or a character to be typed.
// Esc does nothing; there is no cancel.
void EditPlain(char* text, unsigned char code, int16_t length, int16_t& position, bool overwrite) {
    if (code == keyesc) return;
    if (code == keybackspace) {
        if (position > 1) deletecharacter(text, --position);
        return;
    }
    if (TextLength(text) >= length) return;
    insertcharacter(text, code, position, overwrite ? -1 : 0);
    ++position;
}

}  // namespace

void inputfunction(char* string, int16_t x, int16_t y, int16_t length, int16_t upcase, int16_t fgcolor, int16_t bgcolor,
                   int16_t editfgcolor, int16_t editbgcolor) {
    // No length lets the text outgrow the working copy. The text never grows
    // past the caller's length or its own starting length, so copying it
    // back on Enter stays inside the caller's field.
    length = std::clamp<int16_t>(length, 0, workingsize - 1);
    char text[workingsize];
    int copied = 0;
    for (; copied < workingsize - 1 && string[copied] != '\0'; ++copied) text[copied] = string[copied];
    text[copied] = '\0';

    unsigned char editattrib = SetAttrib(editfgcolor, editbgcolor);
    unsigned char attrib = SetAttrib(fgcolor, bgcolor);
    int16_t drawn = std::max(length, TextLength(text));
    DrawEditField(text, x, y, length, drawn, editattrib, attrib);
    t_normalcursor();
    int16_t position = static_cast<int16_t>(TextLength(text) + 1);
    bool overwrite = false;
    t_gotoxy(static_cast<int16_t>(x + position - 1), y);

    kbd_accept_paste(true);
    for (;;) {
        unsigned char key = get_character();
        if (key == 0) {
            EditExtended(text, get_character(), position, overwrite);
        } else {
            if (upcase == -1) key = static_cast<unsigned char>(dos_upcase(static_cast<char>(key)));
            if (key == keyenter) break;
            EditPlain(text, key, length, position, overwrite);
        }
        DrawEditField(text, x, y, length, drawn, editattrib, attrib);
        t_gotoxy(static_cast<int16_t>(x + position - 1), y);
    }

    kbd_accept_paste(false);
    t_nocursor();
    textcell* cursor = SetCursor(x, y, Screen);
    for (int16_t i = 0; i < drawn; ++i) sputc(cursor, ' ', attrib);
    cursor = SetCursor(x, y, Screen);
    sputstr(cursor, text, attrib);
    std::memcpy(string, text, std::strlen(text) + 1);
}

void deletecharacter(char* string, int16_t position) {
    char* gone = string + position - 1;
    std::memmove(gone, gone + 1, std::strlen(gone));
}

void insertcharacter(char* string, unsigned char character, int16_t position, int16_t overwrite) {
    char* place = string + position - 1;
    if (overwrite == 0 || *place == '\0') std::memmove(place + 1, place, std::strlen(place) + 1);
    *place = static_cast<char>(character);
}

void numinput(int16_t& value, int16_t x, int16_t y, int16_t fgcolor, int16_t bgcolor, int16_t editfgcolor,
              int16_t editbgcolor) {
    // Room for "-32768"; the edit never makes the text longer than it was
    // or than 5 characters.
    char text[8];
    std::snprintf(text, sizeof text, "%d", value);
    inputfunction(text, x, y, 5, 0, fgcolor, bgcolor, editfgcolor, editbgcolor);
    // Only the low 16 bits are kept: a number above 32767 reads back as a
    // negative one.
    value = static_cast<int16_t>(static_cast<uint16_t>(std::atol(text)));

    unsigned char attrib = SetAttrib(fgcolor, bgcolor);
    textcell* cursor = SetCursor(x, y, Screen);
    for (size_t i = 0; i < std::strlen(text); ++i) sputc(cursor, ' ', attrib);
    cursor = SetCursor(x, y, Screen);
    sputint(cursor, value, attrib);
}
