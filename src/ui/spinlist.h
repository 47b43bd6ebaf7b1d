#pragma once

#include <cstdint>

#include "ui/picklist.h"

// Steps value to the next choice (wrapping to 0) and draws its name at
// (x, y), wiping what is left of a longer name.
void spinlist(int16_t x, int16_t y, listentry* choices, int16_t& value, int16_t count, int16_t fgcolor,
              int16_t bgcolor);
