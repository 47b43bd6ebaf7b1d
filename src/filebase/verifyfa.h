// /V's look at where an area's .FA and .FAD lie: inside a folder, as
// Telegard looks for them, or beside it (an FA location without its
// closing backslash), or in whatever folder the program runs in (an empty
// one).
#pragma once

#include <string>
#include <vector>

#include "core/records.h"

struct verifyfinding {
    bool error = false;  // else a warning
    std::string what;
};

std::vector<verifyfinding> FaLocationFindings(const farearec& record);
