#pragma once

#include <cstdint>

// Blanks the status line, row 24, in the given colours.
void clrstatusline(int16_t fgcolor, int16_t bgcolor);
