// The PC's 256 text attributes as curses shows them on the terminal at
// hand: sixteen colours, eight (bright as bold), or none (reverse video).
// Only the presenter's files include this: it brings curses, whose macros
// have common names (border, clear, move, timeout).
#pragma once

#include "platform/internal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

struct cellstyle {
    attr_t attributes;
    short pair;
};

// Fills `styles` with the style of every attribute and makes the colour
// pairs they use. `candim`: the terminal can dim (dark grey on black is
// then grey made dim). Call once curses has started.
void PrepareColours(cellstyle styles[256], bool candim);
