// The in-place editors of the settings screens.
#pragma once

#include <cstdint>

// Edits string (at most `length` characters) at (x, y) until Enter.
void inputfunction(char* string, int16_t x, int16_t y, int16_t length, int16_t upcase, int16_t fgcolor, int16_t bgcolor,
                   int16_t editfgcolor, int16_t editbgcolor);
void deletecharacter(char* string, int16_t position);
void insertcharacter(char* string, unsigned char character, int16_t position, int16_t overwrite);
void numinput(int16_t& value, int16_t x, int16_t y, int16_t fgcolor, int16_t bgcolor, int16_t editfgcolor,
              int16_t editbgcolor);
