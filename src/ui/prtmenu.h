#pragma once

#include <cstdint>

#include "ui/menusys.h"

// The labels of the first count items, light grey on black, no bar.
void printmenuchoices(menustruct* menu, int16_t count);
