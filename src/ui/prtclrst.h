#pragma once

#include <cstdint>

// Writes string at (x, y) and fills with spaces to width cells; a longer
// string is written whole and runs past the field.
void prtclrstr(const char* string, int16_t x, int16_t y, int16_t width, int16_t fgcolor, int16_t bgcolor);
// The same for a value that must stay in its field: at most width
// characters of string are written.
void prtclrfield(const char* string, int16_t x, int16_t y, int16_t width, int16_t fgcolor, int16_t bgcolor);
