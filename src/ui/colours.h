// The sixteen colours of the PC's text mode, by the numbers that make up a
// cell's attribute (SetAttrib): every screen names its colours with these.
#pragma once

#include <cstdint>

enum : int16_t {
    black = 0,
    blue = 1,
    green = 2,
    cyan = 3,
    red = 4,
    magenta = 5,
    brown = 6,
    lightgrey = 7,
    darkgrey = 8,
    lightblue = 9,
    lightgreen = 10,
    lightcyan = 11,
    lightred = 12,
    lightmagenta = 13,
    yellow = 14,
    white = 15,
};
