/*
 * Every reader turns a column and row into a cell with SetCursor, column first; the readers use
 * the global Screen, while ClearWholeScreen starts from the pointer that ScreenInit() returns.
 */
#include "support/screen.h"

void ClearWholeScreen() {
    textcell* cell = SetCursor(0, 0, ScreenInit());
    for (int i = 0; i < screencolumns * screenrows; ++i) sputc(cell, ' ', 7);
}

std::string RowText(int row, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column) text += static_cast<char>(CharAt(column, row));
    return text;
}

unsigned char CharAt(int x, int y) {
    return SetCursor(static_cast<int16_t>(x), static_cast<int16_t>(y), Screen)->character;
}
unsigned char AttrAt(int x, int y) {
    return SetCursor(static_cast<int16_t>(x), static_cast<int16_t>(y), Screen)->attrib;
}
