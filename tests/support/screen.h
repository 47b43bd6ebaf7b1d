// Reading the cell screen in tests.
#pragma once

#include <string>

#include "ui/display.h"

// Blanks every cell, status line included, in light grey on black.
void ClearWholeScreen();
// The characters of columns from..to (inclusive) of a row.
std::string RowText(int row, int from = 0, int to = screencolumns - 1);
unsigned char CharAt(int x, int y);
unsigned char AttrAt(int x, int y);
