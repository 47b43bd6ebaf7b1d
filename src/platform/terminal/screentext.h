// The screen left for the shell when the program ends: the text memory's
// rows as lines of text in UTF-8.
#pragma once

#include "platform/internal.h"

#include <string>

// The rows down to the hardware cursor (and any row with text below it),
// trailing blanks cut, each ending in a line feed.
std::string ScreenAsText();
