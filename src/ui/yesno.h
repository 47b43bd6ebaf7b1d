/*
 * Toggles for yes/no fields that also draw the new state.
 */
#pragma once

#include <cstdint>

void numyesno(int16_t& value, int16_t x, int16_t y, int16_t fgcolor, int16_t bgcolor);
void yesno(char* string, int16_t x, int16_t y, int16_t fgcolor, int16_t bgcolor);
