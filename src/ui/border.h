#pragma once

#include <cstdint>

// A framed window filled in the frame's colours, spanning columns x to
// x + width and rows y to y + height, with the title right-aligned on the top
// edge and, when shadow is -1, a drop shadow one cell right and below.
void border(int16_t x, int16_t y, int16_t width, int16_t height, const char* title, int16_t shadow, int16_t fgcolor,
            int16_t bgcolor, int16_t titlefgcolor, int16_t titlebgcolor);
