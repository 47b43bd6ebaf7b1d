// The cell screen: 80 columns by 25 rows of (character, attribute) cells,
// written directly. Coordinates are (column, row) from 0; row 24 is the
// status line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/terminal/video.h"

// The first cell of the screen buffer, set by ScreenInit.
extern textcell* Screen;

textcell* ScreenInit();
textcell* SetCursor(int16_t x, int16_t y, textcell* screen);
unsigned char SetAttrib(int16_t fgcolor, int16_t bgcolor);

// Inline: every screen text goes through these a cell at a time, and a
// running import draws its status window after every file.
inline void sputc(textcell*& Cursor, unsigned char character, unsigned char attrib) {
    Cursor->character = character;
    Cursor->attrib = attrib;
    ++Cursor;
}

inline void sputstr(textcell*& Cursor, const char* string, unsigned char attrib) {
    for (; *string != '\0'; ++string) sputc(Cursor, static_cast<unsigned char>(*string), attrib);
}

// length characters of text, then spaces up to width cells; a longer text
// is written whole. With the length known the loops have no test of the
// text's bytes.
inline void sputfield(textcell*& Cursor, const char* text, std::size_t length, std::size_t width,
                      unsigned char attrib) {
    for (std::size_t i = 0; i < length; ++i) Cursor[i] = {static_cast<unsigned char>(text[i]), attrib};
    for (std::size_t i = length; i < width; ++i) Cursor[i] = {' ', attrib};
    Cursor += length > width ? length : width;
}

void sputint(textcell*& Cursor, int16_t integer, unsigned char attrib);

// Save and restore a rectangle: dx * dy cells, row by row, two bytes each.
void t_gettext(int16_t x, int16_t y, int16_t dx, int16_t dy, unsigned char* destin);
void t_puttext(int16_t x, int16_t y, int16_t dx, int16_t dy, const unsigned char* destin);

void t_clrscr();
void t_nocursor();
void t_normalcursor();
void t_insertcursor();
void t_gotoxy(int16_t x, int16_t y);

// A rectangle of the screen kept while a window covers it, put back with
// restore().
class SavedArea {
public:
    SavedArea(int16_t x, int16_t y, int16_t columns, int16_t rows);
    void restore() const;

private:
    int16_t left, top, width, height;
    std::vector<unsigned char> cells;
};
