/*
 * Turns columns and rows into cells of one shared text buffer and writes, copies or clears them.
 * Positions go through SetCursor, which calls ScreenInit, so the first draw sets up the video mode
 * and Screen by itself. SavedArea builds on the two rectangle copies.
 */
#include "ui/display.h"

#include <cstdio>
#include <cstring>

#include "ui/colours.h"

textcell* Screen = nullptr;

namespace {

int ScreenInitted = 0;
unsigned char DisplayMode = 0;

}  // namespace

textcell* ScreenInit() {
    if (ScreenInitted == 0) {
        DisplayMode = static_cast<unsigned char>(video_mode());
        // Three modes are kept as found and any other is switched. The buffer address is fetched
        // after that, once the mode is settled.
        if (DisplayMode != videomodemono && DisplayMode != 2 && DisplayMode != videomodecolour)
            video_set_mode(videomodecolour);
        Screen = video_text_memory();
        ScreenInitted = -1;
    }
    return Screen;
}

// The third argument is ignored, so callers may pass Screen while it is still null. Column 5 of
// row 2 is cell 2 * 80 + 5 = 165.
textcell* SetCursor(int16_t x, int16_t y, textcell*) { return ScreenInit() + (y * screencolumns + x); }

// Yellow on blue gives 1 * 16 + 14 = 30.
unsigned char SetAttrib(int16_t fgcolor, int16_t bgcolor) { return static_cast<unsigned char>(bgcolor * 16 + fgcolor); }

void sputint(textcell*& Cursor, int16_t integer, unsigned char attrib) {
    char tempstring[8];
    std::snprintf(tempstring, sizeof tempstring, "%d", integer);
    sputstr(Cursor, tempstring, attrib);
}

void t_gettext(int16_t x, int16_t y, int16_t dx, int16_t dy, unsigned char* destin) {
    for (int row = y; row < y + dy; ++row) {
        std::memcpy(destin, SetCursor(x, static_cast<int16_t>(row), Screen), dx * sizeof(textcell));
        destin += dx * sizeof(textcell);
    }
}

void t_puttext(int16_t x, int16_t y, int16_t dx, int16_t dy, const unsigned char* destin) {
    for (int row = y; row < y + dy; ++row) {
        std::memcpy(SetCursor(x, static_cast<int16_t>(row), Screen), destin, dx * sizeof(textcell));
        destin += dx * sizeof(textcell);
    }
}

void t_clrscr() {
    textcell* cell = SetCursor(0, 0, Screen);
    // Stops after 24 rows, 1920 cells, leaving the status line as it was.
    for (int i = 0; i < (screenrows - 1) * screencolumns; ++i) sputc(cell, ' ', SetAttrib(lightgrey, black));
}

void t_nocursor() { video_set_cursor_shape(0x26, 7); }
void t_normalcursor() { video_set_cursor_shape(6, 7); }
void t_insertcursor() { video_set_cursor_shape(4, 7); }
void t_gotoxy(int16_t x, int16_t y) { video_set_cursor_position(x, y); }

SavedArea::SavedArea(int16_t x, int16_t y, int16_t columns, int16_t rows)
    : left(x),
      top(y),
      width(columns),
      height(rows),
      cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * sizeof(textcell)) {
    // The buffer has its full size before this copy fills it: 10 by 3 cells take 60 bytes.
    t_gettext(left, top, width, height, cells.data());
}

void SavedArea::restore() const { t_puttext(left, top, width, height, cells.data()); }
